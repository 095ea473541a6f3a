#pragma once

// The teacher's view of a results folder: every record read (or listed as unreadable with
// its reason), one row per attempt, and per pair the share of right answers, hardest first;
// both as CSV that spreadsheets open with Cyrillic intact. Filters are plain functions, so
// that a window and the command line show the same rows.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "results/attempt_marks.h"
#include "results/attempt_record.h"

namespace zor {

struct ResultFile {
    std::string fileName;
    AttemptRecord record;
    // Set on the way to a teacher's rows (attempt_set.h): the other files of the same
    // attempt, which do not count, and the marks found there (not the time marks, which
    // attemptRows adds).
    std::vector<std::string> copies = {};
    std::vector<AttemptMark> marks = {};
};

struct UnreadableFile {
    std::string fileName;
    std::string reason;  // Bulgarian
};

struct ResultsFolder {
    std::vector<ResultFile> records;  // by file name
    std::vector<UnreadableFile> unreadable;
    std::string error;  // the folder itself could not be read; empty otherwise
};

// Reads every "*.zor-result.json" in the folder (not its subfolders; hidden files are
// temporaries and are skipped). A file above kMaxResultFileBytes is not read.
ResultsFolder readResultsFolder(const std::filesystem::path& folder);

// One record file: the record, or why it cannot be read. `bytes` is a buffer the caller
// keeps for all its files.
std::variant<ResultFile, UnreadableFile> readResultFile(
    const std::filesystem::directory_entry& entry, std::string name, std::string& bytes);

// Calls read(i, bytes) for every i below `count`, on as many threads as the computer has
// cores when there are many (a class's folder over a school year holds thousands); `bytes`
// is a buffer of each thread's own.
void readOnThreads(std::size_t count, const std::function<void(std::size_t, std::string&)>& read);

struct AttemptRow {
    std::string learnerClass;
    std::string learnerName;
    std::string title;
    std::string fingerprint;
    Timestamp started;
    std::int64_t seconds = 0;  // from the start to the last step, "Оцени" or closing
    std::string grade;         // "Верни: N%" or kUnfinishedGrade
    std::optional<int> percent;
    // Of an unfinished attempt only: what "Оцени" would give for the answers standing now,
    // rounded as the grade. Not the learner's grade: the learner did not ask for one.
    std::optional<int> percentSoFar;
    bool finished = false;
    int answers = 0;  // standing at the end
    int pairs = 0;    // asked
    std::string fileName;
    std::vector<AttemptMark> marks;   // the file's, then its time marks; each once
    std::vector<std::string> copies;  // other files of the same attempt, not counted
};

// Rows in the order given, one for each file (distinctAttempts leaves one per attempt).
std::vector<AttemptRow> attemptRows(const std::vector<ResultFile>& files);

struct PairRow {
    std::string title;
    std::string fingerprint;
    std::string left;
    std::string right;
    int asked = 0;  // finished attempts that showed the pair
    int right_ = 0;
    double share = 0;  // right_ / asked
};

// Per pair of each test (told apart by fingerprint), over the finished attempts: hardest
// first (the lowest share), then the most asked, then by test and expression.
std::vector<PairRow> pairRows(const std::vector<ResultFile>& files);

// Filters: the records of one class, or of one test (by fingerprint).
std::vector<ResultFile> ofClass(const std::vector<ResultFile>& files,
                                const std::string& learnerClass);
std::vector<ResultFile> ofTest(const std::vector<ResultFile>& files,
                               const std::string& fingerprint);

// A version of a test: the records of one test file (fingerprint). An edited test keeps its
// title, so two versions are told apart by the day of their first attempt and the start of
// the fingerprint.
struct TestVersion {
    std::string fingerprint;
    std::string title;
    Timestamp firstStarted;    // the earliest start of its attempts
    bool titleShared = false;  // another version among the files has the same title
};
// The versions of the files, the newest (latest first start) first.
std::vector<TestVersion> testVersions(const std::vector<ResultFile>& files);
// "13.12.2026 (a1b2c3d4)".
std::string versionText(const TestVersion& version);
// The title, with versionText when another version shares it: "Столици (13.12.2026, a1b2c3d4)".
std::string testText(const TestVersion& version);

// "0:12:30", for a window. The CSV gives seconds instead: spreadsheets would read "0:12:30"
// as a time of day.
std::string durationText(std::int64_t seconds);

// A share (0 to 1) as a Bulgarian reader writes a percentage: one decimal, a decimal comma,
// halves rounded up: "55,6%", "100,0%", "0,0%".
std::string percentText(double share);

// CSV for spreadsheets: UTF-8 with a byte-order mark (which is how Excel knows UTF-8),
// fields separated by ";" (the list separator of Bulgarian regional settings, which Excel
// uses to split columns), CR LF line ends, fields quoted where needed. A text that a
// spreadsheet would take for a formula (=, +, -, @ first) starts with an apostrophe.
std::string attemptsCsv(const std::vector<AttemptRow>& rows);
std::string pairsCsv(const std::vector<PairRow>& rows);
// Both tables of these files in one CSV text: the attempts, an empty line, the pairs.
std::string resultsCsv(const std::vector<ResultFile>& files);

// That these attempts could not be checked against their test, and what to do (Bulgarian).
std::string notCheckedText(int attempts);

// zor-test --results FOLDER [--test FILE]... --csv FILE, with no window: reads the folder as
// readClassResults (attempt_set.h) does, checking the records against the test files named
// and those found beside the folder, and writes resultsCsv() of its attempts to `csvFile` (a
// path in UTF-8), or to the standard output for "-". Each problem goes to `tell` as it is
// met, one line's text: the folder that cannot be read (nothing is written then), a test
// file named that cannot serve, each unreadable or not matching file, the attempts that
// could not be checked, the CSV not written.
enum class ResultsCsvOutcome { Written, FolderUnreadable, NotWritten };
ResultsCsvOutcome exportResultsCsv(const std::filesystem::path& folder, std::string_view csvFile,
                                   const std::function<void(const std::string&)>& tell,
                                   const std::vector<std::filesystem::path>& testFiles = {});

}  // namespace zor
