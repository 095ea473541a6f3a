/*
 * Runs the editor window for one matching-pairs test draft: a header form (title, instructions,
 * results folder, pairs per attempt, layout sizes with a preview), a table of pairs edited through
 * CellDelegate and PairsModel over a DraftDocument, and a docked list of live-check problems with
 * a status label. Every action first runs commitEdits, which moves the header fields and any open
 * cell editor into the document. changed then refreshes the header, title and actions, and
 * schedules one deferred check. Saving agrees to problems, may warn that rewriting changes how the
 * file is written, gathers pictures for the target and writes through QSaveFile. Try writes the
 * draft without results and shows it in a view held by TryRun.
 */
#include "ui/editor_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "content/test_paths.h"
#include "content/zor_file.h"
#include "editing/file_draft.h"
#include "editing/picture_files.h"
#include "editing/write_back.h"
#include "import/importers.h"
#include "results/attempt_content.h"
#include "test_window/zor.h"
#include "ui/import_command.h"
#include "ui/layout_preview.h"
#include "ui/number_box.h"
#include "ui/pairs_model.h"
#include "ui/pairs_table.h"
#include "ui/picture_intake.h"
#include "ui/program_identity.h"
#include "ui/units.h"
#include "ui/window_placement.h"
#include "ui/zor_file_loader.h"
#include "ui/zor_window_view.h"

namespace zor::ui {

// Holds one trial run: the test loaded from the written text, the ZOR core built from its content
// and pictures, and the view over both. Members are destroyed in reverse order, so the view goes
// before the core, and the core before the test it was built from.
struct EditorWindow::TryRun {
    std::unique_ptr<LoadedZorFile> test;
    std::unique_ptr<ZOR> core;
    std::unique_ptr<ZorWindowView> view;
};

namespace {

// How many problems a message box lists before "… и още N".
constexpr int kListedProblems = 10;

// The window's size where the screen has room for it.
constexpr QSize kWindowSize{1040, 760};

// Holds one name per layout entry, in the order of draft.layout, layout_ and
// LayoutPreview::kBuiltIn. Each name serves as a form label and as the accessible name of its box
// and of the box's text field.
const char* const kLayoutNames[kLayoutEntries] = {
    "Ширина на прозореца", "Отстъп на левия списък", "Ширина на левия списък",
    "Отстъп на десния списък", "Ширина на десния списък"};

// Puts the number before the word, using the first form only for exactly 1 and the second for any
// other count, so 0 gives "0 двойки".
QString counted(qsizetype n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

}  // namespace

// The editors of the table's cells: a line for an expression, several for an explanation
// (Enter adds a line; Ctrl+Enter, Tab or leaving the cell ends the edit).
class CellDelegate : public QStyledItemDelegate {
  public:
    // `typed`: called at each change of the text in an open editor.
    CellDelegate(QObject* parent, std::function<void()> typed)
        : QStyledItemDelegate(parent), typed_(std::move(typed)) {}

