#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace zor::ui {

// Speaks short messages through a screen reader: an invisible notification whose name is
// the message, shown again for each one. A screen reader breaks off what it is saying for
// each new notification, so nothing is told alone that comes at almost the same moment as
// another: every message said until a short pause (kGatherMs, at most kLongestWaitMs after
// the first) is told as one, in the order said.
class Announcer : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kGatherMs = 150;
    static constexpr int kLongestWaitMs = 600;

    explicit Announcer(QWidget* parent);

    void say(const QString& message);
    // Tells what is waiting now, without the pause.
    void tellNow();

  Q_SIGNALS:
    void told(const QString& message);

  private:
    void tell();

    QStringList pending_;
    QTimer pause_;
    QTimer longest_;
};

}  // namespace zor::ui
