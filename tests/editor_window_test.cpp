// The test editor as a teacher works it: opening a file, editing cells with undo, typing a
// test with Enter and Tab, pasting from a sheet, following a live message to its row, saving
// (also over a file written by hand), trying the unsaved test and importing. Every question the
// window asks is answered by a script, so no dialog waits.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <deque>
#include <functional>
#include <tuple>

#include "content/zor_file.h"
#include "editing/file_draft.h"
#include "tests/window_test_support.h"
#include "ui/common/picture_reading.h"
#include "ui/common/web_page_writer.h"
#include "ui/common/window_placement.h"
#include "ui/common/zor_file_loader.h"
#include "ui/editor/editor_window.h"
#include "ui/editor/pairs_model.h"
#include "ui/learner_window/zor_window_view.h"
#include "worksheet/worksheet.h"

namespace zor::ui {
namespace {

// The questions asked, and the buttons the script presses (by their text).
struct Script {
    std::vector<EditorDialogs::Question> asked;
    std::deque<QString> answers;
    QString fileToChoose;
    std::deque<QString> filesToChoose;  // chosen first, one a question
    QString folderToChoose;
    std::vector<QStringList> itemsOffered;
    std::deque<int> itemAnswers;
    QStringList told;

    EditorDialogs dialogs() {
        EditorDialogs d;
        d.ask = [this](QWidget*, const EditorDialogs::Question& q) {
            asked.push_back(q);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << q.text.toStdString();
                return q.escape;
            }
            const QString answer = answers.front();
            answers.pop_front();
            const auto at = q.buttons.indexOf(answer);
            EXPECT_GE(at, 0) << answer.toStdString() << " is not offered";
            return static_cast<int>(at);
        };
        d.chooseFile = [this](QWidget*, const QString&, const QString&, bool) {
            if (filesToChoose.empty()) return fileToChoose;
            const QString file = filesToChoose.front();
            filesToChoose.pop_front();
            return file;
        };
        d.chooseFolder = [this](QWidget*, const QString&, const QString&) {
            return folderToChoose;
        };
        d.chooseItem = [this](QWidget*, const QString&, const QStringList& items) {
            itemsOffered.push_back(items);
            if (itemAnswers.empty()) return -1;
            const int answer = itemAnswers.front();
            itemAnswers.pop_front();
            return answer;
        };
        d.enterText = [](QWidget*, const QString&, const QString&, const QString& text) {
            return std::optional<QString>(text);
        };
        d.tell = [this](QWidget*, const QString&, const QString& text, const QString& details) {
            told << text + QLatin1Char('\n') + details;
        };
        return d;
    }
};

// Keys as a keyboard layout gives them: any letter, one event each (QTest's key helpers
// know only ASCII).
void type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString cell(const EditorWindow& window, int row, int column) {
    return window.model()->index(row, column).data().toString();
}

QAction* action(QWidget& window, const char* name) {
    auto* found = window.findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class EditorWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(ZOR_SOURCE_DIR "/examples/figuri.zor"), path("figuri.zor")));
        QDir(dir.path()).mkdir(QStringLiteral("figuri"));
        for (const char* picture : {"krag.png", "kvadrat.jpg", "triagalnik.png"}) {
            ASSERT_TRUE(QFile::copy(
                QStringLiteral(ZOR_SOURCE_DIR "/examples/figuri/") + QLatin1String(picture),
                path("figuri/") + QLatin1String(picture)));
        }
    }
    void TearDown() override { EXPECT_TRUE(script.answers.empty()) << "unasked answers left"; }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // A window, shown and active as the teacher's window is.
    std::unique_ptr<EditorWindow> shown() {
        auto window = std::make_unique<EditorWindow>(script.dialogs());
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    // A window on `file`, shown and checked.
    std::unique_ptr<EditorWindow> open(const QString& file) {
        auto window = shown();
        EXPECT_TRUE(window->openFile(file));
        window->checkNow();
        return window;
    }

    // Types `text` into a cell through its editor, as a teacher does, and ends the edit.
    void typeInto(EditorWindow& window, int row, int column, const QString& text) {
        QTableView* table = window.table();
        QApplication::setActiveWindow(&window);
        table->setFocus();
        table->setCurrentIndex(window.model()->index(row, column));
        QTest::keyClick(table, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->parentWidget(), table->viewport()) << "not the cell's editor";
        editor->selectAll();
        type(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the item view commits the edit queued
    }

    QTemporaryDir dir;
    Script script;
};

TEST_F(EditorWindowTest, OpensAFileWithItsRowsAndNoProblems) {
    const auto window = open(path("figuri.zor"));
    const TestDraft expected =
        editing::draftOfFile(readAll(path("figuri.zor")).toStdString(), "figuri").draft;
    ASSERT_EQ(window->model()->rowCount(), static_cast<int>(expected.rows.size()));
    EXPECT_EQ(cell(*window, 0, PairsModel::Left), QStringLiteral("Триъгълник"));
    EXPECT_EQ(cell(*window, 0, PairsModel::Picture), QStringLiteral("triagalnik.png"));
    EXPECT_EQ(cell(*window, 0, PairsModel::Explanation),
              QStringLiteral("Сборът от ъглите на всеки триъгълник е 180°."));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("title"))->text(),
              QStringLiteral("Геометрични фигури"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("figuri.zor[*] – редактор на тест"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->messages()->count(), 0);
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("checkStatus"))
                    ->text()
                    .endsWith(QStringLiteral("няма проблеми")));
    // The thumbnails of the rows on screen come in the background.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !window->model()
                    ->index(0, PairsModel::Picture)
                    .data(Qt::DecorationRole)
                    .value<QPixmap>()
                    .isNull();
    }));
}