    // The window goes: its editors tell it nothing any more.
    void stopTelling() {
        // The no-op keeps every call of typed_ valid: an editor still open while the window is
        // destroyed may change its text, and that must not reach updateTitle.
        typed_ = [] {};
    }
    // The text in the open editor differs from its cell's.
    bool editorDiffers() const {
        // With no open editor, or a cell whose row has gone (the persistent index turns invalid),
        // there is no difference to report. Otherwise the cell's edit text is compared with the
        // editor's.
        if (!open_ || !cell_.isValid()) return false;
        const QString shown = cell_.data(Qt::EditRole).toString();
        if (auto* lines = qobject_cast<QPlainTextEdit*>(open_.data()))
            return lines->toPlainText() != shown;
        // Only the two editor kinds this delegate creates are read; any other editor reports no
        // difference.
        if (auto* line = qobject_cast<QLineEdit*>(open_.data())) return line->text() != shown;
        return false;
    }
    // Puts the open editor's text into its cell and closes the editor, as leaving the cell
    // does.
    void commitOpenEditor() {
        // open_ is a QPointer, so an editor already deleted reads as null here. commitData makes
        // the view write the text through setModelData; closeEditor then has the view release the
        // editor, and that release clears open_ in destroyEditor.
        QWidget* editor = open_;
        if (!editor) return;
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        // Only the tracked editor clears the pointer, so a late destroy of an older editor leaves
        // a newer one tracked.
        if (editor == open_) open_.clear();
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Keys that move on from a cell (PairsTyping): true when taken.
    std::function<bool(QWidget* editor, const QKeyEvent& key)> keys;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = nullptr;
        // Explanations get a several-line editor in which Tab moves the focus instead of typing a
        // tab.
        if (index.column() == PairsModel::Explanation) {
            auto* lines = new QPlainTextEdit(parent);
            lines->setTabChangesFocus(true);
            // Every text change reports, so the window's modified mark follows typing before the
            // text reaches the model.
            QObject::connect(lines, &QPlainTextEdit::textChanged, lines, [this] { typed_(); });
            editor = lines;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            // textEdited fires only for the user's typing, not for the text setEditorData puts in,
            // so opening a cell reports no change.
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                QObject::connect(line, &QLineEdit::textEdited, line, [this] { typed_(); });
        }
        // These members are mutable because createEditor is const; they track the latest editor
        // and its cell for editorDiffers and commitOpenEditor.
        open_ = editor;
        cell_ = index;
        const QString column =
            index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
        // The accessible name joins the column header with the 1-based row, so row index 0 reads
        // as the header followed by ", ред 1".
        editor->setAccessibleName(QStringLiteral("%1, ред %2").arg(column).arg(index.row() + 1));
        if (index.column() == PairsModel::Explanation)
            editor->setAccessibleDescription(
                QStringLiteral("Enter започва нов ред; Ctrl+Enter завършва"));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* lines = qobject_cast<QPlainTextEdit*>(editor)) {
            // The cursor goes to the end, so typing continues the explanation instead of starting
            // before it.
            lines->setPlainText(index.data(Qt::EditRole).toString());
            lines->moveCursor(QTextCursor::End);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* lines = qobject_cast<QPlainTextEdit*>(editor)) {
            // The plain text, line breaks included, goes to the model as EditRole data.
            model->setData(index, lines->toPlainText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        if (qobject_cast<QPlainTextEdit*>(editor)) {
            QRect area = option.rect;
            // The editor is never shorter than five lines plus 12 pixels, whatever the fixed row
            // height. With a line spacing of 16 it is 92 pixels tall and covers the rows below.
            area.setHeight(std::max(area.height(), editor->fontMetrics().lineSpacing() * 5 + 12));
            // Kept inside the table's visible part.
            const QRect room = editor->parentWidget()->rect();
            // Only the bottom is kept inside: an editor near the table's end is shifted up by its
            // overflow, and the top is not checked.
            if (area.bottom() > room.bottom()) area.moveBottom(room.bottom());
            editor->setGeometry(area);
            return;
        }
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        // The keys hook is tried first on every key press in any editor; a key it takes goes no
        // further, not even to the editor.
        if (keys && editor && event->type() == QEvent::KeyPress &&
            keys(editor, *static_cast<QKeyEvent*>(event)))
            return true;
        auto* lines = qobject_cast<QPlainTextEdit*>(object);
        if (lines && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Ctrl+Enter in an explanation commits and closes, as leaving the cell does; Enter
            // without Control falls through to the base filter.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ControlModifier)) {
                Q_EMIT commitData(lines);
                Q_EMIT closeEditor(lines, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    // Called on each text change; stopTelling replaces it with a no-op.
    std::function<void()> typed_;
    // The latest editor created; it becomes null once that editor is deleted.
    mutable QPointer<QWidget> open_;
    // The cell of open_, kept persistent so it follows rows inserted or moved before it and turns
    // invalid when its row is removed.
    mutable QPersistentModelIndex cell_;
};

namespace {

// Names a place 1-based for the message prefixes, so Explanation at row 0 reads "Ред 1,
// обяснение". Instruction lines count by place.index, and Results uses the index to tell pairs per
// attempt from the folder. A value outside the switch gives an empty text.
QString fieldText(const DraftPlace& place) {
    const QString row = QStringLiteral("Ред %1").arg(place.row + 1);
    switch (place.field) {
        case DraftField::Title:
            return QStringLiteral("Заглавие");
        case DraftField::Instruction:
            return QStringLiteral("Указание, ред %1").arg(place.index + 1);
        case DraftField::Pair:
            return row;
        case DraftField::Picture:
            return row + QStringLiteral(", картина");
        case DraftField::PictureDescription:
            return row + QStringLiteral(", описание на картината");
        case DraftField::Explanation:
            return row + QStringLiteral(", обяснение");
        case DraftField::Layout:
            return QStringLiteral("Подредба");
        case DraftField::Results:
            return place.index == kPairsPerAttemptIndex ? QStringLiteral("Двойки за опит")
                                                        : QStringLiteral("Папка за резултатите");
        case DraftField::Kept:
            return QStringLiteral("Ред от файла");
    }
    return {};
}

// A line of the written file that a message names, as the teacher sees it in the window.
std::string citedText(const DraftPlace& place) {
    // Header fields are cited by one word; any other field by its 1-based row, so row 9 becomes
    // "ред 10".
    switch (place.field) {
        case DraftField::Title:
            return "заглавието";
        case DraftField::Instruction:
            return "указанието";
        case DraftField::Layout:
            return "подредбата";
        case DraftField::Results:
            return "резултатите от класа";
        default:
            return "ред " + std::to_string(place.row + 1);
    }
}

// Fills a cited span (byte offsets into the UTF-8 message) with the window's name for that place,
// then prefixes the text. A positive fileLine gives the file line's text with a capital first
// letter; otherwise the field name is used, and a problem with neither stays bare.
QString problemText(const editing::DraftProblem& problem) {
    std::string message = problem.message;
    if (problem.cited)
        message.replace(problem.cited->at, problem.cited->length, citedText(problem.cited->place));
    const QString text = QString::fromStdString(message);
    if (problem.fileLine > 0) {
        const QString line = QString::fromStdString(editing::fileLineText(problem.fileLine));
        return line.left(1).toUpper() + line.mid(1) + QStringLiteral(": ") + text;
    }
    return problem.place ? fieldText(*problem.place) + QStringLiteral(": ") + text : text;
}

// The draft as the reader is to read it from `folder`: a picture named by its full path (one
// brought into a test not yet saved) is named relative to the folder, as a test file names
// it; saving gathers such pictures beside the file. A saved test's full paths are its
// file's own, which the check refuses, and stay as they are.
// Nothing: the draft reads as it is.
std::optional<TestDraft> readableFrom(const TestDraft& draft, const QDir& folder) {
    // A row counts only when it names a picture by an absolute path; an empty name is never
    // rewritten.
    const auto absolute = [](const DraftRow& row) {
        return !row.picture.empty() && QDir::isAbsolutePath(QString::fromStdString(row.picture));
    };
    // Returns nullopt when no picture needs rewriting, so callers use the draft itself without a
    // copy.
    if (std::none_of(draft.rows.begin(), draft.rows.end(), absolute)) return std::nullopt;
    TestDraft readable = draft;
    for (DraftRow& row : readable.rows) {
        // Example: with folder /data/test, the picture /data/pics/a.png becomes ../pics/a.png,
        // while names already relative are kept.
        if (absolute(row))
            row.picture =
                folder.relativeFilePath(QString::fromStdString(row.picture)).toStdString();
    }
    return readable;
}

// Joins at most kListedProblems lines with newlines: 13 lines give the first 10 and then "… и още
// 3".
QString listed(const QStringList& lines) {
    QString text = lines.mid(0, kListedProblems).join(QLatin1Char('\n'));
    if (lines.size() > kListedProblems)
        text += QStringLiteral("\n… и още %1").arg(lines.size() - kListedProblems);
    return text;
}

}  // namespace

// Builds the real Qt dialogs; the window sends every prompt through these functions, held in
// dialogs_.
EditorDialogs EditorDialogs::standard() {
    EditorDialogs dialogs;
    // Returns the index of the button pressed. Button 0 takes the accept role, the escape index
    // the reject role, and the rest the action role. On a warning with an escape button, Enter
    // presses that button; otherwise it presses the first.
    dialogs.ask = [](QWidget* parent, const Question& q) {
        QMessageBox box(q.warning ? QMessageBox::Warning : QMessageBox::Question, q.title, q.text,
                        QMessageBox::NoButton, parent);
        box.setInformativeText(q.details);
        std::vector<QPushButton*> buttons;
        for (int i = 0; i < q.buttons.size(); ++i) {
            const auto role = i == q.escape ? QMessageBox::RejectRole
                              : i == 0      ? QMessageBox::AcceptRole
                                            : QMessageBox::ActionRole;
            buttons.push_back(box.addButton(q.buttons[i], role));
        }
        // A warning's default is the careful answer: Enter never saves over anything.
        if (q.warning && q.escape >= 0)
            box.setDefaultButton(buttons[static_cast<std::size_t>(q.escape)]);
        else if (!buttons.empty())
            box.setDefaultButton(buttons.front());
        // With an escape index, Escape and the close box both press that button.
        if (q.escape >= 0) box.setEscapeButton(buttons[static_cast<std::size_t>(q.escape)]);
        box.exec();
        // A box closed without any of these buttons finds no match and answers the escape index,
        // which is -1 when there is none.
        const auto at = std::find(buttons.begin(), buttons.end(), box.clickedButton());
        return at == buttons.end() ? q.escape : static_cast<int>(at - buttons.begin());
    };
    dialogs.chooseFile = [](QWidget* parent, const QString& caption, const QString& filter,
                            bool save) {
        // An empty path means the dialog was cancelled; every caller checks for it.
        return save ? QFileDialog::getSaveFileName(parent, caption, {}, filter)
                    : QFileDialog::getOpenFileName(parent, caption, {}, filter);
    };
    dialogs.chooseFolder = [](QWidget* parent, const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, caption, start);
    };
    // Returns the index of the chosen entry in items, or -1 on cancel. The list starts at entry 0
    // and takes no typed text; with duplicate entries, indexOf gives the first.
    dialogs.chooseItem = [](QWidget* parent, const QString& label, const QStringList& items) {
        bool ok = false;
        const QString item =
            QInputDialog::getItem(parent, QStringLiteral("zor-test"), label, items, 0, false, &ok);
        return ok ? static_cast<int>(items.indexOf(item)) : -1;
    };
    // Cancel gives nullopt, while accepting an empty field gives an empty text, so callers can
    // tell the two apart.
    dialogs.enterText = [](QWidget* parent, const QString& label,
                           const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString entered = QInputDialog::getText(parent, QStringLiteral("zor-test"), label,
                                                      QLineEdit::Normal, text, &ok);
        if (!ok) return std::nullopt;
        return entered;
    };
    dialogs.tell = [](QWidget* parent, const QString& title, const QString& text,
                      const QString& details) {
        // Shows text with details as the box's informative text, and waits for OK.
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        box.setInformativeText(details);
        box.exec();
    };
    return dialogs;
}

// The document is created before the model that reads it. Controls come before actions, because
// the actions are added to table_ and connect to its selection model. showDraftHeader and changed
// then fill the fields and schedule the first check.
EditorWindow::EditorWindow(EditorDialogs dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(std::move(dialogs)) {
    setWindowIcon(programIcon());
    document_ = std::make_unique<editing::DraftDocument>();
    model_ = new PairsModel(document_.get(), this);
    buildControls();
    buildActions();
    connect(model_, &PairsModel::edited, this, &EditorWindow::changed);
    connect(model_, &PairsModel::pictureDropped, this, &EditorWindow::takePicture);
    showDraftHeader();
    changed();
    placeWindow(*this, kWindowSize);
}

EditorWindow::~EditorWindow() {
    // The children outlive this part of the window: nothing they report (a field losing
    // the focus, the current cell going) may reach it any more.
    instructions_->removeEventFilter(this);
    // Breaks every connection from a child to this window, because the children are deleted later
    // by the QMainWindow base, after this part of the object is gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // Editors still open may change text during teardown; from here they call nothing.
    cells_->stopTelling();
    // The model reads the document, which goes first.
    table_->setModel(nullptr);
    // The model is deleted here, while document_ still exists, instead of with the other children
    // afterwards.
    delete model_;
}

ZorWindowView* EditorWindow::tryWindow() const {
    // A trial counts only while its view is visible; a closed view stays in try_ until the next
    // trial replaces it.
    return try_ && try_->view && try_->view->isVisible() ? try_->view.get() : nullptr;
}

void EditorWindow::buildControls() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    auto* header = new QFormLayout;
    title_ = new QLineEdit(central);
    title_->setObjectName(QStringLiteral("title"));
    title_->setAccessibleName(QStringLiteral("Заглавие"));
    title_->setAccessibleDescription(
        QStringLiteral("Текстът в заглавната лента на теста; празно: името на файла"));
    title_->setPlaceholderText(QStringLiteral("името на файла"));
    // editingFinished (Enter or leaving the field) commits the title. textChanged only refreshes
    // the modified mark, which pendingEdits computes from the typed text.
    connect(title_, &QLineEdit::editingFinished, this, &EditorWindow::commitEdits);
    connect(title_, &QLineEdit::textChanged, this, &EditorWindow::updateTitle);
    instructions_ = new QPlainTextEdit(central);
    instructions_->setObjectName(QStringLiteral("instructions"));
    instructions_->setAccessibleName(QStringLiteral("Указание"));
    instructions_->setAccessibleDescription(
        QStringLiteral("Редовете, които ученикът вижда при започване на теста"));
    instructions_->setTabChangesFocus(true);
    // The box is fixed at three lines plus a margin.
    instructions_->setFixedHeight(instructions_->fontMetrics().lineSpacing() * 3 + 14);
    // A plain text editor has no editingFinished, so eventFilter commits the instructions when
    // they lose the focus.
    instructions_->installEventFilter(this);
    connect(instructions_, &QPlainTextEdit::textChanged, this, &EditorWindow::updateTitle);
    auto* titleLabel = new QLabel(QStringLiteral("&Заглавие:"), central);
    titleLabel->setBuddy(title_);
    auto* instructionsLabel = new QLabel(QStringLiteral("&Указание:"), central);
    instructionsLabel->setBuddy(instructions_);
    header->addRow(titleLabel, title_);
    header->addRow(instructionsLabel, instructions_);
    column->addLayout(header);

    results_ = new QGroupBox(QStringLiteral("Резултати от класа"), central);
    results_->setObjectName(QStringLiteral("results"));
    auto* resultsRow = new QHBoxLayout(results_);
    resultsFolder_ = new QLineEdit(results_);
    resultsFolder_->setObjectName(QStringLiteral("resultsFolder"));
    resultsFolder_->setAccessibleName(QStringLiteral("Папка за резултатите"));
    resultsFolder_->setAccessibleDescription(
        QStringLiteral("Папката, в която се записва опитът на всеки ученик: относително спрямо "
                       "папката на теста или пълен път; празно: тестът не пази резултати"));
    resultsFolder_->setPlaceholderText(QStringLiteral("тестът не пази резултати"));
    connect(resultsFolder_, &QLineEdit::editingFinished, this, &EditorWindow::commitEdits);
    // Pairs per attempt applies only with a results folder, so its box is disabled while the
    // folder text is blank.
    connect(resultsFolder_, &QLineEdit::textChanged, this, [this](const QString& text) {
        pairsPerAttempt_->setEnabled(!text.trimmed().isEmpty());
        updateTitle();
    });
    chooseResultsFolder_ = new QPushButton(QStringLiteral("Избери…"), results_);
    chooseResultsFolder_->setObjectName(QStringLiteral("chooseResultsFolder"));
    chooseResultsFolder_->setAccessibleName(QStringLiteral("Избери папка за резултатите"));
    chooseResultsFolder_->setAccessibleDescription(
        QStringLiteral("Папка в папката на теста се записва относително спрямо нея"));
    connect(chooseResultsFolder_, &QPushButton::clicked, this, &EditorWindow::chooseResultsFolder);
    pairsPerAttempt_ = new NumberBox(results_);
    pairsPerAttempt_->setObjectName(QStringLiteral("pairsPerAttempt"));
    // 0, the minimum, shows the special text "всички".
    pairsPerAttempt_->setRange(0, kMaxExpressionsPerSide);
    pairsPerAttempt_->setSpecialValueText(QStringLiteral("всички"));
    // Without keyboard tracking, valueChanged fires on Enter or on leaving the box, not per
    // keystroke; the modified mark still follows typing through the inner field's textChanged.
    pairsPerAttempt_->setKeyboardTracking(false);
    pairsPerAttempt_->setAccessibleName(QStringLiteral("Двойки за опит"));
    if (auto* field = pairsPerAttempt_->findChild<QLineEdit*>()) {
        field->setAccessibleName(QStringLiteral("Двойки за опит"));
        connect(field, &QLineEdit::textChanged, this, &EditorWindow::updateTitle);
    }
    pairsPerAttempt_->setAccessibleDescription(
        QStringLiteral("Колко от двойките получава всеки опит, избрани случайно; най-малката "
                       "стойност е „всички“. Само с папка за резултатите"));
    // updatingHeader_ is set while showDraftHeader calls setValue. Without that guard, loading the
    // draft into the box would commit it back as an edit.
    connect(pairsPerAttempt_, &QSpinBox::valueChanged, this, [this] {
        if (!updatingHeader_) commitEdits();
    });
    auto* folderLabel = new QLabel(QStringLiteral("&Папка за резултатите:"), results_);
    folderLabel->setBuddy(resultsFolder_);
    auto* pairsLabel = new QLabel(QStringLiteral("&Двойки за опит:"), results_);
    pairsLabel->setBuddy(pairsPerAttempt_);
    resultsRow->addWidget(folderLabel);
    resultsRow->addWidget(resultsFolder_, 1);
    resultsRow->addWidget(chooseResultsFolder_);
    // Leaves a gap two em wide between the folder and the pairs count.
    resultsRow->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 2);
    resultsRow->addWidget(pairsLabel);
    resultsRow->addWidget(pairsPerAttempt_);
    column->addWidget(results_);

    layoutToggle_ = new QToolButton(central);
    layoutToggle_->setObjectName(QStringLiteral("layoutToggle"));
    layoutToggle_->setText(QStringLiteral("Подредба на прозореца"));
    layoutToggle_->setAccessibleName(QStringLiteral("Подредба на прозореца"));
    layoutToggle_->setAccessibleDescription(
        QStringLiteral("Показва или скрива размерите на прозореца и списъците"));
    layoutToggle_->setCheckable(true);
    layoutToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layoutToggle_->setArrowType(Qt::RightArrow);
    layoutToggle_->setAutoRaise(true);
    connect(layoutToggle_, &QToolButton::toggled, this, &EditorWindow::showLayout);
    column->addWidget(layoutToggle_);

    layoutPanel_ = new QWidget(central);
    layoutPanel_->setObjectName(QStringLiteral("layoutPanel"));
    auto* panel = new QHBoxLayout(layoutPanel_);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* entries = new QFormLayout;
    for (int i = 0; i < kLayoutEntries; ++i) {
        auto* spin = new NumberBox(layoutPanel_);
        spin->setObjectName(QStringLiteral("layout%1").arg(i));
        // The minimum of -1 is the special value that shows the built-in size. showDraftHeader
        // shows an unset entry as -1, and shownHeader leaves negative entries unset.
        spin->setRange(-1, 30000);
        // Each step is 15 twips, which the description calls one point.
        spin->setSingleStep(15);
        spin->setSpecialValueText(QStringLiteral("вградено (%1)").arg(LayoutPreview::kBuiltIn[i]));
        spin->setSuffix(QStringLiteral(" туипа"));
        spin->setKeyboardTracking(false);
        spin->setAccessibleName(QString::fromUtf8(kLayoutNames[i]));
        // Its text field, which a screen reader may reach on its own, says the same.
        if (auto* field = spin->findChild<QLineEdit*>()) {
            field->setAccessibleName(QString::fromUtf8(kLayoutNames[i]));
            connect(field, &QLineEdit::textChanged, this, &EditorWindow::updateTitle);
        }
        spin->setAccessibleDescription(
            QStringLiteral("В туипове (15 туипа са една точка); най-малката стойност е "
                           "вградената"));
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            if (!updatingHeader_) commitEdits();
        });
        // Position i in layout_ matches entry i of draft.layout and of kLayoutNames.
        layout_[static_cast<std::size_t>(i)] = spin;
        entries->addRow(QString::fromUtf8(kLayoutNames[i]) + u':', spin);
    }
    panel->addLayout(entries);
    preview_ = new LayoutPreview(layoutPanel_);
    preview_->setObjectName(QStringLiteral("layoutPreview"));
    panel->addWidget(preview_, 1, Qt::AlignTop);
    // The panel stays hidden until layoutToggle_ is checked (showLayout).
    layoutPanel_->hide();
    column->addWidget(layoutPanel_);

