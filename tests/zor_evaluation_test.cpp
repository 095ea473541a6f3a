#include <gtest/gtest.h>

#include "test_window/picture_name.h"
#include "tests/zor_test_support.h"

namespace zor {
namespace {

using support::recordPair;
using support::rowOf;
using support::selectPair;

// Records the given (left, right) question pairs, then forces the evaluation: the pairs
// are recorded first and the rule is re-applied by a press with nothing selected.
void enterAndEvaluate(ZOR& zor, const ContentSet& content,
                      const std::vector<std::pair<int, int>>& pairs) {
    for (auto [a, b] : pairs)
        recordPair(zor, content, a, b);
    // Fill up with wrong pairs where too few were given, so that grading is allowed.
    zor.pressUprawl(0);
    ASSERT_TRUE(zor.uprawl(2).enabled);
    zor.pressUprawl(2);
}

std::vector<std::pair<int, int>> pairsFor(int n, int right) {
    // `right` correct pairs, then wrong ones (k with k+1, rotated) until all n are used.
    std::vector<std::pair<int, int>> pairs;
    for (int k = 1; k <= right; ++k)
        pairs.emplace_back(k, k);
    for (int k = right + 1; k <= n; ++k)
        pairs.emplace_back(k, k == n ? right + 1 : k + 1);
    return pairs;
}

TEST(Evaluation, GradesCorrectEntriesAsAShareOfAllPairs) {
    const struct {
        const char* name;
        int n;
        int right;
        const char* caption;
    } cases[] = {
        {"all right", 21, 21, "Верни: 100%"},
        {"ten right", 21, 10, "Верни: 48%"},
        {"none right", 21, 0, "Верни: 0%"},
        {"one of eight, halves to even", 8, 1, "Верни: 12%"},
        {"three of eight, halves to even", 8, 3, "Верни: 38%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentSet content = c.n == 21 ? shippedContent() : support::contentOf(c.n, c.n);
        ZOR zor(content);
        zor.Form_Load();
        enterAndEvaluate(zor, content, pairsFor(c.n, c.right));
        EXPECT_EQ(zor.ndapis(), c.caption);
    }
}

TEST(Evaluation, CountsOnlyPairsOfTheShorterList) {
    // 21 left and 25 right: question 1 with 1 counts; right 22 to 25 belong to no pair.
    const ContentSet content = support::contentOf(21, 25);
    ZOR zor(content);
    zor.Form_Load();
    recordPair(zor, content, 1, 1);
    for (int k = 2; k <= 21; ++k)
        recordPair(zor, content, k, k + 4);
    zor.pressUprawl(0);
    zor.pressUprawl(2);
    EXPECT_EQ(zor.ndapis(), "Верни: 5%");  // 1 of 21 = 4.76
}

TEST(Evaluation, SelectsAndReviewsTheFirstEntry) {
    const ContentSet& content = shippedContent();
    ZOR zor;
    zor.Form_Load();
    recordPair(zor, content, 7, 3);  // wrong: "Къпина" with "Leontopodium"
    recordPair(zor, content, 2, 2);  // right
    EXPECT_FALSE(zor.indicatorVisible());
    EXPECT_EQ(zor.indicatorVerdict(), Verdict::None);
    // Before grading a review empties the explanation box and shows the picture.
    zor.Slowo(2).setListIndex(1);
    EXPECT_EQ(zor.prowerkaText(0), "");
    EXPECT_EQ(zor.Tekusht_nomer(), 2);
    EXPECT_FALSE(zor.indicatorVisible());

    for (int k : {1, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        recordPair(zor, content, k, k);
    zor.pressUprawl(0);
    zor.pressUprawl(2);
    EXPECT_EQ(zor.Slowo(2).listIndex(), 0);
    EXPECT_TRUE(zor.indicatorVisible());
    EXPECT_EQ(zor.prowerkaText(1), "НЕ");
    EXPECT_EQ(zor.indicatorVerdict(), Verdict::Wrong);
    EXPECT_EQ(zor.indicatorBack(), 255u);
    EXPECT_EQ(zor.Tekusht_nomer(), 7);
    EXPECT_EQ(zor.previewPicture(), 7);

    zor.Slowo(2).setListIndex(1);
    EXPECT_EQ(zor.prowerkaText(1), "ДА");
    EXPECT_EQ(zor.indicatorVerdict(), Verdict::Right);
    EXPECT_EQ(zor.indicatorBack(), 65280u);

    // The evaluated phase: pairs can no longer change.
    const auto answers = zor.Slowo(2).rows();
    for (int button : {0, 1, 2})
        zor.pressUprawl(static_cast<std::int16_t>(button));
    EXPECT_EQ(zor.Slowo(2).rows(), answers);
    EXPECT_FALSE(zor.uprawl(0).enabled);
    EXPECT_FALSE(zor.uprawl(1).enabled);
}

TEST(Evaluation, IsNotRunOnAnEmptyAnswerList) {
    const ContentSet content = support::contentOf(1, 1);
    ZOR zor(content);
    zor.Form_Load();
    zor.pressUprawl(0);
    zor.Slowo(2).setListIndex(0);
    zor.pressUprawl(1);  // back to an empty answer list, "Оцени" enabled by the rule
    ASSERT_TRUE(zor.uprawl(2).enabled);
    zor.Uprawl_Click(2);
    EXPECT_EQ(zor.ndapis(), "Остават: 1");
    EXPECT_TRUE(zor.uprawl(0).enabled);
}

// What a learner who closes the window is asked about: a grade waits when no pair is left
// to record, "Оцени" was not pressed, and its rule lets it grade the answers standing now.
TEST(Evaluation, AGradeWaitsOnceNoPairIsLeftToRecord) {
    const struct {
        const char* name;
        int left;
        int right;
        int recorded;  // pairs k with k, in order
        bool takeOneBack;
        bool waiting;
    } cases[] = {
        {"nothing recorded", 3, 3, 0, false, false},
        {"a pair still to record", 3, 3, 2, false, false},
        {"every pair recorded", 3, 3, 3, false, true},
        {"one taken back again", 3, 3, 3, true, false},
        {"expressions without a partner on the right", 10, 12, 10, false, true},
        {"more of them than the rule allows", 4, 8, 4, false, false},
        // Two answers and a right expression left: the rule wants three answers for it.
        {"too few answers for the rule", 2, 3, 2, false, false},
        {"expressions without a partner on the left", 5, 3, 3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentSet content = support::contentOf(c.left, c.right);
        ZOR zor(content);
        zor.Form_Load();
        for (int k = 1; k <= c.recorded; ++k)
            recordPair(zor, content, k, k);
        if (c.takeOneBack) {
            zor.Slowo(2).setListIndex(0);
            zor.pressUprawl(1);
        }
        EXPECT_EQ(zor.gradeWaiting(), c.waiting);
        // Offered now, not at the next press, only where a grade waits.
        const bool before = zor.uprawl(2).enabled;
        zor.offerWaitingGrade();
        EXPECT_EQ(zor.uprawl(2).enabled, before || c.waiting);
        // The rule is the button's: after a press with nothing selected it agrees.
        zor.pressUprawl(0);
        if (c.recorded > 0) {
            EXPECT_EQ(zor.uprawl(2).enabled, c.waiting);
        }
    }
}

TEST(Evaluation, AWaitingGradeIsTheGradeTheButtonGives) {
    const ContentSet content = support::contentOf(3, 3);
    ZOR pressed(content);
    ZOR closing(content);
    for (ZOR* zor : {&pressed, &closing}) {
        zor->Form_Load();
        recordPair(*zor, content, 1, 1);
        recordPair(*zor, content, 2, 3);
        recordPair(*zor, content, 3, 2);
    }
    std::vector<ZorStep> steps;
    closing.onStep = [&](const ZorStep& step) { steps.push_back(step); };
    ASSERT_TRUE(closing.gradeWaiting());
    closing.Uprawl_Click(2);
    pressed.pressUprawl(0);
    pressed.pressUprawl(2);
    EXPECT_EQ(closing.ndapis(), "Верни: 33%");
    EXPECT_EQ(closing.ndapis(), pressed.ndapis());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, ZorStep::Kind::Graded);
    EXPECT_FALSE(closing.gradeWaiting());
}

TEST(Explanations, ExplainTheCorrectPartner) {
    ZOR zor;
    zor.Form_Load();
    // Before grading: records the selected (wrong) pair and explains the left expression.
    selectPair(zor, "Ким", "Rubus");
    zor.pressUprawl(3);
    EXPECT_EQ(zor.Slowo(2).rows(), std::vector<std::string>{"Ким Rubus"});
    EXPECT_EQ(zor.prowerkaText(0), "\r\n\"Ким\" е във връзка с \"Carum carvi\"");
    EXPECT_EQ(zor.ndapis(), "Остават: 20");
    EXPECT_EQ(zor.previewPicture(), 5);
    EXPECT_FALSE(zor.uprawl(3).enabled);
}

TEST(Explanations, NeedBothSelectionsBeforeGrading) {
    ZOR zor;
    zor.Form_Load();
    zor.pressUprawl(0);
    zor.Slowo(0).setListIndex(0);
    zor.pressUprawl(3);
    EXPECT_EQ(zor.Slowo(2).listCount(), 1);
    EXPECT_TRUE(zor.uprawl(3).enabled);
    EXPECT_EQ(zor.prowerkaText(0), shippedContent().Ukazanie);
}

TEST(Explanations, AfterGradingExplainTheSelectedEntryAgainAndAgain) {
    const ContentSet& content = shippedContent();
    ZOR zor;
    zor.Form_Load();
    recordPair(zor, content, 5, 7);  // "Ким" with "Rubus"
    for (int k : {1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        recordPair(zor, content, k, k);
    zor.pressUprawl(0);
    zor.pressUprawl(2);
    for (int time = 0; time < 2; ++time) {
        zor.pressUprawl(3);
        EXPECT_EQ(zor.prowerkaText(0), "\r\n\"Ким\" е във връзка с \"Carum carvi\"");
        EXPECT_TRUE(zor.uprawl(3).enabled);
        EXPECT_FALSE(zor.uprawl(2).enabled);
    }
    EXPECT_EQ(zor.Slowo(2).item(0), "Ким Rubus");

    // The entry stays selected while a left expression is chosen; explaining the entry
    // shows its picture but keeps the question of the last selection for the window.
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), "Шипка"));
    zor.pressUprawl(3);
    EXPECT_EQ(zor.previewPicture(), 5);
    EXPECT_EQ(zor.Tekusht_nomer(), 21);

    zor.Slowo(2).setListIndex(rowOf(zor.Slowo(2), "Мента Mentha"));
    zor.pressUprawl(3);
    EXPECT_EQ(zor.prowerkaText(0), "\r\n\"Мента\" е във връзка с \"Mentha\"");
}

TEST(Explanations, ALearnersClickOnTheSelectedEntryReviewsItAgain) {
    const ContentSet& content = shippedContent();
    ZOR zor;
    zor.Form_Load();
    zor.reclickSlowo(2);  // no answer yet: nothing to review
    EXPECT_EQ(zor.prowerkaText(0), content.Ukazanie);

    recordPair(zor, content, 5, 7);  // "Ким" with "Rubus", a wrong pair
    for (int k : {1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        recordPair(zor, content, k, k);
    zor.pressUprawl(0);
    zor.pressUprawl(2);
    zor.pressUprawl(3);
    ASSERT_FALSE(zor.prowerkaText(0).empty());
    // Another plant's picture in the preview, from the left list.
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), "Шипка"));
    ASSERT_NE(zor.previewPicture(), 5);

    // Selecting the selected entry from code keeps the list's rule: no review.
    zor.Slowo(2).setListIndex(0);
    EXPECT_FALSE(zor.prowerkaText(0).empty());

    // The expression lists ignore a second click on their selected row.
    int changes = 0;
    zor.onChange = [&](ZorChange, int) { ++changes; };
    zor.reclickSlowo(0);
    zor.reclickSlowo(1);
    EXPECT_EQ(changes, 0);

    zor.reclickSlowo(2);
    EXPECT_EQ(zor.prowerkaText(0), "");
    EXPECT_EQ(zor.prowerkaText(1), "НЕ");
    EXPECT_EQ(zor.Tekusht_nomer(), 5);
    EXPECT_EQ(zor.previewPicture(), 5);
    EXPECT_EQ(zor.Slowo(2).listIndex(), 0);
}

TEST(Explanations, AddTheLinesOfAFlaggedPair) {
    ContentSet content = shippedContent();
    std::vector<std::string> flags = content.Otgowor[0].items();
    flags[7] = "1";
    content.Otgowor[0] = ContentList(flags);
    ZOR zor(content);
    zor.Form_Load();
    selectPair(zor, "Къпина", "Rubus");
    zor.pressUprawl(3);
    std::string expected = "\r\n\"Къпина\" е във връзка с \"Rubus\"\r\nOtgowor 7";
    for (int i = 0; i < 19; ++i)
        expected += "\r\n7";
    EXPECT_EQ(zor.prowerkaText(0), expected);
}

TEST(PictureWindow, OpensForTheCurrentQuestionOnly) {
    ContentSet content = shippedContent();
    ZOR zor;
    zor.Form_Load();
    zor.Grafika_Click(0);
    ASSERT_TRUE(zor.graphika()->visible());
    EXPECT_EQ(zor.graphika()->picture(), 1);
    EXPECT_EQ(zor.graphika()->outerWidth(), 1795);
    EXPECT_EQ(zor.graphika()->outerHeight(), 2065);
    EXPECT_EQ(zor.graphika()->displayWidth(), 1695);
    EXPECT_EQ(zor.graphika()->displayHeight(), 1815);
    EXPECT_EQ(zor.graphika()->caption(), std::string(kSiteAddress) + " - ZOR picture");

    // A left selection hides it; the next click shows the new picture.
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), "Шипка"));
    EXPECT_FALSE(zor.graphika()->visible());
    EXPECT_EQ(zor.previewPicture(), 21);
    zor.Grafika_Click(0);
    EXPECT_EQ(zor.graphika()->picture(), 21);

