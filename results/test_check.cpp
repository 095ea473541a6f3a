/*
 * Checks attempt records against the test files they name by fingerprint. readTestFile reads a
 * test's bytes, hashes them with SHA-256 and parses them into a KnownTest, whose constructor
 * splits each side's expressions into numbered pairs and expressions without a partner. findTests
 * gathers such tests, keyed by fingerprint, from the files named and from the results folder and
 * its parent. checkRecords then hands each record to its test's mismatch and sorts it into
 * checked, not matching or not checkable. mismatch compares the counts, the pairs shown, the
 * unpaired expressions, each step's verdict and the grade, in that order, and returns the first
 * reason found.
 */
#include "results/test_check.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "content/error_text.h"
#include "content/numeric.h"
#include "content/path_text.h"
#include "content/test_paths.h"
#include "results/attempt_content.h"
#include "results/sha256.h"

namespace zor {
namespace fs = std::filesystem;

namespace {

std::string quotedText(const std::string& text) {
    return "„" + text + "“";
}

// Every reason that mismatch returns is built here, so each one starts with kNotTheTest, as
// CheckedRecords::notMatching expects.
std::string notTheTest(const std::string& why) {
    return kNotTheTest + why;
}

// Reads the file into `bytes`; why it cannot be read, or nothing.
std::optional<std::string> readTestBytes(const fs::path& path, std::string& bytes) {
    // file_size reports a failure through `error` instead of throwing, and its text becomes the
    // reason. The size is checked before the buffer is resized, so the bytes of an oversized file
    // are never allocated.
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return errorText(error);
    if (size > kMaxZorFileBytes) return "файлът е по-голям от 16 MiB";
    bytes.resize(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // A short read fails here too, because read sets failbit when fewer than `size` bytes arrive.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return "файлът не може да се прочете";
    return std::nullopt;
}

}  // namespace

// On each side, the first pairCount items are the pairs (item i is pair i + 1), and the rest have
// no partner and get the number 0. When a text occurs twice on one side, emplace keeps its first
// number.
KnownTest::KnownTest(fs::path path, std::string fingerprint, ZorFileReading reading)
    : path_(std::move(path)), fingerprint_(std::move(fingerprint)), reading_(std::move(reading)) {
    const ContentSet& content = reading_.content;
    const int pairs = pairCount(content);
    for (std::size_t side = 0; side < 2; ++side) {
        const ContentList& list = content.Danni[side];
        for (int i = 0; i < list.count(); ++i) {
            const std::string& text = list.item(i);
            (i < pairs ? pairTexts_ : unpaired_)[side].push_back(text);
            numbers_[side].emplace(text, i < pairs ? i + 1 : 0);
        }
    }
}

int KnownTest::pairsPerAttempt() const {
    // A missing results section, or a count of 0 or less, means every pair. A larger count is
    // capped: 20 per attempt in a test of 12 pairs gives 12.
    const int perAttempt = reading_.results ? reading_.results->pairsPerAttempt : 0;
    return perAttempt > 0 ? std::min(perAttempt, pairs()) : pairs();
}

std::optional<std::string> KnownTest::mismatch(const AttemptRecord& record) const {
    if (record.fingerprint != fingerprint_) return notTheTest("отпечатъкът на теста е друг.");
    if (record.pairsInFile != pairs()) {
        return notTheTest("във файла на теста има " + decimalText(pairs()) +
                          " двойки, а записът казва " + decimalText(record.pairsInFile) + ".");
    }
    if (static_cast<int>(record.pairs.size()) != pairsPerAttempt()) {
        return notTheTest("всеки опит на теста има " + decimalText(pairsPerAttempt()) +
                          " двойки, а записът има " +
                          decimalText(static_cast<long long>(record.pairs.size())) + ".");
    }
    // The pairs shown: the test's own, in ascending order of their numbers (attemptContent).
    std::vector<char> shown(static_cast<std::size_t>(pairs()) + 1, 0);
    // Because `last` starts at 0 and has to rise, the numbers must run from 1 to pairs() in
    // strictly ascending order. A repeated number, or 3 after 5, is rejected.
    int last = 0;
    for (std::size_t k = 0; k < record.pairs.size(); ++k) {
        const ShownPair& pair = record.pairs[k];
        auto which = [&] {
            return "двойка " + decimalText(static_cast<long long>(k) + 1) + " (" +
                   quotedText(pair.left) + " – " + quotedText(pair.right) + ")";
        };
        if (pair.filePair <= last || pair.filePair > pairs())
            return notTheTest(which() + " няма номер на двойка от теста.");
        const std::size_t i = static_cast<std::size_t>(pair.filePair - 1);
        if (pair.left != pairTexts_[0][i] || pair.right != pairTexts_[1][i]) {
            return notTheTest(which() + " не е двойка " + decimalText(pair.filePair) +
                              " на теста (" + quotedText(pairTexts_[0][i]) + " – " +
                              quotedText(pairTexts_[1][i]) + ").");
        }
        // `shown` is indexed by pair number, and its slot 0 stays unused.
        shown[static_cast<std::size_t>(pair.filePair)] = 1;
        last = pair.filePair;
    }
    // Each side is compared as a whole list, so the order of the items counts as well.
    if (record.unpaired != unpaired_) return notTheTest("изразите без двойка не са тези на теста.");

    // Every verdict as the test's pairs give it: right only for the two sides of one pair.
    for (std::size_t n = 0; n < record.steps.size(); ++n) {
        const Step& step = record.steps[n];
        auto which = [n] { return "стъпка " + decimalText(static_cast<long long>(n) + 1) + ": "; };
        std::array<int, 2> number{};
        for (std::size_t side = 0; side < 2; ++side) {
            const std::string& text = side == 0 ? step.left : step.right;
            // An expression passes if it is the test's own and either has no partner (number 0) or
            // belongs to a pair shown in this attempt. An expression from a pair that was not
            // shown does not pass.
            const auto found = numbers_[side].find(text);
            if (found == numbers_[side].end() ||
                (found->second > 0 && !shown[static_cast<std::size_t>(found->second)]))
                return notTheTest(which() + "изразът " + quotedText(text) + " не е в опита.");
            number[side] = found->second;
        }
        // A step is right only when both sides carry the same nonzero number. Two expressions
        // without a partner both have 0, so the step counts as wrong.
        const bool right = number[0] > 0 && number[0] == number[1];
        if (right != step.correct) {
            return notTheTest(which() + "отговорът " + quotedText(step.left) + " – " +
                              quotedText(step.right) + " е отбелязан като " +
                              (step.correct ? "верен" : "грешен") + ".");
        }
    }
    // Only a finished record has a grade. It is recomputed from the standing steps over the pairs
    // shown and compared as text with what gradeText gives.
    if (record.finished()) {
        int right = 0;
        for (const Step* step : standingSteps(record))
            right += step->correct;
        const std::string grade = gradeText(right, static_cast<int>(record.pairs.size()));
        if (record.grade != grade) {
            return notTheTest("оценката " + quotedText(record.grade) +
                              " не е тази, която дават двойките на теста (" + grade + ").");
        }
    }
    return std::nullopt;
}

std::variant<KnownTest, std::string> readTestFile(const fs::path& path) {
    const std::string name = quotedText(utf8OfPath(path));
    std::string text;
    if (auto why = readTestBytes(path, text))
        return "Файлът с теста " + name + " не може да се прочете: " + *why + ".";
    // The file's stem is passed to readZorFile. Of an unsound reading, only the first problem is
    // told.
    ZorFileReading reading = readZorFile(text, utf8OfPath(path.stem()));
    if (!reading.sound()) {
        const ZorFileProblem& first = reading.problems.front();
        return "Файлът с теста " + name + " има грешки (ред " + decimalText(first.line) + ": " +
               first.message + ").";
    }
    // The fingerprint is the hash of exactly the bytes that were parsed.
    return KnownTest(path, sha256Hex(text), std::move(reading));
}

FoundTests findTests(const fs::path& resultsFolder, const std::vector<fs::path>& testFiles) {
    FoundTests found;
    // try_emplace leaves an existing entry untouched, so the first file kept for a fingerprint
    // wins. Named files come before found ones, and found ones follow sorted path order.
    auto keep = [&](KnownTest test) {
        std::string fingerprint = test.fingerprint();
        found.byFingerprint.try_emplace(std::move(fingerprint), std::move(test));
    };
    for (const fs::path& file : testFiles) {
        auto read = readTestFile(file);
        if (auto* test = std::get_if<KnownTest>(&read)) {
            keep(std::move(*test));
        } else {
            found.problems.push_back(std::move(std::get<std::string>(read)));
        }
    }
    std::error_code error;
    const fs::path folder = absolutePath(resultsFolder);  // also when written as "a/b/"
    // The parent is taken of the absolute path, so a bare folder name still has a folder above it
    // to search.
    const fs::path places[] = {folder.parent_path(), folder};
    std::vector<fs::path> candidates;
    for (const fs::path& place : places) {
        // A folder that cannot be listed, or an error partway through the listing, ends the search
        // of that place only. The error is cleared afterwards so the next place is still tried.
        fs::directory_iterator it(place, error);
        for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
            const std::string name = utf8OfPath(it->path().filename());
            std::error_code typeError;
            // typeError only makes the entry count as not a regular file; the entry is skipped and
            // nothing else happens.
            if (name.starts_with('.') || it->path().extension() != ".zor" ||
                !it->is_regular_file(typeError))
                continue;
            candidates.push_back(it->path());
        }
        error.clear();
    }
    // Sorting makes the choice among files with the same fingerprint independent of the listing
    // order.
    std::sort(candidates.begin(), candidates.end());
    for (const fs::path& file : candidates) {
        auto read = readTestFile(file);
        // A found file that cannot serve is dropped without adding to problems.
        if (auto* test = std::get_if<KnownTest>(&read)) keep(std::move(*test));
    }
    return found;
}

CheckedRecords checkRecords(std::vector<ResultFile> records,
                            const std::map<std::string, KnownTest>& tests) {
    CheckedRecords result;
    // The records are taken by value and moved into the three lists, each list keeping the input
    // order.
    for (ResultFile& file : records) {
        const auto test = tests.find(file.record.fingerprint);
        if (test == tests.end()) {
            result.notCheckable.push_back(std::move(file));
        } else if (auto why = test->second.mismatch(file.record)) {
            result.notMatching.push_back({std::move(file.fileName), std::move(*why)});
        } else {
            result.checked.push_back(std::move(file));
        }
    }
    return result;
}

}  // namespace zor