    table_ = new QTableView(central);
    table_->setObjectName(QStringLiteral("pairs"));
    table_->setAccessibleName(QStringLiteral("Двойки"));
    table_->setAccessibleDescription(
        QStringLiteral("F2 или Enter редактира клетката; в клетката Tab отива на следващата, "
                       "а Enter на последния ред и Tab в последната клетка започват нов ред; "
                       "Insert добавя ред, Delete изтрива редовете, Ctrl+стрелка нагоре или "
                       "надолу мести реда"));
    table_->setModel(model_);
    // The delegate's typed callback keeps the modified mark current while a cell is edited.
    cells_ = new CellDelegate(table_, [this] { updateTitle(); });
    table_->setItemDelegate(cells_);
    // PairsTyping is given addRow as the way to begin a new row.
    typing_ = new PairsTyping(table_, [this] { addRow(); });
    // Each key press in a cell editor goes to typing_ first, through the delegate's eventFilter.
    cells_->keys = [typing = typing_](QWidget* editor, const QKeyEvent& key) {
        return typing->editorKey(editor, key);
    };
    // Tab leaves the table, the arrows move in it; in a cell's editor Tab goes on to the
    // next cell (PairsTyping).
    table_->setTabKeyNavigation(false);
    // Editing starts on F2 or on any typed key; Enter comes through the activated handler below.
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
        // Only editable cells are opened, so activating any other cell does nothing.
        if (index.flags() & Qt::ItemIsEditable) table_->edit(index);
    });
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->setAcceptDrops(true);
    table_->setDragDropMode(QAbstractItemView::DropOnly);
    table_->setDropIndicatorShown(true);
    // Icons are drawn at thumbnail size, and every row is the thumbnail's height plus 6 pixels.
    table_->setIconSize(ThumbnailCache::kSize);
    table_->verticalHeader()->hide();
    // Every row as high as a thumbnail: nothing is measured row by row.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(ThumbnailCache::kSize.height() + 6);
    QHeaderView* columns = table_->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // The number column is wide enough for the largest row count; the text columns are sized in em
    // widths, and the last one stretches.
    table_->setColumnWidth(PairsModel::Number, numberColumnWidth(*table_, kMaxExpressionsPerSide));
    table_->setColumnWidth(PairsModel::Left, em * 16);
    table_->setColumnWidth(PairsModel::Right, em * 22);
    table_->setColumnWidth(PairsModel::Picture, em * 14);
    column->addWidget(new PairsHowTo(model_, central));
    column->addWidget(table_, 1);
    setCentralWidget(central);

