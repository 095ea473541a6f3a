#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "content/text.h"

#include "editing/draft_check.h"
#include "editing/draft_document.h"
#include "editing/file_draft.h"
#include "editing/write_back.h"

namespace zor {

void PrintTo(const TestDraft& draft, std::ostream* out) {
    *out << "\n" << writeZorFile(draft).text;
}

namespace editing {
namespace {

TestDraft threePairs() {
    TestDraft d;
    d.title = "Столици";
    d.instructions = {"Свържете."};
    d.rows = {{"България", "София", "p/s.png", "Катедрала", {"Ред"}},
              {"Гърция", "Атина", {}, {}, {}},
              {"Сърбия", "Белград", {}, {}, {}}};
    return d;
}

struct Operation {
    const char* name;
    std::function<void(DraftDocument&)> apply;
    std::function<void(TestDraft&)> expected;  // the same change made by hand
};

const Operation kOperations[] = {
    {"Title", [](DraftDocument& d) { d.setTitle("Нови"); }, [](TestDraft& d) { d.title = "Нови"; }},
    {"Instructions",
     [](DraftDocument& d) {
         d.setInstructions({"а", "", "б"});
     },
     [](TestDraft& d) {
         d.instructions = {"а", "", "б"};
     }},
    {"Layout", [](DraftDocument& d) { d.setLayout(2, 2400); },
     [](TestDraft& d) { d.layout[2] = 2400; }},
    {"Results",
     [](DraftDocument& d) {
         d.setResults(DraftResults{"rezultati", 8});
     },
     [](TestDraft& d) {
         d.results = DraftResults{"rezultati", 8};
     }},
    {"Left", [](DraftDocument& d) { d.setRowText(1, RowText::Left, "Гърция!"); },
     [](TestDraft& d) { d.rows[1].left = "Гърция!"; }},
    {"Right", [](DraftDocument& d) { d.setRowText(2, RowText::Right, ""); },
     [](TestDraft& d) { d.rows[2].right = ""; }},
    {"Picture", [](DraftDocument& d) { d.setRowText(0, RowText::Picture, "p/x.jpg"); },
     [](TestDraft& d) { d.rows[0].picture = "p/x.jpg"; }},
    {"Description", [](DraftDocument& d) { d.setRowText(0, RowText::PictureDescription, "Храм"); },
     [](TestDraft& d) { d.rows[0].pictureDescription = "Храм"; }},
    {"Explanation",
     [](DraftDocument& d) {
         d.setExplanation(1, {"едно", "две"});
     },
     [](TestDraft& d) {
         d.rows[1].explanation = {"едно", "две"};
     }},
    {"Picture and description", [](DraftDocument& d) { d.setPicture(0, {}, {}); },
     [](TestDraft& d) {
         d.rows[0].picture.clear();
         d.rows[0].pictureDescription.clear();
     }},
    {"Insert",
     [](DraftDocument& d) {
         d.insertRows(1, {{"Румъния", "Букурещ", {}, {}, {}}});
     },
     [](TestDraft& d) {
         d.rows.insert(d.rows.begin() + 1, {"Румъния", "Букурещ", {}, {}, {}});
     }},
    {"InsertAtEnd",
     [](DraftDocument& d) {
         d.insertRows(3, {{}, {}});
     },
     [](TestDraft& d) { d.rows.resize(5); }},
    {"Remove", [](DraftDocument& d) { d.removeRows(0, 2); },
     [](TestDraft& d) { d.rows.erase(d.rows.begin(), d.rows.begin() + 2); }},
    {"MoveDown", [](DraftDocument& d) { d.moveRow(0, 2); },
     [](TestDraft& d) { std::rotate(d.rows.begin(), d.rows.begin() + 1, d.rows.end()); }},
    {"MoveUp", [](DraftDocument& d) { d.moveRow(2, 0); },
     [](TestDraft& d) { std::rotate(d.rows.begin(), d.rows.begin() + 2, d.rows.end()); }},
    {"Paste",
     [](DraftDocument& d) {
         EXPECT_EQ(d.pasteRows(1, "a\tb\r\n\t\n\"c\td\"\t\"e \"\"f\"\"\"\n= g\n"), 3);
     },
     [](TestDraft& d) {
         d.rows.insert(
             d.rows.begin() + 1,
             {{"a", "b", {}, {}, {}}, {"c\td", "e \"f\"", {}, {}, {}}, {"= g", "", {}, {}, {}}});
     }},
};

TEST(DraftDocument, EveryOperationIsOneStepUndoneAndRedone) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        const TestDraft before = threePairs();
        TestDraft after = before;
        op.expected(after);
        ASSERT_NE(after, before);

