#include <gtest/gtest.h>

#include <functional>

#include "content/text.h"

#include "editing/draft_check.h"
#include "editing/file_draft.h"
#include "editing/test_document.h"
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
    std::function<void(TestDocument&)> apply;
    std::function<void(TestDraft&)> expected;  // the same change made by hand
};

const Operation kOperations[] = {
    {"Title", [](TestDocument& d) { d.setTitle("Нови"); }, [](TestDraft& d) { d.title = "Нови"; }},
    {"Instructions",
     [](TestDocument& d) {
         d.setInstructions({"а", "", "б"});
     },
     [](TestDraft& d) {
         d.instructions = {"а", "", "б"};
     }},
    {"Layout", [](TestDocument& d) { d.setLayout(2, 2400); },
     [](TestDraft& d) { d.layout[2] = 2400; }},
    {"Left", [](TestDocument& d) { d.setRowText(1, RowText::Left, "Гърция!"); },
     [](TestDraft& d) { d.rows[1].left = "Гърция!"; }},
    {"Right", [](TestDocument& d) { d.setRowText(2, RowText::Right, ""); },
     [](TestDraft& d) { d.rows[2].right = ""; }},
    {"Picture", [](TestDocument& d) { d.setRowText(0, RowText::Picture, "p/x.jpg"); },
     [](TestDraft& d) { d.rows[0].picture = "p/x.jpg"; }},
    {"Description", [](TestDocument& d) { d.setRowText(0, RowText::PictureDescription, "Храм"); },
     [](TestDraft& d) { d.rows[0].pictureDescription = "Храм"; }},
    {"Explanation",
     [](TestDocument& d) {
         d.setExplanation(1, {"едно", "две"});
     },
     [](TestDraft& d) {
         d.rows[1].explanation = {"едно", "две"};
     }},
    {"Picture and description", [](TestDocument& d) { d.setPicture(0, {}, {}); },
     [](TestDraft& d) {
         d.rows[0].picture.clear();
         d.rows[0].pictureDescription.clear();
     }},
    {"Insert",
     [](TestDocument& d) {
         d.insertRows(1, {{"Румъния", "Букурещ", {}, {}, {}}});
     },
     [](TestDraft& d) {
         d.rows.insert(d.rows.begin() + 1, {"Румъния", "Букурещ", {}, {}, {}});
     }},
    {"InsertAtEnd",
     [](TestDocument& d) {
         d.insertRows(3, {{}, {}});
     },
     [](TestDraft& d) { d.rows.resize(5); }},
    {"Remove", [](TestDocument& d) { d.removeRows(0, 2); },
     [](TestDraft& d) { d.rows.erase(d.rows.begin(), d.rows.begin() + 2); }},
    {"MoveDown", [](TestDocument& d) { d.moveRow(0, 2); },
     [](TestDraft& d) { std::rotate(d.rows.begin(), d.rows.begin() + 1, d.rows.end()); }},
    {"MoveUp", [](TestDocument& d) { d.moveRow(2, 0); },
     [](TestDraft& d) { std::rotate(d.rows.begin(), d.rows.begin() + 2, d.rows.end()); }},
    {"Paste",
     [](TestDocument& d) {
         EXPECT_EQ(d.pasteRows(1, "a\tb\r\n\t\n\"c\td\"\t\"e \"\"f\"\"\"\n= g\n"), 3);
     },
     [](TestDraft& d) {
         d.rows.insert(
             d.rows.begin() + 1,
             {{"a", "b", {}, {}, {}}, {"c\td", "e \"f\"", {}, {}, {}}, {"= g", "", {}, {}, {}}});
     }},
};

TEST(TestDocument, EveryOperationIsOneStepUndoneAndRedone) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        const TestDraft before = threePairs();
        TestDraft after = before;
        op.expected(after);
        ASSERT_NE(after, before);

        TestDocument doc(before);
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

TEST(TestDocument, AChangeAfterUndoDropsWhatWasUndone) {
    TestDocument doc(threePairs());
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

TEST(TestDocument, ChangesThatChangeNothingAddNoStep) {
    TestDocument doc(threePairs());
    doc.setTitle("Столици");
    doc.setRowText(1, RowText::Right, "Атина");
    doc.moveRow(1, 1);
    doc.removeRows(0, 0);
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
    const std::vector<DraftProblem> problems = checkDraft(d, "файл");
    const Expected expected[] = {
        {DraftPlace{DraftField::Pair, 4}, "Табулация или нов ред"},
        {DraftPlace{DraftField::Instruction, -1, 1}, "Редът на указанието е дълъг 501"},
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
    const DraftProblem& repeated = problems[4];
    ASSERT_TRUE(repeated.cited);
    EXPECT_EQ(repeated.cited->place, (DraftPlace{DraftField::Pair, 0}));
    const std::vector<std::optional<DraftPlace>> sources = writeZorFile(d).sources;
    const auto line = std::find(sources.begin(), sources.end(), DraftPlace{DraftField::Pair, 0}) -
                      sources.begin() + 1;
    EXPECT_EQ(repeated.message.substr(repeated.cited->at, repeated.cited->length),
              "ред " + std::to_string(line));
    EXPECT_FALSE(problems[1].cited);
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
    const std::string sound = "Заглавие: Столици\nБългария = София\nГърция = Атина\n";
    OpenedDraft opened = draftOfFile(sound, "столици");
    EXPECT_TRUE(opened.sound);
    EXPECT_EQ(opened.draft, draftFromReading(readZorFile(sound, "столици"), "столици"));

    const std::string bad =
        "# бележка\r\nTitle: Реки\r\nУказание: Свържете.\r\nДунав = Черно море\r\n"
        "Картина: d.png\r\nОбяснение: Най-дългата.\r\nДунав = Бяло море\r\n"
        "\"Искър\"\t\"Дунав\"\r\n= Егейско море\r\nширина на прозореца: 9000\r\n";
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
    EXPECT_EQ(opened.draft, expected);
    const std::vector<DraftProblem> problems = checkDraft(opened.draft, "реки");
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().place, (DraftPlace{DraftField::Pair, 1}));
    EXPECT_NE(problems.front().message.find("вече е в левия списък"), std::string::npos);

    // Undecodable bytes give an empty draft, never a misread one.
    opened = draftOfFile(std::string("a = b\n\x98\xFF\n", 9), "x");
    EXPECT_FALSE(opened.problems.empty());
    EXPECT_TRUE(opened.draft.rows.empty());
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
        {"results", own + "Резултати: клас\n", {"Редът, изписването", "Редовете „Резултати:“"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WriteBack back = writeBackChanges(c.bytes, draft);
        std::string all;
        for (const std::string& change : back.changes)
            all += change + "\n";
        for (const std::string& start : c.changesStart)
            EXPECT_NE(all.find(start), std::string::npos) << all;
        EXPECT_EQ(back.firstChangedLine, c.firstChangedLine) << all;
    }
}

}  // namespace
}  // namespace editing
}  // namespace zor
