#pragma once

// What a teacher should know of an attempt before trusting its row: whether it could be
// checked against its test, whether another record of the same attempt tells it otherwise,
// and times that no person could have made. A mark never hides a row; the window and the
// CSV show it beside the row.

#include <cstdint>
#include <string>
#include <vector>

#include "results/attempt_record.h"

namespace zor {

enum class AttemptMark {
    NotChecked,        // no test file with the record's fingerprint was found
    Conflicting,       // another record of the same attempt has other steps
    StepBeforeStart,   // a step dated before the attempt's start
    StepAfterEnd,      // a step dated after the attempt's end
    StepsOutOfOrder,   // a step dated before the step before it
    LongerThanADay,    // more than 24 hours from the start to the end
    FasterThanClicks,  // more than kMaxStepsInOneSecond steps within one second
};

// Times are kept in whole seconds, so two steps in one second may be a quick learner's
// (a pair at x.1 s and the next at x.9 s). A step takes at least two clicks or keys (select,
// then "Избрах" or "Върни"; usually three), so three steps within one second would be more
// than six actions a second: no person's.
inline constexpr int kMaxStepsInOneSecond = 2;
inline constexpr std::int64_t kLongestAttemptSeconds = 24 * 3600;

// A short Bulgarian text of the mark, for a table cell.
std::string markText(AttemptMark mark);

// The time marks of a record, in the order of the enum.
std::vector<AttemptMark> timeMarks(const AttemptRecord& record);

}  // namespace zor
