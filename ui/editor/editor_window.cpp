/*
 * The editor's main window: it owns the draft document and a PairsModel over it, and lays out the
 * header fields, the pairs table and the problems list as separate parts that call back into it.
 * Every menu command first runs commitEdits, so text still in a field or cell editor reaches the
 * draft, and every change ends in changed(), which refreshes the fields, title and command states
 * and defers one check that fills the problems list. Saving copies pictures beside the test,
 * writes it through QSaveFile and keeps the written bytes and draft, so a later save can show how
 * a file written differently would be rewritten. Trying and printing both load the test as it
 * stands back from its written text, as a learner's program would read it.
 */
#include "ui/editor/editor_window.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "content/test_paths.h"
#include "content/zor_file.h"
#include "editing/file_draft.h"
#include "editing/picture_files.h"
#include "editing/write_back.h"
#include "import/importers.h"
#include "results/attempt_content.h"
#include "results/file_names.h"  // randomBits
#include "test_window/zor.h"
#include "ui/common/accessible_interfaces.h"
#include "ui/common/announcer.h"
#include "ui/common/item_focus.h"
#include "ui/common/program_identity.h"
#include "ui/common/units.h"
#include "ui/common/web_page_writer.h"
#include "ui/common/window_placement.h"
#include "ui/common/worksheet_pdf.h"
#include "ui/common/zor_file_loader.h"
#include "ui/editor/editor_fields.h"
#include "ui/editor/editor_import.h"
#include "ui/editor/editor_table.h"
#include "ui/editor/pairs_model.h"
#include "ui/editor/pairs_table.h"
#include "ui/editor/picture_intake.h"
#include "ui/editor/problems_list.h"
#include "ui/learner_window/zor_window_view.h"

