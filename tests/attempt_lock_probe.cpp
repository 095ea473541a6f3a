// A second program of the same user, for the tests of one attempt in one window: takes the
// lock of one attempt in the user's data folder, says on standard output whether it got it
// ("held", "held elsewhere" or "unavailable"), and, when it did, keeps it until it is
// killed or its standard input closes.
//   attempt_lock_probe DATA_FOLDER ATTEMPT_ID

#include <cstdio>
#include <memory>

#include "launch/arguments.h"
#include "results/result_keeper.h"

int main(int argc, char** argv) {
    using zor::AttemptLock;
    const std::vector<std::string> arguments = zor::launch::programArguments(argc, argv);
    if (arguments.size() != 3) return 2;
    zor::AttemptStore store(zor::pathOfUtf8(arguments[1]));
    const std::unique_ptr<AttemptLock> lock = store.lock(arguments[2]);
    const AttemptLock::State state = lock->state();
    std::puts(state == AttemptLock::State::held            ? "held"
              : state == AttemptLock::State::heldElsewhere ? "held elsewhere"
                                                           : "unavailable");
    std::fflush(stdout);
    if (state != AttemptLock::State::held) return 1;
    while (std::getchar() != EOF) {
    }
    return 0;
}