        DraftDocument doc(before);
        op.apply(doc);
        EXPECT_EQ(doc.draft(), after);
        EXPECT_FALSE(doc.history().isClean());
        EXPECT_FALSE(doc.history().undoText().empty());
        doc.undo();
        EXPECT_EQ(doc.draft(), before);
        EXPECT_TRUE(doc.history().isClean());
        EXPECT_FALSE(doc.history().canUndo());
        doc.redo();
        EXPECT_EQ(doc.draft(), after);
        EXPECT_FALSE(doc.history().canRedo());
    }
}

TEST(DraftDocument, AChangeAfterUndoDropsWhatWasUndone) {
    DraftDocument doc(threePairs());
    doc.setTitle("А");
    doc.setTitle("Б");
    doc.history().setClean();
    doc.undo();
    EXPECT_EQ(doc.history().redoText(), "промяна на заглавието");
    doc.setRowText(0, RowText::Left, "Х");
    EXPECT_FALSE(doc.history().canRedo());
    doc.undo();
    EXPECT_EQ(doc.draft().title, "А");
    // The saved state ("Б") cannot be reached again.
    EXPECT_FALSE(doc.history().isClean());
    doc.undo();
    EXPECT_EQ(doc.draft(), threePairs());
}

TEST(DraftDocument, TheResultsRequestIsChangedAndClearedStepByStep) {
    DraftDocument doc(threePairs());
    doc.setResults(DraftResults{"rezultati", 0});
    doc.setResults(DraftResults{"rezultati", 8});
    doc.setResults(std::nullopt);
    EXPECT_EQ(doc.draft().results, std::nullopt);
    EXPECT_EQ(doc.history().undoText(), "промяна на резултатите от класа");
    doc.undo();
    EXPECT_EQ(doc.draft().results, (DraftResults{"rezultati", 8}));
    doc.undo();
    EXPECT_EQ(doc.draft().results, (DraftResults{"rezultati", 0}));
    // The title's steps leave the request as it is.
    doc.setTitle("Нови");
    doc.undo();
    EXPECT_EQ(doc.draft().results, (DraftResults{"rezultati", 0}));
}

TEST(DraftDocument, ChangesThatChangeNothingAddNoStep) {
    DraftDocument doc(threePairs());
    doc.setTitle("Столици");
    doc.setRowText(1, RowText::Right, "Атина");
    doc.moveRow(1, 1);
    doc.removeRows(0, 0);
    doc.setResults(std::nullopt);
    EXPECT_EQ(doc.pasteRows(0, "\t\n\n"), 0);
    EXPECT_FALSE(doc.history().canUndo());
    EXPECT_THROW(doc.setRowText(3, RowText::Left, "x"), std::out_of_range);
    EXPECT_THROW(doc.moveRow(0, 3), std::out_of_range);
}

// A place given by the check: field, row, index.
struct Expected {
    std::optional<DraftPlace> place;
    const char* messageStart;
};

TEST(DraftCheck, LeadsEveryProblemToItsField) {
    TestDraft d = threePairs();
    d.instructions.push_back(std::string(501, 'x'));        // instruction 1
    d.layout[0] = 100;                                      // layout 0
    d.rows[1].pictureDescription = "без картина";           // row 1
    d.rows[2].left = "България";                            // row 2, repeated
    d.rows.push_back({"Ляво", {}, {}, {}, {"обяснение"}});  // row 3 and its line
    d.rows.push_back({"a\tb", "c", {}, {}, {}});            // row 4, cannot be written
    d.rows.push_back({"/abs", "d", "/abs.png", {}, {}});    // row 5, absolute path
    d.results = DraftResults{"", -3};                       // no folder, a wrong number
    const std::vector<DraftProblem> problems = checkDraft(d, "файл");
    const Expected expected[] = {
        {DraftPlace{DraftField::Pair, 4}, "Табулация или нов ред"},
        {DraftPlace{DraftField::Instruction, -1, 1}, "Редът на указанието е дълъг 501"},
        {DraftPlace{DraftField::Results, -1, kResultsFolderIndex}, "След „Резултати:“ липсва"},
        {DraftPlace{DraftField::Results, -1, kPairsPerAttemptIndex}, "„Двойки за опит:“ трябва"},
        {DraftPlace{DraftField::Layout, -1, 0}, "„Ширина на прозореца“ трябва"},
        {DraftPlace{DraftField::PictureDescription, 1}, "„Описание на картината:“ трябва"},
        {DraftPlace{DraftField::Pair, 2}, "Изразът „България“ вече е в левия"},
        {DraftPlace{DraftField::Explanation, 3, 0}, "„Обяснение:“ се отнася"},
        {DraftPlace{DraftField::Picture, 5}, "Пътят до картината"},
    };
    ASSERT_EQ(problems.size(), std::size(expected));
    for (std::size_t i = 0; i < problems.size(); ++i) {
        SCOPED_TRACE(problems[i].message);
        EXPECT_EQ(problems[i].place, expected[i].place);
        EXPECT_TRUE(problems[i].message.starts_with(expected[i].messageStart));
    }
    // "(ред N)" in the repeated expression's message: the line of row 0, where it came first.
    const DraftProblem& repeated = problems[6];
    ASSERT_TRUE(repeated.cited);
    EXPECT_EQ(repeated.cited->place, (DraftPlace{DraftField::Pair, 0}));
    const std::vector<std::optional<DraftPlace>> sources = writeZorFile(d).sources;
    const auto line = std::find(sources.begin(), sources.end(), DraftPlace{DraftField::Pair, 0}) -
                      sources.begin() + 1;
    EXPECT_EQ(repeated.message.substr(repeated.cited->at, repeated.cited->length),
              "ред " + std::to_string(line));
    EXPECT_FALSE(problems[1].cited);
}

// Whether the pairs per attempt suit the pairs is the results' rule, given to the check: it
// is asked only of a sound draft that asks for pairs per attempt, and its message stands at
// that field.
TEST(DraftCheck, AsksTheRulesOfTheResultsAboutThePairsPerAttempt) {
    std::vector<std::pair<int, int>> asked;  // pairs per attempt, right expressions read
    const PairsPerAttemptRule rule = [&](const ZorFileReading& reading, int perAttempt) {
        asked.emplace_back(perAttempt, reading.content.Danni[1].count());
        return perAttempt < 3 ? std::optional<std::string>("твърде малко") : std::nullopt;
    };
    TestDraft d = threePairs();
    d.rows.push_back({{}, "Виена", {}, {}, {}});
    d.results = DraftResults{"rezultati", 2};
    std::vector<DraftProblem> problems = checkDraft(d, "файл", rule);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].place, (DraftPlace{DraftField::Results, -1, kPairsPerAttemptIndex}));
    EXPECT_EQ(problems[0].message, "твърде малко");
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 4}}));
    d.results->pairsPerAttempt = 3;
    EXPECT_TRUE(checkDraft(d, "файл", rule).empty());
    EXPECT_TRUE(checkDraft(d, "файл").empty());
    // Not asked: every pair in every attempt, or a draft the reader finds problems in.
    d.results->pairsPerAttempt = 0;
    EXPECT_TRUE(checkDraft(d, "файл", rule).empty());
    d.results->pairsPerAttempt = 2;
    d.rows[1].left = "България";
    problems = checkDraft(d, "файл", rule);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].place, (DraftPlace{DraftField::Pair, 1}));
    EXPECT_EQ(asked.size(), 2u);
}

