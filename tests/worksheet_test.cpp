/*
 * Tests that makeWorksheet turns a read test file into lettered, numbered variants and that
 * choiceLetter and pageStarts behave as the pages need. Each worksheet test reads a file through
 * read or example, asks makeWorksheet for a count of variants under a seed, and hands every
 * variant to expectSound, which checks it against the file's own pairs. The remaining tests cover
 * letter naming, seed determinism, variant-count bounds and page breaking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/zor_file.h"
#include "tests/source_files.h"
#include "worksheet/pages.h"
#include "worksheet/worksheet.h"

namespace zor {
namespace {

// The reading is returned even when not sound, so a bad file adds a failure with its problems and
// the test still goes on with what was read.
ZorFileReading read(const std::string& text) {
    ZorFileReading reading = readZorFile(text, "Тест");
    EXPECT_TRUE(reading.sound()) << support::problemsOf(reading);
    return reading;
}

// Example files are read as stored bytes from the sources' examples folder.
ZorFileReading example(const std::string& name) {
    return read(support::sourceFileBytes("examples/" + name));
}

// Every rule a variant keeps, whatever the draw: each expression of the draw once on its
// side, numbers and letters in sequence, the key true to the file's pairs, the expressions
// without a partner present and unanswered.
void expectSound(const ZorFileReading& test, const WorksheetVariant& variant, int expectedPairs) {
    const ContentSet& content = test.content;
    // Pairs are the first items up to the shorter list's count; the longer list's remaining items
    // have no partner. For 6 left and 8 right items: pairs 6, unpairedLeft 0, unpairedRight 2.
    const int pairs = std::min(content.Danni[0].count(), content.Danni[1].count());
    ASSERT_EQ(static_cast<int>(variant.filePairs.size()), expectedPairs);
    const int unpairedLeft = content.Danni[0].count() - pairs;
    const int unpairedRight = content.Danni[1].count() - pairs;
    // Rows are the drawn pairs plus every unpaired left item, and choices the drawn pairs plus
    // every unpaired right item. For "a = 1\nb = 2\nc = 3\nd =\ne =\n" with 3 drawn pairs: 5 rows,
    // 3 choices.
    ASSERT_EQ(static_cast<int>(variant.rows.size()), expectedPairs + unpairedLeft);
    ASSERT_EQ(static_cast<int>(variant.choices.size()), expectedPairs + unpairedRight);

    // Multisets, so a text that occurs twice must also be seen twice.
    std::multiset<std::string> leftExpected, leftSeen, rightExpected, rightSeen;
    for (const int k : variant.filePairs) {
        // filePairs holds 1-based pair positions, hence k - 1.
        leftExpected.insert(content.Danni[0].item(k - 1));
        rightExpected.insert(content.Danni[1].item(k - 1));
    }
    for (int i = pairs; i < content.Danni[0].count(); ++i)
        leftExpected.insert(content.Danni[0].item(i));
    for (int i = pairs; i < content.Danni[1].count(); ++i)
        rightExpected.insert(content.Danni[1].item(i));

    // The file's partner of each left text.
    std::map<std::string, std::string> partner;
    for (int k = 0; k < pairs; ++k)
        partner[content.Danni[0].item(k)] = content.Danni[1].item(k);
    // Maps each letter back to its choice, so a row's answer can be followed to the text it names.
    std::map<std::string, const WorksheetChoice*> byLetter;
    for (std::size_t i = 0; i < variant.choices.size(); ++i) {
        const WorksheetChoice& choice = variant.choices[i];
        // A choice's letter follows its position only: choice 0 is "а", choice 9 is "к".
        EXPECT_EQ(choice.letter, choiceLetter(static_cast<int>(i)));
        rightSeen.insert(choice.text);
        byLetter[choice.letter] = &choice;
    }
    int answered = 0;
    for (std::size_t i = 0; i < variant.rows.size(); ++i) {
        const WorksheetRow& row = variant.rows[i];
        EXPECT_EQ(row.number, static_cast<int>(i) + 1);
        leftSeen.insert(row.text);
        // A row with no partner in the file must carry no answer and is left out of the key check.
        if (!partner.count(row.text)) {
            EXPECT_EQ(row.answer, "") << row.text;
            continue;
        }
        ++answered;
        ASSERT_TRUE(byLetter.count(row.answer)) << row.text << " → " << row.answer;
        EXPECT_EQ(byLetter[row.answer]->text, partner[row.text]);
        // A choice records the number of the row it answers; a choice answering no row carries 0,
        // counted below.
        EXPECT_EQ(byLetter[row.answer]->number, row.number);
    }
    EXPECT_EQ(answered, expectedPairs);
    int unanswered = 0;
    for (const WorksheetChoice& choice : variant.choices)
        unanswered += choice.number == 0 ? 1 : 0;
    EXPECT_EQ(unanswered, unpairedRight);
    EXPECT_EQ(leftSeen, leftExpected);
    EXPECT_EQ(rightSeen, rightExpected);
}

TEST(Worksheet, EachVariantOfADrawnTestHasItsOwnPairsOrderAndKey) {
    // With 8 of 12 pairs drawn per variant, three variants can differ in their draws.
    const ZorFileReading test = example("stolici-klas.zor");  // 8 of 12 pairs, one unpaired
    const Worksheet sheet = makeWorksheet(test, 3, 42);
    EXPECT_EQ(sheet.title, "Столици на Европа");
    EXPECT_EQ(sheet.instructions,
              (std::vector<std::string>{"Свържете всяка държава с нейната столица.",
                                        "Вдясно има една столица в повече."}));
    ASSERT_EQ(sheet.variants.size(), 3u);
    std::set<std::vector<int>> draws;
    std::set<std::vector<std::string>> keys;
    for (std::size_t v = 0; v < sheet.variants.size(); ++v) {
        const WorksheetVariant& variant = sheet.variants[v];
        SCOPED_TRACE(variant.name);
        EXPECT_EQ(variant.name, variantName(static_cast<int>(v)));
        expectSound(test, variant, 8);
        // The drawn positions come in file order, whatever order the rows take.
        EXPECT_TRUE(std::is_sorted(variant.filePairs.begin(), variant.filePairs.end()));
        draws.insert(variant.filePairs);
        std::vector<std::string> key;
        for (const WorksheetRow& row : variant.rows)
            key.push_back(row.text + "→" + row.answer);
        keys.insert(key);
        // "Тирана", without a partner, comes in every variant.
        EXPECT_TRUE(std::any_of(variant.choices.begin(), variant.choices.end(),
                                [](const WorksheetChoice& c) { return c.text == "Тирана"; }));
    }
    // No two of the three variants share a draw or a key.
    EXPECT_EQ(draws.size(), 3u);
    EXPECT_EQ(keys.size(), 3u);
}

TEST(Worksheet, AFullTestKeepsEveryPairAndItsPicturesInEveryVariant) {
    const ZorFileReading test = example("figuri.zor");  // 6 pairs, 2 unpaired on the right
    const Worksheet sheet = makeWorksheet(test, 2, 7);
    ASSERT_EQ(sheet.variants.size(), 2u);
    for (const WorksheetVariant& variant : sheet.variants) {
        expectSound(test, variant, 6);
        std::map<std::string, std::string> pictures;
        for (const WorksheetRow& row : variant.rows)
            pictures[row.text] = row.picture;
        EXPECT_EQ(pictures["Триъгълник"], "figuri/triagalnik.png");
        EXPECT_EQ(pictures["Кръг"], "figuri/krag.png");
        // An empty picture means the row has none.
        EXPECT_EQ(pictures["Ромб"], "");
    }
    // The same pairs in another order: the keys differ.
    std::vector<std::string> orders[2];
    for (int v = 0; v < 2; ++v) {
        for (const WorksheetRow& row : sheet.variants[static_cast<std::size_t>(v)].rows)
            orders[v].push_back(row.text + row.answer);
    }
    // Both variants hold all 6 pairs, so only the order can tell them apart.
    EXPECT_NE(orders[0], orders[1]);
    // One variant is not named.
    EXPECT_EQ(makeWorksheet(test, 1, 7).variants.at(0).name, "");
}

TEST(Worksheet, ExpressionsWithoutAPartnerOnTheLeftAreNumberedWithoutAnAnswer) {
    // Five left items and three right ones: d and e stay unpaired on the left.
    const ZorFileReading test = read("a = 1\nb = 2\nc = 3\nd =\ne =\n");
    const Worksheet sheet = makeWorksheet(test, 4, 1);
    for (const WorksheetVariant& variant : sheet.variants)
        expectSound(test, variant, 3);
}

TEST(Worksheet, TheSameSeedGivesTheSameWorksheetAndAnotherSeedAnother) {
    const ZorFileReading test = example("stolici-klas.zor");
    const auto texts = [&](std::uint64_t seed) {
        std::vector<std::string> all;
        for (const WorksheetVariant& variant : makeWorksheet(test, 2, seed).variants) {
            for (const WorksheetRow& row : variant.rows)
                all.push_back(row.text + row.answer + row.picture);
            for (const WorksheetChoice& choice : variant.choices)
                all.push_back(choice.letter + choice.text);
        }
        return all;
    };
    // The seed alone fixes every text, answer, picture and letter.
    EXPECT_EQ(texts(99), texts(99));
    EXPECT_NE(texts(99), texts(100));
}

TEST(Worksheet, AsManyVariantsAsLettersAndNoMore) {
    const ZorFileReading test = read("a = 1\nb = 2\n");
    EXPECT_EQ(makeWorksheet(test, kMaxWorksheetVariants, 3).variants.back().name, "Я");
    // Zero variants and more than kMaxWorksheetVariants are both refused with
    // std::invalid_argument.
    EXPECT_THROW(makeWorksheet(test, 0, 3), std::invalid_argument);
    EXPECT_THROW(makeWorksheet(test, kMaxWorksheetVariants + 1, 3), std::invalid_argument);
}

TEST(Worksheet, LettersSkipTheSignsAndGoOnInTwos) {
    // Single letters take indexes 0 to 26, the alphabet without й, ъ and ь (8 is "и", 9 is "к");
    // after that the letters go in twos, base 27: 53 is 27 + 0·27 + 26, "ая", and 54 is "ба".
    const std::vector<std::pair<int, std::string>> cases{{0, "а"},
                                                         {8, "и"},
                                                         {9, "к"},
                                                         {24, "щ"},
                                                         {25, "ю"},
                                                         {26, "я"},
                                                         {27, "аа"},
                                                         {28, "аб"},
                                                         {53, "ая"},
                                                         {54, "ба"},
                                                         {27 + 27 * 27, "ааа"}};
    for (const auto& [index, letter] : cases)
        EXPECT_EQ(choiceLetter(index), letter) << index;
    EXPECT_EQ(variantName(1), "Б");
    // 16,383 expressions, each its own letters.
    std::set<std::string> seen;
    // 16,383 indexes reach past the 27 + 27·27 = 756 that two-letter names cover, so three-letter
    // names must stay distinct too.
    for (int i = 0; i < 16383; ++i)
        seen.insert(choiceLetter(i));
    EXPECT_EQ(seen.size(), 16383u);
}

// pageStarts gives the index of the block that opens each page, first being the first page's
// height and other every later page's.
TEST(WorksheetPages, RowsFillAPageAndAHeadingGoesWithTheRowAfterIt) {
    struct Case {
        const char* what;
        std::vector<PageBlock> blocks;
        double first;
        double other;
        std::vector<std::size_t> starts;
    };
    // Worked cases: on a first page of 7, blocks 3 + 3 = 6 fit and the third would make 9, so page
    // two starts at block 2; in "a heading moves on", 4 + 4 + 1 = 9 fits but the 3 after the
    // heading does not, so the heading moves on with it and page two starts at block 2.
    const std::vector<Case> cases{
        {"nothing", {}, 10, 10, {0}},
        {"all fit", {{3}, {3}, {4}}, 10, 10, {0}},
        {"the first page is shorter", {{3}, {3}, {3}, {3}}, 7, 10, {0, 2}},
        {"exactly full", {{5}, {5}, {5}}, 10, 10, {0, 2}},
        {"a heading moves on", {{4}, {4}, {1, true}, {3}}, 10, 10, {0, 2}},
        {"two headings move on", {{4}, {1, true}, {1, true}, {5}}, 10, 10, {0, 1}},
        {"a heading that begins its page stays there", {{8}, {4, true}, {7}}, 10, 10, {0, 1, 2}},
        {"a block taller than a page stands alone", {{2}, {25}, {2}}, 10, 10, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageStarts(c.blocks, c.first, c.other), c.starts) << c.what;
}

}  // namespace
}  // namespace zor
