#pragma once

// Keeps an attempt's record safe. On every step the record goes to the results folder (the
// teacher's) and to a copy in the user's own data folder. The copy lets an unfinished
// attempt be resumed, and holds the record while the results folder cannot be written (a
// share that went away, a full disk); it is delivered on a later step or the next start.
// The learner is told of a failure once; the test goes on.
//
// The data folder holds, per attempt, the record under its results file name and a small
// state file beside it (".state.json": where the record belongs and whether it got there),
// and while a program has the attempt open, its lock (".lock").

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/attempt_lock.h"
#include "results/attempt_record.h"
#include "results/record_sink.h"

namespace zor {

// What the data folder knows of one attempt.
struct KeptAttempt {
    std::string id;             // the first file name; names the lock however the file is renamed
    std::string fileName;       // the record's name, in the results folder and here
    std::string resultsFolder;  // UTF-8 path
    bool created = false;       // the results folder has a file of this name (ours)
    bool delivered = false;     // ... and it holds the latest record
    bool resumable = true;      // the learner may still go on with it
    AttemptRecord record;
};

// The user's own folder for the copies: only this program writes there, so it may read,
// list and remove its own files.
class AttemptStore {
  public:
    explicit AttemptStore(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }
    // Writes the record copy and its state. An error text, or empty.
    std::string save(const KeptAttempt& attempt, std::string_view recordBytes, bool stateToo);
    std::string saveState(const KeptAttempt& attempt);
    void remove(const std::string& fileName);
    // Every attempt whose copy and state read back; others are left alone.
    std::vector<KeptAttempt> attempts() const;
    // The unfinished, resumable attempt at this test by this learner, the latest if several.
    std::optional<KeptAttempt> unfinished(const std::string& fingerprint,
                                          const std::string& learnerName,
                                          const std::string& learnerClass) const;
    // The learner starts afresh instead: the attempt is no longer offered; its copy goes
    // once the results folder has it.
    void abandon(KeptAttempt attempt);
    // The attempt's lock, for as long as the program has the attempt open.
    std::unique_ptr<AttemptLock> lock(const std::string& id);
    // Removes the locks whose attempt is gone, left by programs that crashed before the
    // first step.
    void dropOrphanLocks();

  private:
    std::filesystem::path folder_;
    std::unique_ptr<FolderSink> sink_;
    bool folderMade_ = false;
};

// Makes the sink for a results folder; tests plant failing ones.
using SinkFactory = std::function<std::unique_ptr<RecordSink>(const std::string& folder)>;
std::unique_ptr<RecordSink> folderSinkFor(const std::string& folder);

// Delivers the records that the data folder holds for results folders that could not be
// written, and drops the copies no longer needed. An attempt open in another program is
// that program's to write and is left alone. Returns how many are still waiting.
int deliverPending(AttemptStore& store, const SinkFactory& sinkFor = folderSinkFor);

class ResultKeeper {
  public:
    // A new attempt; nothing is written before the first save().
    ResultKeeper(std::unique_ptr<RecordSink> results, std::string resultsFolder,
                 AttemptStore& store, AttemptRecord record, std::uint64_t random);
    // Going on with a kept attempt, under its own file name.
    ResultKeeper(std::unique_ptr<RecordSink> results, AttemptStore& store, KeptAttempt kept);

    AttemptRecord& record() { return kept_.record; }
    const KeptAttempt& kept() const { return kept_; }

    // Writes the record to the results folder and the copy; call after every step.
    void save();

    // The results folder failed at least once; its first error, for telling the learner once.
    bool failedOnce() const { return failedOnce_; }
    const std::string& firstError() const { return firstError_; }
    // Told of the first failure (the results folder or, worse, the copy too).
    std::function<void(const std::string& error)> onFirstFailure;
    // Neither the results folder nor the copy could be written: the step is not kept.
    bool lostStep() const { return lostStep_; }

  private:
    void report(const std::string& error);

    std::unique_ptr<RecordSink> results_;
    AttemptStore& store_;
    KeptAttempt kept_;
    bool stateSaved_ = false;
    bool failedOnce_ = false;
    bool lostStep_ = false;
    std::string firstError_;
};

}  // namespace zor
