#pragma once

// The test window as the learner sees it. It holds no state of the test: every click, key
// and selection goes to a handler of the core (ZOR), and every change the core reports is
// shown here, with the widgets' own signals blocked so that nothing reaches the core twice.
//
//   Qt signal -> ZOR handler -> ZOR state changes -> onChange / list observers -> widgets

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

#include "test_window/zor.h"
#include "ui/appearance_window/appearance_window.h"
#include "ui/common/picture_window.h"
#include "ui/common/pictures.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zor::ui {

class Announcer;
class ColourButton;
class ListBox;
class PictureBox;

class ZorWindowView : public QMainWindow {
    Q_OBJECT
  public:
    explicit ZorWindowView(ZOR& zor, QWidget* parent = nullptr);
    // A test with pictures of its own (a teacher's test file).
    ZorWindowView(ZOR& zor, const PictureSource& pictures, QWidget* parent = nullptr);
    ~ZorWindowView() override;

    // Runs the window's start-up, then sizes and centres the window. False when the
    // start-up failed with a run-time error.
    bool load();

    // A try from the editor: the close box and "Exit" close this window and those it
    // opened, and the program goes on. Otherwise they end the program.
    void setEndsProgram(bool ends) { endsProgram_ = ends; }
    // Asked when the close box or "Exit" would close the window: false keeps it open.
    // Without it the window closes at once.
    void setMayClose(std::function<bool()> mayClose) { mayClose_ = std::move(mayClose); }

    ZOR& core() const { return zor_; }
    PictureWindowView* pictureWindow() const { return pictureWindow_; }
    // The open appearance window, or null.
    AppearanceWindowView* appearanceWindow() const { return appearance_.window(); }

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildLists();
    void buildCount();
    void buildButtons();
    void buildReview();
    void buildMenus();
    void pressUprawl(int index);
    void showIndicatorText();
    void describeExplanation();
    QString pictureName(int q) const;
    void setTabOrder();
    void showChange(ZorChange what, int index);
    void showGeometry();
    void showLooks();
    void showPictureWindow();
    void showPreviewPicture();
    void unloadPictureWindow();

    ZOR& zor_;
    const PictureSource& pictures_;
    QWidget* canvas_;
    std::array<ListBox*, 3> slowo_{};
    std::array<ColourButton*, 4> uprawl_{};
    QLabel* ndapis_ = nullptr;
    QPlainTextEdit* prowerka0_ = nullptr;
    QLineEdit* prowerka1_ = nullptr;
    PictureBox* grafika_ = nullptr;
    Announcer* announcer_ = nullptr;
    QPointer<PictureWindowView> pictureWindow_;
    AppearanceWindowOpener appearance_;
    bool toldInstructions_ = false;
    bool endsProgram_ = true;
    std::function<bool()> mayClose_;
};

}  // namespace zor::ui
