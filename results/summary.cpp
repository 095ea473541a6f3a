/*
 * Reads a results folder's record files on several threads into readable records and unreadable
 * files, both in name order, and turns the records into CSV. attemptRows gives one row per
 * attempt, pairRows one row per pair of a test with how often it was answered right, and
 * testVersions one entry per fingerprint with its first start. attemptsCsv and pairsCsv write
 * semicolon-separated lines ending in CRLF, and resultsCsv joins the two under one byte-order
 * mark. exportResultsCsv drives it all: it reads the class's results, passes every problem to
 * tell, then writes the text to stdout or a file.
 */
#include "results/summary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <variant>

#include "content/error_text.h"
#include "content/numeric.h"
#include "results/attempt_set.h"
#include "results/file_names.h"
#include "results/record_sink.h"

namespace zor {
namespace fs = std::filesystem;

namespace {

// Reads the file into `bytes`, which each reading thread keeps for all its files: a fresh
// buffer for each of thousands of files cost more than the reading itself. The size is asked
// first, so that a file above the limit is not read at all.
std::optional<UnreadableFile> readBytes(const fs::path& path, const std::string& name,
                                        std::string& bytes) {
    std::error_code error;
    // On error the size is unusable, and the file is reported unreadable with the system's reason.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return UnreadableFile{name, "Файлът не може да се прочете: " + errorText(error) + "."};
    if (size > kMaxResultFileBytes) return UnreadableFile{name, "Файлът е твърде голям."};
    std::ifstream in(path, std::ios::binary);
    // The buffer keeps its capacity between files, so a file no larger than an earlier one needs
    // no new allocation.
    bytes.resize(static_cast<std::size_t>(size));
    // Reads exactly the size found above; a file that shrank in between fails the read and counts
    // as unreadable.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return UnreadableFile{name, "Файлът не може да се прочете."};
    return std::nullopt;
}

// Takes the number after ": " in a grade ending in "%"; any other grade gives no percent.
std::optional<int> percentOf(const std::string& grade) {
    // "Верни: N%", as gradeText writes it and the reader has checked.
    const std::size_t colon = grade.find(": ");
    if (colon == std::string::npos || !grade.ends_with('%')) return std::nullopt;
    return static_cast<int>(numericValue(grade.substr(colon + 2)));
}

// A field starting with =, +, - or @ gets a leading apostrophe so a spreadsheet shows it as text;
// one holding a semicolon, quote or line break is quoted with inner quotes doubled, so a"b becomes
// "a""b".
std::string csvField(const std::string& text) {
    std::string field = text;
    if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos)
        field.insert(0, 1, '\'');
    if (field.find_first_of(";\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

// Fields must come escaped already; this only joins them with semicolons and ends the line with
// CRLF.
void csvLine(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ';';
        out += fields[i];
    }
    out += "\r\n";
}

// Put at the head of each CSV text; resultsCsv keeps only the first.
constexpr const char* kBom = "\xEF\xBB\xBF";

}  // namespace

// An entry that is not a regular file, or whose type cannot be read, is unreadable before any byte
// is read; otherwise readRecord decides, and a rejected record keeps its reason.
std::variant<ResultFile, UnreadableFile> readResultFile(const fs::directory_entry& entry,
                                                        std::string name, std::string& bytes) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError))
        return UnreadableFile{std::move(name), "Не е обикновен файл."};
    if (auto unreadable = readBytes(entry.path(), name, bytes)) return std::move(*unreadable);
    auto record = readRecord(bytes);
    if (auto* r = std::get_if<AttemptRecord>(&record))
        return ResultFile{std::move(name), std::move(*r)};
    return UnreadableFile{std::move(name), std::get<RecordProblem>(record).reason};
}

// Calls read(i, bytes) once for each i below count: every worker takes the next index from the
// shared atomic counter, so no index is taken twice, and keeps one buffer for all its files. The
// calling thread works too.
void readOnThreads(std::size_t count, const std::function<void(std::size_t, std::string&)>& read) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        std::string bytes;
        for (std::size_t i = next++; i < count; i = next++)
            read(i, bytes);
    };
    // hardware_concurrency may report 0; the clamp keeps the count between 1 and 16.
    const unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::thread> helpers;
    // One helper per further 64 files: 200 files start 3 helpers (64, 128 and 192 are below 200),
    // 4 threads with the caller, if the clamp allows.
    for (unsigned t = 1; t < threads && t * 64 < count; ++t)
        helpers.emplace_back(work);
    work();
    // All helpers are joined before returning, since work refers to the local counter.
    for (std::thread& helper : helpers)
        helper.join();
}

