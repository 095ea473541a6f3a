/*
 * Follows a results folder from one look to the next. refresh() first compares a signature of the
 * test files with the last one; when it differs it finds the tests again and empties seen_, so
 * every record is read again. It then lists the folder, reads and checks on threads only the files
 * whose size or time differ from what seen_ keeps, and forgets names no longer listed. count()
 * then rebuilds results_ from all of seen_ through distinctAttempts. classProgress and
 * progressText turn the attempts into the counts a teacher sees.
 */
#include "results/class_watch.h"

#include <algorithm>

#include "content/error_text.h"
#include "content/numeric.h"
#include "content/path_text.h"
#include "content/test_paths.h"
#include "results/file_names.h"
#include "results/summary.h"

namespace zor {
namespace fs = std::filesystem;

ClassProgress classProgress(const std::vector<ResultFile>& attempts, std::int64_t nowSeconds) {
    ClassProgress progress;
    for (const ResultFile& file : attempts) {
        const AttemptRecord& r = file.record;
        ++progress.attempts;
        // An unfinished attempt is working only when its last step is at most kWorkingSeconds
        // before now: with now 1000, a last step at 750 (250 seconds) is working and one at 690
        // (310) is not; one with no step counts only among the attempts.
        if (r.finished()) {
            ++progress.finished;
        } else if (!r.steps.empty() &&
                   nowSeconds - r.steps.back().at.unixSeconds <= kWorkingSeconds) {
            ++progress.working;
        }
    }
    return progress;
}

std::string progressText(const ClassProgress& progress) {
    // Only one takes the singular: "21 завършиха", as "21 ученици".
    return decimalText(progress.finished) + " от " + decimalText(progress.attempts) +
           (progress.finished == 1 ? " завърши; " : " завършиха; ") +
           decimalText(progress.working) + (progress.working == 1 ? " работи" : " работят");
}

namespace {

// The test files findTests would look at, each with its size and time: when these change (the
// teacher puts the test beside the folder, or edits it), the tests are found again.
std::string testsSignature(const fs::path& resultsFolder, const std::vector<fs::path>& named) {
    std::string signature;
    // Path, size and time are joined by NUL, and each file ends with a newline; a file that cannot
    // be asked still adds its path, with whatever the failing calls return.
    const auto add = [&](const fs::directory_entry& entry) {
        std::error_code ignored;
        signature += utf8OfPath(entry.path());
        signature += '\0';
        signature += decimalText(static_cast<long long>(entry.file_size(ignored)));
        signature += '\0';
        signature += decimalText(
            static_cast<long long>(entry.last_write_time(ignored).time_since_epoch().count()));
        signature += '\n';
    };
    for (const fs::path& file : named)
        add(fs::directory_entry(file));
    std::error_code error;
    const fs::path folder = absolutePath(resultsFolder);
    // The parent is looked at as well as the folder itself; a place that cannot be listed adds
    // what was listed before the failure, and its error is cleared so the other place is still
    // looked at.
    for (const fs::path& place : {folder.parent_path(), folder}) {
        fs::directory_iterator it(place, error);
        for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
            if (it->path().extension() == ".zor") add(*it);
        }
        error.clear();
    }
    return signature;
}

// A result file that is new or changed since the last look.
struct ChangedFile {
    std::string name;
    fs::directory_entry entry;
    std::uintmax_t size = 0;
    fs::file_time_type time{};
};
using ReadFile = std::variant<ResultFile, UnreadableFile>;

// A record read and checked against its test: marked NotChecked when its test is not known.
ReadFile readAndCheck(const ChangedFile& file, const FoundTests& tests, std::string& bytes) {
    // A record that cannot be read comes back as it is. A readable one goes alone to checkRecords,
    // and the first non-empty list among checked and notMatching gives the result; otherwise it is
    // taken from notCheckable and marked NotChecked.
    ReadFile read = readResultFile(file.entry, file.name, bytes);
    auto* record = std::get_if<ResultFile>(&read);
    if (!record) return read;
    std::vector<ResultFile> one;
    one.push_back(std::move(*record));
    CheckedRecords checked = checkRecords(std::move(one), tests.byFingerprint);
    if (!checked.checked.empty()) return std::move(checked.checked.front());
    if (!checked.notMatching.empty()) return std::move(checked.notMatching.front());
    ResultFile unchecked = std::move(checked.notCheckable.front());
    unchecked.marks.push_back(AttemptMark::NotChecked);
    return unchecked;
}

}  // namespace