namespace zor::ui {

// Holds one try. Members are destroyed in reverse order, so the view goes first, then the core,
// then the loaded test that both were built from.
struct EditorWindow::TryRun {
    std::unique_ptr<LoadedZorFile> test;
    std::unique_ptr<ZOR> core;
    std::unique_ptr<ZorWindowView> view;
};

namespace {

// The window's size where the screen has room for it.
constexpr QSize kWindowSize{1040, 760};

}  // namespace

// The order matters: the model needs the document, and buildActions needs the table's view and
// stores the actions that changed() enables, so it comes after buildControls and before changed().
EditorWindow::EditorWindow(EditorDialogs dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(std::move(dialogs)) {
    installAccessibleInterfaces();
    setWindowIcon(programIcon());
    document_ = std::make_unique<editing::DraftDocument>();
    // Parented to the window, but the destructor deletes it explicitly once the table has let it
    // go.
    model_ = new PairsModel(document_.get(), this);
    buildControls();
    buildActions();
    connect(model_, &PairsModel::edited, this, &EditorWindow::changed);
    // A picture file dropped on a row takes the same path as one chosen from the menu.
    connect(model_, &PairsModel::pictureDropped, this,
            [this](int row, const QString& file) { table_->takePicture(row, file); });
    fields_->show(document_->draft());
    changed();
    // The first window is placed on its own; newWindow places the others relative to the window
    // that opened them.
    placeWindow(*this, kWindowSize);
}

EditorWindow::~EditorWindow() {
    // The children outlive this part of the window: nothing they report (a field losing
    // the focus, the current cell going) may reach it any more.
    fields_->instructions()->removeEventFilter(this);
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // The table lets the model go before the model is deleted here, while the view itself still
    // exists.
    table_->release();
    delete model_;
}

// A try whose window was closed or never loaded gives null; only a visible try window is returned.
ZorWindowView* EditorWindow::tryWindow() const {
    return try_ && try_->view && try_->view->isVisible() ? try_->view.get() : nullptr;
}

// The window assembled from its parts: the fields above the table, the table of pairs, the
// problems under it; Tab goes through them in that order.
void EditorWindow::buildControls() {
    auto* central = new QWidget(this);
    // Parented to the central widget so it lives exactly as long as the controls whose changes it
    // reads out.
    announcer_ = new Announcer(central);
    auto* column = new QVBoxLayout(central);
    // The fields' calls in order: commit what is typed, refresh the title (its modified mark), and
    // choose the results folder.
    fields_ = std::make_unique<EditorFields>(
        *this, central, column,
        EditorFields::Calls{[this] { commitEdits(); }, [this] { updateTitle(); },
                            [this] { chooseResultsFolder(); }});
    // The table's calls, in the order of EditorTable::Calls: typing refreshes the title, commit
    // goes through commitEdits, removed rows refresh the commands, and the draft, the file path
    // and the announcer are read live through this window.
    table_ = std::make_unique<EditorTable>(
        *this, central, model_, dialogs_,
        EditorTable::Calls{
            [this] { updateTitle(); }, [this] { commitEdits(); }, [this] { updateActions(); },
            [this]() -> const TestDraft& { return document_->draft(); }, [this] { return path_; },
            [this](const QString& message) { announcer_->say(message); }});
    column->addWidget(new PairsHowTo(model_, central));
    // Stretch factor 1: the table takes the height the fields, the how-to and the problems list
    // leave.
    column->addWidget(table_->view(), 1);
    setCentralWidget(central);
    // Activating a problem focuses its field or cell through goTo.
    problemsList_ = std::make_unique<ProblemsList>(
        *this, [this](const DraftPlace& place) { goTo(place); },
        [this](const QString& message) { announcer_->say(message); });
    // The cell or problem where the focus lands is read, not only the table or the list.
    tellCurrentItemOnFocus(table_->view());
    tellCurrentItemOnFocus(problemsList_->list());
    // Tab runs through the fields, then into the table, then to the problems list.
    fields_->chainTabOrder(table_->view());
    setTabOrder(table_->view(), problemsList_->list());
}

QTableView* EditorWindow::table() const {
    return table_->view();
}

QListWidget* EditorWindow::messages() const {
    return problemsList_->list();
}

// The file menu gives the try command and the edit menu the paste command, which the rows menu and
// the toolbar then need.
void EditorWindow::buildActions() {
    QAction* tryIt = buildFileMenu();
    QAction* pasteRows = buildEditMenu();
    buildRowsMenu(pasteRows);
    buildToolBar(tryIt);
    // Moving the current cell changes which row commands apply, so their states are recomputed.
    connect(table_->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateActions(); });
}

// A command of a menu: whatever is typed goes into the test before it runs.
QAction* EditorWindow::addAction(QMenu* menu, const QString& text, const char* name,
                                 QKeySequence key, std::function<void()> slot) {
    // Parented to the window; the object name lets buildToolBar find the save command by "save".
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    // An empty sequence leaves the action without a shortcut; redo is given its two shortcuts
    // afterwards.
    if (!key.isEmpty()) a->setShortcut(key);
    // The slot is moved into the lambda; commitEdits runs first so the command sees what was typed
    // but not yet committed.
    connect(a, &QAction::triggered, this, [this, slot = std::move(slot)] {
        commitEdits();
        slot();
    });
    menu->addAction(a);
    return a;
}

// The new window gets its own copy of the dialogs and deletes itself when closed; it is not shown
// here, so a caller can still drop it, as a failed open does.
EditorWindow* EditorWindow::newWindow() {
    auto* window = new EditorWindow(dialogs_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    placeWindow(*window, kWindowSize, this);
    imported_.push_back(window);
    return window;
}

// "Файл"; returns "Опитай", which the toolbar shows too.
QAction* EditorWindow::buildFileMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    addAction(file, QStringLiteral("&Нов тест"), "newTest", QKeySequence::New,
              [this] { newWindow()->show(); });
    // The file chosen opens in this window only while it is untouched; otherwise in a new one.
    addAction(file, QStringLiteral("&Отвори…"), "open", QKeySequence::Open, [this] {
        const QString path = dialogs_.chooseFile(this, QStringLiteral("Отвори тест"),
                                                 QStringLiteral("Тестове (*.zor)"), false);
        if (path.isEmpty()) return;
        // Untouched means: never saved or opened, nothing changed or typed, and a draft equal to
        // an empty one.
        const bool emptyHere = path_.isEmpty() && !modified() && document_->draft() == TestDraft{};
        if (emptyHere) {
            openFile(path);
            return;
        }
        EditorWindow* window = newWindow();
        // openFile fails only before it changes anything, so the new window is still unmodified
        // and closes without asking, deleting itself.
        if (window->openFile(path))
            window->show();
        else
            window->close();
    });
    addAction(file, QStringLiteral("&Запиши"), "save", QKeySequence::Save, [this] { save(); });
    addAction(file, QStringLiteral("Запиши &като…"), "saveAs",
              QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { saveAs(); });
    addAction(file, QStringLiteral("Запиши като &уеб страница…"), "saveWebPage", {},
              [this] { saveWebPage(); });
    file->addSeparator();
    addAction(file, QStringLiteral("&Внеси…"), "import", QKeySequence(QStringLiteral("Ctrl+I")),
              [this] { importFile(); });
    // Returned so the toolbar shows this same action and its state.
    QAction* tryIt = addAction(file, QStringLiteral("О&питай"), "try", QKeySequence(Qt::Key_F5),
                               [this] { tryTest(); });
    addAction(file, QStringLiteral("&Печат…"), "print", QKeySequence::Print,
              [this] { printTest(); });
    file->addSeparator();
    addAction(file, QStringLiteral("&Затвори"), "closeWindow", QKeySequence::Close,
              [this] { close(); });
    return tryIt;
}

// "Редактиране"; returns "Постави редове", which acts in the table only.
QAction* EditorWindow::buildEditMenu() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Редактиране"));
    // Kept in undo_ so updateActions can enable it and name the step it would undo.
    undo_ =
        addAction(edit, QStringLiteral("Отмени"), "undo", QKeySequence::Undo, [this] { undo(); });
    redo_ = addAction(edit, QStringLiteral("Върни"), "redo", {}, [this] { redo(); });
    // Two shortcuts, so addAction was given none and this sets both.
    redo_->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    edit->addSeparator();
    // Returned to buildRowsMenu, which limits its Paste key to the table.
    return addAction(edit, QStringLiteral("&Постави редове от таблица"), "paste",
                     QKeySequence::Paste, [this] { table_->paste(); });
}