TEST_F(EditorWindowTest, ACellEditIsOneStepUndoneAndRedone) {
    const auto window = open(path("figuri.zor"));
    QAction* undo = action(*window, "undo");
    QAction* redo = action(*window, "redo");
    EXPECT_FALSE(undo->isEnabled());
    typeInto(*window, 1, PairsModel::Left, QStringLiteral("Квадратче"));
    EXPECT_EQ(cell(*window, 1, PairsModel::Left), QStringLiteral("Квадратче"));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(undo->text(), QStringLiteral("&Отмени промяна на левия израз"));
    undo->trigger();
    EXPECT_EQ(cell(*window, 1, PairsModel::Left), QStringLiteral("Квадрат"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(undo->isEnabled());  // the whole typing was one step
    EXPECT_EQ(redo->text(), QStringLiteral("&Върни промяна на левия израз"));
    redo->trigger();
    EXPECT_EQ(cell(*window, 1, PairsModel::Left), QStringLiteral("Квадратче"));

    // An explanation's editor takes several lines; Ctrl+Enter ends it.
    QTableView* table = window->table();
    table->setCurrentIndex(window->model()->index(2, PairsModel::Explanation));
    QTest::keyClick(table, Qt::Key_F2);
    auto* lines = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(lines, nullptr);
    type(lines, QStringLiteral("едно"));
    QTest::keyClick(lines, Qt::Key_Return);
    type(lines, QStringLiteral("две"));
    QTest::keyClick(lines, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window->document().draft().rows[2].explanation,
              (std::vector<std::string>{"едно", "две"}));
    EXPECT_EQ(undo->text(), QStringLiteral("&Отмени промяна на обяснението"));

    // The title is one step when its field is left, not one per key.
    auto* title = window->findChild<QLineEdit*>(QStringLiteral("title"));
    title->setFocus();
    type(title, QStringLiteral(" 2"));
    table->setFocus();
    EXPECT_EQ(window->document().draft().title, "Геометрични фигури 2");
    undo->trigger();
    EXPECT_EQ(title->text(), QStringLiteral("Геометрични фигури"));
}

TEST_F(EditorWindowTest, RowsAreAddedRemovedAndMovedByKeyboard) {
    const auto window = open(path("figuri.zor"));
    QTableView* table = window->table();
    const int rows = window->model()->rowCount();
    // Tab goes from the title through the fields into the table and on to the messages.
    auto* title = window->findChild<QLineEdit*>(QStringLiteral("title"));
    title->setFocus();
    for (int i = 0; i < 5 && !table->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_TRUE(window->messages()->hasFocus());
    // Escape leaves a cell as it was.
    table->setFocus();
    table->setCurrentIndex(window->model()->index(0, PairsModel::Right));
    QTest::keyClick(table, Qt::Key_F2);
    auto* cellEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cellEditor, nullptr);
    type(cellEditor, QStringLiteral("нищо"));
    QTest::keyClick(cellEditor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(*window, 0, PairsModel::Right), QStringLiteral("Три страни и три ъгъла"));
    EXPECT_FALSE(window->document().history().canUndo());
    EXPECT_TRUE(table->hasFocus());
    table->setFocus();
    table->setCurrentIndex(window->model()->index(0, PairsModel::Left));
    QTest::keyClick(table, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(cell(*window, 1, PairsModel::Left), QStringLiteral("Триъгълник"));
    EXPECT_EQ(table->currentIndex().row(), 1);
    QTest::keyClick(table, Qt::Key_Insert);  // a new row after the current one, in its editor
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    type(editor, QStringLiteral("Шестоъгълник"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the item view commits the edit queued
    EXPECT_EQ(window->model()->rowCount(), rows + 1);
    EXPECT_EQ(cell(*window, 2, PairsModel::Left), QStringLiteral("Шестоъгълник"));
    EXPECT_EQ(cell(*window, 2, PairsModel::Right), QString());
    // One row goes without a question; several are asked about.
    table->setCurrentIndex(window->model()->index(2, PairsModel::Left));
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(window->model()->rowCount(), rows);
    table->selectionModel()->select(
        QItemSelection(window->model()->index(0, 1), window->model()->index(2, 1)),
        QItemSelectionModel::ClearAndSelect);
    script.answers = {QStringLiteral("Отказ"), QStringLiteral("Изтрий")};
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(window->model()->rowCount(), rows);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(window->model()->rowCount(), rows - 3);
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[0].text, QStringLiteral("Да се изтрият ли 3 реда?"));
}

TEST_F(EditorWindowTest, PastesTwoColumnsFromASheetAsRows) {
    auto window = shown();
    QGuiApplication::clipboard()->setText(
        QStringLiteral("България\tСофия\r\n\"Гърция\"\tАтина\r\n"));
    window->table()->setFocus();
    QTest::keySequence(window->table(), QKeySequence::Paste);
    ASSERT_EQ(window->model()->rowCount(), 2);
    EXPECT_EQ(cell(*window, 1, PairsModel::Left), QStringLiteral("Гърция"));
    EXPECT_EQ(cell(*window, 1, PairsModel::Right), QStringLiteral("Атина"));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Нов тест[*] – редактор на тест"));
    // In a text field Ctrl+V pastes text, not rows.
    auto* title = window->findChild<QLineEdit*>(QStringLiteral("title"));
    title->setFocus();
    QTest::keySequence(title, QKeySequence::Paste);
    EXPECT_EQ(window->model()->rowCount(), 2);
    EXPECT_TRUE(title->text().startsWith(QStringLiteral("България")));
}

TEST_F(EditorWindowTest, ALiveMessageNamesTheRowAndLeadsToIt) {
    QByteArray bytes = readAll(path("figuri.zor"));
    bytes += "Квадрат = Пет страни\n";
    writeFile(path("greshka.zor"), bytes);
    const auto window = open(path("greshka.zor"));
    const int last = window->model()->rowCount() - 1;
    ASSERT_EQ(window->messages()->count(), 1);
    EXPECT_EQ(
        window->messages()->item(0)->text(),
        QStringLiteral("Ред %1: Изразът „Квадрат“ вече е в левия списък (ред 2).").arg(last + 1));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("checkStatus"))->text(),
              QStringLiteral("7 двойки, 1 проблем"));
    window->messages()->setFocus();
    window->messages()->setCurrentRow(0);
    QTest::keyClick(window->messages(), Qt::Key_Return);
    EXPECT_EQ(window->table()->currentIndex(), window->model()->index(last, PairsModel::Left));
    EXPECT_TRUE(window->table()->hasFocus());
    // Mended, the message goes at the next check. Enter on the last row began a new row;
    // left empty with Escape, it goes again.
    typeInto(*window, last, PairsModel::Left, QStringLiteral("Петоъгълник"));
    EXPECT_EQ(window->model()->rowCount(), last + 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->model()->rowCount(), last + 1);
    window->checkNow();
    EXPECT_EQ(window->messages()->count(), 0);
}

TEST_F(EditorWindowTest, SavesAFileThatReadsBackAsTheDraft) {
    auto window = shown();
    TestDraft draft;
    draft.title = "Столици";
    draft.instructions = {"Свържете.", "", "Вдясно има една в повече."};
    draft.rows = {{"България", "София", {}, {}, {"Най-голям град.", "Столица от 1879."}},
                  {"#Гърция", "Атина", {}, {}, {}},
                  {"Сърбия", "Белград", {}, {}, {}},
                  {{}, "Виена", {}, {}, {}}};
    draft.layout[0] = 12000;
    window->openNew(draft);
    EXPECT_TRUE(window->isWindowModified());  // an import is not saved yet
    script.fileToChoose = path("stolici");    // ".zor" is added
    ASSERT_TRUE(window->save());
    EXPECT_EQ(window->filePath(), path("stolici.zor"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("stolici.zor[*] – редактор на тест"));
    const QByteArray bytes = readAll(path("stolici.zor"));
    const ZorFileReading reading = readZorFile(bytes.toStdString(), "stolici");
    ASSERT_TRUE(reading.sound()) << reading.problems.front().message;
    EXPECT_EQ(draftFromReading(reading, "stolici"), draft);
    EXPECT_TRUE(script.asked.empty());
    // The editor's own file is saved over without a question, with the edit of a cell
    // still open.
    QTableView* table = window->table();
    table->setFocus();
    table->setCurrentIndex(window->model()->index(2, PairsModel::Right));
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    type(editor, QStringLiteral("!"));
    QTest::keySequence(editor, QKeySequence::Save);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(script.asked.empty());
    EXPECT_TRUE(readAll(path("stolici.zor")).contains("Белград!"));
}

// The page holds the test file as saved: a new test is saved first, then the page is written
// (or, in a build without the page's core, the teacher is told why not).
TEST_F(EditorWindowTest, SavesTheTestThenItsWebPage) {
    auto window = shown();
    TestDraft draft;
    draft.title = "Столици";
    draft.rows = {{"България", "София", {}, {}, {}}, {"Сърбия", "Белград", {}, {}, {}}};
    window->openNew(draft);
    script.filesToChoose = {path("stolici"), path("stolici-web")};  // the suffixes are added
    action(*window, "saveWebPage")->trigger();
    EXPECT_EQ(window->filePath(), path("stolici.zor"));
    EXPECT_FALSE(window->isWindowModified());
    const QByteArray test = readAll(path("stolici.zor"));
    ASSERT_TRUE(test.contains("България = София"));
    if (webPartsFolder().isEmpty()) {
        ASSERT_EQ(script.told.size(), 1);
        EXPECT_TRUE(script.told.front().contains(QStringLiteral("няма ядрото")));
        return;
    }
    EXPECT_TRUE(script.told.isEmpty()) << script.told.join(QLatin1Char('\n')).toStdString();
    const QByteArray page = readAll(path("stolici-web.html"));
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(page.contains("\"file\":\"" + test.toBase64() + '"'));
}

TEST_F(EditorWindowTest, NeverSavesProblemsOrOverAHandWrittenFileSilently) {
    const QByteArray original = readAll(path("figuri.zor"));
    const auto window = open(path("figuri.zor"));
    typeInto(*window, 1, PairsModel::Left, QStringLiteral("Триъгълник"));  // a repeated one
    script.answers = {QStringLiteral("Отказ")};
    EXPECT_FALSE(window->save());
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].text.left(17), QStringLiteral("Тестът има 1 проб"));
    EXPECT_TRUE(script.asked[0].details.contains(QStringLiteral("вече е в левия списък")));
    EXPECT_EQ(readAll(path("figuri.zor")), original);

    // Mended: now the hand-written file's notes and blank lines are named, and "Отказ"
    // leaves it as it was.
    typeInto(*window, 1, PairsModel::Left, QStringLiteral("Квадратче"));
    script.asked.clear();
    script.answers = {QStringLiteral("Отказ")};
    EXPECT_FALSE(window->save());
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].buttons,
              (QStringList{QStringLiteral("Презапиши"), QStringLiteral("Запиши като…"),
                           QStringLiteral("Отказ")}));
    EXPECT_TRUE(script.asked[0].details.contains(QStringLiteral("Бележките (редовете с #)")));
    EXPECT_EQ(readAll(path("figuri.zor")), original);
    EXPECT_TRUE(window->isWindowModified());

    script.asked.clear();
    script.answers = {QStringLiteral("Презапиши")};
    ASSERT_TRUE(window->save());
    EXPECT_NE(readAll(path("figuri.zor")), original);
    EXPECT_TRUE(readAll(path("figuri.zor")).contains("Квадратче = "));
    EXPECT_FALSE(window->isWindowModified());
    // Once agreed, the next save asks nothing.
    typeInto(*window, 1, PairsModel::Left, QStringLiteral("Квадрат"));
    EXPECT_TRUE(window->save());
    EXPECT_EQ(script.asked.size(), 1u);
}