    // A right selection changes nothing.
    zor.Slowo(1).setListIndex(3);
    EXPECT_TRUE(zor.graphika()->visible());

    // An explanation shows its pair's picture but keeps the current question.
    selectPair(zor, "Ким", "Rubus");
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), "Мента"));
    selectPair(zor, "Мента", "Rubus");
    zor.pressUprawl(3);
    EXPECT_EQ(zor.previewPicture(), 11);
    zor.Slowo(2).setListIndex(0);  // the answer entry, question 11
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), "Ким"));
    EXPECT_EQ(zor.Tekusht_nomer(), 5);

    // The close box discards the window; the next use creates it again, hidden.
    zor.closePictureWindow();
    EXPECT_EQ(zor.graphika(), nullptr);
    zor.Slowo(0).setListIndex(0);
    ASSERT_NE(zor.graphika(), nullptr);
    EXPECT_FALSE(zor.graphika()->visible());
}

// A teacher's test names its picture window itself; the built-in one keeps its title.
TEST(PictureWindow, TakesTheTitleThatThePicturesGive) {
    PictureSet pictures = shippedPictures();
    pictures.windowCaption = "Геометрични фигури - картина";
    ZOR zor(shippedContent(), pictures);
    zor.Form_Load();
    zor.Grafika_Click(0);
    ASSERT_NE(zor.graphika(), nullptr);
    EXPECT_EQ(zor.graphika()->caption(), "Геометрични фигури - картина");
}