    messages_ = new QListWidget(this);
    messages_->setObjectName(QStringLiteral("messages"));
    messages_->setAccessibleName(QStringLiteral("Проблеми на теста"));
    messages_->setAccessibleDescription(QStringLiteral("Enter отива на реда и полето на проблема"));
    messages_->setWordWrap(true);
    // Activating a message goes to its place through goToMessage, by the index each item stores.
    connect(messages_, &QListWidget::itemActivated, this, &EditorWindow::goToMessage);
    messagesDock_ = new QDockWidget(QStringLiteral("Проблеми"), this);
    messagesDock_->setObjectName(QStringLiteral("messagesDock"));
    messagesDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    messagesDock_->setWidget(messages_);
    addDockWidget(Qt::BottomDockWidgetArea, messagesDock_);
    // The messages take a few lines; the table the rest.
    QTimer::singleShot(0, this, [this] { resizeDocks({messagesDock_}, {110}, Qt::Vertical); });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("checkStatus"));
    // Read by its text, which the check keeps up to date.
    status_->setAccessibleDescription(QStringLiteral("Състояние на проверката"));
    statusBar()->addPermanentWidget(status_);

    // The tab order runs top to bottom: header fields, results row, layout toggle, the layout
    // boxes (skipped while hidden), then the table and the message list.
    setTabOrder(title_, instructions_);
    setTabOrder(instructions_, resultsFolder_);
    setTabOrder(resultsFolder_, chooseResultsFolder_);
    setTabOrder(chooseResultsFolder_, pairsPerAttempt_);
    setTabOrder(pairsPerAttempt_, layoutToggle_);
    setTabOrder(layoutToggle_, layout_[0]);
    for (int i = 0; i + 1 < kLayoutEntries; ++i)
        setTabOrder(layout_[static_cast<std::size_t>(i)], layout_[static_cast<std::size_t>(i + 1)]);
    setTabOrder(layout_[kLayoutEntries - 1], table_);
    setTabOrder(table_, messages_);
}

void EditorWindow::buildActions() {
    // Each action built here runs commitEdits before its slot, so the slot finds typed text in the
    // document. A shortcut is set only when key is not empty.
    const auto action = [this](QMenu* menu, const QString& text, const char* name, QKeySequence key,
                               auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, slot] {
            commitEdits();
            slot();
        });
        menu->addAction(a);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    // A new test always gets a new window, deleted when closed and also recorded in imported_.
    action(file, QStringLiteral("&Нов тест"), "newTest", QKeySequence::New, [this] {
        auto* window = new EditorWindow(dialogs_);
        window->setAttribute(Qt::WA_DeleteOnClose);
        placeWindow(*window, kWindowSize, this);
        imported_.push_back(window);
        window->show();
    });
    action(file, QStringLiteral("&Отвори…"), "open", QKeySequence::Open, [this] {
        const QString path = dialogs_.chooseFile(this, QStringLiteral("Отвори тест"),
                                                 QStringLiteral("Тестове (*.zor)"), false);
        if (path.isEmpty()) return;
        // The file opens in this window only when the window is untitled, unmodified and empty;
        // otherwise a new window takes it.
        const bool emptyHere = path_.isEmpty() && !modified() && document_->draft() == TestDraft{};
        if (emptyHere) {
            openFile(path);
            return;
        }
        auto* window = new EditorWindow(dialogs_);
        window->setAttribute(Qt::WA_DeleteOnClose);
        placeWindow(*window, kWindowSize, this);
        imported_.push_back(window);
        // A failed open closes the new window, which WA_DeleteOnClose then deletes. A file that
        // opens but holds no test is still shown.
        if (window->openFile(path))
            window->show();
        else
            window->close();
    });
    action(file, QStringLiteral("&Запиши"), "save", QKeySequence::Save, [this] { save(); });
    action(file, QStringLiteral("Запиши &като…"), "saveAs",
           QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { saveAs(); });
    file->addSeparator();
    action(file, QStringLiteral("&Внеси…"), "import", QKeySequence(QStringLiteral("Ctrl+I")),
           [this] { importFile(); });
    QAction* tryIt = action(file, QStringLiteral("О&питай"), "try", QKeySequence(Qt::Key_F5),
                            [this] { tryTest(); });
    file->addSeparator();
    action(file, QStringLiteral("&Затвори"), "closeWindow", QKeySequence::Close,
           [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Редактиране"));
    undo_ = action(edit, QStringLiteral("Отмени"), "undo", QKeySequence::Undo, [this] { undo(); });
    // Redo answers both Ctrl+Y and Ctrl+Shift+Z.
    redo_ = action(edit, QStringLiteral("Върни"), "redo", {}, [this] { redo(); });
    redo_->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    edit->addSeparator();
    QAction* pasteRows = action(edit, QStringLiteral("&Постави редове от таблица"), "paste",
                                QKeySequence::Paste, [this] { paste(); });

    QMenu* rows = menuBar()->addMenu(QStringLiteral("Ре&дове"));
    QAction* add = action(rows, QStringLiteral("&Добави ред"), "addRow",
                          QKeySequence(Qt::Key_Insert), [this] { addRow(); });
    removeRows_ = action(rows, QStringLiteral("&Изтрий редовете"), "removeRows",
                         QKeySequence(Qt::Key_Delete), [this] { removeRows(); });
    moveUp_ = action(rows, QStringLiteral("Премести &нагоре"), "moveUp",
                     QKeySequence(QStringLiteral("Ctrl+Up")), [this] { moveRow(-1); });
    moveDown_ = action(rows, QStringLiteral("Премести на&долу"), "moveDown",
                       QKeySequence(QStringLiteral("Ctrl+Down")), [this] { moveRow(1); });
    rows->addSeparator();
    choosePicture_ = action(rows, QStringLiteral("Избери &картина…"), "choosePicture", {},
                            [this] { choosePicture(); });
    describePicture_ = action(rows, QStringLiteral("&Описание на картината…"), "describePicture",
                              {}, [this] { describePicture(); });
    removePicture_ = action(rows, QStringLiteral("&Махни картината"), "removePicture", {},
                            [this] { removePicture(); });
    // Keys that mean something else in a text field act on rows only in the table.
    for (QAction* a : {pasteRows, add, removeRows_, moveUp_, moveDown_}) {
        // These shortcuts fire only while the table or one of its children has the focus.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        table_->addAction(a);
    }

    QToolBar* tools = addToolBar(QStringLiteral("Команди"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Short words on the buttons; the menus say the whole.
    undo_->setIconText(QStringLiteral("Отмени"));
    redo_->setIconText(QStringLiteral("Върни"));
    choosePicture_->setIconText(QStringLiteral("Картина…"));
    moveUp_->setIconText(QStringLiteral("Нагоре"));
    moveDown_->setIconText(QStringLiteral("Надолу"));
    removeRows_->setIconText(QStringLiteral("Изтрий"));
    // The save action is found by its object name, since the helper's return value was not kept
    // for it.
    tools->addAction(findChild<QAction*>(QStringLiteral("save")));
    tools->addAction(tryIt);
    tools->addSeparator();
    for (QAction* a : {undo_, redo_})
        tools->addAction(a);
    tools->addSeparator();
    for (QAction* a : {add, removeRows_, moveUp_, moveDown_, choosePicture_})
        tools->addAction(a);

    // A change of current cell enables or disables the row actions.
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateActions(); });
}

// path_ must already be set, because the model's picture folder comes from it; the header and the
// check are then refreshed from the new document.
void EditorWindow::setDocument(std::unique_ptr<editing::DraftDocument> document) {
    document_ = std::move(document);
    model_->setDocument(document_.get());
    model_->setPictureFolder(pictureFolder());
    showDraftHeader();
    changed();
}

bool EditorWindow::openFile(const QString& path) {
    const QFileInfo info(path);
    // A name that does not exist yet opens an empty test to be written there. With no file read
    // there is nothing to compare on save, so the write-back question counts as answered.
    if (!info.exists()) {
        // A test to be written under this name.
        path_ = path;
        fileBytes_.clear();
        fileDraft_ = {};
        writeBackAgreed_ = true;
        setDocument(std::make_unique<editing::DraftDocument>());
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Файлът „%1“ не може да се отвори.").arg(path),
                      file.errorString());
        return false;
    }
    // Reads one byte past kMaxZorFileBytes, so a longer file reaches draftOfFile still longer than
    // the limit, not cut to exactly it.
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxZorFileBytes) + 1);
    editing::OpenedDraft opened = editing::draftOfFile(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        info.completeBaseName().toStdString());
    // The bytes and the draft as read are the baseline that save compares against;
    // writeBackAgreed_ false makes the first save compare.
    path_ = path;
    fileBytes_ = bytes;
    fileDraft_ = opened.draft;
    writeBackAgreed_ = false;
    unsavedImport_ = false;
    setDocument(std::make_unique<editing::DraftDocument>(std::move(opened.draft)));
    // The teacher is told only when the file gave no test at all, with each problem as file name,
    // line and message. A file read in part opens without this message.
    if (!opened.sound && document_->draft() == TestDraft{}) {
        // Nothing could be taken from the file: say why, as --check would.
        QStringList problems;
        for (const ZorFileProblem& p : opened.problems)
            problems << QStringLiteral("%1:%2: %3")
                            .arg(info.fileName())
                            .arg(p.line)
                            .arg(QString::fromStdString(p.message));
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("От файла „%1“ не може да се прочете тест.").arg(path),
                      listed(problems));
    }
    // The result is false only when the file could not be opened; an unreadable test still leaves
    // this window showing an empty draft.
    return true;
}