// A hand-written file with a problem, saved elsewhere from the write-back question: the
// problems, agreed to a moment before, are not asked about again.
TEST_F(EditorWindowTest, SavingElsewhereAsksAboutProblemsOnce) {
    const auto window = open(path("figuri.zor"));
    typeInto(*window, 1, PairsModel::Left, QStringLiteral("Триъгълник"));  // a repeated one
    script.answers = {QStringLiteral("Запиши въпреки това"), QStringLiteral("Запиши като…")};
    script.fileToChoose = path("drugo");
    ASSERT_TRUE(window->save());
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[1].buttons[1], QStringLiteral("Запиши като…"));
    EXPECT_TRUE(readAll(path("drugo.zor")).contains("Триъгълник = "));
}

// A test received from someone else names one of the teacher's files (by its full path,
// elsewhere) and a letter as its pictures: the live check says what --check says, and
// saving copies neither into the test's folder but names both.
TEST_F(EditorWindowTest, NeverCopiesWhatIsNoPictureOfAReceivedTest) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString secret = home.filePath(QStringLiteral("paroli.txt"));
    writeFile(secret, "uchitel:tayna\n");
    writeFile(path("fake.jpg"), "Dear teacher, this is no picture.\n");
    TestDraft received;
    received.rows = {{"a", "1", secret.toStdString(), {}, {}},
                     {"b", "2", "fake.jpg", {}, {}},
                     {"c", "3", {}, {}, {}}};
    const QByteArray bytes = QByteArray::fromStdString(writeZorFile(received).text);
    writeFile(path("chuzhd.zor"), bytes);
    const auto window = open(path("chuzhd.zor"));

    const std::unique_ptr<LoadedZorFile> checked = loadZorFile(path("chuzhd.zor"), QSize());
    ASSERT_EQ(checked->problems.size(), 2);
    ASSERT_EQ(window->messages()->count(), checked->problems.size());
    for (int i = 0; i < window->messages()->count(); ++i) {
        const QString message = checked->problems[i].section(QStringLiteral(": "), 1);
        EXPECT_TRUE(window->messages()->item(i)->text().endsWith(message))
            << window->messages()->item(i)->text().toStdString() << " / " << message.toStdString();
    }
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("checkStatus"))
                     ->text()
                     .endsWith(QStringLiteral("няма проблеми")));

    script.answers = {QStringLiteral("Запиши въпреки това")};
    QTest::keySequence(window.get(), QKeySequence::Save);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(QFileInfo::exists(path("chuzhd"))) << "nothing was copied";
    EXPECT_EQ(readAll(path("chuzhd.zor")), bytes);  // both named as they were
    ASSERT_EQ(script.told.size(), 1);
    EXPECT_TRUE(
        script.told[0].startsWith(QStringLiteral("Тестът е записан, но тези файлове не са "
                                                 "картини JPEG или PNG")));
    EXPECT_TRUE(script.told[0].endsWith(QStringLiteral("\nРед 1, картина: „%1“\nРед 2, картина: "
                                                       "„fake.jpg“")
                                            .arg(secret)))
        << script.told[0].toStdString();
}