void EditorWindow::buildRowsMenu(QAction* pasteRows) {
    QMenu* rows = menuBar()->addMenu(QStringLiteral("Ре&дове"));
    addRow_ = addAction(rows, QStringLiteral("&Добави ред"), "addRow", QKeySequence(Qt::Key_Insert),
                        [this] { table_->addRow(); });
    removeRows_ = addAction(rows, QStringLiteral("&Изтрий редовете"), "removeRows",
                            QKeySequence(Qt::Key_Delete), [this] { table_->removeRows(); });
    moveUp_ = addAction(rows, QStringLiteral("Премести &нагоре"), "moveUp",
                        QKeySequence(QStringLiteral("Ctrl+Up")), [this] { table_->moveRow(-1); });
    moveDown_ =
        addAction(rows, QStringLiteral("Премести на&долу"), "moveDown",
                  QKeySequence(QStringLiteral("Ctrl+Down")), [this] { table_->moveRow(1); });
    rows->addSeparator();
    choosePicture_ = addAction(rows, QStringLiteral("Избери &картина…"), "choosePicture", {},
                               [this] { table_->choosePicture(); });
    describePicture_ = addAction(rows, QStringLiteral("&Описание на картината…"), "describePicture",
                                 {}, [this] { table_->describePicture(); });
    removePicture_ = addAction(rows, QStringLiteral("&Махни картината"), "removePicture", {},
                               [this] { table_->removePicture(); });
    // Keys that mean something else in a text field act on rows only in the table.
    for (QAction* a : {pasteRows, addRow_, removeRows_, moveUp_, moveDown_}) {
        // With this context the shortcut fires only while the focus is in the table or its cell
        // editors; in a header field, Delete, Insert, Ctrl+Up and Paste keep their usual text
        // meaning.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A widget-with-children shortcut needs the action added to that widget, not only to a
        // menu.
        table_->view()->addAction(a);
    }
}

void EditorWindow::buildToolBar(QAction* tryIt) {
    QToolBar* tools = addToolBar(QStringLiteral("Команди"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    // Buttons show text only, so the icon texts set below are what the toolbar shows.
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Short words on the buttons; the menus say the whole.
    undo_->setIconText(QStringLiteral("Отмени"));
    redo_->setIconText(QStringLiteral("Върни"));
    choosePicture_->setIconText(QStringLiteral("Картина…"));
    moveUp_->setIconText(QStringLiteral("Нагоре"));
    moveDown_->setIconText(QStringLiteral("Надолу"));
    removeRows_->setIconText(QStringLiteral("Изтрий"));
    // Found by the object name addAction gave it.
    tools->addAction(findChild<QAction*>(QStringLiteral("save")));
    tools->addAction(tryIt);
    tools->addSeparator();
    for (QAction* a : {undo_, redo_})
        tools->addAction(a);
    tools->addSeparator();
    for (QAction* a : {addRow_, removeRows_, moveUp_, moveDown_, choosePicture_})
        tools->addAction(a);
}

// path_ must already name the test here, since the picture folder is derived from it.
void EditorWindow::setDocument(std::unique_ptr<editing::DraftDocument> document) {
    document_ = std::move(document);
    // The model is pointed at the new document before anything reads the draft through it.
    model_->setDocument(document_.get());
    model_->setPictureFolder(pictureFolder());
    fields_->show(document_->draft());
    // Marks the next check as the first after loading; checkNow passes that to the problems list.
    firstCheck_ = true;
    changed();
}

bool EditorWindow::openFile(const QString& path) {
    const QFileInfo info(path);
    // A path that does not exist yet opens an empty test to be saved under it; there is no file
    // text to compare with, so writing back needs no agreement.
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
    // Nothing in the window has changed yet when this fails, so a caller can still drop the
    // window.
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Файлът „%1“ не може да се отвори.").arg(path),
                      file.errorString());
        return false;
    }
    // At most one byte more than kMaxZorFileBytes: enough to tell a file over the limit from one
    // exactly at it, without reading the rest.
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxZorFileBytes) + 1);
    editing::OpenedDraft opened = editing::draftOfFile(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        info.completeBaseName().toStdString());
    path_ = path;
    // The bytes and the draft as read are kept for save, which compares how the editor would write
    // this draft with the file's own text.
    fileBytes_ = bytes;
    fileDraft_ = opened.draft;
    // Until the teacher agrees, or the editor has written this file itself, save asks before
    // writing over it.
    writeBackAgreed_ = false;
    unsavedImport_ = false;
    setDocument(std::make_unique<editing::DraftDocument>(std::move(opened.draft)));
    // Only an unreadable file that gave an empty draft gets this message; a partly readable one
    // opens and its problems show in the list.
    if (!opened.sound && document_->draft() == TestDraft{}) {
        // Nothing could be taken from the file: say why, as --check would.
        QStringList problems;
        // Each problem as "file:line: message", for example "test.zor:3: …".
        for (const ZorFileProblem& p : opened.problems)
            problems << QStringLiteral("%1:%2: %3")
                            .arg(info.fileName())
                            .arg(p.line)
                            .arg(QString::fromStdString(p.message));
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("От файла „%1“ не може да се прочете тест.").arg(path),
                      listed(problems));
    }
    // True even when nothing could be read: the window then shows the empty draft under the file's
    // path.
    return true;
}