TEST(DraftCheck, ProblemsOfTheWholeTestHaveNoField) {
    TestDraft d;
    d.title = "Заглавие";
    std::vector<DraftProblem> problems = checkDraft(d, "файл");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_FALSE(problems[0].place);
    EXPECT_TRUE(problems[0].message.starts_with("Във файла няма нито една двойка"));
    EXPECT_TRUE(checkDraft(threePairs(), "файл").empty());
}

// A sound file opens as the reader reads it; one with problems opens with the texts that
// break the rules kept, so that the live check names them again at their rows.
TEST(FileDraft, AFileWithProblemsKeepsItsRowsForTheLiveCheck) {
    const std::string sound =
        "Заглавие: Столици\nResults: rezultati\nБългария = София\nГърция = Атина\n";
    OpenedDraft opened = draftOfFile(sound, "столици");
    EXPECT_TRUE(opened.sound);
    EXPECT_EQ(opened.draft, draftFromReading(readZorFile(sound, "столици"), "столици"));
    EXPECT_EQ(opened.draft.results, (DraftResults{"rezultati", 0}));

    const std::string bad =
        "# бележка\r\nTitle: Реки\r\nУказание: Свържете.\r\nДунав = Черно море\r\n"
        "Картина: d.png\r\nОбяснение: Най-дългата.\r\nДунав = Бяло море\r\n"
        "\"Искър\"\t\"Дунав\"\r\n= Егейско море\r\nширина на прозореца: 9000\r\n"
        "pairs per attempt: 5\r\nРезултати: klas/7a\r\nРезултати: drugi\r\n";
    opened = draftOfFile(bad, "реки");
    EXPECT_FALSE(opened.sound);
    ASSERT_FALSE(opened.problems.empty());
    EXPECT_EQ(opened.problems.front().line, 7);
    TestDraft expected;
    expected.title = "Реки";
    expected.instructions = {"Свържете."};
    expected.rows = {{"Дунав", "Черно море", "d.png", {}, {"Най-дългата."}},
                     {"Дунав", "Бяло море", {}, {}, {}},
                     {"Искър", "Дунав", {}, {}, {}},
                     {{}, "Егейско море", {}, {}, {}}};
    expected.layout[0] = 9000;
    expected.results = DraftResults{"klas/7a", 5};  // the first folder, as the reader takes it
    expected.kept = {{"Резултати: drugi", 3, 13}};  // the second, as the file has it
    EXPECT_EQ(opened.draft, expected);
    const std::vector<DraftProblem> problems = checkDraft(opened.draft, "реки");
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().place, (DraftPlace{DraftField::Pair, 1}));
    EXPECT_NE(problems.front().message.find("вече е в левия списък"), std::string::npos);

    // Pairs per attempt without a folder: an empty folder and no results line, which the
    // check names at the pairs; a number the reader refuses is kept as the file has it.
    opened = draftOfFile("a = b\nДвойки за опит: 4\n", "x");
    EXPECT_EQ(opened.draft.results, (DraftResults{"", 4, false}));
    ASSERT_FALSE(checkDraft(opened.draft, "x").empty());
    EXPECT_EQ(checkDraft(opened.draft, "x").front().place,
              (DraftPlace{DraftField::Results, -1, kPairsPerAttemptIndex}));
    opened = draftOfFile("a = b\nДвойки за опит: 0\nДвойки за опит: x\n", "x");
    EXPECT_EQ(opened.draft.results, std::nullopt);
    EXPECT_EQ(opened.draft.kept,
              (std::vector<KeptLine>{{"Двойки за опит: 0", 0, 2}, {"Двойки за опит: x", 0, 3}}));

    // Undecodable bytes give an empty draft, never a misread one.
    opened = draftOfFile(std::string("a = b\n\x98\xFF\n", 9), "x");
    EXPECT_FALSE(opened.problems.empty());
    EXPECT_TRUE(opened.draft.rows.empty());
}

