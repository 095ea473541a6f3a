#include <gtest/gtest.h>

#include <random>
#include <set>

#include "content/text.h"
#include "content/zor_writer.h"
#include "tests/source_files.h"

namespace zor {

void PrintTo(const TestDraft& draft, std::ostream* out) {
    *out << "\n" << writeZorFile(draft).text;
}

namespace {

using support::problemsOf;
using support::sourceFileBytes;

// Reads back what the draft writes; the reading must be sound.
TestDraft readBack(const TestDraft& draft) {
    const WrittenTest written = writeZorFile(draft);
    const ZorFileReading reading = readZorFile(written.text, "default");
    EXPECT_TRUE(reading.sound()) << problemsOf(reading) << written.text;
    EXPECT_EQ(written.sources.size(),
              static_cast<std::size_t>(std::count(written.text.begin(), written.text.end(), '\n')));
    return draftFromReading(reading, "default");
}

// The draft as it reads back: in the order in which the reader lists expressions: pairs, then the
// left and the right expressions without a partner. A layout entry at its built-in value reads as
// unset.
TestDraft readerOrder(TestDraft draft) {
    constexpr int builtIn[kLayoutEntries] = {11250, 120, 3135, 3360, 5575};
    for (int i = 0; i < kLayoutEntries; ++i) {
        if (draft.layout[static_cast<std::size_t>(i)] == builtIn[i])
            draft.layout[static_cast<std::size_t>(i)].reset();
    }
    std::stable_partition(draft.rows.begin(), draft.rows.end(),
                          [](const DraftRow& r) { return !r.left.empty() && !r.right.empty(); });
    std::stable_partition(draft.rows.begin(), draft.rows.end(),
                          [](const DraftRow& r) { return !r.left.empty(); });
    return draft;
}

// Expressions that a line could misread, each checked as a left and a right expression,
// paired and alone.
struct Tricky {
    const char* name;
    const char* text;
};
const Tricky kTricky[] = {
    {"KeywordAndColon", "Заглавие: x"},
    {"EnglishKeywordAnyCase", "pICTURE:x.png"},
    {"KeywordBlankBeforeColon", "Обяснение : да"},
    {"Note", "# не бележка"},
    {"HashOnly", "#"},
    {"OpensAQuote", "\"Под игото\" от Вазов"},
    {"WholeInQuotes", "\"цитат\""},
    {"QuoteAlone", "\""},
    {"EqualsInside", "H2O = вода"},
    {"EndsInEquals", "x ="},
    {"StartsWithEquals", "=x"},
    {"EqualsAlone", "="},
    {"EqualsThenKeyword", "= Заглавие: y"},
    {"SemicolonsAndCommas", "a; b, c"},
    {"QuoteThenColon", "\"Title: x"},
    {"HashAndEquals", "#1 = едно"},
};

TEST(ZorWriter, TrickyExpressionsReadBackExactly) {
    for (const Tricky& t : kTricky) {
        SCOPED_TRACE(t.name);
        TestDraft base;
        base.rows = {{"a", "b", {}, {}, {}}, {"c", "d", {}, {}, {}}, {"e", "f", {}, {}, {}}};
        TestDraft paired = base;
        paired.rows.push_back({t.text, "дясно", {}, {}, {"обяснение"}});
        paired.rows.push_back({"ляво", t.text, {}, {}, {}});
        EXPECT_EQ(readBack(paired), paired);
        TestDraft both = base;
        both.rows.push_back({t.text, t.text, {}, {}, {}});
        EXPECT_EQ(readBack(both), both);
        for (const bool left : {true, false}) {
            TestDraft alone = base;
            alone.rows.insert(alone.rows.begin() + 1, left ? DraftRow{t.text, {}, {}, {}, {}}
                                                           : DraftRow{{}, t.text, {}, {}, {}});
            EXPECT_EQ(readBack(alone), readerOrder(alone)) << (left ? "left" : "right");
        }
    }
}

TEST(ZorWriter, WritesPlainLinesInBulgarianWhereTheyReadBack) {
    TestDraft draft;
    draft.title = "Столици";
    draft.instructions = {"Свържете.", "", "Край  "};
    draft.layout[2] = 2400;
    draft.results = DraftResults{"../класове/7 а", 8};
    draft.rows = {{"България", "София", "p/sofia.jpg", "Катедрала", {"Ред 1", ""}},
                  {"Гърция", "Атина", {}, {}, {}},
                  {"Н2О = вода", "формула", {}, {}, {}},
                  {{}, "Виена", {}, {}, {}}};
    const WrittenTest written = writeZorFile(draft);
    EXPECT_EQ(written.text,
              std::string(kWrittenFileNote) +
                  "\nЗаглавие: Столици\n\nУказание: Свържете.\nУказание:\nУказание: Край  \n\n"
                  "Резултати: ../класове/7 а\nДвойки за опит: 8\n\n"
                  "Ширина на левия списък: 2400\n\nБългария = София\nКартина: p/sofia.jpg\n"
                  "Описание на картината: Катедрала\nОбяснение: Ред 1\nОбяснение:\n\n"
                  "Гърция = Атина\n\t\"Н2О = вода\"\t\"формула\"\n= Виена\n");
    ASSERT_EQ(written.sources.size(), 21u);
    EXPECT_FALSE(written.sources[0]);
    EXPECT_EQ(written.sources[1], (DraftPlace{DraftField::Title}));
    EXPECT_FALSE(written.sources[2]);
    EXPECT_EQ(written.sources[7], (DraftPlace{DraftField::Results, -1, kResultsFolderIndex}));
    EXPECT_EQ(written.sources[8], (DraftPlace{DraftField::Results, -1, kPairsPerAttemptIndex}));
    EXPECT_EQ(written.sources[15], (DraftPlace{DraftField::Explanation, 0, 0}));
    EXPECT_EQ(written.sources[19], (DraftPlace{DraftField::Pair, 2}));
    EXPECT_EQ(readBack(draft), draft);

    // Every pair in every attempt: no second line. No request: neither line.
    draft.results->pairsPerAttempt = 0;
    EXPECT_NE(writeZorFile(draft).text.find("Резултати: ../класове/7 а\n\n"), std::string::npos);
    EXPECT_EQ(readBack(draft), draft);
    draft.results.reset();
    EXPECT_EQ(writeZorFile(draft).text.find("Резултати"), std::string::npos);
    EXPECT_EQ(readBack(draft), draft);
}

TEST(ZorWriter, NamesTextsThatNoLineCanCarry) {
    TestDraft draft;
    draft.title = " Заглавие";
    draft.instructions = {"края остава  ", "  началото не"};
    draft.results = DraftResults{"rezultati ", 0};
    draft.rows = {{"a\tb", "c", {}, {}, {"ред\nдруг"}}, {"d ", "e", {}, {}, {}}};
    const std::vector<UnwritableText> found = unwritableTexts(draft);
    std::vector<DraftPlace> places;
    for (const UnwritableText& u : found)
        places.push_back(u.place);
    EXPECT_EQ(places, (std::vector<DraftPlace>{{DraftField::Title},
                                               {DraftField::Instruction, -1, 1},
                                               {DraftField::Results, -1, kResultsFolderIndex},
                                               {DraftField::Pair, 0},
                                               {DraftField::Explanation, 0, 0},
                                               {DraftField::Pair, 1}}));
    // Written all the same, one line each, so that every line keeps its source.
    const WrittenTest written = writeZorFile(draft);
    EXPECT_EQ(written.sources.size(),
              static_cast<std::size_t>(std::count(written.text.begin(), written.text.end(), '\n')));
}

class ExampleRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(ExampleRoundTrip, ReadWrittenAndReadAgainGivesTheSameTest) {
    const ZorFileReading first = readZorFile(sourceFileBytes(GetParam()), "default");
    ASSERT_TRUE(first.sound()) << problemsOf(first);
    const WrittenTest written = writeZorFile(draftFromReading(first, "default"));
    const ZorFileReading second = readZorFile(written.text, "default");
    ASSERT_TRUE(second.sound()) << problemsOf(second);
    EXPECT_EQ(draftFromReading(second, "default"), draftFromReading(first, "default"));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(first.content.Danni[i].items(), second.content.Danni[i].items()) << i;
    ASSERT_EQ(first.content.Otgowor.size(), second.content.Otgowor.size());
    for (std::size_t i = 0; i < first.content.Otgowor.size(); ++i)
        EXPECT_EQ(first.content.Otgowor[i].items(), second.content.Otgowor[i].items()) << i;
    EXPECT_EQ(first.content.Ukazanie, second.content.Ukazanie);
    ASSERT_EQ(first.results.has_value(), second.results.has_value());
    if (first.results) {
        EXPECT_EQ(first.results->folder, second.results->folder);
        EXPECT_EQ(first.results->pairsPerAttempt, second.results->pairsPerAttempt);
    }
    ASSERT_EQ(first.pictures.size(), second.pictures.size());
    for (std::size_t i = 0; i < first.pictures.size(); ++i) {
        EXPECT_EQ(first.pictures[i].question, second.pictures[i].question);
        EXPECT_EQ(first.pictures[i].path, second.pictures[i].path);
        EXPECT_EQ(first.pictures[i].description, second.pictures[i].description);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleRoundTrip,
                         testing::Values("examples/bilki.zor", "examples/figuri.zor",
                                         "examples/stolici-klas.zor"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             return name.find("bilki") != std::string::npos    ? "Herbs"
                                    : name.find("figuri") != std::string::npos ? "Figures"
                                                                               : "ClassCapitals";
                         });

// Random texts over the characters and words that a line could misread.
class RandomDrafts {
  public:
    explicit RandomDrafts(unsigned seed) : random_(seed) {}