void EditorWindow::openNew(TestDraft draft) {
    path_.clear();
    fileBytes_.clear();
    fileDraft_ = {};
    writeBackAgreed_ = true;
    // A non-empty imported draft counts as modified though its history is clean, so closing asks
    // to save it.
    unsavedImport_ = !(draft == TestDraft{});
    setDocument(std::make_unique<editing::DraftDocument>(std::move(draft)));
}

QDir EditorWindow::pictureFolder() const {
    // An unsaved test has no folder of its own, so its pictures are looked up from the current
    // folder.
    return path_.isEmpty() ? QDir::current() : QFileInfo(path_).absoluteDir();
}

// A test not yet saved names its pictures where the teacher chose them, by their full paths
// (on Windows perhaps on another drive than the current folder); saving copies them beside
// the test, which then names them relative to itself.
PicturePaths EditorWindow::picturePaths() const {
    return path_.isEmpty() ? PicturePaths::FullPathsToo : PicturePaths::RelativeToFile;
}

QString EditorWindow::defaultTitle() const {
    // The name without its suffix serves as the title when the draft gives none; testName keeps
    // the whole file name.
    return path_.isEmpty() ? QStringLiteral("Нов тест") : QFileInfo(path_).completeBaseName();
}

bool EditorWindow::modified() const {
    // Three sources: steps since the last save, an import never saved, and text typed but not yet
    // committed.
    return !document_->history().isClean() || unsavedImport_ || pendingEdits();
}

bool EditorWindow::pendingEdits() const {
    // table_ may still be null here; then only the header fields are compared.
    if (table_ && table_->editorDiffers()) return true;
    const TestDraft& draft = document_->draft();
    // The header as shown is merged into a copy of the draft; any difference from the draft means
    // typed text not yet committed.
    return !(editing::withHeader(draft, fields_->shown(draft)) == draft);
}

// The one place where what is typed goes into the test: every action starts here, however
// it is started (a button clicked without leaving the field, a menu, a shortcut, closing).
void EditorWindow::commitEdits() {
    // Re-entry guard: finishing a cell's edit can call back into commitEdits through the table's
    // commit call, which returns at once instead of recursing.
    if (committing_) return;
    committing_ = true;
    // Number boxes take their text as Enter would; read before a cell's commit redraws them.
    fields_->interpretText();
    // Read before finishCellEdit: a cell's commit reports an edit, changed() then shows the
    // draft's header in the fields and would replace what was typed there.
    const editing::HeaderFields fields = fields_->shown(document_->draft());
    table_->finishCellEdit();
    document_->setHeader(fields);
    committing_ = false;
    // Runs only on the outermost call, once the header and the cell are both in the draft.
    changed();
}

void EditorWindow::chooseResultsFolder() {
    commitEdits();
    // Unused when the test is unsaved: then the start is the current folder and the written path
    // has no base.
    const QDir testFolder = QFileInfo(path_).absoluteDir();
    const std::optional<DraftResults>& results = document_->draft().results;
    QString start = path_.isEmpty() ? QDir::currentPath() : testFolder.absolutePath();
    // A folder already set is resolved against the start folder, so the dialog opens on it.
    if (results && !results->folder.empty()) start = pathNamedByTest(QDir(start), results->folder);
    QString chosen =
        dialogs_.chooseFolder(this, QStringLiteral("Папка за резултатите от класа"), start);
    if (chosen.isEmpty()) return;
    chosen = pathNamedByTest(QDir(start), chosen.toStdString());
    // The folder is written relative to the test's folder when the test has one; an empty base is
    // passed for an unsaved test.
    const std::string folder =
        writtenPathFor(path_.isEmpty() ? std::filesystem::path()
                                       : pathOfUtf8(testFolder.absolutePath().toStdString()),
                       pathOfUtf8(chosen.toStdString()));
    // Keeps the pairs per attempt already set; a draft without results starts at 0.
    document_->setResults(DraftResults{folder, results ? results->pairsPerAttempt : 0});
    changed();
}