// A test that keeps its class's results: the request is shown, edited as one undo step an
// edit, checked against the pairs and saved.
TEST_F(EditorWindowTest, KeepsTheResultsRequestOfAClassTest) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZOR_SOURCE_DIR "/examples/stolici-klas.zor"),
                            path("stolici-klas.zor")));
    const auto window = open(path("stolici-klas.zor"));
    auto* folder = window->findChild<QLineEdit*>(QStringLiteral("resultsFolder"));
    auto* pairs = window->findChild<QSpinBox*>(QStringLiteral("pairsPerAttempt"));
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(folder->text(), QStringLiteral("rezultati"));
    EXPECT_EQ(pairs->value(), 8);
    EXPECT_TRUE(pairs->isEnabled());
    EXPECT_EQ(window->messages()->count(), 0);

    // Typed and ended with Enter: one step.
    pairs->setFocus();
    pairs->selectAll();
    type(pairs, QStringLiteral("10"));
    QTest::keyClick(pairs, Qt::Key_Return);
    EXPECT_EQ(window->document().draft().results, (DraftResults{"rezultati", 10}));
    QAction* undo = action(*window, "undo");
    EXPECT_EQ(undo->text(), QStringLiteral("&Отмени промяна на резултатите от класа"));
    EXPECT_TRUE(window->isWindowModified());

    // Too few for the capital without a country: named at the field, which it leads to.
    pairs->selectAll();
    type(pairs, QStringLiteral("2"));
    QTest::keyClick(pairs, Qt::Key_Return);
    window->checkNow();
    ASSERT_EQ(window->messages()->count(), 1);
    EXPECT_EQ(window->messages()->item(0)->text(),
              QStringLiteral("Двойки за опит: При 1 десни израза без двойка всеки опит трябва "
                             "да има поне 3 двойки, за да може да се оцени."));
    window->table()->setFocus();
    window->messages()->setCurrentRow(0);
    QTest::keyClick(window->messages(), Qt::Key_Return);
    EXPECT_TRUE(pairs->hasFocus());

    undo->trigger();
    EXPECT_EQ(pairs->value(), 10);
    undo->trigger();
    EXPECT_EQ(pairs->value(), 8);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(window->isWindowModified());
    action(*window, "redo")->trigger();
    EXPECT_EQ(pairs->value(), 10);
    window->checkNow();
    EXPECT_EQ(window->messages()->count(), 0);

    // The hand-written file loses its notes on the first save, but not its request.
    script.answers = {QStringLiteral("Презапиши")};
    ASSERT_TRUE(window->save());
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_TRUE(script.asked[0].details.contains(QStringLiteral("Бележките")));
    EXPECT_FALSE(script.asked[0].details.contains(QStringLiteral("Резултати")));
    const QByteArray bytes = readAll(path("stolici-klas.zor"));
    const ZorFileReading reading = readZorFile(bytes.toStdString(), "stolici-klas");
    ASSERT_TRUE(reading.sound()) << reading.problems.front().message;
    ASSERT_TRUE(reading.results);
    EXPECT_EQ(reading.results->folder, "rezultati");
    EXPECT_EQ(reading.results->pairsPerAttempt, 10);
    EXPECT_EQ(draftFromReading(reading, "stolici-klas"), window->document().draft());
}

// The folder chosen in a dialog is named relative to the test's folder when inside it;
// emptied, the test keeps no results. A try never keeps any.
TEST_F(EditorWindowTest, TheResultsFolderIsChosenOrEmptied) {
    const auto window = open(path("figuri.zor"));
    auto* folder = window->findChild<QLineEdit*>(QStringLiteral("resultsFolder"));
    auto* pairs = window->findChild<QSpinBox*>(QStringLiteral("pairsPerAttempt"));
    auto* choose = window->findChild<QPushButton*>(QStringLiteral("chooseResultsFolder"));
    EXPECT_TRUE(folder->text().isEmpty());
    EXPECT_FALSE(pairs->isEnabled());
    EXPECT_EQ(pairs->text(), QStringLiteral("всички"));

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("klas/7a")));
    script.folderToChoose = path("klas/7a");
    choose->click();
    EXPECT_EQ(folder->text(), QStringLiteral("klas/7a"));
    EXPECT_EQ(window->document().draft().results, (DraftResults{"klas/7a", 0}));
    EXPECT_TRUE(pairs->isEnabled());
    pairs->setValue(6);
    EXPECT_EQ(window->document().draft().results, (DraftResults{"klas/7a", 6}));

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    script.folderToChoose = elsewhere.path();
    choose->click();
    EXPECT_EQ(window->document().draft().results,
              (DraftResults{QDir::toNativeSeparators(elsewhere.path()).toStdString(), 6}));
    script.folderToChoose.clear();  // cancelled
    choose->click();
    EXPECT_EQ(window->document().draft().results->pairsPerAttempt, 6);

    // figuri.zor has two right expressions without a partner: 6 pairs are the fewest.
    pairs->setValue(5);
    window->checkNow();
    EXPECT_EQ(window->messages()->count(), 1);
    // The try takes every pair and records nothing; its problem is not the try's.
    window->tryTest();
    ZorWindowView* learner = window->tryWindow();
    ASSERT_NE(learner, nullptr);
    EXPECT_EQ(learner->core().Slowo(0).listCount(), window->model()->rowCount() - 2);
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Опитът не се записва в резултатите."));
    learner->close();

    folder->setFocus();
    folder->clear();
    window->table()->setFocus();  // the field is left: one step
    EXPECT_EQ(window->document().draft().results, std::nullopt);
    EXPECT_FALSE(pairs->isEnabled());
    action(*window, "undo")->trigger();
    EXPECT_EQ(folder->text(), QDir::toNativeSeparators(elsewhere.path()));
    EXPECT_EQ(pairs->value(), 5);
}

TEST_F(EditorWindowTest, ClosingWithChangesAsks) {
    auto window = open(path("figuri.zor"));
    typeInto(*window, 0, PairsModel::Right, QStringLiteral("Три страни"));
    script.answers = {QStringLiteral("Отказ")};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    script.answers = {QStringLiteral("Не записвай")};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[0].buttons,
              (QStringList{QStringLiteral("Запиши"), QStringLiteral("Не записвай"),
                           QStringLiteral("Отказ")}));
}

TEST_F(EditorWindowTest, TriesTheUnsavedTestInTheLearnersWindow) {
    const QByteArray original = readAll(path("figuri.zor"));
    const auto window = open(path("figuri.zor"));
    typeInto(*window, 0, PairsModel::Left, QStringLiteral("Триъгълниче"));
    window->tryTest();
    ZorWindowView* learner = window->tryWindow();
    ASSERT_NE(learner, nullptr);
    const StringList& left = learner->core().Slowo(0);
    std::vector<std::string> items;
    for (int i = 0; i < left.listCount(); ++i)
        items.push_back(left.item(i));
    EXPECT_NE(std::find(items.begin(), items.end(), "Триъгълниче"), items.end());
    EXPECT_EQ(learner->core().caption(), "Геометрични фигури");
    // (The loader checks every picture: they were found beside the file, not saved.)
    EXPECT_EQ(readAll(path("figuri.zor")), original);
    learner->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->tryWindow(), nullptr);

    // A test with problems is not tried; the teacher is told its problems by row.
    typeInto(*window, 1, PairsModel::Left, QStringLiteral("Триъгълниче"));
    window->tryTest();
    EXPECT_EQ(window->tryWindow(), nullptr);
    ASSERT_EQ(script.told.size(), 1);
    EXPECT_TRUE(script.told[0].contains(QStringLiteral("Ред 2: Изразът „Триъгълниче“")));

    // A picture that is missing is named by its row too.
    typeInto(*window, 1, PairsModel::Left, QStringLiteral("Квадрат"));
    QFile::remove(path("figuri/kvadrat.jpg"));
    window->tryTest();
    ASSERT_EQ(script.told.size(), 2);
    EXPECT_TRUE(script.told[1].contains(QStringLiteral("Ред 2, картина: Картината")));
}

