// Teachers' tests reach what the built-in 21 pairs never do: other list lengths, many
// pairs, texts that differ only in letter case. The numbering of displayed expressions and
// the grading look texts up in indexes; here they are held against a plain search.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <type_traits>

#include "content/zor_file.h"
#include "tests/zor_test_support.h"

namespace zor {
namespace {

using support::contentOf;
using support::recordPair;
using support::rowOf;

// The core keeps references to its content and pictures: a temporary would leave them
// dangling, so it does not compile.
static_assert(std::is_constructible_v<ZOR, const ContentSet&, const PictureSet&>);
static_assert(!std::is_constructible_v<ZOR, ContentSet>);
static_assert(!std::is_constructible_v<ZOR, const ContentSet>);
static_assert(!std::is_constructible_v<ZOR, const ContentSet&, PictureSet>);
static_assert(!std::is_constructible_v<ZOR, ContentSet, PictureSet>);

// "Обясни" before grading names each left expression's partner from a teacher's file,
// whatever row the expression sorts to: the file's first pair too.
TEST(TeacherContent, ExplainingBeforeGradingNamesThePartnerOfEveryPairOfAFile) {
    const ZorFileReading reading = readZorFile(
        "Ябълка = Malus\n"
        "Обяснение: Семейство Розоцветни.\n"
        "Анасон = Pimpinella\n"
        "Круша = Pyrus\n",
        "t");
    ASSERT_TRUE(reading.sound());
    const ContentSet& content = reading.content;
    const std::string expected[] = {
        "\r\n\"Ябълка\" е във връзка с \"Malus\"\r\nСемейство Розоцветни.",
        "\r\n\"Анасон\" е във връзка с \"Pimpinella\"",
        "\r\n\"Круша\" е във връзка с \"Pyrus\"",
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(content.Danni[0].item(k));
        ZOR zor(content);
        zor.Form_Load();
        zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), content.Danni[0].item(k)));
        zor.pressUprawl(3);
        EXPECT_EQ(zor.prowerkaText(0), expected[k]);
    }
}

// "Оцени" is enabled by the press after the answers number three times the right rows
// left: with 20 pairs, 15 answers against 5 rows is exactly the boundary.
TEST(TeacherContent, EvaluationIsEnabledExactlyAtThreeTimesTheRightRowsLeft) {
    for (const int recorded : {14, 15}) {
        SCOPED_TRACE(recorded);
        const ContentSet content = contentOf(20, 20);
        ZOR zor(content);
        zor.Form_Load();
        for (int k = 1; k <= recorded; ++k)
            recordPair(zor, content, k, k);
        // The rule runs at the start of a press, before the pair is recorded.
        EXPECT_FALSE(zor.uprawl(2).enabled);
        zor.pressUprawl(1);  // "Върни" without a selected entry: only the rule runs
        EXPECT_EQ(zor.uprawl(2).enabled, recorded == 15);
        EXPECT_EQ(zor.Slowo(2).listCount(), recorded);
    }
}

