#include "results/background_delivery.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zor {

struct BackgroundDelivery::State {
    std::mutex mutex;
    std::condition_variable doneChanged;
    std::optional<int> waiting;  // set when done
};

BackgroundDelivery::BackgroundDelivery(std::filesystem::path storeFolder, SinkFactory sinkFor,
                                       std::chrono::milliseconds patience)
    : state_(std::make_shared<State>()), patience_(patience) {
    // The thread holds the state and its own copies: it may outlive this object.
    std::thread([state = state_, folder = std::move(storeFolder), sinkFor = std::move(sinkFor)] {
#ifdef __linux__
        // Behind the first window, not beside it: on a machine of two cores the window's
        // start-up goes first. Linux sets the priority of one thread by its id.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
        AttemptStore store(folder);
        const int waiting = deliverPending(store, sinkFor);
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->waiting = waiting;
        state->doneChanged.notify_all();
    }).detach();
}

BackgroundDelivery::~BackgroundDelivery() {
    waitFor(patience_);
}

int BackgroundDelivery::wait() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->doneChanged.wait(lock, [&] { return state_->waiting.has_value(); });
    return *state_->waiting;
}

std::optional<int> BackgroundDelivery::waitFor(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->doneChanged.wait_for(lock, limit, [&] { return state_->waiting.has_value(); });
    return state_->waiting;
}

}  // namespace zor