void EditorWindow::openNew(TestDraft draft) {
    path_.clear();
    fileBytes_.clear();
    fileDraft_ = {};
    writeBackAgreed_ = true;
    // A non-empty unsaved draft counts as modified although its history is clean; an empty one
    // does not.
    unsavedImport_ = !(draft == TestDraft{});
    setDocument(std::make_unique<editing::DraftDocument>(std::move(draft)));
}

QDir EditorWindow::pictureFolder() const {
    // An untitled test reads its pictures from the current working folder.
    return path_.isEmpty() ? QDir::current() : QFileInfo(path_).absoluteDir();
}

QString EditorWindow::defaultTitle() const {
    return path_.isEmpty() ? QStringLiteral("Нов тест") : QFileInfo(path_).completeBaseName();
}

bool EditorWindow::modified() const {
    // The window counts as modified in three cases: undoable history past the clean point, an
    // unsaved import, or typed text not yet committed.
    return !document_->history().isClean() || unsavedImport_ || pendingEdits();
}

editing::HeaderFields EditorWindow::shownHeader() const {
    // A text as the field takes it; the draft's own when the field shows just that, so that
    // opening a file never counts as a change.
    const TestDraft& draft = document_->draft();
    // Compares trimmed texts. When the field shows the draft's text apart from outer spaces, the
    // draft's own string is kept; for example, draft "Quiz " and field "Quiz" give back "Quiz ".
    const auto text = [](const QString& shown, const std::string& own) {
        const QString taken = shown.trimmed();
        return taken == QString::fromStdString(own).trimmed() ? own : taken.toStdString();
    };
    // Each line from splitLines loses its leading whitespace, so "  a\n b" compares as "a" and
    // "b".
    const auto lines = [](const QString& shown) {
        std::vector<std::string> taken = PairsModel::splitLines(shown);
        for (std::string& line : taken) {
            const QString l = QString::fromStdString(line);
            qsizetype blanks = 0;
            while (blanks < l.size() && l[blanks].isSpace())
                ++blanks;
            line = l.mid(blanks).toStdString();
        }
        return taken;
    };
    editing::HeaderFields fields;
    fields.title = text(title_->text(), draft.title);
    fields.instructions = lines(instructions_->toPlainText());
    // Both sides are normalised the same way. When they agree, the draft's own lines are kept,
    // spacing included.
    if (fields.instructions ==
        lines(PairsModel::joinedLines(draft.instructions, QStringLiteral("\n"))))
        fields.instructions = draft.instructions;
    fields.resultsFolder =
        text(resultsFolder_->text(), draft.results ? draft.results->folder : std::string());
    // A layout entry below 0 (the special built-in value) stays unset.
    fields.pairsPerAttempt = pairsPerAttempt_->typedValue();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kLayoutEntries); ++i) {
        const int twips = layout_[i]->typedValue();
        if (twips >= 0) fields.layout[i] = twips;
    }
    return fields;
}

bool EditorWindow::pendingEdits() const {
    // An open cell editor whose text differs from its cell counts as a pending edit.
    if (cells_ && cells_->editorDiffers()) return true;
    // The header counts as pending when applying the fields would change the draft; shownHeader's
    // normalising keeps an unedited field from counting.
    return !(editing::withHeader(document_->draft(), shownHeader()) == document_->draft());
}

void EditorWindow::showDraftHeader() {
    const TestDraft& draft = document_->draft();
    const QString title = QString::fromStdString(draft.title);
    // Each text is set only when it differs, so a refresh while the teacher types leaves the field
    // and its cursor alone.
    if (title_->text() != title) title_->setText(title);
    const QString lines = PairsModel::joinedLines(draft.instructions, QStringLiteral("\n"));
    // Instructions are compared as split lines, so the editor is rewritten only when the lines
    // themselves differ.
    if (PairsModel::splitLines(instructions_->toPlainText()) != draft.instructions)
        instructions_->setPlainText(lines);
    std::array<int, kLayoutEntries> twips{};
    // The flag covers every setValue below, so the boxes' valueChanged handlers do not commit.
    updatingHeader_ = true;
    const QString folder =
        draft.results ? QString::fromStdString(draft.results->folder) : QString();
    if (resultsFolder_->text() != folder) resultsFolder_->setText(folder);
    // A draft without results shows 0 ("всички"), and the box is disabled while the folder is
    // blank.
    pairsPerAttempt_->setValue(draft.results ? draft.results->pairsPerAttempt : 0);
    pairsPerAttempt_->setEnabled(!folder.trimmed().isEmpty());
    for (std::size_t i = 0; i < static_cast<std::size_t>(kLayoutEntries); ++i) {
        // Unset entries show -1, the boxes' built-in text, while the preview gets the built-in
        // twips for them.
        layout_[i]->setValue(draft.layout[i].value_or(-1));
        twips[i] = draft.layout[i].value_or(LayoutPreview::kBuiltIn[i]);
    }
    updatingHeader_ = false;
    preview_->setEntries(twips);
}

void EditorWindow::finishCellEdit() {
    // Committed as leaving the cell would, wherever the focus is (a menu, a toolbar button).
    cells_->commitOpenEditor();
}

// The one place where what is typed goes into the test: every action starts here, however
// it is started (a button clicked without leaving the field, a menu, a shortcut, closing).
void EditorWindow::commitEdits() {
    // The guard stops commits re-entering one another: the cell commit below can emit edited and
    // move the focus while this call is still running.
    if (committing_) return;
    committing_ = true;
    // Number boxes take their text as Enter would; read before a cell's commit redraws them.
    pairsPerAttempt_->interpretText();
    for (NumberBox* box : layout_)
        box->interpretText();
    // The fields are read before the cell commit, because its edited signal runs changed, and
    // changed's showDraftHeader would put the draft's old header back into the fields.
    const editing::HeaderFields fields = shownHeader();
    finishCellEdit();
    document_->setHeader(fields);
    committing_ = false;
    // changed runs once, after the guard is cleared.
    changed();
}

void EditorWindow::chooseResultsFolder() {
    commitEdits();
    // The dialog starts in the test's folder, or the working folder for an untitled test, and at
    // the current results folder when one is set, resolved from that start by pathNamedByTest.
    const QDir testFolder = QFileInfo(path_).absoluteDir();
    const std::optional<DraftResults>& results = document_->draft().results;
    QString start = path_.isEmpty() ? QDir::currentPath() : testFolder.absolutePath();
    if (results && !results->folder.empty()) start = pathNamedByTest(QDir(start), results->folder);
    QString chosen =
        dialogs_.chooseFolder(this, QStringLiteral("Папка за резултатите от класа"), start);
    if (chosen.isEmpty()) return;
    // The chosen folder is resolved the same way. writtenPathFor then writes it against the test's
    // folder, with an empty base when the test has no path.
    chosen = pathNamedByTest(QDir(start), chosen.toStdString());
    const std::string folder =
        writtenPathFor(path_.isEmpty() ? std::filesystem::path()
                                       : pathOfUtf8(testFolder.absolutePath().toStdString()),
                       pathOfUtf8(chosen.toStdString()));
    // Pairs per attempt stays as it was, or 0 when there were no results.
    document_->setResults(DraftResults{folder, results ? results->pairsPerAttempt : 0});
    changed();
}

void EditorWindow::changed() {
    // The header is shown first, so the title and actions see it; the check is only scheduled, not
    // run.
    showDraftHeader();
    updateTitle();
    updateActions();
    scheduleCheck();
}

void EditorWindow::updateTitle() {
    const QString name = path_.isEmpty() ? QStringLiteral("Нов тест") : QFileInfo(path_).fileName();
    // Qt shows the modified mark at [*]. modified() includes uncommitted typing, which is why the
    // text fields call this on every change.
    setWindowTitle(QStringLiteral("%1[*] – редактор на тест").arg(name));
    setWindowModified(modified());
}

void EditorWindow::updateActions() {
    const editing::UndoHistory& history = document_->history();
    undo_->setEnabled(history.canUndo());
    redo_->setEnabled(history.canRedo());
    // Undo and redo carry the history's text for the step, and the tooltips repeat it without the
    // mnemonic ampersand.
    undo_->setText(
        history.canUndo()
            ? QStringLiteral("&Отмени %1").arg(QString::fromStdString(history.undoText()))
            : QStringLiteral("&Отмени"));
    undo_->setToolTip(undo_->text().remove(u'&'));
    redo_->setText(history.canRedo()
                       ? QStringLiteral("&Върни %1").arg(QString::fromStdString(history.redoText()))
                       : QStringLiteral("&Върни"));
    redo_->setToolTip(redo_->text().remove(u'&'));
    // Row actions need a current row within the model. Up is disabled on the first row and down on
    // the last.
    const int row = currentRow();
    const int rows = model_->rowCount();
    const bool hasRow = row >= 0 && row < rows;
    removeRows_->setEnabled(hasRow);
    moveUp_->setEnabled(hasRow && row > 0);
    moveDown_->setEnabled(hasRow && row + 1 < rows);
    choosePicture_->setEnabled(hasRow);
    // Describe and remove need the current row to have a picture.
    const bool hasPicture =
        hasRow && !document_->draft().rows[static_cast<std::size_t>(row)].picture.empty();
    removePicture_->setEnabled(hasPicture);
    describePicture_->setEnabled(hasPicture);
}

