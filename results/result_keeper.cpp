/*
 * Keeps a local copy of each attempt's record, with a JSON state file beside it, and delivers the
 * record to the results folder the attempt names. ResultKeeper::save publishes the record on each
 * change and then stores or drops the copy; deliverPending later pushes copies that never arrived,
 * under a lock per id. Both publish by creating the file once and afterwards only replacing it.
 * AttemptStore::attempts() rebuilds each KeptAttempt from a state file and the record it names;
 * the id is the first file name and stays when the file is renamed, so locks keep matching.
 */
#include "results/result_keeper.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <variant>

#include "results/file_names.h"

namespace zor {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kStateSuffix = ".state";
constexpr const char* kLockSuffix = ".lock";
constexpr std::size_t kMaxStateBytes = 64 * 1024;

// Reads in 64 KiB chunks and gives nothing when the file cannot be opened or grows past the limit,
// so an oversized file is dropped without reading it all; an empty file gives an empty text.
std::optional<std::string> readSmallFile(const fs::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    // The last, partial chunk fails the read but still has a count, so it is appended before the
    // loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > limit) return std::nullopt;
    }
    return bytes;
}

// Creates or replaces the attempt's own file in the results folder. A name found taken at
// the first write is someone else's file: the attempt takes a new name rather than touch it.
WriteOutcome publish(RecordSink& sink, KeptAttempt& kept, std::string_view bytes) {
    if (kept.created) return sink.replace(kept.fileName, bytes);
    // At most four creates, the first name and three fresh random ones; any other failure returns
    // at once, and kept.fileName keeps the last name tried even when that create fails.
    for (int attempt = 0;; ++attempt) {
        WriteOutcome written = sink.create(kept.fileName, bytes);
        if (written) kept.created = true;
        if (written || !sink.nameTaken() || attempt == 3) return written;
        kept.fileName = attemptFileName(kept.record.learnerClass, kept.record.learnerName,
                                        kept.record.started, randomBits());
    }
}

}  // namespace

// The store writes its copies through a FolderSink of its own, by the same temporary-file steps.
AttemptStore::AttemptStore(fs::path folder)
    : folder_(std::move(folder)), sink_(std::make_unique<FolderSink>(folder_)) {}

std::string AttemptStore::save(const KeptAttempt& attempt, std::string_view recordBytes,
                               bool stateToo) {
    if (!folderMade_) {
        std::error_code error;
        fs::create_directories(folder_, error);
        // Only success is remembered; a failed create is tried again at the next save.
        folderMade_ = !error;
    }
    // The state is written only after the record succeeded and only when asked; an empty text
    // means all went through.
    if (WriteOutcome written = sink_->replace(attempt.fileName, recordBytes); !written)
        return written.error;
    return stateToo ? saveState(attempt) : std::string();
}

std::string AttemptStore::saveState(const KeptAttempt& attempt) {
    const json state = {{"format", "zor-result-state"},
                        {"version", 1},
                        {"id", attempt.id},
                        {"file_name", attempt.fileName},
                        {"results_folder", attempt.resultsFolder},
                        {"created", attempt.created},
                        {"delivered", attempt.delivered},
                        {"resumable", attempt.resumable}};
    WriteOutcome written =
        sink_->replace(attempt.fileName + kStateSuffix,
                       state.dump(1, '\t', false, json::error_handler_t::replace) + "\n");
    return written.error;
}

void AttemptStore::remove(const std::string& fileName) {
    std::error_code error;
    // The state goes first: attempts() starts from state files, so a record left behind is never
    // listed.
    fs::remove(folder_ / pathOfUtf8(fileName + kStateSuffix), error);
    fs::remove(folder_ / pathOfUtf8(fileName), error);
}

std::vector<KeptAttempt> AttemptStore::attempts() const {
    std::vector<KeptAttempt> found;
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = utf8OfPath(it->path().filename());
        if (!name.ends_with(kStateSuffix)) continue;
        const std::optional<std::string> stateBytes = readSmallFile(it->path(), kMaxStateBytes);
        if (!stateBytes) continue;
        // Bad JSON parses to a discarded value, which fails is_object below; missing fields or
        // fields of the wrong type throw and skip the file.
        const json state = json::parse(*stateBytes, nullptr, false);
        KeptAttempt kept;
        try {
            if (!state.is_object() || state.value("format", "") != "zor-result-state") continue;
            kept.fileName = state.at("file_name").get<std::string>();
            // Kept by earlier versions without one: the file was never renamed since.
            kept.id = state.value("id", kept.fileName);
            kept.resultsFolder = state.at("results_folder").get<std::string>();
            kept.created = state.at("created").get<bool>();
            kept.delivered = state.at("delivered").get<bool>();
            kept.resumable = state.at("resumable").get<bool>();
        } catch (const json::exception&) {
            continue;
        }
        // A state file counts only under the name it records, so a copy under another name is
        // ignored.
        if (kept.fileName + kStateSuffix != name) continue;
        const std::optional<std::string> bytes =
            readSmallFile(folder_ / pathOfUtf8(kept.fileName), kMaxResultFileBytes);
        if (!bytes) continue;
        // A record the reader rejects drops the whole attempt from the list.
        auto record = readRecord(*bytes);
        if (auto* read = std::get_if<AttemptRecord>(&record)) {
            kept.record = std::move(*read);
            found.push_back(std::move(kept));
        }
    }
    return found;
}

