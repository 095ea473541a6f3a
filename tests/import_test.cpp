/*
 * Tests the import of test drafts from sheets, flash-card exports, GIFT, Moodle XML and kvtml
 * vocabularies. Sample files are read as raw bytes from the source tree; importFormatOf names
 * their format, and importFile or a per-format importer turns them into an ImportResult holding
 * the draft, one origin per row, notes, problems and, for sheets, the first row's heading verdict.
 * Most tests walk a table of cases under SCOPED_TRACE, so a failure names its case. The helpers
 * row and draft build expected values, and problemsOf turns problems into text for failure
 * messages.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "content/zor_writer.h"
#include "import/delimited.h"
#include "import/importers.h"

namespace zor {

// Lets gtest print a TestDraft in a failed comparison as the file writeZorFile would write, rather
// than as raw bytes. gtest finds this overload by argument-dependent lookup, so it belongs in
// namespace zor, not in the anonymous namespace below.
void PrintTo(const TestDraft& draft, std::ostream* out) {
    *out << "\n" << writeZorFile(draft).text;
}

namespace importing {
namespace {

// Reads the whole file in binary mode, so BOMs, line ends and legacy encodings reach the importer
// exactly as stored. kBad calls it too while the table is built, before any test runs.
std::string sample(const std::string& name) {
    std::ifstream in(std::string(ZOR_SOURCE_DIR) + "/tests/data/import/" + name, std::ios::binary);
    // EXPECT, not ASSERT, because gtest's ASSERT macros can only be used in functions returning
    // void. A missing file fails the test and yields an empty string.
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    // Streaming the buffer copies every byte up to the end of the file, embedded zero bytes
    // included.
    bytes << in.rdbuf();
    return bytes.str();
}

// Joins describe() of each problem, one per line. SheetHeadingsAndColumns relies on this shape: no
// problems give "", and one problem gives its text followed by "\n".
std::string problemsOf(const ImportResult& result) {
    std::string out;
    for (const ImportProblem& p : result.problems)
        out += describe(p) + "\n";
    return out;
}

// Any row member after the picture is left value-initialised, so expected rows compare equal only
// to imported rows that leave those members empty too.
DraftRow row(std::string left, std::string right, std::string picture = {}) {
    return {std::move(left), std::move(right), std::move(picture), {}, {}};
}

// One sample file with the format detection must find and the exact draft and note count its
// import must give.
struct SampleCase {
    const char* name;
    const char* file;
    ImportFormat format;  // as told by the file's name and bytes
    TestDraft expected;
    // How many notes the import must make, e.g. 1 for quiz.gift and 2 for moodle.xml. Only the
    // count is checked here.
    std::size_t notes;
};

// Builds an expected draft; any other TestDraft members keep their defaults.
TestDraft draft(std::string title, std::vector<std::string> instructions,
                std::vector<DraftRow> rows) {
    TestDraft d;
    d.title = std::move(title);
    d.instructions = std::move(instructions);
    d.rows = std::move(rows);
    return d;
}

// A row written row({}, "…") has an empty left side: an answer with no partner, as in the sheet's
// last row or GIFT's extra answer. For MoodleXmlAll the title is the first question's name, and
// the instructions hold one entry per matching question.
const SampleCase kSamples[] = {
    {"CommaSheet", "sheet-comma.csv", ImportFormat::Sheet,
     draft({}, {},
           {row("България", "София"), row("Гърция, Елада", "Атина"),
            row("Роман \"Под игото\"", "Вазов"), row("Два реда", "Отговор"), row({}, "Виена")}),
     0},
    {"SemicolonWindows1251", "sheet-semicolon-1251.csv", ImportFormat::Sheet,
     draft({}, {}, {row("България", "София"), row("Сърбия", "Белград")}), 0},
    {"Utf16Tabs", "sheet-utf16.txt", ImportFormat::Sheet,
     draft({}, {}, {row("България", "София"), row("H2O", "2 = 2")}), 0},
    {"FlashCards", "flashcards.txt", ImportFormat::FlashCards,
     draft({}, {},
           {row("die Katze", "котка"), row("der Hund", "куче (домашно)"),
            row("das \"Haus\"", "къща")}),
     0},
    {"Gift", "quiz.gift", ImportFormat::Gift,
     draft("Столици", {"Свържете държавата със столицата.", "Свържете знака с името му."},
           {row("България", "София"), row("Гърция", "Атина"), row("Сърбия", "Белград"),
            row("=", "равно"), row("{", "отваряща скоба"), row("# : ~", "три знака"),
            row({}, "отговор в повече")}),
     1},
    {"MoodleXmlAll", "moodle.xml", ImportFormat::MoodleXml,
     draft("Столици", {"Свържете държавата със столицата.", "Свържете реката с морето."},
           {row("България", "София"), row("Гърция", "Атина"), row({}, "Виена"),
            row("Дунав", "Черно море"), row("Струма", "Бяло море")}),
     2},
    {"Kvtml", "vocabulary.kvtml", ImportFormat::Kvtml,
     draft("Животни", {},
           {row("die Katze", "котка", "kartinki/katze.png"), row("der Hund", "куче")}),
     0},
};

TEST(Importers, ReadTheSampleFiles) {
    // An ASSERT inside this loop ends the whole test, so a sample whose format is not found hides
    // the samples after it.
    for (const SampleCase& c : kSamples) {
        SCOPED_TRACE(c.name);
        const std::string bytes = sample(c.file);
        const std::optional<ImportFormat> format = importFormatOf(c.file, bytes);
        // Detection uses both the name and the bytes. A failure here stops the test before *format
        // would read an empty optional.
        ASSERT_TRUE(format);
        EXPECT_EQ(*format, c.format);
        const ImportResult result = importFile(*format, bytes);
        // On failure the problems are printed as text, one per line.
        ASSERT_TRUE(result.ok()) << problemsOf(result);
        // A draft mismatch is printed through PrintTo above, as whole file texts.
        EXPECT_EQ(result.draft, c.expected);
        EXPECT_EQ(result.notes.size(), c.notes);
    }
}

// Each row names where it came from, so that a problem of the test names the file's place.
TEST(Importers, EveryRowKnowsItsLineOrElement) {
    // Collects the line number of each row's origin, in row order.
    const auto lines = [](const ImportResult& r) {
        std::vector<int> out;
        for (const RowOrigin& o : r.origins)
            out.push_back(o.line);
        return out;
    };
    EXPECT_EQ(lines(importSheet(sample("sheet-comma.csv"))), (std::vector<int>{1, 2, 3, 4, 6}));
    EXPECT_EQ(lines(importFlashCards(sample("flashcards.txt"))), (std::vector<int>{5, 6, 7}));
    const ImportResult gift = importGift(sample("quiz.gift"));
    // Two runs of lines, 5 to 7 and 14 to 17: the GIFT file's rows come from two blocks.
    EXPECT_EQ(lines(gift), (std::vector<int>{5, 6, 7, 14, 15, 16, 17}));
    const ImportResult moodle = importMoodleXml(sample("moodle.xml"));
    // XML rows are placed by element, not by line. Subquestions are counted within each question,
    // so the fourth row starts again at subquestion 1 of question 2.
    ASSERT_EQ(moodle.origins.size(), 5u);
    EXPECT_EQ(moodle.origins[2].element, "<question> 1, <subquestion> 3");
    EXPECT_EQ(moodle.origins[3].element, "<question> 2, <subquestion> 1");
    // A vocabulary's entry by its id, as the file can be searched for it; by its place only
    // when it has none.
    EXPECT_EQ(importKvtml(sample("vocabulary.kvtml")).origins[1].element, "<entry id=\"1\">");
}

TEST(Importers, MoodleXmlChoosesOneQuestionByNumber) {
    const std::string bytes = sample("moodle.xml");
    // The number is 1-based among the matching questions only. With one question chosen, the title
    // is that question's name and the instructions are its text alone.
    const ImportResult second = importMoodleXml(bytes, 2);
    ASSERT_TRUE(second.ok()) << problemsOf(second);
    EXPECT_EQ(second.draft, draft("Реки", {"Свържете реката с морето."},
                                  {row("Дунав", "Черно море"), row("Струма", "Бяло море")}));
    const ImportResult third = importMoodleXml(bytes, 3);
    // Asking for question 3 of a file with 2 gives exactly one problem, naming both numbers.
    ASSERT_EQ(third.problems.size(), 1u);
    EXPECT_EQ(third.problems[0].message, "Няма въпрос за свързване с номер 3; във файла има 2.");
    // The editor offers the questions by name, numbered as --question counts them.
    EXPECT_EQ(moodleMatchingQuestions(bytes), (std::vector<std::string>{"Столици", "Реки"}));
    // An unfinished document gives an empty list rather than a problem.
    EXPECT_TRUE(moodleMatchingQuestions("<quiz").empty());
    // The category entry is no question: only the multiple-choice one is named as skipped.
    const ImportResult all = importMoodleXml(bytes);
    // The notes name what was left out of the all-questions import. The first note counts one
    // question of another kind.
    ASSERT_FALSE(all.notes.empty());
    EXPECT_EQ(all.notes[0], "Пропуснати въпроси от други видове: 1.");
}

TEST(Importers, KvtmlTakesTheChosenLanguages) {
    // The two numbers are language ids: id 2 becomes the left side and id 1 the right. The picture
    // stays with its entry whichever languages are chosen.
    const ImportResult result = importKvtml(sample("vocabulary.kvtml"), 2, 1);
    ASSERT_TRUE(result.ok()) << problemsOf(result);
    EXPECT_EQ(result.draft.rows, (std::vector<DraftRow>{row("cat", "котка", "kartinki/katze.png"),
                                                        row("dog", "куче")}));
    // Language id 5 is not in the file, which has three languages, so the import gives one
    // problem.
    EXPECT_EQ(importKvtml(sample("vocabulary.kvtml"), 0, 5).problems.size(), 1u);
    // Lists the file's languages in order with their ids and names; here the index in the list
    // equals the id.
    const std::vector<KvtmlLanguage> languages = kvtmlLanguages(sample("vocabulary.kvtml"));
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[1].id, 1);
    EXPECT_EQ(languages[1].name, "Български");
    EXPECT_EQ(languages[2].name, "English");
}

// A word in one of the two languages is an expression without a partner, and a test file
// gives pictures to pairs only: the word comes without its picture, and the test written
// of the import reads back.
TEST(Importers, KvtmlWordInOneLanguageComesWithoutItsPicture) {
    // Two languages. Entry 0 has both of them; entry 1 has only language 0, and that translation
    // carries an image.
    const std::string bytes =
        "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers>"
        "<identifier id=\"0\"/><identifier id=\"1\"/></identifiers><entries>"
        "<entry id=\"0\"><translation id=\"0\"><text>Katze</text></translation>"
        "<translation id=\"1\"><text>котка</text></translation></entry>"
        "<entry id=\"1\"><translation id=\"0\"><text>Hund</text>"
        "<image>hund.png</image></translation></entry></entries></kvtml>";
    const ImportResult result = importKvtml(bytes, 0, 1);
    ASSERT_TRUE(result.ok()) << problemsOf(result);
    // The one-sided entry becomes a row with an empty right side and no picture, even though its
    // translation named hund.png.
    EXPECT_EQ(result.draft.rows, (std::vector<DraftRow>{row("Katze", "котка"), row("Hund", {})}));
    // Writing the draft and reading it back checks that such a row is a valid test file.
    const ZorFileReading written = readZorFile(writeZorFile(result.draft).text, "t");
    EXPECT_TRUE(written.sound()) << written.problems.front().message;
}

// An entry is named by at most 40 characters of its id, whatever bytes the id holds.
TEST(Importers, KvtmlNamesAnEntryByTheStartOfALongId) {
    // Eleven groups of four bytes make 44 bytes, more than the 40 the name may show. No lead byte
    // is followed by continuation bytes.
    std::string broken;  // lead bytes that claim followers the id does not have
    for (int i = 0; i < 11; ++i)
        broken +=
            "\xF0"
            "abc";
    // Length is counted in characters, not bytes. "дума-" is five characters (nine bytes), so 5 +
    // 40 = 45 characters are cut to the 5 + 35 = 40 shown, followed by an ellipsis.
    const struct {
        std::string id;
        std::string named;
    } cases[] = {
        {std::string(45, 'x'), "<entry id=\"" + std::string(40, 'x') + "…\">"},
        {"дума-" + std::string(40, '7'), "<entry id=\"дума-" + std::string(35, '7') + "…\">"},
        {broken, "<entry id=\""},
    };
    for (const auto& c : cases) {
        const std::string bytes =
            "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers>"
            "<identifier id=\"0\"/><identifier id=\"1\"/></identifiers><entries>"
            "<entry id=\"" +
            c.id +
            "\"><translation id=\"0\"><text>Hund</text></translation></entry>"
            "</entries></kvtml>";
        // The only entry is one-sided, so the one expected note is the one naming that entry.
        const ImportResult result = importKvtml(bytes, 0, 1);
        ASSERT_EQ(result.notes.size(), 1u) << problemsOf(result);
        // rfind(…, 0) == 0 checks only that the note starts with the name. For the broken id, only
        // the opening "<entry id=\"" is fixed.
        EXPECT_EQ(result.notes[0].rfind(c.named, 0), 0u) << result.notes[0];
    }
}

// A sheet's first row: left out unasked only when it certainly names the columns, a
// possible heading kept and reported, and a sheet of more columns imported by two of them.
struct SheetCase {
    const char* name;
    std::string bytes;
    // In these cases the first member is left empty ({}), true or false (whether to leave the
    // first row out), and the second is empty or a pair of 1-based column numbers, left then
    // right.
    SheetOptions options;
    std::vector<DraftRow> rows;
    std::vector<int> lines;               // the rows' origins
    std::optional<SheetHeading> heading;  // line, cells, certain, left out
    std::string problem;                  // its one problem, described; empty: none
};

// Three columns split by ";", with a first row that is only a possible heading, so the
// three-column cases must choose both their columns and their heading.
const std::string kCountries =
    "Държава;Столица;Континент\nБългария;София;Европа\nЯпония;Токио;Азия\n"
    "Перу;Лима;Южна Америка\n";

const SheetCase kSheets[] = {
    {"ColumnNamesLeftOut",
     "Дума;Превод\nкотка;cat\nкуче;dog\n",
     {},
     {row("котка", "cat"), row("куче", "dog")},
     {2, 3},
     SheetHeading{1, {"Дума", "Превод"}, true, true},
     {}},
    {"CapitalsLeftOutAfterEmptyLines",
     "\n;\nДЪРЖАВА:;СТОЛИЦА\nБългария;София\nГърция;Атина\n",
     {},
     {row("България", "София"), row("Гърция", "Атина")},
     {4, 5},
     SheetHeading{3, {"ДЪРЖАВА:", "СТОЛИЦА"}, true, true},
     {}},
    {"PossibleHeadingKeptAsAPair",
     "Държава;Столица\nБългария;София\n",
     {},
     {row("Държава", "Столица"), row("България", "София")},
     {1, 2},
     SheetHeading{1, {"Държава", "Столица"}, false, false},
     {}},
    {"PossibleHeadingLeftOutWhenChosen",
     "Държава;Столица\nБългария;София\n",
     {true, {}},
     {row("България", "София")},
     {2},
     SheetHeading{1, {"Държава", "Столица"}, false, true},
     {}},
    {"CertainHeadingKeptWhenChosen",
     "Дума;Превод\nкотка;cat\n",
     {false, {}},
     {row("Дума", "Превод"), row("котка", "cat")},
     {1, 2},
     SheetHeading{1, {"Дума", "Превод"}, true, false},
     {}},
    // A vocabulary of the very words headings use: its first pair is a pair.
    {"ColumnNamesBelowTooKeepTheFirstPair",
     "въпрос;question\nотговор;answer\n",
     {},
     {row("въпрос", "question"), row("отговор", "answer")},
     {1, 2},
     SheetHeading{1, {"въпрос", "question"}, false, false},
     {}},
    {"AbbreviationsInCapitalsBelowTooKeepTheFirstPair",
     "ООН;ONU\nНАТО;OTAN\n",
     {},
     {row("ООН", "ONU"), row("НАТО", "OTAN")},
     {1, 2},
     SheetHeading{1, {"ООН", "ONU"}, false, false},
     {}},
    // Digits, a sentence, a text repeated below, one cell: no heading is guessed.
    {"DigitsAreNoHeading",
     "H2O;вода\nNaCl;сол\n",
     {},
     {row("H2O", "вода"), row("NaCl", "сол")},
     {1, 2},
     {},
     {}},
    {"SentenceIsNoHeading",
     "Кой е авторът?;Вазов\nКой е героят?;Бойчо\n",
     {},
     {row("Кой е авторът?", "Вазов"), row("Кой е героят?", "Бойчо")},
     {1, 2},
     {},
     {}},
    {"RepeatedBelowIsNoHeading",
     "Европа;София\nЕвропа;Атина\n",
     {},
     {row("Европа", "София"), row("Европа", "Атина")},
     {1, 2},
     {},
     {}},
    {"ChosenHeadingOfAnyRow",
     "1;2\nедно;две\n",
     {true, {}},
     {row("едно", "две")},
     {2},
     SheetHeading{1, {"1", "2"}, false, true},
     {}},
    {"ThirdColumnChosen",
     kCountries,
     {true, {{1, 3}}},
     {row("България", "Европа"), row("Япония", "Азия"), row("Перу", "Южна Америка")},
     {2, 3, 4},
     SheetHeading{1, {"Държава", "Столица", "Континент"}, false, true},
     {}},
    {"ColumnsSwappedByChoice",
     kCountries,
     {true, {{2, 1}}},
     {row("София", "България"), row("Токио", "Япония"), row("Лима", "Перу")},
     {2, 3, 4},
     SheetHeading{1, {"Държава", "Столица", "Континент"}, false, true},
     {}},
    // A column empty in the chosen pair leaves an expression without a partner.
    {"OneCellOfTheChosenTwo",
     "a;b;c\nd;;f\n;g;\n",
     {{}, {{1, 3}}},
     {row("a", "c"), row("d", "f")},
     {1, 2},
     SheetHeading{1, {"a", "b", "c"}, false, false},
     {}},
    {"ThreeColumnsUnchosen",
     kCountries,
     {true, {}},
     {},
     {},
     SheetHeading{1, {"Държава", "Столица", "Континент"}, false, true},
     "ред 2: Таблицата има 3 колони: 1 (A) „Държава“, 2 (B) „Столица“, 3 (C) „Континент“. "
     "Изберете двете, които са двойката."},
    {"ChosenColumnOutOfRange",
     kCountries,
     {{}, {{1, 4}}},
     {},
     {},
     SheetHeading{1, {"Държава", "Столица", "Континент"}, false, false},
     "Във файла няма колона 4 (D); колоните му са 3: 1 (A) „Държава“, 2 (B) „Столица“, 3 (C) "
     "„Континент“."},
    {"ColumnsChosenOfASheetWithoutText",
     " ; \n;\n",
     {{}, {{1, 3}}},
     {},
     {},
     {},
     "Във файла няма нито един попълнен ред."},
    // Blanks a sheet leaves between a closing quote and the separator.
    {"BlanksAfterAClosingQuote",
     "\"2 + 2\" ;4\n\"3 + 3\"  ;\"6\" \n",
     {},
     {row("2 + 2", "4"), row("3 + 3", "6")},
     {1, 2},
     {},
     {}},
    // As many records of two cells split at commas as at tabs: the tab is the separator.
    {"TabsAndCommasTie",
     "Гърция, Елада\tАтина, Пирея\nБългария\tСофия, Пловдив\n",
     {},
     {row("Гърция, Елада", "Атина, Пирея"), row("България", "София, Пловдив")},
     {1, 2},
     SheetHeading{1, {"Гърция, Елада", "Атина, Пирея"}, false, false},
     {}},
    // Spreadsheets leave empty columns; a heading left out does not widen the sheet.
    {"EmptyColumnsAndAHeadingWiderThanTheSheet",
     "Дума;Превод;Бележка;\nкотка;cat;;\nкуче;dog\n",
     {},
     {row("котка", "cat"), row("куче", "dog")},
     {2, 3},
     SheetHeading{1, {"Дума", "Превод", "Бележка"}, true, true},
     {}},
};

TEST(Importers, SheetHeadingsAndColumns) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(c.name);
        // The options go to importSheet unchanged; the default {} is the unasked case.
        const ImportResult result = importSheet(c.bytes, c.options);
        // Compares all problems as one text, so an unexpected second problem fails too.
        EXPECT_EQ(problemsOf(result), c.problem.empty() ? "" : c.problem + "\n");
        EXPECT_EQ(result.draft.rows, c.rows);
        std::vector<int> lines;
        for (const RowOrigin& o : result.origins)
            lines.push_back(o.line);
        EXPECT_EQ(lines, c.lines);
        // ASSERT, because the members below are read through the optional. A mismatch here ends
        // the test for every later case as well.
        ASSERT_EQ(result.heading.has_value(), c.heading.has_value());
        if (!c.heading) continue;
        EXPECT_EQ(result.heading->line, c.heading->line);
        EXPECT_EQ(result.heading->cells, c.heading->cells);
        EXPECT_EQ(result.heading->certain, c.heading->certain);
        EXPECT_EQ(result.heading->leftOut, c.heading->leftOut);
    }
}

TEST(Importers, HeadingIsNamedInItsNote) {
    // The members, in order: line, cells, certain, leftOut.
    SheetHeading heading{1, {"Държава", "Столица"}, false, true};
    // The note reads leftOut only: left out, it says the row was taken as a heading; kept, that it
    // may be one and was imported as a pair.
    EXPECT_EQ(describe(heading),
              "Първият ред „Държава; Столица“ е взет за заглавие и не е двойка.");
    heading.leftOut = false;
    EXPECT_EQ(describe(heading),
              "Първият ред „Държава; Столица“ може да е заглавие, но е внесен като двойка.");
}

// What the editor offers before the import: the columns below a heading as it is decided.
TEST(Importers, SheetShapeNamesTheColumnsToChooseFrom) {
    // Decides the heading as importSheet would, without importing. Columns are labelled by number,
    // letter and the heading's text.
    const SheetShape countries = sheetShape(kCountries);
    ASSERT_TRUE(countries.heading);
    EXPECT_FALSE(countries.heading->certain);
    EXPECT_EQ(countries.columns, (std::vector<std::string>{"1 (A) „Държава“", "2 (B) „Столица“",
                                                           "3 (C) „Континент“"}));
    // A third column named only by a heading is there unless the heading is left out.
    const std::string notes = "Дума;Превод;Бележка\nкотка;cat\n";
    // "Дума;Превод" is a certain heading and is left out by default, so only the two columns with
    // data remain. Keeping it (false) adds the third, named only by the heading.
    EXPECT_EQ(sheetShape(notes).columns.size(), 2u);
    EXPECT_EQ(sheetShape(notes, false).columns.size(), 3u);
    // An empty cell is labelled as having no text, and long text is cut with an ellipsis.
    EXPECT_EQ(sheetShape("a;;Много дълъг текст, който не се побира в списъка\n").columns,
              (std::vector<std::string>{"1 (A) „a“", "2 (B) без текст",
                                        "3 (C) „Много дълъг текст, който не…“"}));
    // A sheet of one column has no pair of columns to offer.
    EXPECT_TRUE(sheetShape("a\nb\n").columns.empty());
    // Letters count from A = 1 with no zero digit: 27 = 1·26 + 1 is "AA", 52 = 1·26 + 26 is "AZ",
    // and 703 = 1·676 + 1·26 + 1 is "AAA".
    for (const auto& [number, letters] : std::vector<std::pair<int, std::string>>{
             {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {703, "AAA"}})
        EXPECT_EQ(columnLetters(number), letters) << number;
}

// A flash-card export has no heading row and keeps fields beyond the pair out of it.
TEST(Importers, FlashCardsKeepTheirFirstRowAndExtraFields) {
    const ImportResult result =
        importFlashCards("#separator:tab\nДума\tПревод\tПример\nкотка\tcat\tThe cat sat.\n");
    ASSERT_TRUE(result.ok()) << problemsOf(result);
    EXPECT_FALSE(result.heading);
    EXPECT_EQ(result.draft.rows,
              (std::vector<DraftRow>{row("Дума", "Превод"), row("котка", "cat")}));
}

struct BadCase {
    const char* name;
    std::string bytes;
    ImportFormat format;
    ImportProblem expected;  // the first problem
};

// Entity a0 is "ha" and each later entity holds ten references to the one before, so &a9; would
// expand to 10⁹ copies, 2·10⁹ bytes. The import must refuse it at the declarations, within the
// one-second limit below.
std::string bomb() {
    std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ENTITY a0 \"ha\">\n";
    for (int i = 1; i < 10; ++i) {
        dtd += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            dtd += "&a" + std::to_string(i - 1) + ";";
        dtd += "\">\n";
    }
    return dtd +
           "]>\n<quiz><question type=\"matching\"><name><text>&a9;</text></name>"
           "</question></quiz>\n";
}

const BadCase kBad[] = {
    {"QuoteNeverClosed",
     "a,b\n\"c,d\ne,f\n",
     ImportFormat::Sheet,
     {2, {}, "Кавичката, която отваря клетка на този ред, не е затворена до края на файла."}},
    {"TextAfterAClosingQuote",
     "a\tb\n\"c\" d\te\n",
     ImportFormat::Sheet,
     {2,
      {},
      "След затварящата кавичка на клетка следва текст; кавичка в клетка се пише двойна (\"\")."}},
    {"MixedSeparators",
     "a;b\nc;d\ne,f\n",
     ImportFormat::Sheet,
     {3,
      {},
      "Само една клетка с „,“ в нея, а клетките на файла се делят с „;“: смесени разделители?"}},
    {"ThreeFilledCells",
     "a\tb\nc\td\te\n",
     ImportFormat::Sheet,
     {2,
      {},
      "Таблицата има 3 колони: 1 (A) „a“, 2 (B) „b“, 3 (C) „e“. Изберете двете, които са "
      "двойката."}},
    {"OneColumn",
     "a\nb\n",
     ImportFormat::Sheet,
     {0,
      {},
      "Нито един ред няма две клетки, разделени с табулация, „;“ или „,“: двойката е в първите две "
      "колони."}},
    {"BrokenUtf8",
     "България,София\nc\xC3,d\n",
     ImportFormat::Sheet,
     {2,
      {},
      "Файлът не е в UTF-8, UTF-16 с BOM или Windows-1251: запишете го отново като текст в "
      "UTF-8."}},
    {"UnknownFlashCardSeparator",
     "#separator:Hash\na#b\n",
     ImportFormat::FlashCards,
     {1, {}, "Непознат разделител „hash“."}},
    {"GiftBraceNeverClosed",
     "// бележка\n::Т::Свържете {\n=a -> b\n",
     ImportFormat::Gift,
     {2, {}, "Отговорите след „{“ не завършват с „}“."}},
    {"GiftWithoutMatching",
     "Въпрос {T}\n",
     ImportFormat::Gift,
     {0, {}, "Във файла няма въпрос за свързване ({ =… -> … })."}},
    {"TruncatedXml",
     sample("moodle.xml").substr(0, 400),
     ImportFormat::MoodleXml,
     {9, {}, "Файлът XML е непълен или повреден (Start-end tags mismatch)."}},
    {"EntityBomb",
     bomb(),
     ImportFormat::MoodleXml,
     {0, "<!DOCTYPE>",
      "Файлът определя свои знакови единици (<!ENTITY>); такъв файл не се внася."}},
    {"NotMoodle",
     "<?xml version=\"1.0\"?><html/>",
     ImportFormat::MoodleXml,
     {0, "<quiz>", "Файлът не е Moodle XML: липсва <quiz>."}},
    {"SubquestionWithoutAnswer",
     "<quiz><question type=\"matching\"><subquestion><text>a</text></subquestion>"
     "</question></quiz>",
     ImportFormat::MoodleXml,
     {0, "<question> 1, <subquestion> 1", "Подвъпросът няма отговор (<answer><text>)."}},
    {"KvtmlVersion1",
     "<?xml version=\"1.0\"?><kvtml version=\"1.0\"/>",
     ImportFormat::Kvtml,
     {0, "<kvtml>", "Файлът не е речник kvtml 2.0."}},
};

TEST(Importers, DamagedFilesGiveAProblemWithItsLineOrElement) {
    for (const BadCase& c : kBad) {
        SCOPED_TRACE(c.name);
        // Each damaged file must be judged in under a second, so a parse that expands or loops as
        // it reads fails here.
        const auto start = std::chrono::steady_clock::now();
        const ImportResult result = importFile(c.format, c.bytes);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // Only the first problem is compared; later ones may follow it.
        ASSERT_FALSE(result.problems.empty());
        EXPECT_EQ(result.problems[0].line, c.expected.line);
        EXPECT_EQ(result.problems[0].element, c.expected.element);
        EXPECT_EQ(result.problems[0].message, c.expected.message);
    }
}

TEST(Importers, RefuseFilesLargerThan16MiBBeforeReadingThem) {
    // 100 MiB of two-cell lines: a comma at 1, 21, 41…, a newline at 11, 31…. Every format gets
    // the same bytes, and each must give exactly the one size problem.
    std::string big(100u << 20, 'a');
    for (std::size_t i = 1; i < big.size(); i += 10)
        big[i] = i % 20 == 1 ? ',' : '\n';
    for (const ImportFormat format :
         {ImportFormat::Sheet, ImportFormat::FlashCards, ImportFormat::Gift,
          ImportFormat::MoodleXml, ImportFormat::Kvtml}) {
        const ImportResult result = importFile(format, big);
        ASSERT_EQ(result.problems.size(), 1u);
        EXPECT_EQ(result.problems[0].message, "Файлът е по-голям от 16 MiB.");
    }
}

// A GIFT question's format marker is its answers' too: with `[html]` (and `[moodle]`, which
// allows HTML) their HTML is made text as the question's is; `[plain]`, `[markdown]` and no
// marker keep the text as it is. An answer's own marker comes first.
TEST(Importers, GiftAnswersFollowTheirQuestionsFormat) {
    // Case one traced: HTML tags are removed, "&amp;" becomes "&", "<br>" becomes a space and the
    // escaped "\<b\>" stays literal. In the last case the left answer's own [plain] wins, while
    // the right one follows [html].
    const struct {
        const char* gift;
        std::vector<DraftRow> rows;
    } cases[] = {
        {"[html]<p>Свържете</p> {\n=<b>едно</b> -> <i>one</i>\n=две&amp;три -> a<br>b\n"
         "=\\<b\\> -> x\n}",
         {row("едно", "one"), row("две&три", "a b"), row("<b>", "x")}},
        {"[moodle]Свържете {=<b>едно</b> -> one}", {row("едно", "one")}},
        {"[plain]Свържете {=<b>едно</b> -> one &amp; two}", {row("<b>едно</b>", "one &amp; two")}},
        {"[markdown]Свържете {=*едно* -> <i>one</i>}", {row("*едно*", "<i>one</i>")}},
        {"Свържете {=<b>едно</b> -> one}", {row("<b>едно</b>", "one")}},
        {"[html]Свържете {=[plain]<b>едно</b> -> <b>one</b>}", {row("<b>едно</b>", "one")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gift);
        const ImportResult result = importGift(c.gift);
        EXPECT_TRUE(result.ok()) << problemsOf(result);
        EXPECT_EQ(result.draft.rows, c.rows);
        // The question text becomes the single instruction, with "<p>" removed in the first case.
        EXPECT_EQ(result.draft.instructions, std::vector<std::string>{"Свържете"});
    }
}

// A spreadsheet program's own file is told by its zip signature and what the archive holds,
// whatever its name, and by its name only for an archive that tells nothing.
TEST(Importers, ASheetInItsProgramsOwnFormatSaysHowToSaveIt) {
    const std::string ods = sample("tablica.ods");
    const std::string xlsx = sample("tablica.xlsx");
    // The count constructors are needed because a char* literal stops at its first zero byte. The
    // archive starts with the zip signature but holds only "data.bin", so its name alone decides.
    const std::string zip = std::string("PK\x03\x04", 4) + std::string(60, '\0') + "data.bin";
    const std::string kOds = ".ods (OpenDocument)";
    const std::string kXlsx = ".xlsx (Office Open XML)";
    const struct {
        const char* name;
        // References to the test's local strings; the table lives no longer than they do.
        const std::string& bytes;
        std::optional<std::string> kind;
    } cases[] = {
        {"tablica.ods", ods, kOds},       {"tablica.xlsx", xlsx, kXlsx},
        {"dvoyki.csv", ods, kOds},        {"dvoyki", xlsx, kXlsx},
        {"tablica.XLSX", zip, kXlsx},     {"tablica.ods", zip, kOds},
        {"arhiv.zip", zip, std::nullopt}, {"dvoyki.csv", sample("sheet-comma.csv"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> problem = sheetArchiveProblem(c.name, c.bytes);
        if (!c.kind) {
            // gtest evaluates the streamed message only when the expectation fails, that is, when
            // a problem exists to print.
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        // The problem names the detected kind inside one fixed sentence, so both cases of each
        // kind share one expected text.
        EXPECT_EQ(problem, "Файлът е таблица във формат " + *c.kind +
                               ", а не текст. В програмата за таблици изберете „Запиши като“ и "
                               "запишете таблицата като „Текст CSV“ (.csv) в UTF-8; после "
                               "внесете CSV файла.");
    }
}

// A note that many entries share is one line with their count, naming the first few.
TEST(Importers, ANoteForManyEntriesIsSaidOnce) {
    // One entry in both languages, then oneSided entries with only language 0, with or without an
    // id attribute.
    const auto vocabulary = [](int oneSided, bool ids = false) {
        std::string kvtml =
            "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers><identifier id=\"0\"/>"
            "<identifier id=\"1\"/></identifiers><entries>"
            "<entry><translation id=\"0\"><text>Hund</text></translation>"
            "<translation id=\"1\"><text>куче</text></translation></entry>";
        for (int i = 0; i < oneSided; ++i) {
            const std::string id = ids ? " id=\"w" + std::to_string(i) + "\"" : "";
            kvtml += "<entry" + id + "><translation id=\"0\"><text>w" + std::to_string(i) +
                     "</text></translation></entry>";
        }
        return kvtml + "</entries></kvtml>";
    };
    // Entries without an id are named by position, so the first one-sided entry is "<entry> 2".
    // Seven one-sided entries name the first five and count the other 2; three with ids are all
    // named, with no remainder.
    const struct {
        int oneSided;
        bool ids;
        std::vector<std::string> notes;
    } cases[] = {
        {0, false, {}},
        {1, false, {"<entry> 2: думата е само на единия език."}},
        {1, true, {"<entry id=\"w0\">: думата е само на единия език."}},
        {7,
         false,
         {"Думата е само на единия език (7 пъти): <entry> 2, <entry> 3, <entry> 4, <entry> 5, "
          "<entry> 6 и още 2."}},
        {3,
         true,
         {"Думата е само на единия език (3 пъти): <entry id=\"w0\">, <entry id=\"w1\">, "
          "<entry id=\"w2\">."}},
    };
    for (const auto& c : cases) {
        const ImportResult result = importKvtml(vocabulary(c.oneSided, c.ids));
        EXPECT_TRUE(result.ok()) << problemsOf(result);
        // One-sided words still become rows: one per entry, plus the entry in both languages.
        EXPECT_EQ(result.draft.rows.size(), static_cast<std::size_t>(c.oneSided + 1));
        EXPECT_EQ(result.notes, c.notes);
    }
}

// Every format stops at the first row past the test's limit of expressions on a side, with
// the reader's limit in its message, keeping no more rows than a test can have.
TEST(Importers, StopAtTheFirstRowPastTheExpressionLimit) {
    // Every format gets ten rows past the limit, so the test checks that the import stops rather
    // than that the input merely ends.
    const int over = kMaxExpressionsPerSide + 1;
    std::string sheet, cards = "#separator:tab\n", gift = "Свържете {\n", moodle, kvtml;
    moodle = "<?xml version=\"1.0\"?><quiz><question type=\"matching\">";
    kvtml =
        "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers><identifier id=\"0\"/>"
        "<identifier id=\"1\"/></identifiers><entries>";
    for (int i = 1; i <= over + 10; ++i) {
        const std::string n = std::to_string(i);
        sheet += "л" + n + ";д" + n + "\n";
        cards += "л" + n + "\tд" + n + "\n";
        gift += "=л" + n + " -> д" + n + "\n";
        moodle += "<subquestion><text>л" + n + "</text><answer><text>д" + n +
                  "</text></answer></subquestion>\n";
        kvtml += "<entry id=\"" + n + "\"><translation id=\"0\"><text>л" + n +
                 "</text></translation><translation id=\"1\"><text>д" + n +
                 "</text></translation></entry>\n";
    }
    gift += "}\n";
    moodle += "</question></quiz>";
    kvtml += "</entries></kvtml>";
    const std::string message = "Повече от 16383 израза в левия списък; внасянето спира тук.";
    const struct {
        ImportFormat format;
        const std::string& bytes;
        int line;  // of the row past the limit
    } cases[] = {
        {ImportFormat::Sheet, sheet, over},   {ImportFormat::FlashCards, cards, over + 1},
        {ImportFormat::Gift, gift, over + 1}, {ImportFormat::MoodleXml, moodle, 0},
        {ImportFormat::Kvtml, kvtml, 0},
    };
    for (const auto& c : cases) {
        // The format's number names the case in a failure.
        SCOPED_TRACE(static_cast<int>(c.format));
        const ImportResult result = importFile(c.format, c.bytes);
        ASSERT_EQ(result.problems.size(), 1u) << problemsOf(result);
        EXPECT_EQ(result.problems[0].message, message);
        EXPECT_EQ(result.problems[0].line, c.line);
        // The rows before the limit are kept, exactly as many as a side may hold.
        EXPECT_EQ(result.draft.rows.size(), static_cast<std::size_t>(kMaxExpressionsPerSide));
    }
}

// What a file of 16 MiB could otherwise make huge in memory is refused as soon as it passes
// its limit: a sheet's filled rows and cells, XML's elements, the list of problems, an
// expression of thousands of characters.
TEST(Importers, RefuseWhatCouldNotBeATestBeforeHoldingItAll) {
    std::string rows;
    // One more one-cell row than kMaxFilledRecords.
    for (std::size_t i = 0; i <= kMaxFilledRecords; ++i)
        rows += "x\n";
    std::string cells = "a;b\n";
    // A single line with kMaxCells + 1 further cells after its first record.
    for (std::size_t i = 0; i <= kMaxCells; ++i)
        cells += "x;";
    std::string nested = "<?xml version=\"1.0\"?><quiz>";
    // 750,000 opened and never closed elements, so the file passes the XML limit while still being
    // read.
    for (int i = 0; i < 750'000; ++i)
        nested += "<a>";
    std::string mixed;  // cells parted by `;`, and a problem on every other row
    // Every second line splits at a comma where the others split at ";", giving 1000 problems,
    // more than the list keeps.
    for (int i = 0; i < 1000; ++i)
        mixed += "a" + std::to_string(i) + ";b\nc" + std::to_string(i) + ",d\n";
    std::string answers = "Q {\n=a -> b\n";
    // Each answer line lacks an arrow, so each adds a problem.
    for (int i = 0; i < 1000; ++i)
        answers += "=без стрелка\n";
    answers += "}\n";
    // One more character than kMaxImportedTextLength in the right cell.
    const std::string longText = "a;" + std::string(kMaxImportedTextLength + 1, 'x') + "\n";
    const struct {
        const char* name;
        ImportFormat format;
        const std::string& bytes;
        std::string message;  // of the last problem
    } cases[] = {
        {"rows", ImportFormat::Sheet, rows,
         "Файлът има повече от 32766 попълнени реда, а тестът побира най-много 16383 израза "
         "във всеки списък."},
        {"cells", ImportFormat::Sheet, cells,
         "Таблицата има повече от 1048576 клетки; запишете от нея само колоните на двойките."},
        {"nested XML", ImportFormat::MoodleXml, nested,
         "Файлът XML има повече от 750000 елемента, текста и атрибута, много повече от тест с "
         "16383 двойки; такъв файл не се внася."},
        {"mixed separators", ImportFormat::Sheet, mixed, kTooManyProblems},
        {"answers without arrows", ImportFormat::Gift, answers, kTooManyProblems},
        {"a long expression", ImportFormat::Sheet, longText,
         "Изразът е дълъг 1001 знака; най-много 200."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result = importFile(c.format, c.bytes);
        ASSERT_FALSE(result.problems.empty());
        // The problem list never grows past kMaxProblems.
        EXPECT_LE(result.problems.size(), static_cast<std::size_t>(kMaxProblems));
        // The last problem is checked because a limit's problem ends the list.
        EXPECT_EQ(result.problems.back().message, c.message);
    }
}

}  // namespace
}  // namespace importing
}  // namespace zor
