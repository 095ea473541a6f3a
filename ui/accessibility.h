#pragma once

// What assistive technologies get from the program's windows beyond what Qt gives every
// widget: roles for the controls that Qt cannot guess (pictures, the colour swatch), names
// that follow what a picture shows, spoken announcements of what a learner's action
// changed, and the menu bar on F10.

#include <QAccessible>
#include <QStringList>
#include <QWidget>

#include "content/content_set.h"

class QMenuBar;

namespace zor::ui {

// Installs, once, the factory that gives PictureBox and the widgets marked by
// setAccessibleRole their accessible interfaces. Call it before the widgets are shown.
void installAccessibleInterfaces();

// The role that assistive technologies see for a plain widget, in place of Qt's generic one.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// "Картина: Анасон, Pimpinella anisum" for pair q of the content (1-based); a name without
// a plant where q has none.
QString pictureName(const ContentSet& content, int q);

// Speaks short messages through a screen reader: an invisible notification whose name is
// the message, shown again for each one. Everything said while one learner action runs is
// joined into one message, told once the action is over.
class Announcer : public QWidget {
    Q_OBJECT
  public:
    explicit Announcer(QWidget* parent);

    void say(const QString& message);
    // Puts a message before the others of the same action.
    void sayFirst(const QString& message);

  Q_SIGNALS:
    void told(const QString& message);

  private:
    void schedule();
    void tell();

    QStringList pending_;
    bool scheduled_ = false;
};

// Gives every widget under root that has a tooltip that tooltip as its accessible
// description: Qt does so for most widgets, but not for lists.
void describeByToolTips(QWidget* root);

// F10 opens the window's menu bar for the keyboard, as a lone Alt does.
void openMenuBarOnF10(QMenuBar* menuBar);

}  // namespace zor::ui
