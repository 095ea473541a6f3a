#pragma once

// The fields above the editor's table of pairs: the title, the instructions, the class's
// results (folder and pairs per attempt) and the window's layout with its preview. They show
// the draft's header and give back what is typed in them; when that goes into the test, the
// window decides (EditorWindow::commitEdits).

#include <array>
#include <functional>

#include "editing/draft_document.h"
#include "ui/editor/layout_preview.h"

class QGroupBox;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace zor::ui {

class NumberBox;

class EditorFields {
  public:
    struct Calls {
        std::function<void()> commit;        // a field was left, a number chosen
        std::function<void()> typed;         // a text changed, not yet in the test
        std::function<void()> chooseFolder;  // "Избери…" beside the results folder
    };

    // Creates the fields in `central`, one under the other in `column`; their signals reach
    // `window`, which outlives none of them.
    EditorFields(QMainWindow& window, QWidget* central, QVBoxLayout* column, Calls calls);

    // Shows the draft's header; numbers set here are no change of the teacher's.
    void show(const TestDraft& draft);
    // The header as the fields show it, numbers as typed; a text that only differs from the
    // draft's by its blanks is the draft's own.
    editing::HeaderFields shown(const TestDraft& draft) const;
    // The number boxes take their text as Enter would.
    void interpretText();
    // Puts the focus on the field of `place`; false when it is none of these fields.
    bool focus(const DraftPlace& place);
    // The fields in the order Tab goes through them, then `next`.
    void chainTabOrder(QWidget* next);

    QPlainTextEdit* instructions() const { return instructions_; }

  private:
    void buildHeader(QWidget* central, QVBoxLayout* column);
    void buildResults(QWidget* central, QVBoxLayout* column);
    void buildLayoutToggle(QWidget* central, QVBoxLayout* column);
    void buildLayoutPanel(QWidget* central, QVBoxLayout* column);
    void showLayout(bool shown);

    QMainWindow& window_;
    Calls calls_;
    bool updating_ = false;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* instructions_ = nullptr;
    QGroupBox* results_ = nullptr;
    QLineEdit* resultsFolder_ = nullptr;
    QPushButton* chooseResultsFolder_ = nullptr;
    NumberBox* pairsPerAttempt_ = nullptr;
    QToolButton* layoutToggle_ = nullptr;
    QWidget* layoutPanel_ = nullptr;
    std::array<NumberBox*, kLayoutEntries> layout_{};
    LayoutPreview* preview_ = nullptr;
};

}  // namespace zor::ui
