/*
 * Imports a file written by another program into a draft for the editor, first asking the teacher
 * what the format leaves open. importForEditor reads the file, then askChoices asks by format: a
 * sheet's heading row and two columns, one Moodle XML matching question or all of them, or two
 * kvtml languages. The choices are passed to importSource. A cancel or failure ends in nothing,
 * with failures told through EditorDialogs first. A successful result has its pictures taken by
 * full paths and gets a note for each one left out.
 */
#include "ui/editor/editor_import.h"

#include <QFileInfo>
#include <QStringList>
#include <string_view>

#include "content/path_text.h"
#include "editing/picture_files.h"
#include "ui/common/import_source.h"

namespace zor::ui {
namespace {

// What the teacher chose for the file.
struct ImportChoices {
    // The position in the offered list, where 0 stands for all questions, so 1 is the first
    // question name.
    std::optional<int> question;  // Moodle XML: one question; nothing: all as one test
    // These defaults are used when the file has two languages or fewer and nothing is asked.
    int left = 0;                 // kvtml: the languages' ids
    int right = 1;
    importing::SheetOptions sheet;
};

// One of two items chosen one after the other, the second from the rest: their indexes in
// `items`, or nothing when the teacher cancelled.
std::optional<std::array<int, 2>> chooseTwo(const EditorDialogs& dialogs, QWidget* parent,
                                            const QString& firstLabel, const QString& secondLabel,
                                            const QStringList& items) {
    // Each cancel returns nothing at once, so a cancelled first choice never opens the second
    // list.
    const int first = dialogs.chooseItem(parent, firstLabel, items);
    if (first < 0) return std::nullopt;
    QStringList rest = items;
    rest.removeAt(first);
    int second = dialogs.chooseItem(parent, secondLabel, rest);
    if (second < 0) return std::nullopt;
    // The second index is mapped back into `items`. For example, with A B C and first = 1 (B),
    // choosing C at 1 in {A, C} gives 1 ≥ 1, so 2.
    if (second >= first) ++second;
    return std::array<int, 2>{first, second};
}

// Whether the sheet's first row is a heading, asked when the importer is unsure of it;
// false when the teacher cancelled.
bool askSheetHeading(const EditorDialogs& dialogs, QWidget* parent, std::string_view bytes,
                     importing::SheetShape& shape, ImportChoices& choices) {
    // With no heading guess from the importer there is nothing to ask; this is not a cancel.
    if (!shape.heading) return true;
    QStringList cells;
    for (const std::string& cell : shape.heading->cells)
        cells << QString::fromStdString(cell);
    // The importer's guess is the first button, which Enter presses.
    const QString heading = QStringLiteral("Заглавие е");
    const QString pair = QStringLiteral("Двойка е");
    // A certain heading puts "Заглавие е" first, an uncertain one puts "Двойка е" first. Escape
    // and the close box give index 2, "Отказ".
    QStringList buttons =
        shape.heading->certain ? QStringList{heading, pair} : QStringList{pair, heading};
    buttons << QStringLiteral("Отказ");
    const EditorDialogs::Question question{
        QStringLiteral("zor-test"),
        QStringLiteral("Първият ред „%1“ заглавие ли е?").arg(cells.join(QStringLiteral("; "))),
        QStringLiteral("Заглавието назовава колоните и не става двойка в теста."),
        buttons,
        2,
        false};
    const int pressed = dialogs.ask(parent, question);
    // An index out of range and "Отказ" both fall through to the cancel below.
    const QString answer = pressed >= 0 && pressed < buttons.size() ? buttons[pressed] : QString();
    if (answer != heading && answer != pair) return false;
    choices.sheet.heading = answer == heading;
    // When the answer differs from what the importer left out, the shape is worked out again with
    // the answer, so the column names offered next follow it.
    if (*choices.sheet.heading != shape.heading->leftOut)
        shape = importing::sheetShape(bytes, choices.sheet.heading);
    return true;
}

bool askSheet(const EditorDialogs& dialogs, QWidget* parent, std::string_view bytes,
              ImportChoices& choices) {
    importing::SheetShape shape = importing::sheetShape(bytes);
    if (!askSheetHeading(dialogs, parent, bytes, shape, choices)) return false;
    // With two columns or fewer there is no choice to make; the importer's own columns are used.
    if (shape.columns.size() <= 2) return true;
    QStringList items;
    for (const std::string& name : shape.columns)
        items << QString::fromStdString(name);
    const auto columns = chooseTwo(dialogs, parent, QStringLiteral("Колона на левия списък:"),
                                   QStringLiteral("Колона на десния списък:"), items);
    if (!columns) return false;
    // The chosen columns are stored one-based: the first column offered, index 0, becomes 1.
    choices.sheet.columns = std::array<int, 2>{(*columns)[0] + 1, (*columns)[1] + 1};
    return true;
}

bool askMoodleQuestion(const EditorDialogs& dialogs, QWidget* parent, std::string_view bytes,
                       ImportChoices& choices) {
    const std::vector<std::string> names = importing::moodleMatchingQuestions(bytes);
    // With one question or none there is nothing to choose, and question stays empty.
    if (names.size() <= 1) return true;
    QStringList items{QStringLiteral("Всички въпроси като един тест")};
    for (std::size_t i = 0; i < names.size(); ++i)
        items << QStringLiteral("%1. %2").arg(i + 1).arg(QString::fromStdString(names[i]));
    const int chosen = dialogs.chooseItem(
        parent,
        QStringLiteral("Файлът има %1 въпроса за свързване. Кои да се внесат?").arg(names.size()),
        items);
    if (chosen < 0) return false;
    // Choosing 0 leaves question empty, which the ImportChoices field takes as all questions in
    // one test.
    if (chosen > 0) choices.question = chosen;
    return true;
}

bool askKvtmlLanguages(const EditorDialogs& dialogs, QWidget* parent, std::string_view bytes,
                       ImportChoices& choices) {
    const std::vector<importing::KvtmlLanguage> languages = importing::kvtmlLanguages(bytes);
    // With two languages or fewer, the default ids 0 and 1 are kept.
    if (languages.size() <= 2) return true;
    QStringList items;
    for (const importing::KvtmlLanguage& l : languages)
        items << QString::fromStdString(l.name);
    const auto chosen = chooseTwo(dialogs, parent, QStringLiteral("Език на левия списък:"),
                                  QStringLiteral("Език на десния списък:"), items);
    if (!chosen) return false;
    // Language ids, not list positions, go to the importer.
    choices.left = languages[static_cast<std::size_t>((*chosen)[0])].id;
    choices.right = languages[static_cast<std::size_t>((*chosen)[1])].id;
    return true;
}

// What the file leaves open, asked of the teacher; nothing when cancelled.
std::optional<ImportChoices> askChoices(const EditorDialogs& dialogs, QWidget* parent,
                                        const ImportSource& source) {
    const std::string_view bytes(source.bytes.constData(),
                                 static_cast<std::size_t>(source.bytes.size()));
    ImportChoices choices;
    bool asked = true;
    // Only these three formats ask anything; any other format goes on with the default choices.
    if (*source.format == importing::ImportFormat::Sheet)
        asked = askSheet(dialogs, parent, bytes, choices);
    else if (*source.format == importing::ImportFormat::MoodleXml)
        asked = askMoodleQuestion(dialogs, parent, bytes, choices);
    else if (*source.format == importing::ImportFormat::Kvtml)
        asked = askKvtmlLanguages(dialogs, parent, bytes, choices);
    if (!asked) return std::nullopt;
    return choices;
}

}  // namespace

std::optional<importing::ImportResult> importForEditor(const QString& file,
                                                       const EditorDialogs& dialogs,
                                                       QWidget* parent) {
    const ImportSource source = readImportSource(file);
    // A file that could not be read is reported with the reader's own error as the details.
    if (!source.error.isEmpty()) {
        dialogs.tell(parent, QStringLiteral("zor-test"), QStringLiteral("Файлът не е внесен."),
                     source.error);
        return std::nullopt;
    }
    const std::optional<ImportChoices> choices = askChoices(dialogs, parent, source);
    if (!choices) return std::nullopt;
    importing::ImportResult result =
        importSource(source, choices->question, choices->left, choices->right, choices->sheet);
    if (!result.ok()) {
        QStringList problems;
        for (const importing::ImportProblem& p : result.problems)
            problems << QString::fromStdString(importing::describe(p));
        dialogs.tell(parent, QStringLiteral("zor-test"),
                     QStringLiteral("Файлът „%1“ не е внесен:").arg(QFileInfo(file).fileName()),
                     listed(problems));
        return std::nullopt;
    }
    // Pictures by full paths until the test is saved; only those inside the imported file's
    // folder, and each row whose picture is left out is named.
    for (const editing::LeftPicture& left : editing::takeImportedPictures(
             result.draft, pathOfUtf8(QFileInfo(file).absoluteFilePath().toStdString()))) {
        // left.row indexes result.origins, so each note names the source line and element of the
        // row whose picture was dropped.
        const importing::RowOrigin& origin = result.origins[static_cast<std::size_t>(left.row)];
        result.notes.push_back(importing::describe({origin.line, origin.element, left.message}));
    }
    return result;
}

}  // namespace zor::ui
