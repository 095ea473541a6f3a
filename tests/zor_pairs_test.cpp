/*
 * Tests the pair-recording flow of the window on the shipped content, 21 expressions per side.
 * Button 0 records the selected left and right expressions as an answer, button 1 takes back the
 * selected answer, and button 2 grades. The Pairs fixture calls Form_Load before each test, then
 * drives selections and presses, directly or through recordPair and selectPair. It checks the
 * lists, their number columns, the label and which buttons are enabled. One test builds its own
 * windows, one per table case.
 */
#include <gtest/gtest.h>

#include "tests/zor_test_support.h"

namespace zor {
namespace {

using support::recordPair;
using support::rowOf;
using support::selectPair;

class Pairs : public ::testing::Test {
  protected:
    void SetUp() override { zor.Form_Load(); }
    // The shipped content the expected texts and numbers are drawn from; the window itself is
    // default-constructed.
    const ContentSet& content = shippedContent();
    ZOR zor;
};

// With nothing selected, the first press records the first row of each list: left number 1 and
// right number 5. It then clears every selection, so a second press has nothing to record.
TEST_F(Pairs, FirstRecordTakesTheTwoFirstRows) {
    zor.pressUprawl(0);
    EXPECT_EQ(zor.Slowo(2).rows(), std::vector<std::string>{"Анасон Carum carvi"});
    EXPECT_EQ(zor.dum_N(2).rows(), std::vector<std::string>{"1"});
    EXPECT_EQ(zor.dum_N(3).rows(), std::vector<std::string>{"5"});
    EXPECT_EQ(zor.Slowo(0).listCount(), 20);
    EXPECT_EQ(zor.dum_N(0).listCount(), 20);
    EXPECT_EQ(rowOf(zor.Slowo(1), "Carum carvi"), -1);
    EXPECT_EQ(zor.Slowo(0).listIndex(), -1);
    EXPECT_EQ(zor.Slowo(1).listIndex(), -1);
    EXPECT_EQ(zor.Slowo(2).listIndex(), -1);
    EXPECT_EQ(zor.ndapis(), "Остават: 20");

    // Without new selections a second press changes nothing.
    zor.pressUprawl(0);
    EXPECT_EQ(zor.Slowo(2).listCount(), 1);
    EXPECT_EQ(zor.ndapis(), "Остават: 20");
}

TEST_F(Pairs, RecordNeedsBothSelections) {
    zor.pressUprawl(0);
    // Only the left list is selected here, so the press must not record anything.
    zor.Slowo(0).setListIndex(0);
    zor.pressUprawl(0);
    EXPECT_EQ(zor.Slowo(2).listCount(), 1);
    EXPECT_EQ(zor.Slowo(0).listCount(), 20);
}

TEST_F(Pairs, LeftSelectionSetsTheQuestionAndPicture) {
    // Selecting Шипка, left number 21, sets both the question number and the preview picture to
    // 21. The later right selection leaves them unchanged.
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), "Шипка"));
    EXPECT_EQ(zor.Tekusht_nomer(), 21);
    EXPECT_EQ(zor.previewPicture(), 21);
    EXPECT_EQ(zor.dum_N(0).listIndex(), 20);
    zor.Slowo(1).setListIndex(rowOf(zor.Slowo(1), "Rosa canina"));
    EXPECT_EQ(zor.Tekusht_nomer(), 21);
    EXPECT_EQ(zor.dum_N(1).listIndex(), zor.Slowo(1).listIndex());
}

TEST_F(Pairs, RecordingAllPairsEmptiesBothLists) {
    for (int k = 1; k <= 21; ++k)
        recordPair(zor, content, k, k);
    EXPECT_EQ(zor.Slowo(0).listCount(), 0);
    EXPECT_EQ(zor.Slowo(1).listCount(), 0);
    EXPECT_EQ(zor.Slowo(2).listCount(), 21);
    EXPECT_EQ(zor.ndapis(), "Остават: 0");
}

