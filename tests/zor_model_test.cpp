// Random sequences of learner actions against the test window's core, checking after
// every step the rules that must always hold. A failing sequence is shrunk to the
// shortest list of actions that still shows the fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "tests/zor_test_support.h"

namespace zor {
namespace {

struct Action {
    enum Kind { Select, Press, Picture } kind;
    int target;  // list (Select) or button (Press)
    int row;     // Select only
};

std::string describe(const Action& a) {
    std::ostringstream out;
    switch (a.kind) {
        case Action::Select:
            out << "select Slowo(" << a.target << ") row " << a.row;
            break;
        case Action::Press:
            out << "press Uprawl(" << a.target << ")";
            break;
        case Action::Picture:
            out << "click the preview";
            break;
    }
    return out.str();
}

// Tracks what the learner has seen so far, to check the phase rules across steps.
struct History {
    bool counted = false;  // a pair was recorded or taken back
    bool graded = false;
    std::vector<std::string> gradedAnswers;
};

// Returns the first broken rule, or nothing.
std::optional<std::string> brokenRule(const ZOR& zor, const ContentSet& content, History& h) {
    // n and m are the item counts of the left and right content, and pairs is the smaller of the
    // two; the grade and the stored pair count are both taken against it, so 5 left and 7 right
    // gives 5.
    const int n = content.Danni[0].count();
    const int m = content.Danni[1].count();
    const int pairs = std::min(n, m);
    auto fail = [](const std::string& what) { return std::optional<std::string>(what); };

    // Column alignment, sort order and placement of every expression.
    for (int side : {0, 1}) {
        // For each side, Slowo(side) is the visible list and dum_N(side) holds the matching
        // 1-based content numbers, row for row, so content.Danni[side].item(q - 1) must equal the
        // word shown in that row.
        const StringList& words = zor.Slowo(side);
        const StringList& column = zor.dum_N(side);
        if (column.listCount() != words.listCount()) return fail("column length");
        // Counts where each expression sits: in its own list, and through the answer columns
        // dum_N(2) and dum_N(3). An expression both still listed and already recorded in an answer
        // would count 2, and a lost one would count 0.
        std::map<std::string, int> places;
        for (int r = 0; r < words.listCount(); ++r) {
            const int q = static_cast<int>(numericValue(column.item(r)));
            if (content.Danni[side].item(q - 1) != words.item(r)) return fail("column alignment");
            // The list must stay sorted without regard to case; checking adjacent rows is enough
            // to prove the whole list ordered.
            if (r > 0 && compareCaseInsensitive(words.item(r - 1), words.item(r)) > 0) {
                return fail("sort order");
            }
            ++places[words.item(r)];
        }
        for (int r = 0; r < zor.dum_N(2 + side).listCount(); ++r) {
            const int q = static_cast<int>(numericValue(zor.dum_N(2 + side).item(r)));
            ++places[content.Danni[side].item(q - 1)];
        }
        for (const std::string& text : content.Danni[side].items()) {
            if (places[text] != 1) return fail("placement of \"" + text + "\"");
        }
        // Fails when the map holds a different number of distinct texts than the content has
        // items.
        if (places.size() != content.Danni[side].items().size()) return fail("stray expression");
        // Pool layout.
        const int count = side == 0 ? n : m;
        // The pool dum_N(4 + side) must read 1..count twice over; with count 3 it must be 1, 2, 3,
        // 1, 2, 3.
        const StringList& pool = zor.dum_N(4 + side);
        if (pool.listCount() != 2 * count) return fail("pool length");
        for (int i = 0; i < 2 * count; ++i) {
            if (pool.item(i) != decimalText(i % count + 1)) return fail("pool layout");
        }
    }
    // Answer alignment.
    const StringList& answers = zor.Slowo(2);
    // Each answer row is the left expression and the right expression joined by one space, chosen
    // by the numbers in dum_N(2) and dum_N(3) at the same row.
    if (zor.dum_N(2).listCount() != answers.listCount() ||
        zor.dum_N(3).listCount() != answers.listCount()) {
        return fail("answer lengths");
    }
    for (int r = 0; r < answers.listCount(); ++r) {
        const int a = static_cast<int>(numericValue(zor.dum_N(2).item(r)));
        const int b = static_cast<int>(numericValue(zor.dum_N(3).item(r)));
        if (answers.item(r) != content.Danni[0].item(a - 1) + " " + content.Danni[1].item(b - 1)) {
            return fail("answer alignment");
        }
    }
    // Nastroiki item 0 must be the pair count as text, for example "5" for 5 left and 7 right.
    if (zor.Nastroiki().item(0) != decimalText(pairs)) return fail("pair count");

    // The label and the phase.
    const bool graded = !zor.uprawl(0).enabled;
    if (h.graded && !graded) return fail("left the evaluated phase");
    if (graded != !zor.uprawl(1).enabled) return fail("Избрах and Върни differ");
    if (graded) {
        if (!h.graded) {
            h.graded = true;
            // Snapshots the answers at the first graded step; any later change to them breaks a
            // rule.
            h.gradedAnswers = answers.rows();
            int right = 0;
            for (int r = 0; r < answers.listCount(); ++r) {
                // An answer counts as right when its left and right numbers are equal. The grade
                // is rounded from right * 100 / pairs: 15 right of 21 gives 71.43, which rounds to
                // 71 and expects "Верни: 71%".
                right += zor.dum_N(2).item(r) == zor.dum_N(3).item(r);
            }
            const double grade = std::nearbyint(right * 100.0 / pairs);
            if (zor.ndapis() != "Верни: " + decimalText(static_cast<long long>(grade)) + "%") {
                return fail("grade " + zor.ndapis());
            }
            if (!zor.indicatorVisible()) return fail("indicator hidden after grading");
        }
        if (answers.rows() != h.gradedAnswers) return fail("answers changed after grading");
        if (zor.ndapis().rfind("Верни: ", 0) != 0) return fail("grade caption lost");
    } else {
        if (zor.indicatorVisible()) return fail("indicator shown before grading");
        // Before grading the label is "Оставащи:" until something has been counted, then "Остават:
        // " plus the smaller of the two list lengths.
        const int left = std::min(zor.Slowo(0).listCount(), zor.Slowo(1).listCount());
        const std::string expected = h.counted ? "Остават: " + decimalText(left) : "Оставащи:";
        if (zor.ndapis() != expected) return fail("label " + zor.ndapis());
    }
    return std::nullopt;
}

// Runs the actions on a fresh window; returns the step and rule of the first fault.
std::optional<std::string> run(const ContentSet& content, const std::vector<Action>& actions) {
    // Every run starts from a new window, so a sequence can be replayed exactly during shrinking.
    // Form_Load must come before any action.
    ZOR zor(content);
    History history;
    try {
        zor.Form_Load();
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const Action& a = actions[i];
            // The answer count and the label are taken before the action. A change in the count,
            // or a label changed to one starting with "Остават", marks History::counted for the
            // label rule.
            const int answersBefore = zor.Slowo(2).listCount();
            const std::string labelBefore = zor.ndapis();
            switch (a.kind) {
                case Action::Select:
                    // Rows are drawn up to a fixed maximum, so they can point past a list that has
                    // shrunk. Such a step is skipped, together with its rule check.
                    if (a.row >= zor.Slowo(a.target).listCount()) continue;  // row is gone
                    zor.Slowo(a.target).setListIndex(a.row);
                    break;
                case Action::Press:
                    zor.pressUprawl(static_cast<std::int16_t>(a.target));
                    break;
                case Action::Picture:
                    zor.Grafika_Click(0);
                    break;
            }
            if (zor.Slowo(2).listCount() != answersBefore ||
                (zor.ndapis() != labelBefore && zor.ndapis().rfind("Остават", 0) == 0)) {
                history.counted = true;
            }
            // The rules are checked after every action, so the step reported is the first one that
            // broke a rule.
            if (auto broken = brokenRule(zor, content, history)) {
                return "after step " + std::to_string(i + 1) + ": " + *broken;
            }
        }
    } catch (const std::exception& e) {
        // An exception from the window is reported as a fault like any broken rule, so shrink also
        // keeps sequences that throw.
        return std::string("threw: ") + e.what();
    }
    return std::nullopt;
}

// Removes actions while the fault remains, from large chunks down to single actions.
std::vector<Action> shrink(const ContentSet& content, std::vector<Action> actions) {
    // Chunks halve from half the length down to 1, and the loop ends when chunk reaches 0. A
    // sequence of zero or one action is returned unchanged.
    for (std::size_t chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
        // start only advances when removing the chunk would lose the fault. After a successful
        // removal, the same start is tried again on the shorter list. Any fault counts, not only
        // the first one found.
        for (std::size_t start = 0; start + chunk <= actions.size();) {
            std::vector<Action> fewer = actions;
            fewer.erase(fewer.begin() + static_cast<long>(start),
                        fewer.begin() + static_cast<long>(start + chunk));
            if (run(content, fewer)) {
                actions = std::move(fewer);
            } else {
                start += chunk;
            }
        }
    }
    return actions;
}

std::vector<Action> randomActions(std::mt19937& random, int count, int maxRows) {
    std::vector<Action> actions;
    // Draws from 0..99 give about 60% selections, 37% button presses and 3% clicks on the preview.
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> list(0, 2);
    std::uniform_int_distribution<int> button(0, 3);
    // Rows range over 0..maxRows-1; the caller passes one more than the left count, so rows past
    // the end of a list also occur.
    std::uniform_int_distribution<int> row(0, maxRows - 1);
    for (int i = 0; i < count; ++i) {
        const int k = kind(random);
        if (k < 60) {
            actions.push_back({Action::Select, list(random), row(random)});
        } else if (k < 97) {
            actions.push_back({Action::Press, button(random), 0});
        } else {
            actions.push_back({Action::Picture, 0, 0});
        }
    }
    return actions;
}

TEST(RandomLearner, KeepsEveryRuleOverLongRuns) {
    const struct {
        const char* name;
        ContentSet content;
    } contents[] = {
        {"shipped 21/21", shippedContent()},
        {"5 left, 7 right", support::contentOf(5, 7)},
        {"7 left, 5 right", support::contentOf(7, 5)},
        {"2 left, 2 right", support::contentOf(2, 2)},
    };
    for (const auto& c : contents) {
        // Seeds 1..50 make each run reproducible, and the failure message names the seed to
        // replay.
        for (unsigned seed = 1; seed <= 50; ++seed) {
            std::mt19937 random(seed);
            // 4 x 50 runs, 130,000 actions in all. Short runs reach grading often.
            const int length = seed % 5 == 0 ? 2000 : 300;
            const auto actions = randomActions(random, length, c.content.Danni[0].count() + 1);
            if (auto fault = run(c.content, actions)) {
                const auto shortest = shrink(c.content, actions);
                std::ostringstream steps;
                for (const Action& a : shortest)
                    steps << "\n  " << describe(a);
                // The shortest sequence is run again so the message shows its own fault, which can
                // differ from the fault of the full sequence.
                FAIL() << c.name << ", seed " << seed << ": " << *run(c.content, shortest)
                       << "\nshortest actions:" << steps.str();
            }
        }
    }
}

}  // namespace
}  // namespace zor