void EditorWindow::scheduleCheck() {
    // Any number of changes within one event-loop turn lead to a single check.
    if (checkScheduled_) return;
    checkScheduled_ = true;
    // checkNow clears checkScheduled_, so after a direct call the pending timer finds nothing to
    // do.
    QTimer::singleShot(0, this, [this] {
        if (checkScheduled_) checkNow();
    });
}

void EditorWindow::checkNow() {
    checkScheduled_ = false;
    const QDir folder = pictureFolder();
    // Only an untitled test has its absolute picture names rewritten, relative to the working
    // folder that pictureFolder gives for it.
    const std::optional<TestDraft> readable =
        path_.isEmpty() ? readableFrom(document_->draft(), folder) : std::nullopt;
    // The check gets the default title, a callback that judges pairs per attempt against the
    // content read, and one that checks each picture against folder through pictureChecks_.
    problems_ = editing::checkDraft(
        readable ? *readable : document_->draft(), defaultTitle().toStdString(),
        [](const ZorFileReading& reading, int pairs) {
            return pairsPerAttemptProblem(reading.content, pairs);
        },
        [&](const PictureReference& picture) { return pictureChecks_.check(folder, picture); });
    messages_->clear();
    for (std::size_t i = 0; i < problems_.size(); ++i) {
        auto* item = new QListWidgetItem(problemText(problems_[i]), messages_);
        // Each item stores its index into problems_, which goToMessage reads back.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    // A pair is a row with both sides filled; a row with either side empty is not counted.
    const auto pairs =
        std::count_if(document_->draft().rows.begin(), document_->draft().rows.end(),
                      [](const DraftRow& r) { return !r.left.empty() && !r.right.empty(); });
    const QString pairsText = counted(pairs, "двойка", "двойки");
    status_->setText(problems_.empty() ? pairsText + QStringLiteral(", няма проблеми")
                                       : pairsText + QStringLiteral(", ") +
                                             counted(static_cast<qsizetype>(problems_.size()),
                                                     "проблем", "проблема"));
    messagesDock_->setWindowTitle(problems_.empty()
                                      ? QStringLiteral("Проблеми: няма")
                                      : QStringLiteral("Проблеми: %1").arg(problems_.size()));
}

void EditorWindow::goToMessage(QListWidgetItem* item) {
    const int i = item->data(Qt::UserRole).toInt();
    // The list can be older than problems_ only until the next check, so an index out of range, or
    // a problem without a place, does nothing.
    if (i < 0 || static_cast<std::size_t>(i) >= problems_.size()) return;
    const std::optional<DraftPlace>& place = problems_[static_cast<std::size_t>(i)].place;
    if (!place) return;
    switch (place->field) {
        case DraftField::Title:
            title_->setFocus();
            return;
        case DraftField::Instruction:
            instructions_->setFocus();
            return;
        case DraftField::Results:
            // The pairs field gets the focus only while it is enabled; otherwise the folder field,
            // whose text enables it, gets it.
            if (place->index == kPairsPerAttemptIndex && pairsPerAttempt_->isEnabled())
                pairsPerAttempt_->setFocus();
            else
                resultsFolder_->setFocus();
            return;
        case DraftField::Layout:
            // The panel is opened first, because a hidden box cannot take the focus; an index
            // outside the entries only opens the panel.
            layoutToggle_->setChecked(true);
            if (place->index >= 0 && place->index < kLayoutEntries)
                layout_[static_cast<std::size_t>(place->index)]->setFocus();
            return;
        default:
            break;
    }
    // The check is deferred, so a row beyond the current rows is ignored.
    if (place->row < 0 || place->row >= model_->rowCount()) return;
    // Picture and picture description both go to the picture column. A pair problem goes to its
    // left cell, or to the right one when the left is empty.
    int column = PairsModel::Left;
    if (place->field == DraftField::Picture || place->field == DraftField::PictureDescription)
        column = PairsModel::Picture;
    else if (place->field == DraftField::Explanation)
        column = PairsModel::Explanation;
    else if (document_->draft().rows[static_cast<std::size_t>(place->row)].left.empty())
        column = PairsModel::Right;
    const QModelIndex index = model_->index(place->row, column);
    table_->setCurrentIndex(index);
    table_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    table_->setFocus();
}

void EditorWindow::showLayout(bool shown) {
    layoutPanel_->setVisible(shown);
    layoutToggle_->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
}

int EditorWindow::currentRow() const {
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void EditorWindow::undo() {
    stepHistory(true);
}

void EditorWindow::redo() {
    stepHistory(false);
}

// Undo or redo: the table reloaded, its current cell kept where the rows still reach.
void EditorWindow::stepHistory(bool back) {
    // Typed text is committed first, so it enters the history before the step is taken.
    commitEdits();
    const editing::UndoHistory& history = document_->history();
    if (back ? !history.canUndo() : !history.canRedo()) return;
    // The current cell is kept by row and column and clamped after the reload: row 5 in a table
    // that now has 3 rows becomes row 2.
    const QModelIndex current = table_->currentIndex();
    if (back)
        document_->undo();
    else
        document_->redo();
    // The document changed under the model, so the model reloads all rows.
    model_->reload();
    if (current.isValid() && model_->rowCount() > 0)
        table_->setCurrentIndex(
            model_->index(std::min(current.row(), model_->rowCount() - 1), current.column()));
    changed();
}

void EditorWindow::addRow() {
    finishCellEdit();
    // A new row goes after the current row, or at the end when no cell is current, and opens at
    // once in its left cell.
    const int at = currentRow() < 0 ? model_->rowCount() : currentRow() + 1;
    model_->insertRowsAt(at, {DraftRow{}});
    const QModelIndex index = model_->index(at, PairsModel::Left);
    table_->setCurrentIndex(index);
    table_->scrollTo(index);
    table_->setFocus();
    table_->edit(index);
}

void EditorWindow::removeRows() {
    finishCellEdit();
    // Rows come from every selected cell, deduplicated and sorted by the set; with no selection,
    // the current row alone is taken.
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && currentRow() >= 0) rows.insert(currentRow());
    if (rows.empty()) return;
    // Only several rows ask first; Escape is Cancel (index 1), and only answer 0 goes on.
    if (rows.size() > 1) {
        const int answer =
            dialogs_.ask(this, {QStringLiteral("zor-test"),
                                QStringLiteral("Да се изтрият ли %1 реда?").arg(rows.size()),
                                QStringLiteral("Изтриването може да се отмени с Ctrl+Z."),
                                {QStringLiteral("Изтрий"), QStringLiteral("Отказ")},
                                1,
                                false});
        if (answer != 0) return;
    }
    // From the last: each run of neighbouring rows is one step.
    const int first = *rows.begin();
    // Rows are removed from the highest down, so lower indexes stay valid. Rows {1, 2, 3, 7} give
    // removeRowsAt(7, 1) and then removeRowsAt(1, 3).
    for (auto it = rows.rbegin(); it != rows.rend();) {
        int end = *it;
        int start = end;
        for (++it; it != rows.rend() && *it == start - 1; ++it)
            start = *it;
        model_->removeRowsAt(start, end - start + 1);
    }
    // The current cell goes to the first removed row's index, or to the last row when that index
    // is now past the end, in a column no lower than 1.
    if (model_->rowCount() > 0) {
        table_->setCurrentIndex(model_->index(std::min(first, model_->rowCount() - 1),
                                              std::max(table_->currentIndex().column(), 1)));
    }
    updateActions();
}

void EditorWindow::moveRow(int by) {
    finishCellEdit();
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) return;
    // by is -1 or +1 from the actions; a move past either end does nothing.
    const int to = current.row() + by;
    if (to < 0 || to >= model_->rowCount()) return;
    model_->moveRow(current.row(), to);
    table_->setCurrentIndex(model_->index(to, current.column()));
    table_->scrollTo(table_->currentIndex());
}

void EditorWindow::paste() {
    finishCellEdit();
    const QString text = QGuiApplication::clipboard()->text();
    const int at = currentRow() < 0 ? model_->rowCount() : currentRow() + 1;
    // Rows are inserted after the current row, or at the end. pasteAt reports how many rows it
    // added from the clipboard text, and 0 leaves the table unchanged.
    const int added = model_->pasteAt(at, text.toStdString());
    if (added == 0) {
        statusBar()->showMessage(QStringLiteral("В буфера няма редове с изрази за поставяне."),
                                 5000);
        return;
    }
    table_->setCurrentIndex(model_->index(at, PairsModel::Left));
    // The pasted rows become the selection across all columns, and the Delete action works on that
    // selection.
    table_->selectionModel()->select(
        QItemSelection(model_->index(at, 0),
                       model_->index(at + added - 1, PairsModel::Columns - 1)),
        QItemSelectionModel::ClearAndSelect);
    table_->scrollTo(model_->index(at, PairsModel::Left));
    statusBar()->showMessage(QStringLiteral("Поставени редове: %1.").arg(added), 5000);
}

void EditorWindow::choosePicture() {
    const int row = currentRow();
    if (row < 0) return;
    const QString file = dialogs_.chooseFile(this, QStringLiteral("Избери картина"),
                                             QStringLiteral("Картини (*.jpg *.jpeg *.png)"), false);
    if (!file.isEmpty()) takePicture(row, file);
}

