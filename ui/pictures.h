#pragma once

#include <QPixmap>

namespace zor::ui {

// The picture of question q from the program's resources, decoded the first time it is
// asked for; a null pixmap where the question has none.
QPixmap plantPicture(int q);

}  // namespace zor::ui