// The one refresh after any change; the check itself is deferred by scheduleCheck.
void EditorWindow::changed() {
    fields_->show(document_->draft());
    updateTitle();
    updateActions();
    scheduleCheck();
}

void EditorWindow::updateTitle() {
    const QString name = path_.isEmpty() ? QStringLiteral("Нов тест") : QFileInfo(path_).fileName();
    // Qt shows a mark in place of "[*]" while the window is modified.
    setWindowTitle(QStringLiteral("%1[*] – редактор на тест").arg(name));
    setWindowModified(modified());
}

void EditorWindow::updateActions() {
    const editing::UndoHistory& history = document_->history();
    undo_->setEnabled(history.canUndo());
    redo_->setEnabled(history.canRedo());
    // The history's description of the step goes into the command's text; the tooltip repeats it
    // without the mnemonic marks.
    undo_->setText(
        history.canUndo()
            ? QStringLiteral("&Отмени %1").arg(QString::fromStdString(history.undoText()))
            : QStringLiteral("&Отмени"));
    undo_->setToolTip(undo_->text().remove(u'&'));
    redo_->setText(history.canRedo()
                       ? QStringLiteral("&Върни %1").arg(QString::fromStdString(history.redoText()))
                       : QStringLiteral("&Върни"));
    redo_->setToolTip(redo_->text().remove(u'&'));
    const int row = table_->currentRow();
    const int rows = model_->rowCount();
    // currentRow gives -1 without a current cell, and a row past the end can still be current
    // while the rows shrink; both disable the row commands.
    const bool hasRow = row >= 0 && row < rows;
    removeRows_->setEnabled(hasRow);
    moveUp_->setEnabled(hasRow && row > 0);
    // With 3 rows and row 2 current, row + 1 < rows is false: the last row cannot move down.
    moveDown_->setEnabled(hasRow && row + 1 < rows);
    choosePicture_->setEnabled(hasRow);
    const bool hasPicture =
        hasRow && !document_->draft().rows[static_cast<std::size_t>(row)].picture.empty();
    removePicture_->setEnabled(hasPicture);
    describePicture_->setEnabled(hasPicture);
}

// Coalesces: however many changes one event brings, one check runs once control returns to the
// event loop.
void EditorWindow::scheduleCheck() {
    if (checkScheduled_) return;
    checkScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct checkNow in the meantime clears the flag, and the pending timer then does
        // nothing.
        if (checkScheduled_) checkNow();
    });
}

void EditorWindow::checkNow() {
    checkScheduled_ = false;
    const QDir folder = pictureFolder();
    // The draft is checked with the default title, the pairs-per-attempt rule of the results, each
    // picture looked up in the picture folder, and the path rules of saved or unsaved tests.
    problems_ = editing::checkDraft(
        document_->draft(), defaultTitle().toStdString(),
        [](const ZorFileReading& reading, int pairs) {
            return pairsPerAttemptProblem(reading.content, pairs);
        },
        [&](const PictureReference& picture) { return pictureChecks_.check(folder, picture); },
        picturePaths());
    // Counts the full pairs: rows with both sides filled; a row with only one side is not counted.
    const auto pairs =
        std::count_if(document_->draft().rows.begin(), document_->draft().rows.end(),
                      [](const DraftRow& r) { return !r.left.empty() && !r.right.empty(); });
    // The problems list learns whether this is the first check after loading and which row is
    // being edited.
    problemsList_->show(problems_, pairs, !firstCheck_, table_->editedRow());
    firstCheck_ = false;
}

// The field or cell a problem names, focused.
void EditorWindow::goTo(const DraftPlace& place) {
    // A field of the header takes the place first; otherwise it must be an existing row.
    if (fields_->focus(place)) return;
    if (place.row < 0 || place.row >= model_->rowCount()) return;
    int column = PairsModel::Left;
    // Picture problems go to the picture cell, explanation problems to the explanation; any other
    // problem goes to the left cell, or to the right one when the left is empty.
    if (place.field == DraftField::Picture || place.field == DraftField::PictureDescription)
        column = PairsModel::Picture;
    else if (place.field == DraftField::Explanation)
        column = PairsModel::Explanation;
    else if (document_->draft().rows[static_cast<std::size_t>(place.row)].left.empty())
        column = PairsModel::Right;
    table_->goTo(place.row, column);
}

void EditorWindow::undo() {
    stepHistory(true);
}

void EditorWindow::redo() {
    stepHistory(false);
}

// Undo or redo: the table reloaded, its current cell kept where the rows still reach.
void EditorWindow::stepHistory(bool back) {
    // Commits first, so text still typed becomes a step of its own that the undo then takes back.
    commitEdits();
    const editing::UndoHistory& history = document_->history();
    if (back ? !history.canUndo() : !history.canRedo()) return;
    // Saved before the undo, since reloading the model resets the view's current index.
    const QModelIndex current = table_->view()->currentIndex();
    if (back)
        document_->undo();
    else
        document_->redo();
    // The model rereads the whole draft, as the undone step can touch any row.
    model_->reload();
    table_->keepCurrent(current);
    changed();
}