void EditorWindow::takePicture(int row, const QString& file) {
    commitEdits();  // a picture dropped while a field is being typed in
    if (row < 0 || row >= model_->rowCount()) return;
    // bringPictureIn gets the file and the test's path; when it gives no name, the row stays as it
    // was. The row's description is kept with the new picture.
    const std::optional<std::string> path = bringPictureIn(this, file, path_);
    if (!path) return;
    model_->setPicture(row, *path,
                       document_->draft().rows[static_cast<std::size_t>(row)].pictureDescription);
}

void EditorWindow::removePicture() {
    const int row = currentRow();
    // The picture and its description are cleared together.
    if (row >= 0) model_->setPicture(row, {}, {});
}

void EditorWindow::describePicture() {
    const int row = currentRow();
    if (row < 0) return;
    const DraftRow& r = document_->draft().rows[static_cast<std::size_t>(row)];
    if (r.picture.empty()) return;
    const std::optional<QString> text =
        dialogs_.enterText(this, QStringLiteral("Какво има на картината (за екранен четец):"),
                           QString::fromStdString(r.pictureDescription));
    // Cancel leaves the description unchanged; an accepted text is trimmed, so blank input clears
    // it.
    if (text) model_->setPicture(row, r.picture, text->trimmed().toStdString());
}

void EditorWindow::tryTest() {
    commitEdits();
    typing_->takeBackEmptyRow();  // a row Enter began and left empty is no pair
    const QDir folder = pictureFolder();
    // The try never asks for results: its attempts are not a learner's.
    TestDraft draft = (path_.isEmpty() ? readableFrom(document_->draft(), folder) : std::nullopt)
                          .value_or(document_->draft());
    // The flag only serves to tell the teacher, once the trial starts, that this attempt is not
    // recorded.
    const bool keepsResults = draft.results.has_value();
    draft.results.reset();
    // The trial loads the same text a save would write, so it meets the file reader's checks and
    // not only the draft's.
    const std::string text = writeZorFile(draft).text;
    const QString name = path_.isEmpty() ? QStringLiteral("Нов тест") : QFileInfo(path_).fileName();
    const QScreen* screen = this->screen();
    auto run = std::make_unique<TryRun>();
    // The loader gets the file name (or "Нов тест"), the default title, the picture folder, and
    // the screen's free area, or an empty size when the window has no screen.
    run->test = loadZorBytes(QByteArray::fromStdString(text), name, defaultTitle(), folder,
                             screen ? screen->availableGeometry().size() : QSize());
    if (!run->test->sound()) {
        // Named as the table shows them: the live check's messages, or the pictures'
        // problems led back from the lines of the written test to their rows.
        checkNow();
        QStringList problems;
        for (const editing::DraftProblem& p : problems_)
            problems << problemText(p);
        // The loader's own problems are listed only when the live check finds none; the draft is
        // written again to get sources, one optional place per written line.
        if (problems.isEmpty()) {
            const std::vector<std::optional<DraftPlace>> sources = writeZorFile(draft).sources;
            const QString prefix = name + QLatin1Char(':');
            for (const QString& problem : run->test->problems) {
                const QString rest = problem.mid(prefix.size());
                const qsizetype colon = rest.indexOf(QLatin1Char(':'));
                const int line = rest.left(colon).toInt();
                const QString message = rest.mid(colon + 1).trimmed();
                if (problem.startsWith(prefix) && line >= 1 &&
                    static_cast<std::size_t>(line) <= sources.size() &&
                    sources[static_cast<std::size_t>(line - 1)])
                    problems << fieldText(*sources[static_cast<std::size_t>(line - 1)]) +
                                    QStringLiteral(": ") + message;
                else
                    problems << problem;
            }
        }
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Тестът не може да се опита, докато има проблеми:"),
                      listed(problems));
        return;
    }
    run->test->pictureFiles.setPixelRatio(devicePixelRatioF());
    run->core = std::make_unique<ZOR>(run->test->content, run->test->pictures);
    run->view = std::make_unique<ZorWindowView>(*run->core, run->test->pictureFiles);
    run->view->setEndsProgram(false);
    run->view->setScreen(this->screen());
    // If the view cannot load, the new run is dropped and any earlier trial stays in try_.
    if (!run->view->load()) return;
    // Replacing try_ destroys the previous trial, its window included.
    try_ = std::move(run);
    if (keepsResults)
        statusBar()->showMessage(QStringLiteral("Опитът не се записва в резултатите."), 8000);
    try_->view->show();
    try_->view->raise();
    try_->view->activateWindow();
}

QString EditorWindow::ask(const EditorDialogs::Question& question) {
    const int answer = dialogs_.ask(this, question);
    // Returns the text of the button pressed, so callers compare texts; an index outside the
    // buttons gives an empty text.
    return answer >= 0 && answer < question.buttons.size() ? question.buttons[answer] : QString();
}

bool EditorWindow::save() {
    commitEdits();
    typing_->takeBackEmptyRow();  // a row Enter began and left empty is no pair
    // An untitled test goes through Save As, which asks about problems itself.
    if (path_.isEmpty()) return saveAs();
    if (!agreeToProblems()) return false;
    // The write-back question comes at most once per file, because a write sets writeBackAgreed_.
    // writeBackChanges gets the bytes as read and fileDraft_, the draft as opened, so later edits
    // do not enter its list; each listed change gets a bullet.
    if (!writeBackAgreed_ && !fileBytes_.isEmpty()) {
        const editing::WriteBack back = editing::writeBackChanges(
            std::string_view(fileBytes_.constData(), static_cast<std::size_t>(fileBytes_.size())),
            fileDraft_);
        if (!back.same()) {
            QStringList changes;
            for (const std::string& change : back.changes)
                changes << QStringLiteral("• ") + QString::fromStdString(change);
            const QString answer =
                ask({QStringLiteral("zor-test"),
                     QStringLiteral("Файлът „%1“ е написан другояче, отколкото го записва "
                                    "редакторът. Ако бъде презаписан:")
                         .arg(QFileInfo(path_).fileName()),
                     changes.join(QLatin1Char('\n')),
                     {QStringLiteral("Презапиши"), QStringLiteral("Запиши като…"),
                      QStringLiteral("Отказ")},
                     2});
            // The problems were agreed to a moment ago: not asked again.
            if (answer == QStringLiteral("Запиши като…")) return chooseFileAndWrite();
            // Escape (index 2), or any answer other than overwrite, leaves the file untouched.
            if (answer != QStringLiteral("Презапиши")) return false;
        }
    }
    return writeTo(path_);
}

bool EditorWindow::agreeToProblems() {
    // Problems are checked now instead of waiting for the scheduled check, so they are those of
    // the draft just committed.
    checkNow();
    if (problems_.empty()) return true;
    QStringList problems;
    for (const editing::DraftProblem& p : problems_)
        problems << problemText(p);
    // Escape answers Cancel (index 1); only the first button's text lets the save go on.
    const QString answer =
        ask({QStringLiteral("zor-test"),
             problems.size() == 1
                 ? QStringLiteral("Тестът има 1 проблем; ученик не може да го започне, "
                                  "докато той не бъде поправен.")
                 : QStringLiteral("Тестът има %1 проблема; ученик не може да го започне, "
                                  "докато те не бъдат поправени.")
                       .arg(problems.size()),
             listed(problems),
             {QStringLiteral("Запиши въпреки това"), QStringLiteral("Отказ")},
             1});
    return answer == QStringLiteral("Запиши въпреки това");
}

bool EditorWindow::saveAs() {
    commitEdits();
    typing_->takeBackEmptyRow();  // a row Enter began and left empty is no pair
    return agreeToProblems() && chooseFileAndWrite();
}

bool EditorWindow::chooseFileAndWrite() {
    QString path = dialogs_.chooseFile(this, QStringLiteral("Запиши теста като"),
                                       QStringLiteral("Тестове (*.zor)"), true);
    if (path.isEmpty()) return false;
    // ".zor" is added unless the suffix is zor in any letter case: "test" becomes "test.zor",
    // "test.txt" becomes "test.txt.zor", and "TEST.ZOR" stays.
    if (QFileInfo(path).suffix().compare(QLatin1String("zor"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".zor");
    return writeTo(path);
}

bool EditorWindow::writeTo(const QString& path) {
    // gatherPictures gets the draft, the target path and the current path. It answers with a draft
    // naming pictures for the target, the rows it refused, or an error that stops the save before
    // anything is written.
    const GatheredPictures gathered = gatherPictures(document_->draft(), path, path_);
    if (!gathered.error.isEmpty()) {
        dialogs_.tell(this, QStringLiteral("zor-test"), QStringLiteral("Тестът не е записан."),
                      gathered.error);
        return false;
    }
    // Pictures brought into the test's folder: the rows name them where they now are.
    const std::vector<DraftRow>& rows = document_->draft().rows;
    // Rows whose picture or description differ from the gathered draft are set through the model
    // like any edit, so the document written next names them where they are. The loop stops at the
    // shorter of the two row lists.
    for (std::size_t r = 0; r < rows.size() && r < gathered.draft.rows.size(); ++r) {
        const DraftRow& now = gathered.draft.rows[r];
        if (now.picture != rows[r].picture || now.pictureDescription != rows[r].pictureDescription)
            model_->setPicture(static_cast<int>(r), now.picture, now.pictureDescription);
    }
    const WrittenTest written = writeZorFile(document_->draft());
    const std::string& text = written.text;
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Тестът не е записан в „%1“.").arg(path), file.errorString());
        return false;
    }
    // From here, the written file is the new baseline: history marked clean, fileBytes_ and
    // fileDraft_ set to what was written, and no further write-back question.
    document_->history().setClean();
    document_->numberKeptLines(written);
    path_ = path;
    fileBytes_ = QByteArray::fromStdString(text);
    fileDraft_ = document_->draft();
    writeBackAgreed_ = true;
    unsavedImport_ = false;
    // Pictures are now read from the written file's folder.
    model_->setPictureFolder(QFileInfo(path).absoluteDir());
    statusBar()->showMessage(QStringLiteral("Записан е „%1“.").arg(path), 5000);
    changed();
    // The save counts as done even when pictures were refused; their rows are listed with the
    // picture names after the write.
    if (!gathered.refusedRows.empty()) {
        QStringList left;
        for (const int row : gathered.refusedRows) {
            const std::string& picture = gathered.draft.rows[static_cast<std::size_t>(row)].picture;
            left << fieldText({DraftField::Picture, row}) +
                        QStringLiteral(": „%1“").arg(QString::fromStdString(picture));
        }
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Тестът е записан, но тези файлове не са картини JPEG или PNG "
                                     "и не са копирани в папката с картините му:"),
                      listed(left));
    }
    return true;
}