std::optional<KeptAttempt> AttemptStore::unfinished(const std::string& fingerprint,
                                                    const std::string& learnerName,
                                                    const std::string& learnerClass) const {
    std::optional<KeptAttempt> latest;
    for (KeptAttempt& kept : attempts()) {
        const AttemptRecord& r = kept.record;
        if (!kept.resumable || r.finished() || r.fingerprint != fingerprint ||
            r.learnerName != learnerName || r.learnerClass != learnerClass) {
            continue;
        }
        // Latest by start time; on equal seconds the first found in directory order stays.
        if (!latest || latest->record.started.unixSeconds < r.started.unixSeconds)
            latest = std::move(kept);
    }
    return latest;
}

void AttemptStore::abandon(KeptAttempt attempt) {
    attempt.resumable = false;
    // A delivered attempt has nothing left to deliver, so its copy goes; an undelivered one stays
    // for deliverPending, no longer resumable, and a failed state write is ignored.
    if (attempt.delivered) {
        remove(attempt.fileName);
    } else {
        saveState(attempt);
    }
}

std::unique_ptr<AttemptLock> AttemptStore::lock(const std::string& id) {
    std::error_code error;
    // The lock file lives in the store folder, which may not exist yet.
    fs::create_directories(folder_, error);
    return std::make_unique<AttemptLock>(folder_ / pathOfUtf8(id + kLockSuffix));
}

void AttemptStore::dropOrphanLocks() {
    std::vector<std::string> ids;
    for (const KeptAttempt& kept : attempts())
        ids.push_back(kept.id);
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::string name = utf8OfPath(it->path().filename());
        if (!name.ends_with(kLockSuffix)) continue;
        name.resize(name.size() - std::string_view(kLockSuffix).size());
        // Taken and let go at once: a lock whose program still runs stays.
        if (std::find(ids.begin(), ids.end(), name) == ids.end()) lock(name);
    }
}

std::unique_ptr<RecordSink> folderSinkFor(const std::string& folder) {
    return std::make_unique<FolderSink>(pathOfUtf8(folder));
}

int deliverPending(AttemptStore& store, const SinkFactory& sinkFor) {
    // Counts attempts still waiting: of three copies, one held elsewhere and one whose publish
    // fails, the result is 1.
    int waiting = 0;
    for (KeptAttempt& kept : store.attempts()) {
        // The lock is held for this attempt's whole turn; one held by another running program is
        // left to it.
        const std::unique_ptr<AttemptLock> lock = store.lock(kept.id);
        if (lock->state() == AttemptLock::State::heldElsewhere) continue;
        if (kept.delivered) {
            // A delivered copy stays only while it can still be resumed.
            if (!kept.resumable || kept.record.finished()) store.remove(kept.fileName);
            continue;
        }
        const std::string oldName = kept.fileName;
        const std::string bytes = writeRecord(kept.record);
        std::unique_ptr<RecordSink> sink = sinkFor(kept.resultsFolder);
        const WriteOutcome written = publish(*sink, kept, bytes);
        // The old copy goes only after the copy and state under the new name are saved, so a
        // failure leaves one of them.
        if (kept.fileName != oldName) {
            // A new name: the copy follows it.
            if (store.save(kept, bytes, true).empty()) store.remove(oldName);
        }
        if (!written) {
            ++waiting;
            continue;
        }
        kept.delivered = true;
        if (!kept.resumable || kept.record.finished()) {
            store.remove(kept.fileName);
        } else {
            store.saveState(kept);
        }
    }
    store.dropOrphanLocks();
    return waiting;
}

ResultKeeper::ResultKeeper(std::unique_ptr<RecordSink> results, std::string resultsFolder,
                           AttemptStore& store, AttemptRecord record, std::uint64_t random)
    : results_(std::move(results)), store_(store) {
    // The id starts as this name and keeps it; stateSaved_ stays false, so the first save writes
    // the state too.
    kept_.fileName =
        attemptFileName(record.learnerClass, record.learnerName, record.started, random);
    kept_.id = kept_.fileName;
    kept_.resultsFolder = std::move(resultsFolder);
    kept_.record = std::move(record);
}

ResultKeeper::ResultKeeper(std::unique_ptr<RecordSink> results, AttemptStore& store,
                           KeptAttempt kept)
    : results_(std::move(results)), store_(store), kept_(std::move(kept)) {
    // The state came from disk, so a save rewrites it only when one of its fields changes.
    stateSaved_ = true;
}

void ResultKeeper::report(const std::string& error) {
    // Only the first error is kept and announced; later ones are dropped.
    if (failedOnce_) return;
    failedOnce_ = true;
    firstError_ = error;
    if (onFirstFailure) onFirstFailure(error);
}

void ResultKeeper::save() {
    const std::string bytes = writeRecord(kept_.record);
    const std::string oldName = kept_.fileName;
    const bool wasCreated = kept_.created;
    const bool wasDelivered = kept_.delivered;
    const WriteOutcome written = publish(*results_, kept_, bytes);
    // A failed replace after an earlier delivery clears delivered, so deliverPending sends the
    // copy again.
    kept_.delivered = written.ok;
    if (!written) report(written.error);
    // A renamed attempt drops its copy under the old name; the save below writes it under the new
    // one with its state.
    if (kept_.fileName != oldName) store_.remove(oldName);

    if (kept_.delivered && kept_.record.finished()) {
        // The teacher has the whole attempt: nothing is left to resume or deliver.
        store_.remove(kept_.fileName);
        return;
    }
    // A successful replace of a file already delivered changes none of these, so only the record
    // bytes are rewritten.
    const bool stateChanged = !stateSaved_ || kept_.fileName != oldName ||
                              wasCreated != kept_.created || wasDelivered != kept_.delivered;
    const std::string copyError = store_.save(kept_, bytes, stateChanged);
    if (copyError.empty()) {
        stateSaved_ = true;
    } else if (!written) {
        lostStep_ = true;
        report(copyError);
    }
}

}  // namespace zor