// The test as it stands, read as a test file is, with its results or without them; its draft
// in `draft`.
std::unique_ptr<LoadedZorFile> EditorWindow::testAsItStands(TestDraft& draft, bool results) {
    commitEdits();
    // Taken back before the draft is copied, so that row is not in the written test.
    table_->takeBackEmptyRow();  // a row Enter began and left empty is no pair
    const QDir folder = pictureFolder();
    draft = document_->draft();
    // Only the copy loses its results; the document keeps them.
    if (!results) draft.results.reset();
    const QScreen* screen = this->screen();
    // The screen's available size is passed to the loading; without a screen an empty size goes.
    return loadZorBytes(QByteArray::fromStdString(writeZorFile(draft).text), testName(),
                        defaultTitle(), folder,
                        screen ? screen->availableGeometry().size() : QSize(), picturePaths());
}

QString EditorWindow::testName() const {
    return path_.isEmpty() ? QStringLiteral("Нов тест") : QFileInfo(path_).fileName();
}

// The problems of a test that cannot be tried or printed, named as the table shows them:
// the live check's messages, or the pictures' problems led back from the lines of the
// written test to their rows.
QStringList EditorWindow::problemsOf(const TestDraft& draft, const LoadedZorFile& test) {
    // A fresh check, not the last scheduled one, so the list matches the draft just committed.
    checkNow();
    QStringList problems;
    for (const editing::DraftProblem& p : problems_)
        problems << problemText(p);
    // Problems the live check finds come first; the loaded test's own problems are used only when
    // it finds none.
    if (!problems.isEmpty()) return problems;
    // sources[i] is the draft place written on line i + 1 of the test's text, where one exists.
    const std::vector<std::optional<DraftPlace>> sources = writeZorFile(draft).sources;
    const QString prefix = testName() + QLatin1Char(':');
    // For "x.zor:7: message", the 7 picks sources[6]; a place found there names the field as the
    // table shows it; any other problem stays as the loading worded it.
    for (const QString& problem : test.problems) {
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
    return problems;
}

void EditorWindow::tryTest() {
    TestDraft draft;
    // Built up in a local first, so a failed load leaves any earlier try as it was.
    auto run = std::make_unique<TryRun>();
    // The try never asks for results: its attempts are not a learner's.
    const bool keepsResults = document_->draft().results.has_value();
    run->test = testAsItStands(draft, false);
    if (!run->test->sound()) {
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Тестът не може да се опита, докато има проблеми:"),
                      listed(problemsOf(draft, *run->test)));
        return;
    }
    // Pictures are prepared for this window's screen density.
    run->test->pictureFiles.setPixelRatio(devicePixelRatioF());
    run->core = std::make_unique<ZOR>(run->test->content, run->test->pictures);
    run->view = std::make_unique<ZorWindowView>(*run->core, run->test->pictureFiles);
    run->view->setEndsProgram(false);
    run->view->setScreen(this->screen());
    // A failed load drops the new run; the earlier try, if any, stays.
    if (!run->view->load()) return;
    // Replacing the earlier run destroys it, and with it its window.
    try_ = std::move(run);
    if (keepsResults)
        statusBar()->showMessage(QStringLiteral("Опитът не се записва в резултатите."), 8000);
    try_->view->show();
    try_->view->raise();
    try_->view->activateWindow();
}