void EditorWindow::importFile(QString file) {
    // An empty argument asks for a file, and a cancelled choice ends the import with nothing done.
    if (file.isEmpty())
        file = dialogs_.chooseFile(
            this, QStringLiteral("Внеси тест"),
            QStringLiteral("Таблици, карти и въпроси (*.csv *.tsv *.txt *.gift *.xml *.kvtml);;"
                           "Всички файлове (*)"),
            false);
    if (file.isEmpty()) return;
    const ImportSource source = readImportSource(file);
    if (!source.error.isEmpty()) {
        dialogs_.tell(this, QStringLiteral("zor-test"), QStringLiteral("Файлът не е внесен."),
                      source.error);
        return;
    }
    const std::string_view bytes(source.bytes.constData(),
                                 static_cast<std::size_t>(source.bytes.size()));
    // By default, no single question is chosen, languages 0 and 1 are the left and right ids, and
    // the sheet options stay default.
    std::optional<int> question;
    int left = 0;
    int right = 1;
    importing::SheetOptions sheet;
    if (*source.format == importing::ImportFormat::Sheet) {
        importing::SheetShape shape = importing::sheetShape(bytes);
        if (shape.heading) {
            QStringList cells;
            for (const std::string& cell : shape.heading->cells)
                cells << QString::fromStdString(cell);
            // The importer's guess is the first button, which Enter presses.
            const QString heading = QStringLiteral("Заглавие е");
            const QString pair = QStringLiteral("Двойка е");
            // The importer's guess comes first, and Escape is Cancel at index 2. When the answer
            // differs from what the first shape left out, the shape is read again with the heading
            // as answered.
            QStringList buttons =
                shape.heading->certain ? QStringList{heading, pair} : QStringList{pair, heading};
            buttons << QStringLiteral("Отказ");
            const QString answer =
                ask({QStringLiteral("zor-test"),
                     QStringLiteral("Първият ред „%1“ заглавие ли е?")
                         .arg(cells.join(QStringLiteral("; "))),
                     QStringLiteral("Заглавието назовава колоните и не става двойка в теста."),
                     buttons, 2, false});
            if (answer != heading && answer != pair) return;
            sheet.heading = answer == heading;
            if (*sheet.heading != shape.heading->leftOut)
                shape = importing::sheetShape(bytes, sheet.heading);
        }
        // Columns are asked for only when there are more than two. The second is picked from the
        // rest, so an index at or past the first moves up by one. First 1 and then 1 in the rest
        // mean items 1 and 2, passed 1-based as {2, 3}.
        if (shape.columns.size() > 2) {
            QStringList items;
            for (const std::string& name : shape.columns)
                items << QString::fromStdString(name);
            const int first =
                dialogs_.chooseItem(this, QStringLiteral("Колона на левия списък:"), items);
            if (first < 0) return;
            QStringList rest = items;
            rest.removeAt(first);
            int second =
                dialogs_.chooseItem(this, QStringLiteral("Колона на десния списък:"), rest);
            if (second < 0) return;
            if (second >= first) ++second;
            sheet.columns = std::array<int, 2>{first + 1, second + 1};
        }
    } else if (*source.format == importing::ImportFormat::MoodleXml) {
        const std::vector<std::string> names = importing::moodleMatchingQuestions(bytes);
        // With several matching questions, item 0 takes them all, and item i takes question i,
        // numbered 1-based as in the list. With one question or none, the default stays.
        if (names.size() > 1) {
            QStringList items{QStringLiteral("Всички въпроси като един тест")};
            for (std::size_t i = 0; i < names.size(); ++i)
                items << QStringLiteral("%1. %2").arg(i + 1).arg(QString::fromStdString(names[i]));
            const int chosen = dialogs_.chooseItem(
                this,
                QStringLiteral("Файлът има %1 въпроса за свързване. Кои да се внесат?")
                    .arg(names.size()),
                items);
            if (chosen < 0) return;
            if (chosen > 0) question = chosen;
        }
    } else if (*source.format == importing::ImportFormat::Kvtml) {
        const std::vector<importing::KvtmlLanguage> languages = importing::kvtmlLanguages(bytes);
        if (languages.size() > 2) {
            QStringList items;
            for (const importing::KvtmlLanguage& l : languages)
                items << QString::fromStdString(l.name);
            const int first =
                dialogs_.chooseItem(this, QStringLiteral("Език на левия списък:"), items);
            if (first < 0) return;
            QStringList rest = items;
            rest.removeAt(first);
            int second = dialogs_.chooseItem(this, QStringLiteral("Език на десния списък:"), rest);
            if (second < 0) return;
            // Same index shift as for sheet columns; the chosen languages' ids become left and
            // right.
            if (second >= first) ++second;
            left = languages[static_cast<std::size_t>(first)].id;
            right = languages[static_cast<std::size_t>(second)].id;
        }
    }
    importing::ImportResult result = importSource(source, question, left, right, sheet);
    // A failed import lists its problems and changes no window.
    if (!result.ok()) {
        QStringList problems;
        for (const importing::ImportProblem& p : result.problems)
            problems << QString::fromStdString(importing::describe(p));
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Файлът „%1“ не е внесен:").arg(QFileInfo(file).fileName()),
                      listed(problems));
        return;
    }
    // Pictures by full paths until the test is saved; only those inside the imported file's
    // folder, and each row whose picture is left out is named.
    for (const editing::LeftPicture& left : editing::takeImportedPictures(
             result.draft, pathOfUtf8(QFileInfo(file).absoluteFilePath().toStdString()))) {
        // Each picture left out becomes a note, placed by its row's origin in the imported file
        // (line and element).
        const importing::RowOrigin& origin = result.origins[static_cast<std::size_t>(left.row)];
        result.notes.push_back(importing::describe({origin.line, origin.element, left.message}));
    }
    EditorWindow* target = this;
    // The import lands in this window only when it is untitled, unmodified and empty; otherwise a
    // new window gets it.
    if (!path_.isEmpty() || modified() || !(document_->draft() == TestDraft{})) {
        target = new EditorWindow(dialogs_);
        target->setAttribute(Qt::WA_DeleteOnClose);
        placeWindow(*target, kWindowSize, this);
        imported_.push_back(target);
    }
    target->openNew(std::move(result.draft));
    target->show();
    QStringList notes;
    for (const std::string& note : result.notes)
        notes << QString::fromStdString(note);
    if (result.heading && result.heading->leftOut)
        notes << QString::fromStdString(importing::describe(*result.heading));
    // The note stays in the status bar with no timeout.
    target->statusBar()->showMessage(
        QStringLiteral("Внесен е „%1“. %2").arg(QFileInfo(file).fileName(), notes.join(u' ')));
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    commitEdits();
    // Escape answers Cancel (index 2).
    if (modified()) {
        const QString answer = ask(
            {QStringLiteral("zor-test"),
             QStringLiteral("Промените в „%1“ не са записани.")
                 .arg(path_.isEmpty() ? QStringLiteral("Нов тест") : QFileInfo(path_).fileName()),
             QStringLiteral("Да бъдат ли записани преди затварянето?"),
             {QStringLiteral("Запиши"), QStringLiteral("Не записвай"), QStringLiteral("Отказ")},
             2,
             false});
        // Cancel, a box closed without an answer, or a save that fails or is declined keeps the
        // window open.
        if (answer == QStringLiteral("Отказ") || answer.isEmpty() ||
            (answer == QStringLiteral("Запиши") && !save())) {
            event->ignore();
            return;
        }
    }
    // An open trial closes with the editor.
    if (try_ && try_->view) try_->view->close();
    event->accept();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the instructions commits them, because a plain text editor has no editingFinished;
    // the event always goes on to the base filter.
    if (watched == instructions_ && event->type() == QEvent::FocusOut) commitEdits();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace zor::ui
