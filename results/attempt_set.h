#pragma once

// From a folder's records to the attempts a teacher can count. Records come from learners'
// computers and are copied about: a sync client leaves "… (1).zor-result.json" beside the
// record, a person copies a folder twice. Copies of one attempt count once: the records of
// an attempt are those with its id (attempt_record.h), or, for records of older programs
// without one, those of the same test, learner, class and start (which join the records of
// an id with that start too, as a copy whose id was taken out). Of these the longest wins
// when the others' steps are a prefix of its steps; records of one attempt whose steps part
// ways are not copies of each other: each stays, marked as conflicting. An attempt without a
// step is no row.

#include <filesystem>
#include <string>
#include <vector>

#include "results/attempt_marks.h"
#include "results/summary.h"

namespace zor {

struct AttemptSet {
    // One file per attempt with a step, by file name; the copies it stands for are named in
    // its `copies`, and a conflict is among its `marks`.
    std::vector<ResultFile> attempts;
    std::vector<std::string> withoutSteps;  // files of attempts with no step, by name
};

// The files' marks and copies are kept and added to.
AttemptSet distinctAttempts(std::vector<ResultFile> files);

// The whole way from a results folder to the rows a teacher can trust: the records read,
// checked against their test (test_check.h: the files named and those found beside the
// folder), copies counted once.
struct ClassResults {
    // One per attempt; a record whose test was not found is here, marked NotChecked.
    std::vector<ResultFile> attempts;
    // Unreadable records and records that do not match their test, by file name.
    std::vector<UnreadableFile> unreadable;
    std::vector<std::string> withoutSteps;
    int notChecked = 0;                     // attempts marked NotChecked
    std::vector<std::string> testProblems;  // test files named that could not serve
    std::string error;                      // the folder could not be read (in full)
};
ClassResults readClassResults(const std::filesystem::path& folder,
                              const std::vector<std::filesystem::path>& testFiles = {});

}  // namespace zor