TEST_F(EditorWindowTest, PrintsTheUnsavedTestAsWorksheetsInTheVariantsChosen) {
    const auto window = open(path("figuri.zor"));
    typeInto(*window, 0, PairsModel::Left, QStringLiteral("Триъгълниче"));
    // Cancelled at the count of variants: nothing is asked further, nothing written.
    script.fileToChoose = path("листове");
    action(*window, "print")->trigger();
    ASSERT_EQ(script.itemsOffered.size(), 1u);
    EXPECT_EQ(script.itemsOffered[0].size(), kMaxWorksheetVariants);
    EXPECT_EQ(script.itemsOffered[0].value(0), QStringLiteral("1 вариант"));
    EXPECT_EQ(script.itemsOffered[0].value(2), QStringLiteral("3 варианта (А, Б, В)"));
    EXPECT_FALSE(QFileInfo::exists(path("листове.pdf")));

    // Two variants, a name without the extension: a sheet and a key page each.
    script.itemAnswers = {1};
    script.answers = {QStringLiteral("Затвори")};
    action(*window, "print")->trigger();
    const QByteArray pdf = readAll(path("листове.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.count("/Type /Page\n"), 4);
    ASSERT_FALSE(script.asked.empty());
    EXPECT_EQ(script.asked.back().buttons,
              (QStringList{QStringLiteral("Отвори"), QStringLiteral("Затвори")}));
    EXPECT_TRUE(script.told.isEmpty()) << script.told.join(QLatin1Char('\n')).toStdString();

    // A test with problems is not printed; the teacher is told them by row.
    typeInto(*window, 1, PairsModel::Left, QStringLiteral("Триъгълниче"));
    action(*window, "print")->trigger();
    EXPECT_EQ(script.itemsOffered.size(), 2u);
    ASSERT_EQ(script.told.size(), 1);
    EXPECT_TRUE(script.told[0].contains(QStringLiteral("не може да се отпечата")));
    EXPECT_TRUE(script.told[0].contains(QStringLiteral("Ред 2: Изразът „Триъгълниче“")));
}

TEST_F(EditorWindowTest, ImportsAChosenMoodleQuestionIntoANewTest) {
    auto window = shown();
    script.itemAnswers = {2};  // the second matching question
    window->importFile(QStringLiteral(ZOR_SOURCE_DIR "/tests/data/import/moodle.xml"));
    ASSERT_EQ(script.itemsOffered.size(), 1u);
    EXPECT_EQ(script.itemsOffered[0],
              (QStringList{QStringLiteral("Всички въпроси като един тест"),
                           QStringLiteral("1. Столици"), QStringLiteral("2. Реки")}));
    // The window held a new, empty test: the import took its place.
    EXPECT_TRUE(window->importedWindows().empty());
    EXPECT_EQ(window->document().draft().title, "Реки");
    EXPECT_EQ(window->model()->rowCount(), 2);
    EXPECT_TRUE(window->isWindowModified());

    // Now the window holds a test: the next import opens a window of its own.
    script.itemAnswers = {0};
    window->importFile(QStringLiteral(ZOR_SOURCE_DIR "/tests/data/import/moodle.xml"));
    ASSERT_EQ(window->importedWindows().size(), 1u);
    EditorWindow* other = window->importedWindows().front();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->model()->rowCount(), 5);
    script.answers = {QStringLiteral("Не записвай")};
    other->close();
}

// A vocabulary of three languages: the teacher picks the left one, then the right one
// among the others.
TEST_F(EditorWindowTest, ImportsTheTwoLanguagesChosenOfAVocabulary) {
    auto window = shown();
    script.itemAnswers = {2, 1};  // English, then the second of Deutsch and Български
    window->importFile(QStringLiteral(ZOR_SOURCE_DIR "/tests/data/import/vocabulary.kvtml"));
    ASSERT_EQ(script.itemsOffered.size(), 2u);
    EXPECT_EQ(script.itemsOffered[1],
              (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Български")}));
    ASSERT_GE(window->model()->rowCount(), 1);
    EXPECT_EQ(cell(*window, 0, PairsModel::Left), QStringLiteral("cat"));
    EXPECT_EQ(cell(*window, 0, PairsModel::Right), QStringLiteral("котка"));
}

// A sheet of three columns: the teacher is asked whether the first row is a heading (the
// importer's guess the first button), then for the two columns by the heading's names.
TEST_F(EditorWindowTest, ImportsTheChosenColumnsOfASheetAndAsksAboutItsHeading) {
    writeFile(path("strani.csv"),
              "Държава;Столица;Континент\nБългария;София;Европа\nЯпония;Токио;Азия\n");
    auto window = shown();
    script.answers = {QStringLiteral("Заглавие е")};
    script.itemAnswers = {1, 0};  // Столица, then Държава of the other two
    window->importFile(path("strani.csv"));
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].text,
              QStringLiteral("Първият ред „Държава; Столица; Континент“ заглавие ли е?"));
    EXPECT_EQ(script.asked[0].buttons,
              (QStringList{QStringLiteral("Двойка е"), QStringLiteral("Заглавие е"),
                           QStringLiteral("Отказ")}));
    ASSERT_EQ(script.itemsOffered.size(), 2u);
    EXPECT_EQ(script.itemsOffered[0],
              (QStringList{QStringLiteral("1 (A) „Държава“"), QStringLiteral("2 (B) „Столица“"),
                           QStringLiteral("3 (C) „Континент“")}));
    EXPECT_EQ(script.itemsOffered[1], (QStringList{QStringLiteral("1 (A) „Държава“"),
                                                   QStringLiteral("3 (C) „Континент“")}));
    const std::vector<DraftRow>& rows = window->document().draft().rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].left, "София");
    EXPECT_EQ(rows[0].right, "България");
    EXPECT_EQ(rows[1].left, "Токио");
    EXPECT_TRUE(window->statusBar()->currentMessage().contains(QStringLiteral(
        "Първият ред „Държава; Столица; Континент“ е взет за заглавие и не е двойка.")));

    // Usual column names are a heading by the guess; the teacher keeps them as a pair.
    writeFile(path("dumi.csv"), "Дума;Превод\nкотка;cat\n");
    script.answers = {QStringLiteral("Двойка е")};
    window->importFile(path("dumi.csv"));
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[1].buttons.front(), QStringLiteral("Заглавие е"));
    EXPECT_EQ(script.itemsOffered.size(), 2u);  // two columns: nothing to choose
    ASSERT_EQ(window->importedWindows().size(), 1u);
    EditorWindow* other = window->importedWindows().front();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->model()->rowCount(), 2);
    EXPECT_EQ(cell(*other, 0, PairsModel::Left), QStringLiteral("Дума"));
    script.answers = {QStringLiteral("Не записвай")};
    other->close();

    // Cancelled at the question: nothing is imported.
    script.answers = {QStringLiteral("Отказ")};
    window->importFile(path("dumi.csv"));
    EXPECT_EQ(window->importedWindows().size(), 1u);
}

