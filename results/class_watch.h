#pragma once

// A results folder followed while a class works: records arrive and grow with every step, so
// the folder is looked at again and again. Each look reads only the files that are new or
// changed in size or time since the last one, and keeps what it read and checked of the
// others; the attempts are then counted over again from what is kept (copies counted once,
// as readClassResults does). When a test file appears or changes, every record is read and
// checked again.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "results/attempt_set.h"
#include "results/test_check.h"

namespace zor {

// An unfinished attempt with a step this recent is one a learner is still working on.
inline constexpr std::int64_t kWorkingSeconds = 5 * 60;

struct ClassProgress {
    int attempts = 0;
    int finished = 0;
    int working = 0;  // unfinished, with a step within kWorkingSeconds of now
};
ClassProgress classProgress(const std::vector<ResultFile>& attempts, std::int64_t nowSeconds);
// "22 от 25 завършиха; 3 работят", "1 от 1 завърши; 1 работи".
std::string progressText(const ClassProgress& progress);

class ClassWatch {
  public:
    // The tests are found as findTests (test_check.h) finds them, at the first look and again
    // whenever the test files there change.
    explicit ClassWatch(std::filesystem::path folder,
                        std::vector<std::filesystem::path> testFiles = {});

    // Looks at the folder again: reads the files that are new or changed since the last look
    // and forgets those that are gone. True when the results changed.
    bool refresh();
    const ClassResults& results() const { return results_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Whether any test file was found to check the records against.
    bool anyTest() const { return !tests_.byFingerprint.empty(); }
    // How many files the last refresh read.
    int filesRead() const { return filesRead_; }

  private:
    struct Seen {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        // The record, checked against its test (marked NotChecked when its test is not
        // known), or why it cannot be counted.
        std::variant<ResultFile, UnreadableFile> read;
    };
    void count();

    std::filesystem::path folder_;
    std::vector<std::filesystem::path> testFiles_;
    std::string testsSignature_;
    bool testsFound_ = false;
    FoundTests tests_;
    std::map<std::string, Seen> seen_;  // by file name
    std::string error_;
    ClassResults results_;
    int filesRead_ = 0;
};

}  // namespace zor
