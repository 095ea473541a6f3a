#pragma once

// The appearance window as the learner sees it. The core (Cwiat) holds every state and runs
// every handler; this view lays the controls out in twips, forwards the learner's slider
// moves, option clicks, size choices and menu commands to the core, and shows what the
// core reports through onChange and its lists' models, with its own echo blocked.
// The window is created on demand and deleted when it closes, so each opening starts
// afresh; AppearanceWindowOpener keeps at most one of them.

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "appearance/cwiat.h"
#include "appearance/font_system.h"

class QLabel;
class QLineEdit;
class QMenuBar;
class QRadioButton;
class QAction;
class QFrame;

namespace zor::ui {

class ListBox;
class StatusLine;
class ValueSlider;

class AppearanceWindowView : public QWidget {
    Q_OBJECT
  public:
    // Runs the window's opening sequence (Form_Load) before returning. fonts defaults to
    // the display's fonts through Qt.
    AppearanceWindowView(ZOR& zor, std::unique_ptr<FontSystem> fonts = nullptr);
    ~AppearanceWindowView() override;

    Cwiat& core() { return *core_; }
    // True once the window has closed (Запис, Отказ, close box) and waits to be deleted.
    bool unloaded() const { return unloaded_; }
    // What the test window's status says (the pairs left, then the grade), for a screen
    // reader's command to read the status; the window opens with the test's status now.
    void setStatus(const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildMenu();
    void buildClient();
    void buildLabels();
    void buildSliders();
    void buildOptions();
    void buildFontControls();
    void chainTabOrder();
    void bindControls();
    void showChange(CwiatChange what, int index);
    void showAll();
    void releaseLists();

    std::unique_ptr<FontSystem> fonts_;  // outlives core_, which refers to it
    std::unique_ptr<Cwiat> core_;
    bool unloaded_ = false;
    bool centred_ = false;

    QMenuBar* menuBar_ = nullptr;
    QAction* mnuZapis_ = nullptr;
    QAction* mnuOtkaz_ = nullptr;
    QAction* mnuDanni_ = nullptr;
    QWidget* client_ = nullptr;
    QFrame* picColor_ = nullptr;
    std::array<QLabel*, 9> labelCv_{};
    std::array<QLabel*, 3> labelST_{};
    std::array<ValueSlider*, 3> slider_{};
    std::array<QRadioButton*, 4> option_{};
    std::array<ListBox*, 2> listFont_{};
    QLineEdit* textCv_ = nullptr;
    StatusLine* status_ = nullptr;
};

// Opens the appearance window from the test window's "Color" menu: creates it on first use
// and after it was closed, otherwise only brings the open one to the front.
class AppearanceWindowOpener {
  public:
    using FontSystemFactory = std::function<std::unique_ptr<FontSystem>()>;

    explicit AppearanceWindowOpener(ZOR& zor, FontSystemFactory fonts = {});
    ~AppearanceWindowOpener();
    AppearanceWindowOpener(const AppearanceWindowOpener&) = delete;
    AppearanceWindowOpener& operator=(const AppearanceWindowOpener&) = delete;

    void open();
    // The open window, or null while none is open.
    AppearanceWindowView* window() const;

  private:
    ZOR& zor_;
    FontSystemFactory fonts_;
    QPointer<AppearanceWindowView> window_;
};

}  // namespace zor::ui