// A broken file's rows are split into cells as the reader splits them: a quoted cell keeps
// its tab, so that the live check finds at the row the tab that --check finds at the line.
TEST(FileDraft, ARowOfABrokenFileIsSplitAsTheReaderSplitsIt) {
    const OpenedDraft opened =
        draftOfFile("\"Марица\tТунджа\"\t\"Бяло море\"\n\"Искър\"  \t\"Дунав\"\n", "реки");
    ASSERT_FALSE(opened.sound);
    ASSERT_EQ(opened.problems.size(), 1u);
    EXPECT_EQ(opened.problems[0].line, 1);
    EXPECT_EQ(opened.draft.rows, (std::vector<DraftRow>{{"Марица\tТунджа", "Бяло море", {}, {}, {}},
                                                        {"Искър", "Дунав", {}, {}, {}}}));
    const std::vector<DraftProblem> problems = checkDraft(opened.draft, "реки");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].place, (DraftPlace{DraftField::Pair, 0}));
    EXPECT_TRUE(problems[0].message.starts_with("Табулация")) << problems[0].message;
    EXPECT_TRUE(opened.problems[0].message.starts_with("Табулация")) << opened.problems[0].message;
}

// Files in the editor's own shape, each with lines that no field of a draft holds. Opened
// and saved unchanged they come back byte for byte, and each problem of a kept line is
// named at its line of the file, as --check names it.
struct BrokenFile {
    const char* name;
    std::string text;
    std::vector<int> keptLines;
};

const std::string kNote = std::string(kWrittenFileNote) + "\n";