// Each case records entries answers pairing left k with right k + 1, then takes back row takeBack.
// The selection must move as in a list box: to the row that followed, or up one row if the removed
// row was last, or to -1 if the list is now empty. The taken-back expressions return to both
// lists, so each list grows back to 21 - entries + 1 rows, with no empty rows.
TEST_F(Pairs, TakingBackMovesTheSelectionAsAListBoxWould) {
    const struct {
        const char* name;
        int entries;
        int takeBack;
        int selectedAfter;
    } cases[] = {
        {"middle of three", 3, 1, 1},
        {"last of three", 3, 2, 1},
        {"first of three", 3, 0, 0},
        {"only entry", 1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZOR z;
        z.Form_Load();
        for (int k = 1; k <= c.entries; ++k)
            recordPair(z, content, k, k + 1);
        // Read before the take-back, so the row that follows can be compared after it.
        const std::string next = z.Slowo(2).item(c.takeBack + 1);
        z.Slowo(2).setListIndex(c.takeBack);
        z.pressUprawl(1);
        EXPECT_EQ(z.Slowo(2).listCount(), c.entries - 1);
        EXPECT_EQ(z.dum_N(2).listCount(), c.entries - 1);
        EXPECT_EQ(z.dum_N(3).listCount(), c.entries - 1);
        EXPECT_EQ(z.Slowo(2).listIndex(), c.selectedAfter);
        if (c.takeBack + 1 < c.entries) {
            EXPECT_EQ(z.Slowo(2).item(c.selectedAfter), next);
        }
        EXPECT_EQ(z.Slowo(0).listCount(), 21 - c.entries + 1);
        EXPECT_EQ(z.ndapis(), "Остават: " + decimalText(21 - c.entries + 1));
        EXPECT_EQ(rowOf(z.Slowo(0), ""), -1);
        EXPECT_EQ(rowOf(z.Slowo(1), ""), -1);
    }
}

TEST_F(Pairs, TakingBackRestoresSortedPlacesAndNumbers) {
    zor.pressUprawl(0);  // "Анасон Carum carvi"
    selectPair(zor, "Шипка", "Thymus");
    zor.pressUprawl(0);
    // Keep a selection in the left list: it must stay on the same expression.
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), "Мента"));
    zor.Slowo(2).setListIndex(0);
    zor.pressUprawl(1);
    EXPECT_EQ(zor.Slowo(1).item(0), "Carum carvi");
    EXPECT_EQ(zor.dum_N(1).item(0), "5");
    EXPECT_EQ(zor.Slowo(0).item(0), "Анасон");
    EXPECT_EQ(zor.dum_N(0).item(0), "1");
    EXPECT_EQ(zor.Slowo(0).item(zor.Slowo(0).listIndex()), "Мента");
    for (int side : {0, 1}) {
        ASSERT_EQ(zor.dum_N(side).listCount(), zor.Slowo(side).listCount());
        for (int r = 0; r < zor.Slowo(side).listCount(); ++r) {
            const int q = std::stoi(zor.dum_N(side).item(r));
            EXPECT_EQ(content.Danni[side].item(q - 1), zor.Slowo(side).item(r));
        }
    }
    // The entry that followed is selected and reviewed.
    EXPECT_EQ(zor.Slowo(2).rows(), std::vector<std::string>{"Шипка Thymus"});
    EXPECT_EQ(zor.Slowo(2).listIndex(), 0);
    // The remaining answer pairs Шипка, left number 21, so reviewing it sets the question number
    // to 21.
    EXPECT_EQ(zor.Tekusht_nomer(), 21);
}

TEST_F(Pairs, TakingBackWithoutASelectedEntryDoesNothing) {
    zor.pressUprawl(0);
    zor.pressUprawl(1);
    EXPECT_EQ(zor.Slowo(2).listCount(), 1);
    EXPECT_EQ(zor.ndapis(), "Остават: 20");
}

TEST_F(Pairs, EvaluationIsEnabledByThePressAfterTheSixteenthPair) {
    for (int k = 1; k <= 16; ++k)
        recordPair(zor, content, k, k);
    EXPECT_FALSE(zor.uprawl(2).enabled);  // 16 >= 3 x 5 is only checked by the next press
    zor.pressUprawl(0);                   // nothing selected: only the rule runs
    EXPECT_TRUE(zor.uprawl(2).enabled);

    // Taking one back leaves it enabled; pressing it grades the 15 entries left.
    zor.Slowo(2).setListIndex(15);
    // Taking back row 15 leaves 15 answers, and button 2 stays enabled. All 15 pair k with k, so
    // all count as right: round(15 * 100 / 21) = 71.
    zor.pressUprawl(1);
    EXPECT_EQ(zor.Slowo(2).listCount(), 15);
    EXPECT_TRUE(zor.uprawl(2).enabled);
    zor.pressUprawl(2);
    EXPECT_EQ(zor.ndapis(), "Верни: 71%");  // 15 of 21
    EXPECT_FALSE(zor.uprawl(0).enabled);
    EXPECT_FALSE(zor.uprawl(1).enabled);
    EXPECT_FALSE(zor.uprawl(2).enabled);
    EXPECT_TRUE(zor.uprawl(3).enabled);
}

TEST_F(Pairs, EvaluationWaitsForFifteenAgainstSixLeft) {
    // With 15 recorded, 6 remain, and the enabling rule compares 15 against 3 x 6.
    for (int k = 1; k <= 15; ++k)
        recordPair(zor, content, k, k);
    zor.pressUprawl(0);
    EXPECT_FALSE(zor.uprawl(2).enabled);  // 15 < 18
}

}  // namespace
}  // namespace zor
