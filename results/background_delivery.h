#pragma once

// The records that wait in the user's data folder for a results folder that was away are
// delivered by every start of the program, on a thread of its own: the first window does not
// wait for a share that is slow to answer or gone. What would touch the same attempts (the
// learner's own test with results) waits for it to finish first.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "results/result_keeper.h"

namespace zor {

class BackgroundDelivery {
  public:
    // Starts delivering at once.
    explicit BackgroundDelivery(std::filesystem::path storeFolder,
                                SinkFactory sinkFor = folderSinkFor,
                                std::chrono::milliseconds patience = std::chrono::seconds(2));
    // Waits for the delivery at most `patience` (a share may hang for minutes), then lets it
    // go on alone until the program ends: a record cut short there is still in the data
    // folder, and the next start delivers it.
    ~BackgroundDelivery();
    BackgroundDelivery(const BackgroundDelivery&) = delete;
    BackgroundDelivery& operator=(const BackgroundDelivery&) = delete;

    // Until the delivery is done; then how many records still wait.
    int wait();
    // The same, for at most `limit`: nothing when it is not done by then.
    std::optional<int> waitFor(std::chrono::milliseconds limit);

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::chrono::milliseconds patience_;
};

}  // namespace zor