// A folder that cannot be opened gives only an error; one that fails midway keeps the entries
// listed so far and sets an error too.
ResultsFolder readResultsFolder(const fs::path& folder) {
    ResultsFolder result;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        result.error =
            "Папката „" + utf8OfPath(folder) + "“ не може да се прочете: " + errorText(error) + ".";
        return result;
    }
    struct Entry {
        std::string name;
        fs::directory_entry entry;
    };
    std::vector<Entry> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        std::string name = utf8OfPath(it->path().filename());
        // Only names with the results suffix count, and names starting with a dot are skipped.
        if (name.starts_with('.') || !name.ends_with(kResultFileSuffix)) continue;
        entries.push_back({std::move(name), *it});
    }
    if (error)
        result.error =
            "Папката „" + utf8OfPath(folder) + "“ не се прочете цялата: " + errorText(error) + ".";

    // In name order from the start, so that the records and the unreadable files come out
    // sorted without moving a record.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });

    // Each index has its own slot, so threads write without a lock, and entries[i].name can be
    // moved out because each index is read once.
    std::vector<std::variant<ResultFile, UnreadableFile>> read(entries.size());
    readOnThreads(entries.size(), [&](std::size_t i, std::string& bytes) {
        read[i] = readResultFile(entries[i].entry, std::move(entries[i].name), bytes);
    });

    result.records.reserve(read.size());
    for (auto& one : read) {
        if (auto* file = std::get_if<ResultFile>(&one)) {
            result.records.push_back(std::move(*file));
        } else {
            result.unreadable.push_back(std::move(std::get<UnreadableFile>(one)));
        }
    }
    return result;
}