void EditorWindow::printTest() {
    TestDraft draft;
    // With its results: their pairs per attempt are each variant's draw.
    const std::unique_ptr<LoadedZorFile> test = testAsItStands(draft, true);
    if (!test->sound()) {
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Тестът не може да се отпечата, докато има проблеми:"),
                      listed(problemsOf(draft, *test)));
        return;
    }
    // Entry i of the list offers i + 1 variants; from two on it names the first variants, at most
    // three, and adds an ellipsis past three.
    QStringList counts{QStringLiteral("1 вариант")};
    for (int n = 2; n <= kMaxWorksheetVariants; ++n) {
        QStringList names;
        for (int v = 0; v < n && v < 3; ++v)
            names << QString::fromStdString(variantName(v));
        counts << QStringLiteral("%1 варианта (%2%3)")
                      .arg(n)
                      .arg(names.join(QStringLiteral(", ")),
                           n > 3 ? QStringLiteral(", …") : QString());
    }
    // chooseItem gives an index into the list, so 1 is added; an index below 0 gives fewer than 1
    // variant and nothing is printed.
    const int variants =
        dialogs_.chooseItem(this,
                            QStringLiteral("Листове за работа на хартия (PDF), с ключа с "
                                           "отговорите на отделна страница.\nКолко варианта, "
                                           "всеки със свой ред и ключ?"),
                            counts) +
        1;
    if (variants < 1) return;
    QString path = dialogs_.chooseFile(this, QStringLiteral("Печат: запиши листовете като PDF"),
                                       QStringLiteral("PDF (*.pdf)"), true);
    if (path.isEmpty()) return;
    // A name without a suffix gets ".pdf"; one with any suffix is kept as chosen.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    // Comparing canonical paths catches the test file reached by another spelling of its path, so
    // the PDF never replaces the test.
    if (!path_.isEmpty() &&
        QFileInfo(path).canonicalFilePath() == QFileInfo(path_).canonicalFilePath()) {
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("„%1“ е самият тест; листовете не са записани.")
                          .arg(QDir::toNativeSeparators(path)),
                      {});
        return;
    }
    const QString error =
        writeWorksheetPdf(worksheetOf(*test, variants, randomBits()), pictureFolder(), path);
    if (!error.isEmpty()) {
        dialogs_.tell(this, QStringLiteral("zor-test"), error, {});
        return;
    }
    statusBar()->showMessage(
        QStringLiteral("Листовете са записани в „%1“.").arg(QDir::toNativeSeparators(path)), 8000);
    announcer_->say(QStringLiteral("Листовете са записани."));
    EditorDialogs::Question open{
        QStringLiteral("Печат"),
        QStringLiteral("Листовете са записани в „%1“.").arg(QDir::toNativeSeparators(path)),
        QStringLiteral("Отпечатайте ги от програмата, която показва PDF."),
        {QStringLiteral("Отвори"), QStringLiteral("Затвори")},
        1,
        false};
    // Only the first button, the one that opens, opens the PDF with the system's viewer.
    if (dialogs_.ask(this, open) == 0) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString EditorWindow::ask(const EditorDialogs::Question& question) {
    const int answer = dialogs_.ask(this, question);
    // The answer as the chosen button's text; an index outside the buttons gives an empty string,
    // which no caller takes as agreement.
    return answer >= 0 && answer < question.buttons.size() ? question.buttons[answer] : QString();
}

bool EditorWindow::save() {
    commitEdits();
    table_->takeBackEmptyRow();  // a row Enter began and left empty is no pair
    // A test without a file goes to save as, which asks about problems itself.
    if (path_.isEmpty()) return saveAs();
    if (!agreeToProblems()) return false;
    // Asked only about a file opened from disk whose text has not yet been agreed to be rewritten.
    if (!writeBackAgreed_ && !fileBytes_.isEmpty()) {
        // Compares the file's own text with how the editor would write the draft read from it; the
        // differences are what overwriting would change even without edits.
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
            if (answer != QStringLiteral("Презапиши")) return false;
        }
    }
    // Writing sets writeBackAgreed_, so the same file is not asked about again.
    return writeTo(path_);
}

bool EditorWindow::agreeToProblems() {
    // A fresh check, so the question lists the problems of the draft just committed.
    checkNow();
    if (problems_.empty()) return true;
    QStringList problems;
    for (const editing::DraftProblem& p : problems_)
        problems << problemText(p);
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
    // Only the explicit save-anyway answer agrees; cancelling or closing the dialog refuses.
    return answer == QStringLiteral("Запиши въпреки това");
}

bool EditorWindow::saveAs() {
    commitEdits();
    table_->takeBackEmptyRow();  // a row Enter began and left empty is no pair
    // The problems are agreed to before a file is chosen, so declining them never opens the file
    // dialog.
    return agreeToProblems() && chooseFileAndWrite();
}

// The page holds the test file as it is on disk: the test is saved first, so that the page's
// records name the same test as the file's.
bool EditorWindow::saveWebPage() {
    // A save that is cancelled or fails means no page, since the page would name a test that is
    // not on disk.
    if ((path_.isEmpty() || modified()) && !save()) return false;
    QString page = dialogs_.chooseFile(this, QStringLiteral("Запиши теста като уеб страница"),
                                       QStringLiteral("Уеб страници (*.html)"), true);
    if (page.isEmpty()) return false;
    // The suffix is compared without case: "page.HTML" is kept, "page" and "page.htm" get ".html"
    // added.
    if (QFileInfo(page).suffix().compare(QLatin1String("html"), Qt::CaseInsensitive) != 0)
        page += QStringLiteral(".html");
    // The page is made from the saved file at path_, not from the draft in memory.
    const WebPageOutcome outcome = writeWebPage(path_, page);
    if (outcome.status != 0) {
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Уеб страницата не е записана."), listed(outcome.problems));
        return false;
    }
    // Only the screen reader is told; no status message is shown.
    announcer_->say(QStringLiteral("Записана е уеб страница: %1.").arg(QFileInfo(page).fileName()));
    return true;
}