// What a screen reader hears for a picture: never the right expression of its pair.
TEST(PictureWindow, NamesAPictureByItsLeftExpressionOrItsDescription) {
    const ContentSet& content = shippedContent();
    const int last = content.Danni[0].count();
    const struct {
        const char* name;
        int q;
        const char* description;
        std::string expected;
    } cases[] = {
        {"first pair", 1, "", "Картина към „Анасон“"},
        {"last pair", last, "", "Картина към „" + content.Danni[0].item(last - 1) + "“"},
        {"no picture", 0, "", "Картина: няма"},
        {"past the last pair", last + 1, "", "Картина: няма"},
        {"before the first", -1, "", "Картина: няма"},
        {"described", 2, "Стрък с листа", "Стрък с листа"},
        {"a description without a picture", 0, "Стрък", "Картина: няма"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = pictureName(content, c.q, c.description);
        EXPECT_EQ(name, c.expected);
        if (c.q >= 1 && c.q <= last) {
            EXPECT_EQ(name.find(content.Danni[1].item(c.q - 1)), std::string::npos);
        }
    }
    // A pair without a left expression (a teacher's lone right one) has no text to give.
    ContentSet lone = content;
    lone.Danni[0] = ContentList({"", "Ким"});
    EXPECT_EQ(pictureName(lone, 1), "Картина");
}

TEST(PictureWindow, StaysClosedWithoutAPicture) {
    // Questions 22 and later have the flag "0".
    const ContentSet content = support::contentOf(25, 25);
    ZOR zor(content);
    zor.Form_Load();
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), "L122"));
    EXPECT_EQ(zor.Tekusht_nomer(), 22);
    EXPECT_EQ(zor.previewPicture(), 0);
    zor.Grafika_Click(0);
    EXPECT_FALSE(zor.graphika()->visible());

    // Before any selection the current number is 0: the click does nothing.
    ZOR fresh;
    fresh.Grafika_Click(0);
    ASSERT_NE(fresh.graphika(), nullptr);
    EXPECT_FALSE(fresh.graphika()->visible());
}

}  // namespace
}  // namespace zor