    std::string text(int maxPieces, bool trimEnd = true) {
        static const char* const pieces[] = {"а",         "Ж",          "ъ",
                                             "x",         "Q",          "7",
                                             " ",         "=",          "\"",
                                             "#",         ":",          ";",
                                             ",",         "ё",          "\u00A0",
                                             "Заглавие:", "Title:",     "картина :",
                                             "Указание",  "Обяснение:", "ширина на прозореца:"};
        std::string out;
        const int n = 1 + pick(maxPieces);
        for (int i = 0; i < n; ++i)
            out += pieces[pick(static_cast<int>(std::size(pieces)))];
        std::string_view kept = trimEnd ? trimBlanks(out) : trimBlanksLeft(out);
        return kept.empty() ? "ю" : std::string(kept);
    }

    TestDraft draft() {
        TestDraft d;
        if (pick(2)) d.title = text(8);
        for (int i = pick(4); i > 0; --i)
            d.instructions.push_back(pick(5) ? text(10, false) : std::string{});
        if (pick(2)) d.layout[0] = 9000 + pick(21001);
        for (std::size_t i = 1; i < d.layout.size(); ++i) {
            if (pick(2)) d.layout[i] = i % 2 ? pick(3361) : 300 + pick(5276);
        }
        std::array<std::set<std::string>, 2> seen;
        const auto unique = [&](int side) {
            for (;;) {
                std::string t = text(6);
                if (seen[static_cast<std::size_t>(side)].insert(t).second) return t;
            }
        };
        const int pairs = 1 + pick(12);
        for (int i = 0; i < pairs; ++i) {
            DraftRow row{unique(0), unique(1), {}, {}, {}};
            if (pick(3) == 0) {
                row.picture = "p/" + text(4) + ".png";
                // A description that names its pair's answer is refused by the reader.
                if (pick(2)) {
                    do
                        row.pictureDescription = text(6);
                    while (containsWords(row.pictureDescription, row.right));
                }
            }
            for (int e = pick(3); e > 0; --e)
                row.explanation.push_back(pick(6) ? text(8) : std::string{});
            d.rows.push_back(std::move(row));
        }
        // Without a partner on one side only, at most a third of the pairs on the right.
        const int side = pick(2);
        for (int i = side == 0 ? pick(4) : pick(pairs / 3 + 1); i > 0; --i) {
            DraftRow row;
            (side == 0 ? row.left : row.right) = unique(side);
            d.rows.insert(d.rows.begin() + pick(static_cast<int>(d.rows.size()) + 1), row);
        }
        // The folder as any text; the pairs per attempt anywhere in the reader's bounds.
        if (pick(3) == 0) {
            const int perAttempt = pick(3) == 0 ? 0 : pick(2) ? 1 + pick(20) : 1 + pick(16383);
            d.results = DraftResults{text(10), perAttempt};
        }
        return d;
    }

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::mt19937 random_;
};

TEST(ZorWriter, RandomDraftsReadBackExactly) {
    RandomDrafts random(20261213);
    for (int i = 0; i < 500; ++i) {
        const TestDraft draft = random.draft();
        ASSERT_TRUE(unwritableTexts(draft).empty());
        const TestDraft back = readBack(draft);
        ASSERT_EQ(back, readerOrder(draft)) << "draft " << i << ":\n" << writeZorFile(draft).text;
    }
}

}  // namespace
}  // namespace zor
