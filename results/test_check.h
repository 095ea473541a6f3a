#pragma once

// Records checked against the test itself. The reader (attempt_record.h) knows only the
// record: it makes sure the verdicts and the grade agree with the record's own pairs. A
// learner who rewrites the pairs so that every answer is right writes a record that agrees
// with itself; only the test file tells. A record names its test by the SHA-256 of the test
// file's bytes, so the test is found by that fingerprint, and then every pair shown must be
// the test's own pair of that number, the expressions without a partner the test's, and
// every verdict and the grade what the test's pairs give.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "content/zor_file.h"
#include "results/attempt_record.h"
#include "results/summary.h"

namespace zor {

// The start of every reason a record does not match its test.
inline constexpr const char* kNotTheTest = "не съответства на теста: ";

// A sound test file and what a record of it must show.
class KnownTest {
  public:
    // `reading` must be sound.
    KnownTest(std::filesystem::path path, std::string fingerprint, ZorFileReading reading);

    const std::filesystem::path& path() const { return path_; }
    const std::string& fingerprint() const { return fingerprint_; }
    const ZorFileReading& reading() const { return reading_; }
    int pairs() const { return static_cast<int>(pairTexts_[0].size()); }
    // The pairs each attempt shows: the file's "Двойки за опит", or all of them.
    int pairsPerAttempt() const;

    // Why the record is not an attempt at this test, in Bulgarian, starting with
    // kNotTheTest; nothing when it is.
    std::optional<std::string> mismatch(const AttemptRecord& record) const;

  private:
    std::filesystem::path path_;
    std::string fingerprint_;
    ZorFileReading reading_;
    std::array<std::vector<std::string>, 2> pairTexts_;  // pair k is [side][k - 1]
    std::array<std::vector<std::string>, 2> unpaired_;
    // An expression of the test: its pair's number, 0 when it has no partner.
    std::array<std::unordered_map<std::string, int>, 2> numbers_;
};

// A test file read for checking: the test, or why it cannot serve (Bulgarian).
std::variant<KnownTest, std::string> readTestFile(const std::filesystem::path& path);

struct FoundTests {
    std::map<std::string, KnownTest> byFingerprint;
    // Test files named explicitly that cannot be read or have problems; the files found in
    // the folders are passed over without a word when they do not serve.
    std::vector<std::string> problems;
};

// The tests that the records of a results folder may be checked against: the files named
// (a "--test FILE" option), and every ".zor" file in the folder's parent folder and in the
// folder itself. A test keeps its results in a folder it names relative to its own folder,
// so the usual place is beside the results folder ("stolici-klas.zor" and "rezultati/").
// Hidden files and files above kMaxZorFileBytes are left out.
FoundTests findTests(const std::filesystem::path& resultsFolder,
                     const std::vector<std::filesystem::path>& testFiles = {});

struct CheckedRecords {
    std::vector<ResultFile> checked;          // each matches its test
    std::vector<UnreadableFile> notMatching;  // the reason starts with kNotTheTest
    std::vector<ResultFile> notCheckable;     // no test file with their fingerprint was found
};

// Splits the records, keeping their order within each list.
CheckedRecords checkRecords(std::vector<ResultFile> records,
                            const std::map<std::string, KnownTest>& tests);

}  // namespace zor
