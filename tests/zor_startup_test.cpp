/*
 * Checks how the core starts a test. A freshly built ZOR holds fixed hidden lists and a blank
 * caption. Form_Load then builds the test from a content set: the caption and widths from the
 * layout list Danni[3], the two expression lists with their number columns, the pair count in
 * Nastroiki, and the pools dum_N(4) and dum_N(5), which hold 1..n and 1..m twice each. Further
 * cases cover counting pairs by the shorter list, reading layout entries leniently, failing on an
 * empty list, and when the evaluate button is switched on.
 */
#include <gtest/gtest.h>

#include "content/run_time_error.h"
#include "tests/zor_test_support.h"

namespace zor {
namespace {

// Gives the decimal texts of from..to inclusive, and an empty vector when from is greater than to.
std::vector<std::string> numbers(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i)
        v.push_back(decimalText(i));
    return v;
}

TEST(StartUp, BuildsTheTestFromTheShippedContent) {
    ZOR zor;
    std::vector<std::pair<int, int>> selections;
    zor.Form_Load();

    EXPECT_EQ(zor.caption(), shippedContent().Danni[3].item(0));
    EXPECT_EQ(zor.outerWidth(), 11250);
    EXPECT_EQ(zor.slowoLeft(0), 120);
    EXPECT_EQ(zor.slowoWidth(0), 3135);
    EXPECT_EQ(zor.slowoLeft(1), 3360);
    EXPECT_EQ(zor.slowoWidth(1), 5575);
    EXPECT_EQ(zor.prowerkaText(0), shippedContent().Ukazanie);
    EXPECT_EQ(zor.Nastroiki().rows(), std::vector<std::string>{"21"});

    // The expected pool is 1..21 followed by 1..21 again, 42 rows. The copy is needed because the
    // range given to insert must not come from the vector it inserts into.
    std::vector<std::string> pool = numbers(1, 21);
    const std::vector<std::string> secondRun = pool;
    pool.insert(pool.end(), secondRun.begin(), secondRun.end());
    EXPECT_EQ(zor.dum_N(4).rows(), pool);
    EXPECT_EQ(zor.dum_N(5).rows(), pool);

    // The left expressions are stored in order, so their column reads 1 to 21.
    EXPECT_EQ(zor.Slowo(0).rows(), shippedContent().Danni[0].items());
    EXPECT_EQ(zor.dum_N(0).rows(), numbers(1, 21));
    EXPECT_EQ(zor.Slowo(1).item(0), "Carum carvi");
    EXPECT_EQ(zor.dum_N(1).item(0), "5");
    EXPECT_EQ(zor.Slowo(1).item(20), "Thymus");
    // dum_N(1) holds each shown right expression's 1-based position in Danni[1]. Row 0 is "Carum
    // carvi" with number 5, so Danni[1].item(4) must be "Carum carvi".
    for (int r = 0; r < 21; ++r) {
        EXPECT_EQ(shippedContent().Danni[1].item(std::stoi(zor.dum_N(1).item(r)) - 1),
                  zor.Slowo(1).item(r));
    }

    EXPECT_EQ(zor.Slowo(0).listIndex(), 0);
    EXPECT_EQ(zor.Slowo(1).listIndex(), 0);
    EXPECT_EQ(zor.dum_N(0).listIndex(), 0);
    EXPECT_EQ(zor.dum_N(1).listIndex(), 0);
    EXPECT_EQ(zor.Slowo(2).listCount(), 0);
    EXPECT_EQ(zor.Tekusht_nomer(), 1);
    EXPECT_EQ(zor.previewPicture(), 1);
    EXPECT_EQ(zor.ndapis(), "Оставащи:");
    EXPECT_TRUE(zor.uprawl(0).enabled);
    EXPECT_TRUE(zor.uprawl(1).enabled);
    EXPECT_FALSE(zor.uprawl(2).enabled);
    EXPECT_TRUE(zor.uprawl(3).enabled);
    EXPECT_FALSE(zor.indicatorVisible());
    ASSERT_NE(zor.graphika(), nullptr);
    EXPECT_FALSE(zor.graphika()->visible());
}

TEST(StartUp, HoldsTheHiddenListsOfTheLayoutBeforeLoading) {
    ZOR zor;
    EXPECT_EQ(zor.caption(), std::string(29, ' '));
    EXPECT_EQ(zor.dum_N(4).rows(), numbers(1, 50));
    EXPECT_EQ(zor.dum_N(6).listCount(), 50);
    EXPECT_EQ(zor.dum_N(6).item(0), "Списък за ???");
    EXPECT_EQ(zor.dum_N(6).item(49), "0");
    EXPECT_EQ(zor.Nastroiki().item(0), "Zapiswam po-malkiq broj");
    EXPECT_EQ(zor.Cweta(0).listCount(), 19);
    EXPECT_EQ(zor.graphika(), nullptr);
}

TEST(StartUp, CountsPairsByTheShorterList) {
    // For 21/25 the pair count reads "21", dum_N(4) has 42 rows and dum_N(5) has 50. Row 25 of
    // dum_N(5) is "1" because the second run starts there.
    for (auto [n, m] : {std::pair{21, 25}, {25, 21}, {1, 3}}) {
        SCOPED_TRACE(::testing::Message() << n << "/" << m);
        const ContentSet content = support::contentOf(n, m);
        ZOR zor(content);
        zor.Form_Load();
        EXPECT_EQ(zor.Nastroiki().item(0), decimalText(std::min(n, m)));
        EXPECT_EQ(zor.dum_N(4).listCount(), 2 * n);
        EXPECT_EQ(zor.dum_N(5).listCount(), 2 * m);
        EXPECT_EQ(zor.dum_N(5).item(m), "1");
    }
}

TEST(StartUp, FailsOnAnEmptyList) {
    ContentSet content = support::contentOf(3, 3);
    content.Danni[1] = ContentList();
    ZOR zor(content);
    EXPECT_THROW(zor.Form_Load(), RunTimeError);
}

TEST(StartUp, ReadsLayoutEntriesLeniently) {
    ContentSet content = shippedContent();
    // Each entry is read by its leading number. "wide" gives 0, " 200" gives 200, "3135abc" gives
    // 3135 and "" gives 0.
    content.Danni[3] = ContentList({"T", "wide", " 200", "3135abc", "", "5575"});
    ZOR zor(content);
    zor.Form_Load();
    EXPECT_EQ(zor.caption(), "T");
    EXPECT_EQ(zor.outerWidth(), 0);
    EXPECT_EQ(zor.slowoLeft(0), 200);
    EXPECT_EQ(zor.slowoWidth(0), 3135);
    EXPECT_EQ(zor.slowoLeft(1), 0);
}

TEST(StartUp, EnablesEvaluationOnlyForAnEmptyRightList) {
    // With one right expression and one left, 0 answers < 3 x 1: disabled. A test without
    // right rows cannot load, so the rule is seen holding after the last pair is entered.
    const ContentSet content = support::contentOf(1, 1);
    ZOR zor(content);
    zor.Form_Load();
    EXPECT_FALSE(zor.uprawl(2).enabled);
    zor.pressUprawl(0);
    EXPECT_FALSE(zor.uprawl(2).enabled);  // the rule ran before the pair was recorded
    zor.pressUprawl(0);                   // nothing selected: only the rule runs
    EXPECT_TRUE(zor.uprawl(2).enabled);
}

}  // namespace
}  // namespace zor
