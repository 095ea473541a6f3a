#pragma once

#include <QWidget>

#include "test_window/zor_graphika.h"
#include "ui/common/picture_box.h"
#include "ui/common/pictures.h"
#include "ui/common/status_line.h"

namespace zor::ui {

// The picture window: a fixed-size tool window whose display box sits at its top-left
// corner. Its close box discards it; the test window's core decides everything else.
class PictureWindowView : public QWidget {
    Q_OBJECT
  public:
    explicit PictureWindowView(QWidget* owner, const PictureSource& pictures = builtInPictures());

    // Shows the core's picture window: caption, sizes, picture and visibility.
    void showWindow(const ZOR_Graphika& window);
    PictureBox* displayBox() const { return display_; }
    // What the test window's status says, for a screen reader's command to read the status.
    void setStatus(const QString& text);

  Q_SIGNALS:
    void closedByUser();

  protected:
    // Esc closes the window, as its close box does.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    const PictureSource& pictures_;
    PictureBox* display_;
    StatusLine* status_;
};

}  // namespace zor::ui