// A picture file dropped on a row of a test not yet saved is named by its full path until
// the test is saved beside a copy of it; it goes again in one step. The check and a try
// read it there, though no relative name may reach it from the current folder (on
// Windows, another drive).
TEST_F(EditorWindowTest, APictureDroppedOnARowIsItsPicture) {
    auto window = shown();
    window->openNew({});
    QGuiApplication::clipboard()->setText(QStringLiteral("кръг\tкръгла фигура\n"));
    window->table()->setFocus();
    QTest::keySequence(window->table(), QKeySequence::Paste);
    ASSERT_EQ(window->model()->rowCount(), 1);
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(path("figuri/krag.png"))});
    const QModelIndex row = window->model()->index(0, PairsModel::Right);
    ASSERT_TRUE(window->model()->canDropMimeData(&dropped, Qt::CopyAction, -1, -1, row));
    window->model()->dropMimeData(&dropped, Qt::CopyAction, -1, -1, row);
    EXPECT_EQ(window->document().draft().rows[0].picture, path("figuri/krag.png").toStdString());
    EXPECT_EQ(cell(*window, 0, PairsModel::Picture), QStringLiteral("krag.png"));
    // Neither the live check nor a try minds the full path of a test not yet saved.
    window->checkNow();
    EXPECT_EQ(window->messages()->count(), 0);
    window->tryTest();
    EXPECT_NE(window->tryWindow(), nullptr);
    EXPECT_TRUE(script.told.isEmpty()) << script.told.join(u'\n').toStdString();
    // Saved, the test names the copy beside it, not where the picture was dropped from.
    script.fileToChoose = path("krugove");
    ASSERT_TRUE(window->save());
    const ZorFileReading saved = readZorFile(readAll(path("krugove.zor")).toStdString(), "k");
    ASSERT_TRUE(saved.sound()) << saved.problems.front().message;
    ASSERT_EQ(saved.pictures.size(), 1u);
    EXPECT_EQ(saved.pictures[0].path, "krugove/krag.png");
    EXPECT_EQ(readAll(path("krugove/krag.png")), readAll(path("figuri/krag.png")));
    EXPECT_EQ(window->document().draft().rows[0].picture, "krugove/krag.png");
    window->table()->setCurrentIndex(row);
    action(*window, "removePicture")->trigger();
    EXPECT_TRUE(window->document().draft().rows[0].picture.empty());
    EXPECT_EQ(action(*window, "undo")->text(), QStringLiteral("&Отмени махане на картината"));
}

TEST_F(EditorWindowTest, OpeningManyRowsDecodesOnlyThePicturesOnScreen) {
    QByteArray bytes = "Заглавие: Много\n";
    for (int i = 0; i < 3000; ++i) {
        bytes +=
            QStringLiteral("ляв %1 = десен %1\nКартина: figuri/%2\n")
                .arg(i)
                .arg(i % 2 ? QStringLiteral("krag.png") : QStringLiteral("липсва%1.png").arg(i))
                .toUtf8();
    }
    writeFile(path("mnogo.zor"), bytes);
    const auto window = open(path("mnogo.zor"));
    EXPECT_EQ(window->model()->rowCount(), 3000);
    // Decoding runs in the background: wait for the first pictures, however busy the machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->model()->thumbnails().decoded() > 0; }, 5000));
    QTest::qWait(200);
    const int shown = window->table()->rowAt(window->table()->viewport()->height()) + 1;
    EXPECT_LE(window->model()->thumbnails().decoded(), std::max(shown, 1) + 2);
}

// A new test typed with Enter and Tab alone, as in a sheet: Enter in the empty table makes
// the first row, Tab goes on to the right expression, Enter ends the pair and starts the
// next row. Shift+Tab goes back, Escape leaves a cell as it was, and no second empty row
// is ever made at the end.
TEST_F(EditorWindowTest, ATestIsTypedWithEnterAndTabAlone) {
    auto window = shown();
    window->openNew({});
    QTableView* table = window->table();
    table->setFocus();
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    const auto editing = [&](int row, int column) {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && editor->parentWidget() == table->viewport() &&
               table->currentIndex() == window->model()->index(row, column);
    };
    key(Qt::Key_Return);
    for (int i = 1; i <= 10; ++i) {
        const int row = i - 1;
        ASSERT_EQ(window->model()->rowCount(), i);
        ASSERT_TRUE(editing(row, PairsModel::Left)) << "pair " << i;
        type(QApplication::focusWidget(), QStringLiteral("ляв %1").arg(i));
        key(Qt::Key_Tab);
        ASSERT_TRUE(editing(row, PairsModel::Right)) << "pair " << i;
        if (i == 3) {  // Shift+Tab back to the left expression, Tab on again
            key(Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_TRUE(editing(row, PairsModel::Left));
            EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(),
                      QStringLiteral("ляв 3"));
            key(Qt::Key_Tab);
            ASSERT_TRUE(editing(row, PairsModel::Right));
        }
        type(QApplication::focusWidget(), QStringLiteral("десен %1").arg(i));
        key(Qt::Key_Return);
    }
    // Ten pairs and the eleventh row begun; Enter in it, still empty, takes it away again.
    ASSERT_TRUE(editing(10, PairsModel::Left));
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->model()->rowCount(), 10);
    EXPECT_TRUE(table->hasFocus());
    const std::vector<DraftRow>& rows = window->document().draft().rows;
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(rows[i].left, QStringLiteral("ляв %1").arg(i + 1).toStdString());
        EXPECT_EQ(rows[i].right, QStringLiteral("десен %1").arg(i + 1).toStdString());
    }
    // The ten pairs save as a sound test.
    script.fileToChoose = path("napisan.zor");
    ASSERT_TRUE(window->save());
    EXPECT_TRUE(loadZorFile(path("napisan.zor"), {})->sound());

    // Tab in the last cell (an explanation) of the last row starts a new row too.
    table->setCurrentIndex(window->model()->index(9, PairsModel::Right));
    QTest::keyClick(table, Qt::Key_F2);
    key(Qt::Key_Tab);  // over the picture, which is chosen, not typed
    auto* lines = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(lines, nullptr);
    type(lines, QStringLiteral("едно"));
    key(Qt::Key_Return);  // a line of the explanation, not a new row
    type(lines, QStringLiteral("две"));
    key(Qt::Key_Tab);
    ASSERT_EQ(window->model()->rowCount(), 11);
    EXPECT_TRUE(editing(10, PairsModel::Left));
    EXPECT_EQ(window->document().draft().rows[9].explanation,
              (std::vector<std::string>{"едно", "две"}));
    // Escape, which keeps nothing typed, takes the new row away.
    type(QApplication::focusWidget(), QStringLiteral("нищо"));
    key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->model()->rowCount(), 10);
    ASSERT_TRUE(table->hasFocus());
    // A row that Insert added stays empty; Enter on it, on the table, edits it.
    key(Qt::Key_Insert);
    key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->model()->rowCount(), 11);
    key(Qt::Key_Return);
    EXPECT_TRUE(editing(10, PairsModel::Left));
    key(Qt::Key_Escape);
    EXPECT_EQ(window->model()->rowCount(), 11);
    // Enter on an earlier row edits it, as before.
    table->setFocus();
    table->setCurrentIndex(window->model()->index(4, PairsModel::Right));
    key(Qt::Key_Return);
    EXPECT_TRUE(editing(4, PairsModel::Right));
    key(Qt::Key_Escape);
    EXPECT_EQ(window->model()->rowCount(), 11);
}