const BrokenFile kBrokenFiles[] = {
    {"ExplanationAboveEveryPair",
     kNote + "Заглавие: Реки\n\nОбяснение: Най-дългата река.\nДунав = Черно море\n"
             "Искър = Дунав\n",
     {4}},
    {"RowOfThreeCells",
     kNote + "\nДунав = Черно море\nИскър\tДунав\tСофия\nМарица = Бяло море\n",
     {4}},
    {"PairsPerAttemptWithoutResults", kNote + "\nДвойки за опит: 2\n\na = b\nc = d\ne = f\n", {}},
    {"SecondTitleAndAWidthThatIsNoNumber",
     kNote + "Заглавие: А\n\nЗаглавие: Б\nШирина на прозореца: широк\na = b\n",
     {4, 5}},
    {"SecondPictureOfAPair", kNote + "\na = b\nКартина: p/a.png\nКартина: p/b.png\n\nc = d\n", {5}},
};

class BrokenFileTest : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenFileTest, KeepsEveryLineAndNamesItsProblemsAtTheFilesLines) {
    const BrokenFile& file = GetParam();
    const OpenedDraft opened = draftOfFile(file.text, "reki");
    ASSERT_FALSE(opened.sound);
    EXPECT_EQ(writeZorFile(opened.draft).text, file.text);
    std::vector<int> kept;
    for (const KeptLine& line : opened.draft.kept)
        kept.push_back(line.fileLine);
    EXPECT_EQ(kept, file.keptLines);

    // Every problem --check finds is found again, at its field or at the file's line.
    const std::vector<DraftProblem> problems = checkDraft(opened.draft, "reki");
    ASSERT_EQ(problems.size(), opened.problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const ZorFileProblem& expected = opened.problems[i];
        ASSERT_TRUE(problems[i].place);
        if (problems[i].place->field == DraftField::Kept) {
            EXPECT_EQ(problems[i].fileLine, expected.line) << expected.message;
        } else {
            EXPECT_EQ(std::count(kept.begin(), kept.end(), expected.line), 0) << expected.message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FileDraft, BrokenFileTest, ::testing::ValuesIn(kBrokenFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A line kept as the file has it stays after the row it followed through every change of
// the rows, undone too; a line named in a message is the file's, renumbered once saved.
TEST(FileDraft, KeptLinesFollowTheirRowAndAreNamedByTheFilesLine) {
    const std::string kept = "Искър\tДунав\tСофия\n";
    const std::string last = "\nМарица = Бяло море\nОбяснение: Към Егейско море.\n";
    const std::string text = kNote + "\nДунав = Черно море\n" + kept + last;
    DraftDocument document(draftOfFile(text, "reki").draft);
    const auto written = [&] { return writeZorFile(document.draft()).text; };
    ASSERT_EQ(written(), text);

    document.setRowText(0, RowText::Left, "Дунав!");
    EXPECT_EQ(written(), kNote + "\nДунав! = Черно море\n" + kept + last);
    document.undo();
    document.moveRow(0, 1);
    EXPECT_EQ(written(), kNote + last + "\nДунав = Черно море\n" + kept);
    document.undo();
    EXPECT_EQ(written(), text);
    document.removeRows(0, 1);  // the kept line stays where it stood, above the next row
    EXPECT_EQ(written(), kNote + "\n" + kept + last);
    const WrittenTest saved = writeZorFile(document.draft());
    document.numberKeptLines(saved);
    const std::vector<DraftProblem> problems = checkDraft(document.draft(), "reki");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].fileLine, 3);
    EXPECT_EQ(fileLineText(problems[0].fileLine), "ред 3 на файла");
    document.undo();
    document.insertRows(0, {{"Ом", "Омск", {}, {}, {}}});
    EXPECT_EQ(document.draft().kept.front().after, 1);
}

// The fields above the table go in together, each part one step; the results request
// follows the folder typed.
TEST(DraftDocument, TheFieldsAboveTheTableGoInTogether) {
    DraftDocument document(draftOfFile(kNote + "\nДвойки за опит: 2\n\na = b\n", "x").draft);
    HeaderFields fields;
    fields.pairsPerAttempt = 2;
    EXPECT_EQ(withHeader(document.draft(), fields), document.draft());  // the file's own stays
    EXPECT_FALSE(document.setHeader(fields));

    fields.title = "Т";
    fields.instructions = {"Свържете.", ""};
    fields.resultsFolder = "klas";
    fields.pairsPerAttempt = 3;
    fields.layout[0] = 9000;
    EXPECT_TRUE(document.setHeader(fields));
    EXPECT_EQ(document.draft().title, "Т");
    EXPECT_EQ(document.draft().instructions, fields.instructions);
    EXPECT_EQ(document.draft().results, (DraftResults{"klas", 3}));
    EXPECT_EQ(document.draft().layout[0], 9000);
    EXPECT_NE(writeZorFile(document.draft()).text.find("Резултати: klas\nДвойки за опит: 3\n"),
              std::string::npos);
    for (int step = 0; step < 4; ++step)
        document.undo();
    EXPECT_FALSE(document.history().canUndo());

    fields.resultsFolder.clear();
    document.redo();
    document.redo();
    document.redo();
    EXPECT_TRUE(document.setHeader(fields));
    EXPECT_EQ(document.draft().results, std::nullopt);  // a folder emptied: no results
}

// The Cyrillic letters, the quotes „“ and ASCII of a UTF-8 text in Windows-1251.
std::string windows1251(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, at);
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c >= 0x410 && c <= 0x44F)
            out += static_cast<char>(0xC0 + (c - 0x410));
        else if (c == U'„' || c == U'“')
            out += c == U'„' ? '\x84' : '\x93';
        else
            ADD_FAILURE() << "no such letter in the table: " << static_cast<int>(c);
    }
    return out;
}

