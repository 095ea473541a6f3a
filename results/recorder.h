#pragma once

// The recorder watches the test window's core beside the view and turns what its handlers
// did into the attempt's steps: a pair recorded (by "Избрах" or "Обясни"), a pair taken
// back, the grade. It changes nothing in the core. Every handler that records or takes back
// a pair, or grades, ends by showing the count of pairs left (or the grade), so that change
// marks a step; the answer list's numbers then tell which pair it was. "Обясни" records a
// pair and then disables itself within the same handler, which tells it from "Избрах".
//
// Resuming replays a record's steps through the core as a learner's clicks, so the core
// stays the one source of truth for the lists, the counters and the buttons.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "results/attempt_record.h"
#include "results/timestamp.h"
#include "test_window/zor.h"

namespace zor {

class AttemptRecorder {
  public:
    using Clock = std::function<Timestamp()>;

    // Observes `zor` (after Form_Load, and after a replay when resuming) through its second
    // listener; `stepped` is called after each change to the record, to write it.
    AttemptRecorder(ZOR& zor, AttemptRecord& record, std::function<void()> stepped,
                    Clock clock = localNow);
    ~AttemptRecorder();
    AttemptRecorder(const AttemptRecorder&) = delete;
    AttemptRecorder& operator=(const AttemptRecorder&) = delete;

    // The window closes: the record's end is now; written once more.
    void windowClosed();

  private:
    void changed(ZorChange what, int index);
    void stepTaken();

    ZOR& zor_;
    AttemptRecord& record_;
    std::function<void()> stepped_;
    Clock clock_;
    // The answer list as (left number, right number), as the recorder last saw it.
    std::vector<std::pair<std::string, std::string>> answers_;
    // A pair was just recorded, and the handler that recorded it has not ended yet.
    bool mayBeExplain_ = false;
};

// Replays the record's steps (and its grade) into a core that has just run Form_Load on the
// attempt's content. Returns an empty text when the core ends as the record says, or why
// it could not (in English, for the log: a record the reader accepted always replays).
std::string replaySteps(ZOR& zor, const AttemptRecord& record);

}  // namespace zor