// The last pair ended with Enter, and Ctrl+S at once, from the row Enter began: the empty
// row is not saved, and the test has no problem to ask about.
TEST_F(EditorWindowTest, ARowBegunByEnterAndLeftEmptyIsNotSaved) {
    auto window = shown();
    window->openNew({});
    window->table()->setFocus();
    QTest::keyClick(window->table(), Qt::Key_Return);
    type(QApplication::focusWidget(), QStringLiteral("кръг"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    type(QApplication::focusWidget(), QStringLiteral("кръгла фигура"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(window->model()->rowCount(), 2);
    script.fileToChoose = path("nabarzo.zor");
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Save);
    EXPECT_TRUE(script.asked.empty());
    EXPECT_EQ(window->model()->rowCount(), 1);
    const std::unique_ptr<LoadedZorFile> saved = loadZorFile(path("nabarzo.zor"), {});
    EXPECT_TRUE(saved->sound());
    EXPECT_TRUE(readAll(path("nabarzo.zor")).contains("кръг = кръгла фигура"));
}

// A new test shows how to begin until it has a pair, and a screen reader reads it.
TEST_F(EditorWindowTest, ANewTestShowsHowToBeginUntilItHasAPair) {
    auto window = shown();
    auto* howTo = window->findChild<QLabel*>(QStringLiteral("howTo"));
    ASSERT_NE(howTo, nullptr);
    EXPECT_TRUE(howTo->isVisible());
    for (const char* named : {"Insert", "Ctrl+V", "Картина…", "F5"})
        EXPECT_TRUE(howTo->text().contains(QString::fromUtf8(named))) << named;
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(howTo);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Как да започнете"));
    EXPECT_TRUE(read->text(QAccessible::Description).contains(QStringLiteral("F5")));
    // A row with one expression is not a pair yet; the second makes it one.
    window->table()->setFocus();
    QTest::keyClick(window->table(), Qt::Key_Return);  // the first row
    type(QApplication::focusWidget(), QStringLiteral("кръг"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(howTo->isVisible());
    type(QApplication::focusWidget(), QStringLiteral("кръгла фигура"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // and the next row
    EXPECT_FALSE(howTo->isVisible());
    // Undone back to no pair, it shows again.
    action(*window, "undo")->trigger();  // the next row
    EXPECT_FALSE(howTo->isVisible());
    action(*window, "undo")->trigger();  // the right expression
    EXPECT_TRUE(howTo->isVisible());
    // An opened test with pairs does not show it.
    const auto opened = open(path("figuri.zor"));
    EXPECT_FALSE(opened->findChild<QLabel*>(QStringLiteral("howTo"))->isVisible());
}

// The number column holds the largest row number a test can have, written as the
// teacher's locale writes it ("16 383" in Bulgarian), without cutting it to "16…".
TEST_F(EditorWindowTest, TheNumberColumnHoldsTheLastRowsNumber) {
    struct BulgarianLocale {
        QLocale before;
        BulgarianLocale() { QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)); }
        ~BulgarianLocale() { QLocale::setDefault(before); }
    } bulgarian;
    QByteArray bytes;
    for (int i = 0; i < kMaxExpressionsPerSide; ++i)
        bytes += "л" + QByteArray::number(i) + " = д" + QByteArray::number(i) + "\n";
    writeFile(path("mnogo.zor"), bytes);
    const auto window = open(path("mnogo.zor"));
    QTableView* table = window->table();
    ASSERT_EQ(window->model()->rowCount(), kMaxExpressionsPerSide);
    const QModelIndex last = window->model()->index(kMaxExpressionsPerSide - 1, PairsModel::Number);
    table->scrollToBottom();
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.widget = table;
    option.font = table->font();
    option.fontMetrics = table->fontMetrics();
    const QSize needed = table->itemDelegate()->sizeHint(option, last);
    EXPECT_LE(needed.width(), table->visualRect(last).width())
        << table->locale().toString(kMaxExpressionsPerSide).toStdString();
}

// A 1-bit palette picture's thumbnail is in the picture's colours, as the learner's window
// shows it, not black and white. Scaled by a factor that is not whole, as a photo's would be.
TEST_F(EditorWindowTest, AThumbnailReadsAPictureAsTheLearnersWindowDoes) {
    const QColor green(0, 160, 0);
    QImage mono(97, 63, QImage::Format_Mono);
    mono.setColorTable({green.rgb(), qRgb(255, 255, 255)});
    mono.fill(0);
    for (int y = 40; y < 63; ++y) {
        for (int x = 60; x < 97; ++x)
            mono.setPixel(x, y, 1);
    }
    ASSERT_TRUE(mono.save(path("figuri/zeleno.png"), "PNG"));
    writeFile(path("zeleno.zor"), "зелено = green\nКартина: figuri/zeleno.png\n");
    const auto window = open(path("zeleno.zor"));
    const QModelIndex picture = window->model()->index(0, PairsModel::Picture);
    QPixmap thumbnail;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        thumbnail = picture.data(Qt::DecorationRole).value<QPixmap>();
        return !thumbnail.isNull();
    }));
    const QImage shown = thumbnail.toImage();
    ASSERT_EQ(shown.size(), QSize(48, 31));
    EXPECT_EQ(shown.pixelColor(0, 0), green);
    EXPECT_EQ(shown.pixelColor(47, 30), QColor(Qt::white));
    // The learner's window reads it at that size the same.
    QString why;
    const QImage learners = decodePicture(path("figuri/zeleno.png"), shown.size(), why);
    ASSERT_FALSE(learners.isNull()) << why.toStdString();
    EXPECT_EQ(learners.pixelColor(0, 0), green);
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
              learners.convertToFormat(QImage::Format_RGB32));
}

// The window fits the available area of its screen (the offscreen screen is smaller than
// the editor's own size), and a window it opens opens on the same screen, inside it too.
TEST_F(EditorWindowTest, OpensInsideTheScreen) {
    auto window = shown();
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " in "
        << available.width() << "x" << available.height() << " geometry "
        << window->geometry().width() << "x" << window->geometry().height() << " minimum "
        << window->minimumSizeHint().width() << "x" << window->minimumSizeHint().height();
    action(*window, "newTest")->trigger();
    ASSERT_EQ(window->importedWindows().size(), 1u);
    EditorWindow* opened = window->importedWindows().front();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->screen(), window->screen());
    EXPECT_TRUE(available.contains(opened->frameGeometry()));
    opened->close();
}

// A window whose frame, once shown, is other than assumed and leaves the screen's area is
// fitted again with the frame it has.
TEST(EditorWindowPlacement, IsFittedAgainWithItsRealFrame) {
    QWidget window;
    placeWindow(window, {300, 200});
    const QRect available = window.screen()->availableGeometry();
    window.move(available.right() - 100, available.top());  // as a frame larger than assumed
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(window.frameGeometry()); }));
    EXPECT_EQ(window.size(), QSize(300, 200));
}

// What a teacher types into a field of the editor, and where the value must arrive.
struct TypedField {
    const char* name;
    // Puts the focus in the field and types the value, without leaving it.
    std::function<void(EditorWindow&)> type;
    // The value as the draft holds it.
    std::function<bool(const TestDraft&)> holds;
};

QWidget* field(EditorWindow& window, const char* name) {
    auto* widget = window.findChild<QWidget*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Focuses `widget`, selects what it shows and types `text` over it, as a hurried teacher does.
void typeOver(QWidget* widget, const char* text) {
    widget->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) line->selectAll();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) lines->selectAll();
    if (auto* box = qobject_cast<QAbstractSpinBox*>(widget)) box->selectAll();
    QTest::keyClicks(widget, QLatin1String(text));
}

