#pragma once

// Helpers for driving the test window's core in tests.

#include <ostream>
#include <string>
#include <vector>

#include "content/content_set.h"
#include "content/numeric.h"
#include "test_window/zor.h"

namespace zor {

// A step as a failed expectation shows it.
inline void PrintTo(const ZorStep& step, std::ostream* out) {
    static constexpr const char* kKinds[] = {"Recorded", "RecordedByExplain", "TakenBack",
                                             "Graded"};
    auto pair = [out](const ZorStep::Pair& p) {
        *out << "{" << p.left << ", " << p.right << (p.correct ? ", right}" : ", wrong}");
    };
    *out << kKinds[static_cast<int>(step.kind)];
    if (step.kind != ZorStep::Kind::Graded) {
        pair(step.pair);
        return;
    }
    *out << " " << step.grade << "%";
    for (const ZorStep::Pair& p : step.answers)
        pair(p);
}

}  // namespace zor

namespace zor::support {

// A content set of n left and m right expressions ("L1".., "R1"..), with the shipped
// title, layout, flags and explanation lines.
inline ContentSet contentOf(int n, int m) {
    ContentSet set = shippedContent();
    std::vector<std::string> left;
    std::vector<std::string> right;
    for (int i = 1; i <= n; ++i)
        left.push_back("L" + decimalText(100 + i));
    for (int i = 1; i <= m; ++i)
        right.push_back("R" + decimalText(100 + i));
    set.Danni[0] = ContentList(left);
    set.Danni[1] = ContentList(right);
    return set;
}

inline int rowOf(const StringList& list, const std::string& text) {
    for (int i = 0; i < list.listCount(); ++i) {
        if (list.item(i) == text) return i;
    }
    return -1;
}

// Selects a left and a right expression by text, as the learner does.
inline void selectPair(ZOR& zor, const std::string& left, const std::string& right) {
    zor.Slowo(0).setListIndex(rowOf(zor.Slowo(0), left));
    zor.Slowo(1).setListIndex(rowOf(zor.Slowo(1), right));
}

// Records the pair of question numbers (a, b), both 1-based.
inline void recordPair(ZOR& zor, const ContentSet& content, int a, int b) {
    selectPair(zor, content.Danni[0].item(a - 1), content.Danni[1].item(b - 1));
    zor.pressUprawl(0);
}

}  // namespace zor::support