// An expression taken back lands exactly on the selected row of its list: the selection
// stays on its entry, which moves down one row, and raises no handler.
TEST(TeacherContent, TakingBackOntoTheSelectedRowKeepsTheSelectedEntry) {
    const ContentSet content = contentOf(5, 5);
    ZOR zor(content);
    zor.Form_Load();
    recordPair(zor, content, 2, 2);  // L102 and R102 leave rows 1
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), "L103"));
    zor.Slowo(1).setListIndex(rowOf(zor.Slowo(1), "R103"));
    ASSERT_EQ(zor.Slowo(0).listIndex(), 1);
    ASSERT_EQ(zor.Slowo(1).listIndex(), 1);
    zor.Slowo(2).setListIndex(0);
    const int question = zor.Tekusht_nomer();

    zor.pressUprawl(1);
    EXPECT_EQ(zor.Slowo(0).item(1), "L102");
    EXPECT_EQ(zor.Slowo(1).item(1), "R102");
    EXPECT_EQ(zor.Slowo(0).listIndex(), 2);
    EXPECT_EQ(zor.Slowo(0).item(2), "L103");
    EXPECT_EQ(zor.Slowo(1).listIndex(), 2);
    EXPECT_EQ(zor.Slowo(1).item(2), "R103");
    EXPECT_EQ(zor.Tekusht_nomer(), question);
    EXPECT_EQ(zor.dum_N(0).rows(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

// The plain search: the position of the first content item equal to the text.
std::vector<std::string> plainNumbering(const ZOR& zor, const ContentSet& content, int side) {
    std::vector<std::string> numbers;
    for (const std::string& word : zor.Slowo(side).rows()) {
        int j = 0;
        while (content.Danni[side].item(j) != word)
            ++j;
        numbers.push_back(zor.dum_N(4 + side).item(j));
    }
    return numbers;
}

// The plain count: every answer against every pool row below the pair count.
int plainGrade(const ZOR& zor) {
    const double pairs = numericValue(zor.Nastroiki().item(0));
    int count = 0;
    for (int i = 0; i < zor.Slowo(2).listCount(); ++i) {
        for (int j = 0; j <= pairs - 1; ++j) {
            if (zor.dum_N(2).item(i) == zor.dum_N(4).item(j) &&
                zor.dum_N(3).item(i) == zor.dum_N(5).item(j)) {
                ++count;
            }
        }
    }
    return roundToInt16(count * 100 / pairs);
}

// Texts that differ in letter case or only by blanks sort together, which is where a
// lookup by text could go wrong.
ContentSet randomContent(std::mt19937& random) {
    const char* pieces[] = {"а", "А", "b", "B", " ", "я", "Я", "1"};
    ContentSet set = shippedContent();
    for (int side = 0; side < 2; ++side) {
        const int wanted = std::uniform_int_distribution<int>(1, 24)(random);
        std::set<std::string> seen;
        std::vector<std::string> texts;
        while (static_cast<int>(texts.size()) < wanted) {
            std::string text;
            const int length = std::uniform_int_distribution<int>(1, 4)(random);
            for (int i = 0; i < length; ++i)
                text += pieces[std::uniform_int_distribution<int>(0, 7)(random)];
            if (seen.insert(text).second) texts.push_back(text);
        }
        set.Danni[side] = ContentList(texts);
    }
    return set;
}

TEST(TeacherContent, FastNumberingAndGradingMatchThePlainSearch) {
    std::mt19937 random(20261213);
    int gradedRuns = 0;
    int gradeableRuns = 0;
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const ContentSet content = randomContent(random);
        ZOR zor(content);
        zor.Form_Load();
        int gradings = 0;
        for (int step = 0; step < 200; ++step) {
            const int what = std::uniform_int_distribution<int>(0, 11)(random);
            if (what < 6) {
                StringList& list = zor.Slowo(what % 3);
                if (list.listCount() > 0) {
                    list.setListIndex(
                        std::uniform_int_distribution<int>(0, list.listCount() - 1)(random));
                }
            } else if (what < 8) {
                // A right answer now and then, so that grades are not all 0.
                const int left = zor.Slowo(0).listIndex();
                if (left >= 0) {
                    const int q = static_cast<int>(numericValue(zor.dum_N(0).item(left)));
                    const int right = rowOf(zor.Slowo(1), content.Danni[1].item(q - 1));
                    if (right >= 0) zor.Slowo(1).setListIndex(right);
                }
                zor.pressUprawl(0);
            } else {
                const auto button = static_cast<std::int16_t>(what - 8);
                const bool grading =
                    button == 2 && zor.uprawl(2).enabled && zor.Slowo(2).listCount() > 0;
                const int expected = grading ? plainGrade(zor) : 0;
                zor.pressUprawl(button);
                if (grading) {
                    ++gradings;
                    EXPECT_EQ(zor.ndapis(), "Верни: " + decimalText(expected) + "%");
                }
            }
            for (int side : {0, 1}) {
                ASSERT_EQ(zor.dum_N(side).rows(), plainNumbering(zor, content, side))
                    << "side " << side << " after step " << step;
            }
        }
        // Runs that did not reach a grade record what is left and grade at the end, where
        // the rule lets them: not with many more right expressions than left ones.
        while (gradings == 0 && zor.uprawl(0).enabled) {
            if (zor.uprawl(2).enabled && zor.Slowo(2).listCount() > 0) {
                const int expected = plainGrade(zor);
                zor.pressUprawl(2);
                EXPECT_EQ(zor.ndapis(), "Верни: " + decimalText(expected) + "%");
                ++gradings;
                continue;
            }
            const int answers = zor.Slowo(2).listCount();
            zor.Slowo(0).setListIndex(zor.Slowo(0).listCount() > 0 ? 0 : -1);
            zor.Slowo(1).setListIndex(zor.Slowo(1).listCount() > 0 ? 0 : -1);
            zor.pressUprawl(0);
            if (zor.Slowo(2).listCount() == answers) {
                zor.Slowo(2).setListIndex(-1);
                zor.pressUprawl(1);  // takes nothing back; only the rule runs
            }
            if (zor.Slowo(2).listCount() == answers && !zor.uprawl(2).enabled) break;
        }
        const int pairs = std::min(content.Danni[0].count(), content.Danni[1].count());
        const bool gradeable = pairs >= 3 * (content.Danni[1].count() - pairs);
        gradedRuns += gradings > 0 ? 1 : 0;
        gradeableRuns += gradeable ? 1 : 0;
    }
    EXPECT_GE(gradedRuns, gradeableRuns);
    EXPECT_GT(gradeableRuns, 30);
}

}  // namespace
}  // namespace zor
