#pragma once

// What assistive technologies get from the program's widgets beyond what Qt gives every
// widget: roles for the controls that Qt cannot guess (pictures, the colour swatch, the
// status label), every one-line text box's text read whole, a list box's choice read as its
// text, and tooltips as descriptions.

#include <QAccessible>
#include <QWidget>

namespace zor::ui {

// Installs, once, the factory that gives PictureBox, every QLineEdit and every QComboBox that
// cannot be typed in, and the widgets marked by setAccessibleRole their accessible
// interfaces. Call it before the widgets are shown.
void installAccessibleInterfaces();

// The role that assistive technologies see for a plain widget or a label, in place of Qt's
// generic one. A label keeps its text as its name.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Gives every widget under root that has a tooltip that tooltip as its accessible
// description: Qt does so for most widgets, but not for lists.
void describeByToolTips(QWidget* root);

}  // namespace zor::ui
