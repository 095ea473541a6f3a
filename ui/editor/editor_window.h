#pragma once

// The test editor (`zor-test --edit [FILE]`): the title, the instructions, the table of
// pairs and the layout of a test, with a live check that names every problem at its row.
// The window holds no test of its own: each change is one undoable step of the
// DraftDocument (editing/), and everything shown is read back from its draft.

#include <QDir>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editing/draft_check.h"
#include "editing/draft_document.h"
#include "ui/common/zor_file_loader.h"
#include "ui/editor/editor_dialogs.h"

class QAction;
class QListWidget;
class QMenu;
class QTableView;

namespace zor::ui {

class Announcer;
class EditorFields;
class EditorTable;
class PairsModel;
class ProblemsList;
class ZorWindowView;

class EditorWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit EditorWindow(EditorDialogs dialogs = EditorDialogs::standard(),
                          QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Opens the test file `path`; a file with problems opens too, its problems shown. False
    // when the file cannot be read at all (the teacher has been told why).
    bool openFile(const QString& path);
    // A new test, not saved, made of `draft` (an import).
    void openNew(TestDraft draft);

    bool save();
    bool saveAs();
    // The saved test as one web page ("Запиши като уеб страница…"); saves the test first.
    bool saveWebPage();
    // "Опитай": the test as it stands, in the learner's window.
    void tryTest();
    // "Печат…": the test as it stands, as worksheets in a PDF, in as many variants as the
    // teacher chooses.
    void printTest();
    // "Внеси…": `file` read by the importers; empty: the teacher chooses it.
    void importFile(QString file = {});
    // Runs the live check now instead of at the next turn of the event loop.
    void checkNow();

    const editing::DraftDocument& document() const { return *document_; }
    const QString& filePath() const { return path_; }
    QTableView* table() const;
    QListWidget* messages() const;
    // What a screen reader is told of the editor's own changes (a row added, a save, a
    // problem found or mended).
    Announcer* announcer() const { return announcer_; }
    PairsModel* model() const { return model_; }
    // The learner's window of the last try, while it is open.
    ZorWindowView* tryWindow() const;
    // The windows that "Внеси…" opened for tests it could not put in this one.
    const std::vector<QPointer<EditorWindow>>& importedWindows() const { return imported_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct TryRun;

    void buildControls();
    void buildActions();
    QAction* addAction(QMenu* menu, const QString& text, const char* name, QKeySequence key,
                       std::function<void()> slot);
    QAction* buildFileMenu();
    QAction* buildEditMenu();
    void buildRowsMenu(QAction* pasteRows);
    void buildToolBar(QAction* tryIt);
    // A new editor window beside this one, deleted when it closes.
    EditorWindow* newWindow();
    void setDocument(std::unique_ptr<editing::DraftDocument> document);
    void changed();
    void scheduleCheck();
    void updateTitle();
    void updateActions();
    void commitEdits();
    // A field or a cell shows a text that is not yet in the test.
    bool pendingEdits() const;
    void chooseResultsFolder();
    void undo();
    void redo();
    void stepHistory(bool back);  // back: undo; else redo
    void goTo(const DraftPlace& place);
    bool modified() const;
    bool agreeToProblems();
    bool chooseFileAndWrite();
    bool writeTo(const QString& path);
    QString defaultTitle() const;
    QDir pictureFolder() const;
    QString testName() const;
    std::unique_ptr<LoadedZorFile> testAsItStands(TestDraft& draft, bool results);
    QStringList problemsOf(const TestDraft& draft, const LoadedZorFile& test);
    PicturePaths picturePaths() const;
    QString ask(const EditorDialogs::Question& question);

    EditorDialogs dialogs_;
    std::unique_ptr<editing::DraftDocument> document_;
    QString path_;
    // The file as it was read, and its draft as opened: what saving over it changes.
    QByteArray fileBytes_;
    TestDraft fileDraft_;
    bool writeBackAgreed_ = false;
    bool unsavedImport_ = false;
    std::vector<editing::DraftProblem> problems_;
    PictureChecks pictureChecks_;
    bool checkScheduled_ = false;
    bool committing_ = false;

    std::unique_ptr<EditorFields> fields_;
    std::unique_ptr<EditorTable> table_;
    PairsModel* model_ = nullptr;
    std::unique_ptr<ProblemsList> problemsList_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* addRow_ = nullptr;
    QAction* removeRows_ = nullptr;
    QAction* moveUp_ = nullptr;
    QAction* moveDown_ = nullptr;
    QAction* removePicture_ = nullptr;
    QAction* describePicture_ = nullptr;
    QAction* choosePicture_ = nullptr;
    Announcer* announcer_ = nullptr;
    // The next check's problems are the document's first: not told one by one.
    bool firstCheck_ = true;
    std::unique_ptr<TryRun> try_;
    std::vector<QPointer<EditorWindow>> imported_;
};

}  // namespace zor::ui
