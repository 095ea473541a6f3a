// The steps of an attempt that the core tells through onStep, apart from what it shows.

#include <gtest/gtest.h>

#include <functional>

#include "tests/zor_test_support.h"

namespace zor {
namespace {

using support::rowOf;
using support::selectPair;
using Kind = ZorStep::Kind;

// Four pairs and a right expression without a partner (R105).
class Steps : public ::testing::Test {
  protected:
    Steps() {
        zor.Form_Load();
        zor.onStep = [this](const ZorStep& step) { told.push_back(step); };
    }
    const ContentSet content = support::contentOf(4, 5);
    ZOR zor{content};
    std::vector<ZorStep> told;
};

void press(ZOR& zor, const std::string& left, const std::string& right, std::int16_t button) {
    selectPair(zor, left, right);
    zor.pressUprawl(button);
}

void takeBack(ZOR& zor, const std::string& answer) {
    zor.Slowo(2).setListIndex(rowOf(zor.Slowo(2), answer));
    zor.pressUprawl(1);
}

// Each press tells exactly the step it takes, and a press that takes none tells nothing.
TEST_F(Steps, EachStepIsToldOnce) {
    const struct {
        const char* name;
        std::function<void(ZOR&)> act;
        std::vector<ZorStep> expected;
    } script[] = {
        {"a wrong pair",
         [](ZOR& z) { press(z, "L101", "R102", 0); },
         {ZorStep(Kind::Recorded, {"L101", "R102", false})}},
        {"a right expression already answered", [](ZOR& z) { press(z, "L102", "R102", 0); }, {}},
        {"explained, with the unpaired right expression",
         [](ZOR& z) { press(z, "L102", "R105", 3); },
         {ZorStep(Kind::RecordedByExplain, {"L102", "R105", false})}},
        {"explained again: the button is off", [](ZOR& z) { press(z, "L103", "R103", 3); }, {}},
        {"a right pair",
         [](ZOR& z) { press(z, "L103", "R103", 0); },
         {ZorStep(Kind::Recorded, {"L103", "R103", true})}},
        {"the first answer taken back",
         [](ZOR& z) { takeBack(z, "L101 R102"); },
         {ZorStep(Kind::TakenBack, {"L101", "R102", false})}},
        {"no answer selected to take back", [](ZOR& z) { takeBack(z, "none"); }, {}},
        {"the taken back expressions again",
         [](ZOR& z) { press(z, "L101", "R101", 0); },
         {ZorStep(Kind::Recorded, {"L101", "R101", true})}},
        {"a right pair taken back",
         [](ZOR& z) { takeBack(z, "L103 R103"); },
         {ZorStep(Kind::TakenBack, {"L103", "R103", true})}},
        {"and recorded wrong",
         [](ZOR& z) { press(z, "L103", "R102", 0); },
         {ZorStep(Kind::Recorded, {"L103", "R102", false})}},
        {"the last pair",
         [](ZOR& z) { press(z, "L104", "R104", 0); },
         {ZorStep(Kind::Recorded, {"L104", "R104", true})}},
        {"a press that only enables grading", [](ZOR& z) { z.pressUprawl(0); }, {}},
        {"graded: every answer in the list's order, 2 of 4 right",
         [](ZOR& z) { z.pressUprawl(2); },
         {ZorStep(50, {{"L102", "R105", false},
                       {"L101", "R101", true},
                       {"L103", "R102", false},
                       {"L104", "R104", true}})}},
        {"an answer explained after grading", [](ZOR& z) { z.pressUprawl(3); }, {}},
        {"pairs are closed after grading", [](ZOR& z) { press(z, "L101", "R103", 0); }, {}},
    };
    for (const auto& step : script) {
        SCOPED_TRACE(step.name);
        told.clear();
        step.act(zor);
        EXPECT_EQ(told, step.expected);
    }
}

// A step is told when the window already shows it: a listener reads a whole window.
TEST_F(Steps, AreToldOnceTheWindowShowsThem) {
    std::vector<std::string> seen;
    zor.onStep = [&](const ZorStep& step) {
        std::string s = zor.ndapis() + " |";
        for (const std::string& answer : zor.Slowo(2).rows())
            s += " " + answer;
        s += " | left " + decimalText(zor.Slowo(0).listCount());
        if (step.kind == Kind::Graded) s += zor.uprawl(0).enabled ? " open" : " closed";
        seen.push_back(s);
    };
    press(zor, "L101", "R102", 0);
    press(zor, "L102", "R105", 3);
    takeBack(zor, "L101 R102");
    for (int k = 1; k <= 4; ++k) {
        const std::string n = decimalText(100 + k);
        if (rowOf(zor.Slowo(0), "L" + n) >= 0) press(zor, "L" + n, "R" + n, 0);
    }
    zor.pressUprawl(0);
    zor.pressUprawl(2);
    const std::vector<std::string> expected = {
        "Остават: 3 | L101 R102 | left 3",
        "Остават: 2 | L101 R102 L102 R105 | left 2",
        "Остават: 3 | L102 R105 | left 3",
        "Остават: 2 | L102 R105 L101 R101 | left 2",
        "Остават: 1 | L102 R105 L101 R101 L103 R103 | left 1",
        "Остават: 0 | L102 R105 L101 R101 L103 R103 L104 R104 | left 0",
        "Верни: 75% | L102 R105 L101 R101 L103 R103 L104 R104 | left 0 closed",
    };
    EXPECT_EQ(seen, expected);
}

// On the shipped test, with question numbers of two digits: the verdicts are the ones that
// the grade counts, and the answers are named as the answer list shows them.
TEST(StepsOfTheShippedTest, GradedVerdictsMakeTheGrade) {
    ZOR zor;
    zor.Form_Load();
    std::vector<ZorStep> told;
    zor.onStep = [&](const ZorStep& step) { told.push_back(step); };
    const ContentSet& content = shippedContent();
    // Every third pair right; the others swapped with a neighbour: 7 of 21 right.
    for (int k = 1; k <= 21; ++k)
        support::recordPair(zor, content, k, k % 3 == 1 ? k + 1 : k % 3 == 2 ? k - 1 : k);
    zor.pressUprawl(0);
    zor.pressUprawl(2);
    ASSERT_EQ(told.size(), 22u);
    const ZorStep& graded = told.back();
    ASSERT_EQ(graded.kind, Kind::Graded);
    EXPECT_EQ(graded.grade, 33);
    ASSERT_EQ(graded.answers.size(), 21u);
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(i);
        const ZorStep::Pair& answer = graded.answers[static_cast<std::size_t>(i)];
        EXPECT_EQ(answer.left + " " + answer.right, zor.Slowo(2).item(i));
        EXPECT_EQ(answer.correct, (i + 1) % 3 == 0);
        EXPECT_EQ(told[static_cast<std::size_t>(i)].pair, answer);  // as it was recorded
    }
}

}  // namespace
}  // namespace zor