const TypedField kTypedFields[] = {
    {"Title", [](EditorWindow& w) { typeOver(field(w, "title"), "Novi"); },
     [](const TestDraft& d) { return d.title == "Novi"; }},
    {"Instructions", [](EditorWindow& w) { typeOver(field(w, "instructions"), "Svarzhete"); },
     [](const TestDraft& d) { return d.instructions == std::vector<std::string>{"Svarzhete"}; }},
    {"ResultsFolder", [](EditorWindow& w) { typeOver(field(w, "resultsFolder"), "klas"); },
     [](const TestDraft& d) { return d.results && d.results->folder == "klas"; }},
    {"PairsPerAttempt", [](EditorWindow& w) { typeOver(field(w, "pairsPerAttempt"), "9"); },
     [](const TestDraft& d) { return d.results && d.results->pairsPerAttempt == 9; }},
    {"Layout",
     [](EditorWindow& w) {
         QTest::mouseClick(field(w, "layoutToggle"), Qt::LeftButton);
         typeOver(field(w, "layout0"), "12000");
     },
     [](const TestDraft& d) { return d.layout[0] == 12000; }},
    {"TableCell",
     [](EditorWindow& w) {
         QTableView* table = w.table();
         table->setFocus();
         table->setCurrentIndex(w.model()->index(0, PairsModel::Right));
         QTest::keyClick(table, Qt::Key_F2);
         QWidget* editor = QApplication::focusWidget();
         ASSERT_NE(editor, nullptr);
         ASSERT_EQ(editor->parentWidget(), table->viewport()) << "not the cell's editor";
         typeOver(editor, "Sofiya");
     },
     [](const TestDraft& d) { return !d.rows.empty() && d.rows[0].right == "Sofiya"; }},
    {"ExplanationCell",
     [](EditorWindow& w) {
         QTableView* table = w.table();
         table->setFocus();
         table->setCurrentIndex(w.model()->index(1, PairsModel::Explanation));
         QTest::keyClick(table, Qt::Key_F2);
         auto* editor = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
         ASSERT_NE(editor, nullptr) << "not the explanation's editor";
         typeOver(editor, "Ot 1834");
     },
     [](const TestDraft& d) {
         return d.rows.size() > 1 && d.rows[1].explanation == std::vector<std::string>{"Ot 1834"};
     }},
};

// A way of starting an action, right after typing, as the teacher does it.
struct ActionStart {
    const char* name;
    std::function<void(EditorWindow&)> start;
    std::vector<const char*> answers;  // to the questions the action asks
    bool saves = true;                 // else it tries the test
};

QWidget* toolButton(EditorWindow& window, const char* actionName) {
    auto* tools = window.findChild<QToolBar*>(QStringLiteral("tools"));
    EXPECT_NE(tools, nullptr);
    QWidget* button = tools->widgetForAction(action(window, actionName));
    EXPECT_NE(button, nullptr) << actionName;
    return button;
}

const ActionStart kActionStarts[] = {
    {"SaveButton",
     [](EditorWindow& w) { QTest::mouseClick(toolButton(w, "save"), Qt::LeftButton); },
     {}},
    {"CtrlS",
     [](EditorWindow&) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
     },
     {}},
    {"SaveMenu", [](EditorWindow& w) { action(w, "save")->trigger(); }, {}},
    // A row added by its button, then saved: the empty row is a problem saved anyway.
    {"AddRowButton",
     [](EditorWindow& w) {
         QTest::mouseClick(toolButton(w, "addRow"), Qt::LeftButton);
         action(w, "save")->trigger();
     },
     {"Запиши въпреки това"}},
    {"CloseWindow", [](EditorWindow& w) { w.close(); }, {"Запиши"}},
    {"TryButton",
     [](EditorWindow& w) { QTest::mouseClick(toolButton(w, "try"), Qt::LeftButton); },
     {},
     false},
    {"F5",
     [](EditorWindow&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5); },
     {},
     false},
};

class TypedValueTest : public EditorWindowTest,
                       public ::testing::WithParamInterface<std::tuple<TypedField, ActionStart>> {};

// Whichever field the teacher types in and however an action is then started, the value is
// in what is saved or tried, and the title says at the first key that it is not saved.
TEST_P(TypedValueTest, IsNeverLost) {
    const auto& [typed, start] = GetParam();
    // A class test in the editor's own shape: saved over without a question.
    const QByteArray bytes = readAll(QStringLiteral(ZOR_SOURCE_DIR "/examples/stolici-klas.zor"));
    writeFile(path("klas.zor"),
              QByteArray::fromStdString(
                  writeZorFile(editing::draftOfFile(bytes.toStdString(), "klas").draft).text));
    const auto window = open(path("klas.zor"));
    ASSERT_FALSE(window->isWindowModified());

    typed.type(*window);
    EXPECT_TRUE(window->isWindowModified()) << "the title shows no change while typing";
    for (const char* answer : start.answers)
        script.answers.push_back(QString::fromUtf8(answer));
    start.start(*window);
    EXPECT_TRUE(script.answers.empty()) << "a question was not asked";
    script.answers.clear();

    EXPECT_TRUE(typed.holds(window->document().draft())) << "the window lost the value";
    if (start.saves) {
        const editing::OpenedDraft saved =
            editing::draftOfFile(readAll(path("klas.zor")).toStdString(), "klas");
        EXPECT_TRUE(typed.holds(saved.draft)) << "the saved file lacks the value";
        if (window->isVisible()) {
            EXPECT_FALSE(window->isWindowModified());
        }
    } else {
        ZorWindowView* learner = window->tryWindow();
        ASSERT_NE(learner, nullptr);
        if (std::string(typed.name) == "Title") {
            EXPECT_EQ(learner->core().caption(), "Novi");
        }
        learner->close();
        EXPECT_TRUE(window->isWindowModified());
    }
}

INSTANTIATE_TEST_SUITE_P(EditorWindow, TypedValueTest,
                         ::testing::Combine(::testing::ValuesIn(kTypedFields),
                                            ::testing::ValuesIn(kActionStarts)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// A file with lines no field holds opens with them named by their lines in the file, and
// is saved with every one of them where it stood.
TEST_F(EditorWindowTest, ABrokenFileIsSavedWithEveryLine) {
    const QByteArray text =
        QByteArray(kWrittenFileNote) +
        "\nЗаглавие: Реки\n\nДвойки за опит: 2\n\nОбяснение: Най-дългата река.\n"
        "Дунав = Черно море\nИскър\tДунав\tСофия\nМарица = Бяло море\nОсъм = Дунав\n";
    writeFile(path("reki.zor"), text);
    const auto window = open(path("reki.zor"));
    EXPECT_EQ(window->model()->rowCount(), 3);
    QStringList messages;
    for (int i = 0; i < window->messages()->count(); ++i)
        messages << window->messages()->item(i)->text();
    EXPECT_EQ(messages,
              (QStringList{
                  QStringLiteral("Двойки за опит: „Двойки за опит:“ има смисъл само заедно с "
                                 "„Резултати:“: само тогава всеки опит се записва."),
                  QStringLiteral("Ред 6 на файла: „Обяснение:“ трябва да стои под двойката, за "
                                 "която се отнася."),
                  QStringLiteral("Ред 8 на файла: Табулация вътре в текст: табулация може да стои "
                                 "само между левия и десния израз.")}))
        << messages.join(u'\n').toStdString();

    script.answers = {QStringLiteral("Запиши въпреки това")};
    ASSERT_TRUE(window->save());
    EXPECT_EQ(readAll(path("reki.zor")), text);

    // An edit changes its own line only.
    typeOver(field(*window, "title"), "Reki");
    script.answers = {QStringLiteral("Запиши въпреки това")};
    ASSERT_TRUE(window->save());
    EXPECT_EQ(readAll(path("reki.zor")),
              QByteArray(text).replace("Заглавие: Реки", "Заглавие: Reki"));
}

}  // namespace
}  // namespace zor::ui