bool EditorWindow::chooseFileAndWrite() {
    QString path = dialogs_.chooseFile(this, QStringLiteral("Запиши теста като"),
                                       QStringLiteral("Тестове (*.zor)"), true);
    if (path.isEmpty()) return false;
    // As with pages: "test.ZOR" is kept, any other name gets ".zor".
    if (QFileInfo(path).suffix().compare(QLatin1String("zor"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".zor");
    return writeTo(path);
}

bool EditorWindow::writeTo(const QString& path) {
    // Pictures are gathered for the new path, relative to the old path when there is one; an error
    // stops the save before anything is written.
    const GatheredPictures gathered = gatherPictures(document_->draft(), path, path_);
    if (!gathered.error.isEmpty()) {
        dialogs_.tell(this, QStringLiteral("zor-test"), QStringLiteral("Тестът не е записан."),
                      gathered.error);
        return false;
    }
    // Pictures brought into the test's folder: the rows name them where they now are.
    const std::vector<DraftRow>& rows = document_->draft().rows;
    // Only rows whose picture or description gathering changed are set, bounded by both row
    // counts.
    for (std::size_t r = 0; r < rows.size() && r < gathered.draft.rows.size(); ++r) {
        const DraftRow& now = gathered.draft.rows[r];
        if (now.picture != rows[r].picture || now.pictureDescription != rows[r].pictureDescription)
            model_->setPicture(static_cast<int>(r), now.picture, now.pictureDescription);
    }
    // Written from the document after the pictures were set, so the file names the copies.
    const WrittenTest written = writeZorFile(document_->draft());
    const std::string& text = written.text;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        dialogs_.tell(this, QStringLiteral("zor-test"),
                      QStringLiteral("Тестът не е записан в „%1“.").arg(path), file.errorString());
        return false;
    }
    // Only after a committed write is the history clean and the written text kept for the next
    // write-back comparison.
    document_->history().setClean();
    // The document learns the lines of this written text.
    document_->numberKeptLines(written);
    path_ = path;
    fileBytes_ = QByteArray::fromStdString(text);
    fileDraft_ = document_->draft();
    writeBackAgreed_ = true;
    unsavedImport_ = false;
    // A save as can change the folder, so the model's pictures are looked up from the new one.
    model_->setPictureFolder(QFileInfo(path).absoluteDir());
    statusBar()->showMessage(QStringLiteral("Записан е „%1“.").arg(path), 5000);
    announcer_->say(QStringLiteral("Записано: %1.").arg(QFileInfo(path).fileName()));
    changed();
    // The test is saved; rows whose files are not JPEG or PNG pictures are reported after, each
    // with its picture field and the file it names.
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
    // An empty name asks for a file; a name given by the caller is used as it stands.
    if (file.isEmpty())
        file = dialogs_.chooseFile(
            this, QStringLiteral("Внеси тест"),
            QStringLiteral("Таблици, карти и въпроси (*.csv *.tsv *.txt *.gift *.xml *.kvtml);;"
                           "Всички файлове (*)"),
            false);
    if (file.isEmpty()) return;
    // No result means the import was cancelled or failed.
    std::optional<importing::ImportResult> result = importForEditor(file, dialogs_, this);
    if (!result) return;
    EditorWindow* target = this;
    // An untouched window takes the import; one with a file, changes or a non-empty draft gets a
    // new window.
    if (!path_.isEmpty() || modified() || !(document_->draft() == TestDraft{}))
        target = newWindow();
    target->openNew(std::move(result->draft));
    target->show();
    QStringList notes;
    for (const std::string& note : result->notes)
        notes << QString::fromStdString(note);
    // A heading row the import left out is described among the notes.
    if (result->heading && result->heading->leftOut)
        notes << QString::fromStdString(importing::describe(*result->heading));
    target->statusBar()->showMessage(
        QStringLiteral("Внесен е „%1“. %2").arg(QFileInfo(file).fileName(), notes.join(u' ')));
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // Commits first, so text typed but not yet committed counts as a change and is saved if asked.
    commitEdits();
    if (modified()) {
        const QString answer = ask(
            {QStringLiteral("zor-test"),
             QStringLiteral("Промените в „%1“ не са записани.")
                 .arg(path_.isEmpty() ? QStringLiteral("Нов тест") : QFileInfo(path_).fileName()),
             QStringLiteral("Да бъдат ли записани преди затварянето?"),
             {QStringLiteral("Запиши"), QStringLiteral("Не записвай"), QStringLiteral("Отказ")},
             2,
             false});
        // Cancelling, closing the dialog, or a save that fails or is cancelled keeps the window
        // open.
        if (answer == QStringLiteral("Отказ") || answer.isEmpty() ||
            (answer == QStringLiteral("Запиши") && !save())) {
            event->ignore();
            return;
        }
    }
    // The try's window closes with the editor that started it.
    if (try_ && try_->view) try_->view->close();
    event->accept();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the instructions field puts its text into the draft at once, so the title's mark and
    // the problems follow without waiting for a command; every event still goes on to the base
    // class.
    if (watched == fields_->instructions() && event->type() == QEvent::FocusOut) commitEdits();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace zor::ui
