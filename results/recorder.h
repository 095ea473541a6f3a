#pragma once

// The recorder listens to the steps that the test window's core tells (a pair recorded by
// "Избрах" or "Обясни", a pair taken back, the grade) and writes each into the attempt's
// record as the core names it. It reads nothing the window shows and changes nothing in it.
//
// Resuming replays a record's steps through the core as a learner's clicks, so the core
// stays the one source of truth for the lists, the counters and the buttons.

#include <functional>
#include <string>

#include "results/attempt_record.h"
#include "results/timestamp.h"
#include "test_window/zor.h"

namespace zor {

class AttemptRecorder {
  public:
    using Clock = std::function<Timestamp()>;

    // Listens to `zor`'s steps (after Form_Load, and after a replay when resuming);
    // `stepped` is called after each change to the record, to write it.
    AttemptRecorder(ZOR& zor, AttemptRecord& record, std::function<void()> stepped,
                    Clock clock = localNow);
    ~AttemptRecorder();
    AttemptRecorder(const AttemptRecorder&) = delete;
    AttemptRecorder& operator=(const AttemptRecorder&) = delete;

    // The window closes: the record's end is now; written once more.
    void windowClosed();

  private:
    void took(const ZorStep& step);

    ZOR& zor_;
    AttemptRecord& record_;
    std::function<void()> stepped_;
    Clock clock_;
};

// Replays the record's steps (and its grade) into a core that has just run Form_Load on the
// attempt's content, as a learner's clicks. Returns an empty text when the core tells each
// step and the grade as the record says, or why not (in English, for the log: a record the
// reader accepted always replays).
std::string replaySteps(ZOR& zor, const AttemptRecord& record);

}  // namespace zor