// What saving over a file would change, named for each way a hand-written file differs
// from the editor's own writing.
TEST(WriteBack, NamesWhatTheFirstSaveChanges) {
    TestDraft draft;
    draft.title = "Столици";
    draft.rows = {{"България", "София", {}, {}, {}}, {"Гърция", "Атина", {}, {}, {}}};
    const std::string own = writeZorFile(draft).text;
    EXPECT_TRUE(writeBackChanges(own, draft).same());
    EXPECT_EQ(writeBackChanges(own, draft).firstChangedLine, 0);

    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = own;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    std::string crlf;
    for (char c : own) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> changesStart;
        int firstChangedLine;
    };
    const Case cases[] = {
        {"BOM", "\xEF\xBB\xBF" + own, {"Знакът за кодиране (BOM)"}, 1},
        {"CR LF", crlf, {"Редовете завършват с CR LF"}, 1},
        {"Windows-1251", windows1251(own), {"Кодирането на файла е Windows-1251"}, 1},
        {"notes", replaced("Гърция", "# втора\nГърция"), {"Бележките (редовете с #)"}, 5},
        {"keyword spelled otherwise",
         replaced("Заглавие: Столици", "Title: Столици"),
         {"Редът, изписването или разделянето",
          "първата разлика е на ред 2: „Title: Столици“ "
          "ще стане „Заглавие: Столици“."},
         2},
        {"order of keywords",
         "Гърция = Атина\nЗаглавие: Столици\nБългария = София\n",
         {"Редът, изписването", "първата разлика е на ред 1"},
         1},
        {"blank lines", replaced("\nГърция", "\n\n\nГърция"), {"Празните редове"}, 5},
        {"no note at the top",
         own.substr(own.find('\n') + 1),
         {"В началото ще се добави ред-бележка"},
         1},
        {"the note lower down",
         replaced("\nБългария", "\n\nБългария").substr(own.find('\n') + 1) +
             own.substr(0, own.find('\n') + 1),
         {"Празните редове"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WriteBack back = writeBackChanges(c.bytes, draft);
        std::string all;
        for (const std::string& change : back.changes)
            all += change + "\n";
        for (const std::string& start : c.changesStart)
            EXPECT_NE(all.find(start), std::string::npos) << all;
        // Each difference is named alone: nothing is said that would not change.
        EXPECT_EQ(back.changes.size(), 1u) << all;
        EXPECT_EQ(back.firstChangedLine, c.firstChangedLine) << all;
    }

    // The results request is kept: only where and how its lines are written is named.
    TestDraft withResults = draft;
    withResults.results = DraftResults{"клас", 8};
    EXPECT_TRUE(writeBackChanges(writeZorFile(withResults).text, withResults).same());
    const WriteBack back =
        writeBackChanges(own + "Results: клас\nPairs per attempt: 8\n", withResults);
    ASSERT_EQ(back.changes.size(), 1u);
    EXPECT_EQ(back.changes[0],
              "Редът, изписването или разделянето на ключовите думи и двойките ще се промени; "
              "първата разлика е на ред 4: „България = София“ ще стане „Резултати: клас“.");
    EXPECT_EQ(back.firstChangedLine, 4);
}

}  // namespace
}  // namespace editing
}  // namespace zor