ClassWatch::ClassWatch(fs::path folder, std::vector<fs::path> testFiles)
    : folder_(std::move(folder)), testFiles_(std::move(testFiles)) {}

bool ClassWatch::refresh() {
    // Reset first, so a look that returns early or finds nothing new reports 0.
    filesRead_ = 0;
    // Found again, and every record checked again, when the test files change.
    std::string signature = testsSignature(folder_, testFiles_);
    // With no test files the signature is empty, the same as the starting value, so testsFound_ is
    // what makes the first look find the tests.
    const bool testsChanged = signature != testsSignature_ || !testsFound_;
    if (testsChanged) {
        testsSignature_ = std::move(signature);
        tests_ = findTests(folder_, testFiles_);
        testsFound_ = true;
        // Kept records were checked against the old tests, so all of them are forgotten and read
        // again.
        seen_.clear();
    }
    std::error_code error;
    fs::directory_iterator it(folder_, error);
    if (error) {
        std::string text = "Папката „" + utf8OfPath(folder_) +
                           "“ не може да се прочете: " + errorText(error) + ".";
        // The look counts as a change only when the tests changed, the message is new, or records
        // were kept before; repeating the same failure on an empty folder returns false without
        // counting again.
        const bool changed = testsChanged || text != error_ || !seen_.empty();
        error_ = std::move(text);
        seen_.clear();
        if (changed) count();
        return changed;
    }
    std::vector<ChangedFile> changed;
    std::map<std::string, bool> present;
    std::string listError;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        std::string name = utf8OfPath(it->path().filename());
        if (name.starts_with('.') || !name.ends_with(kResultFileSuffix)) continue;
        // A file that cannot be asked (not a regular file, gone meanwhile) is read once and
        // then left as it was read, not read again at every look.
        std::error_code sizeError;
        std::error_code timeError;
        const std::uintmax_t size = it->file_size(sizeError);
        const fs::file_time_type time = it->last_write_time(timeError);
        // Marked present before the unchanged check, so the loop below keeps files that are
        // unchanged.
        present[name] = true;
        const auto seen = seen_.find(name);
        if (seen != seen_.end() && seen->second.size == size && seen->second.time == time) continue;
        changed.push_back({std::move(name), *it, size, time});
    }
    // A listing that breaks part way keeps the files listed before the break, and the message says
    // the folder was not read in full.
    if (error)
        listError =
            "Папката „" + utf8OfPath(folder_) + "“ не се прочете цялата: " + errorText(error) + ".";
    bool anyChange = testsChanged || listError != error_ || !changed.empty();
    error_ = std::move(listError);
    // Every kept name that was not listed this time is dropped, including files the loop did not
    // reach after a listing error.
    for (auto seen = seen_.begin(); seen != seen_.end();) {
        if (present.count(seen->first)) {
            ++seen;
        } else {
            seen = seen_.erase(seen);
            anyChange = true;
        }
    }
    if (!anyChange) return false;

    // Each index writes only its own slot of read; seen_ is updated afterwards, on this thread
    // alone.
    std::vector<ReadFile> read(changed.size());
    readOnThreads(changed.size(), [&](std::size_t i, std::string& bytes) {
        read[i] = readAndCheck(changed[i], tests_, bytes);
    });
    filesRead_ = static_cast<int>(changed.size());
    for (std::size_t i = 0; i < changed.size(); ++i)
        seen_[changed[i].name] = Seen{changed[i].size, changed[i].time, std::move(read[i])};
    count();
    return true;
}

void ClassWatch::count() {
    ClassResults results;
    results.error = error_;
    results.testProblems = tests_.problems;
    std::vector<ResultFile> records;
    records.reserve(seen_.size());
    // seen_ is ordered by file name, so records reach distinctAttempts and unreadable files are
    // listed in that order; notChecked is counted after copies are merged, so a merged group
    // counts once.
    for (const auto& [name, seen] : seen_) {
        if (const auto* file = std::get_if<ResultFile>(&seen.read)) {
            records.push_back(*file);
        } else {
            results.unreadable.push_back(std::get<UnreadableFile>(seen.read));
        }
    }
    AttemptSet set = distinctAttempts(std::move(records));
    results.attempts = std::move(set.attempts);
    results.withoutSteps = std::move(set.withoutSteps);
    results.notChecked = static_cast<int>(
        std::count_if(results.attempts.begin(), results.attempts.end(), [](const ResultFile& f) {
            return std::find(f.marks.begin(), f.marks.end(), AttemptMark::NotChecked) !=
                   f.marks.end();
        }));
    results_ = std::move(results);
}

}  // namespace zor