// One row per record, in the order given.
std::vector<AttemptRow> attemptRows(const std::vector<ResultFile>& files) {
    std::vector<AttemptRow> rows;
    rows.reserve(files.size());
    for (const ResultFile& file : files) {
        const AttemptRecord& r = file.record;
        AttemptRow row;
        row.learnerClass = r.learnerClass;
        row.learnerName = r.learnerName;
        row.title = r.title;
        row.fingerprint = r.fingerprint;
        row.started = r.started;
        // Seconds are negative if ended lies before started; durationText and attemptsCsv show
        // such a value as 0.
        row.seconds = r.ended.unixSeconds - r.started.unixSeconds;
        row.finished = r.finished();
        // A finished attempt shows its grade and the percent read from it; an unfinished one shows
        // kUnfinishedGrade and a percent so far from its right standing steps.
        row.grade = row.finished ? r.grade : kUnfinishedGrade;
        if (row.finished) row.percent = percentOf(r.grade);
        const std::vector<const Step*> standing = standingSteps(r);
        row.answers = static_cast<int>(standing.size());
        row.pairs = static_cast<int>(r.pairs.size());
        if (!row.finished) {
            const auto right = std::count_if(standing.begin(), standing.end(),
                                             [](const Step* step) { return step->correct; });
            row.percentSoFar = gradePercent(static_cast<int>(right), row.pairs);
        }
        row.fileName = file.fileName;
        row.marks = file.marks;
        // Time marks join the file's marks, each mark listed once.
        for (const AttemptMark mark : timeMarks(r)) {
            if (std::find(row.marks.begin(), row.marks.end(), mark) == row.marks.end())
                row.marks.push_back(mark);
        }
        row.copies = file.copies;
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// A pair of a test by its texts, as views of the records' texts, which outlive the count.
using TextPair = std::pair<std::string_view, std::string_view>;

struct TextPairHash {
    std::size_t operator()(const TextPair& texts) const {
        const std::hash<std::string_view> hash;
        // Multiplying the first hash makes (a, b) and (b, a) usually hash apart.
        return hash(texts.first) * 1000003 ^ hash(texts.second);
    }
};

}  // namespace

// Only finished attempts count. A pair counts as right in an attempt when a standing correct step
// carries the same two texts.
std::vector<PairRow> pairRows(const std::vector<ResultFile>& files) {
    // By test (its fingerprint), then by the pair's texts: a pair keeps its identity across
    // drawn subsets. A row copies its texts once, from the first record that shows the pair.
    std::unordered_map<std::string_view, std::unordered_map<TextPair, PairRow, TextPairHash>> tests;
    // Reused across records to keep its capacity; sorted below so binary_search can look a pair
    // up.
    std::vector<TextPair> rightAnswers;
    for (const ResultFile& file : files) {
        const AttemptRecord& r = file.record;
        if (!r.finished()) continue;
        rightAnswers.clear();
        for (const Step* step : standingSteps(r)) {
            if (step->correct) rightAnswers.emplace_back(step->left, step->right);
        }
        std::sort(rightAnswers.begin(), rightAnswers.end());
        auto& pairs = tests[r.fingerprint];
        for (const ShownPair& shown : r.pairs) {
            const TextPair texts(shown.left, shown.right);
            const auto [at, added] = pairs.try_emplace(texts);
            PairRow& row = at->second;
            if (added) {
                row.title = r.title;
                row.fingerprint = r.fingerprint;
                row.left = shown.left;
                row.right = shown.right;
            }
            // Every row is asked at least once here, so share below never divides by zero.
            ++row.asked;
            if (std::binary_search(rightAnswers.begin(), rightAnswers.end(), texts)) ++row.right_;
        }
    }
    std::vector<PairRow> rows;
    for (auto& [fingerprint, pairs] : tests) {
        for (auto& [texts, row] : pairs) {
            row.share = static_cast<double>(row.right_) / row.asked;
            rows.push_back(std::move(row));
        }
    }
    // Lowest share first; equal shares put the more often asked pair first, then fingerprint and
    // texts decide. 1 of 2 and 2 of 4 compare 4 against 4, so the pair asked 4 times leads.
    std::sort(rows.begin(), rows.end(), [](const PairRow& a, const PairRow& b) {
        // Compared as fractions, so that equal shares are equal.
        const long long lhs = static_cast<long long>(a.right_) * b.asked;
        const long long rhs = static_cast<long long>(b.right_) * a.asked;
        if (lhs != rhs) return lhs < rhs;
        if (a.asked != b.asked) return a.asked > b.asked;
        return std::tie(a.fingerprint, a.left, a.right) < std::tie(b.fingerprint, b.left, b.right);
    });
    return rows;
}

// Copies the records of one class, keeping their order.
std::vector<ResultFile> ofClass(const std::vector<ResultFile>& files,
                                const std::string& learnerClass) {
    std::vector<ResultFile> kept;
    std::copy_if(files.begin(), files.end(), std::back_inserter(kept),
                 [&](const ResultFile& f) { return f.record.learnerClass == learnerClass; });
    return kept;
}

// Copies the records of one test version, keeping their order.
std::vector<ResultFile> ofTest(const std::vector<ResultFile>& files,
                               const std::string& fingerprint) {
    std::vector<ResultFile> kept;
    std::copy_if(files.begin(), files.end(), std::back_inserter(kept),
                 [&](const ResultFile& f) { return f.record.fingerprint == fingerprint; });
    return kept;
}

// One version per fingerprint, in first-seen order until sorted, carrying the earliest start among
// its records.
std::vector<TestVersion> testVersions(const std::vector<ResultFile>& files) {
    std::vector<TestVersion> versions;
    std::unordered_map<std::string_view, std::size_t> at;
    for (const ResultFile& file : files) {
        const AttemptRecord& r = file.record;
        const auto [it, added] = at.try_emplace(r.fingerprint, versions.size());
        if (added) {
            versions.push_back({r.fingerprint, r.title, r.started});
        } else if (r.started.unixSeconds < versions[it->second].firstStarted.unixSeconds) {
            versions[it->second].firstStarted = r.started;
        }
    }
    // A title used by more than one fingerprint is marked shared, so testText adds the date and
    // fingerprint to tell the versions apart.
    std::unordered_map<std::string_view, int> titles;
    for (const TestVersion& version : versions)
        ++titles[version.title];
    for (TestVersion& version : versions)
        version.titleShared = titles[version.title] > 1;
    // Newest first start first; the swapped tie keeps equal starts in ascending fingerprint order.
    std::sort(versions.begin(), versions.end(), [](const TestVersion& a, const TestVersion& b) {
        return std::tie(b.firstStarted.unixSeconds, a.fingerprint) <
               std::tie(a.firstStarted.unixSeconds, b.fingerprint);
    });
    return versions;
}

// The local date of the first start and the first 8 hex digits of the fingerprint.
std::string versionText(const TestVersion& version) {
    return localDateText(version.firstStarted) + " (" + version.fingerprint.substr(0, 8) + ")";
}

std::string testText(const TestVersion& version) {
    if (!version.titleShared) return version.title;
    return version.title + " (" + localDateText(version.firstStarted) + ", " +
           version.fingerprint.substr(0, 8) + ")";
}

// 3725 seconds give "1:02:05"; hours are not capped at 24.
std::string durationText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// A share of 1/3 gives floor(333.33 + 0.5) = 333 tenths, written "33,3%"; a negative share that
// rounds to 0 gets no minus sign.
std::string percentText(double share) {
    if (!std::isfinite(share)) return "";
    // In tenths of a percent. The nudge keeps a half that a binary fraction holds a hair
    // below it a half: no share of up to a million answers lies that close to a half
    // otherwise.
    const double tenths = std::floor(std::abs(share) * 1000 + 0.5 + 1e-7);
    const long long whole = static_cast<long long>(tenths);
    return std::string(share < 0 && whole > 0 ? "-" : "") + decimalText(whole / 10) + "," +
           decimalText(whole % 10) + "%";
}

// A header line, then one line per row, with empty cells where a percent is absent.
std::string attemptsCsv(const std::vector<AttemptRow>& rows) {
    std::string out = kBom;
    csvLine(out, {"Клас", "Име", "Тест", "Начало", "Продължителност (секунди)", "Оценка",
                  "Верни (%)", "Верни досега (%), без оценка", "Завършен", "Отговори", "Двойки",
                  "Бележки", "Копия", "Отпечатък на теста", "Файл"});
    auto joined = [](const std::vector<std::string>& texts) {
        std::string out;
        for (const std::string& text : texts)
            out += (out.empty() ? "" : ", ") + text;
        return out;
    };
    for (const AttemptRow& row : rows) {
        std::vector<std::string> marks;
        for (const AttemptMark mark : row.marks)
            marks.push_back(markText(mark));
        csvLine(
            out,
            {csvField(row.learnerClass), csvField(row.learnerName), csvField(row.title),
             localDateTimeText(row.started), decimalText(std::max<std::int64_t>(row.seconds, 0)),
             csvField(row.finished ? row.grade : "незавършен"),
             row.percent ? decimalText(*row.percent) : "",
             row.percentSoFar ? decimalText(*row.percentSoFar) : "", row.finished ? "да" : "не",
             decimalText(row.answers), decimalText(row.pairs), csvField(joined(marks)),
             csvField(joined(row.copies)), row.fingerprint, csvField(row.fileName)});
    }
    return out;
}

std::string pairsCsv(const std::vector<PairRow>& rows) {
    std::string out = kBom;
    csvLine(out, {"Тест", "Ляв израз", "Десен израз", "Дял на верните", "Верни", "Зададена",
                  "Отпечатък на теста"});
    for (const PairRow& row : rows) {
        csvLine(out, {csvField(row.title), csvField(row.left), csvField(row.right),
                      percentText(row.share), decimalText(row.right_), decimalText(row.asked),
                      row.fingerprint});
    }
    return out;
}

// The attempts section, an empty line, then the pairs section.
std::string resultsCsv(const std::vector<ResultFile>& files) {
    const std::string pairs = pairsCsv(pairRows(files));
    // One byte-order mark, at the start of the file.
    return attemptsCsv(attemptRows(files)) + "\r\n" + pairs.substr(std::string_view(kBom).size());
}

// Singular wording for exactly one attempt, plural otherwise.
std::string notCheckedText(int attempts) {
    return (attempts == 1 ? std::string("1 опит не е проверен")
                          : decimalText(attempts) + " опита не са проверени") +
           " срещу теста: файлът на теста не е намерен (сложете го до папката с резултатите или "
           "го посочете с --test ФАЙЛ).";
}

// Only an unreadable folder stops the export; test problems, unreadable files and unchecked
// attempts are just told, and the CSV comes from the readable attempts.
ResultsCsvOutcome exportResultsCsv(const fs::path& folder, std::string_view csvFile,
                                   const std::function<void(const std::string&)>& tell,
                                   const std::vector<fs::path>& testFiles) {
    const ClassResults results = readClassResults(folder, testFiles);
    if (!results.error.empty()) {
        tell(results.error);
        return ResultsCsvOutcome::FolderUnreadable;
    }
    for (const std::string& problem : results.testProblems)
        tell(problem);
    for (const UnreadableFile& file : results.unreadable)
        tell(file.fileName + ": " + file.reason);
    if (results.notChecked > 0) tell(notCheckedText(results.notChecked));
    const std::string text = resultsCsv(results.attempts);
    // "-" means stdout, and success is judged by whether the flush works.
    if (csvFile == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? ResultsCsvOutcome::Written
                                        : ResultsCsvOutcome::NotWritten;
    }
    // Written over in place, not beside and renamed: the name may be a link the teacher
    // keeps, or a device such as /dev/stdout.
    std::ofstream out(pathOfUtf8(csvFile), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Checked after close, so a failure to open, write or flush the file all end here as not
    // written.
    if (!out) {
        tell(std::string(csvFile) + ": файлът не може да се запише");
        return ResultsCsvOutcome::NotWritten;
    }
    return ResultsCsvOutcome::Written;
}

}  // namespace zor
