#include "results/summary.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <system_error>
#include <thread>
#include <tuple>
#include <variant>

#include "content/numeric.h"
#include "results/file_names.h"
#include "results/record_sink.h"

namespace zor {
namespace fs = std::filesystem;

namespace {

std::variant<std::string, UnreadableFile> readBytes(const fs::path& path, const std::string& name) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return UnreadableFile{name, "Файлът не може да се прочете: " + error.message()};
    if (size > kMaxResultFileBytes) return UnreadableFile{name, "Файлът е твърде голям."};
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return UnreadableFile{name, "Файлът не може да се прочете."};
    return bytes;
}

std::optional<int> percentOf(const std::string& grade) {
    // "Верни: N%", as gradeText writes it and the reader has checked.
    const std::size_t colon = grade.find(": ");
    if (colon == std::string::npos || !grade.ends_with('%')) return std::nullopt;
    return static_cast<int>(numericValue(grade.substr(colon + 2)));
}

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

void csvLine(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ';';
        out += fields[i];
    }
    out += "\r\n";
}

constexpr const char* kBom = "\xEF\xBB\xBF";

}  // namespace

ResultsFolder readResultsFolder(const fs::path& folder) {
    ResultsFolder result;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        result.error =
            "Папката „" + pathText(folder) + "“ не може да се прочете: " + error.message() + ".";
        return result;
    }
    std::vector<fs::directory_entry> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        const std::string name = pathText(it->path().filename());
        if (name.starts_with('.') || !name.ends_with(kResultFileSuffix)) continue;
        entries.push_back(*it);
    }
    if (error)
        result.error =
            "Папката „" + pathText(folder) + "“ не се прочете цялата: " + error.message() + ".";

    // Each file is read on its own, on as many threads as the computer has cores: a class's
    // folder over a school year holds thousands.
    std::vector<std::variant<ResultFile, UnreadableFile>> read(entries.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < entries.size(); i = next++) {
            const std::string name = pathText(entries[i].path().filename());
            std::error_code typeError;
            if (!entries[i].is_regular_file(typeError)) {
                read[i] = UnreadableFile{name, "Не е обикновен файл."};
                continue;
            }
            auto bytes = readBytes(entries[i].path(), name);
            if (auto* unreadable = std::get_if<UnreadableFile>(&bytes)) {
                read[i] = std::move(*unreadable);
                continue;
            }
            auto record = readRecord(std::get<std::string>(bytes));
            if (auto* r = std::get_if<AttemptRecord>(&record)) {
                read[i] = ResultFile{name, std::move(*r)};
            } else {
                read[i] = UnreadableFile{name, std::get<RecordProblem>(record).reason};
            }
        }
    };
    const unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t * 64 < entries.size(); ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();

    for (auto& one : read) {
        if (auto* file = std::get_if<ResultFile>(&one)) {
            result.records.push_back(std::move(*file));
        } else {
            result.unreadable.push_back(std::move(std::get<UnreadableFile>(one)));
        }
    }
    std::sort(result.records.begin(), result.records.end(),
              [](const ResultFile& a, const ResultFile& b) { return a.fileName < b.fileName; });
    std::sort(
        result.unreadable.begin(), result.unreadable.end(),
        [](const UnreadableFile& a, const UnreadableFile& b) { return a.fileName < b.fileName; });
    return result;
}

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
        row.seconds = r.ended.unixSeconds - r.started.unixSeconds;
        row.finished = r.finished();
        row.grade = row.finished ? r.grade : kUnfinishedGrade;
        if (row.finished) row.percent = percentOf(r.grade);
        row.answers = static_cast<int>(finalAnswers(r).size());
        row.pairs = static_cast<int>(r.pairs.size());
        row.fileName = file.fileName;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<PairRow> pairRows(const std::vector<ResultFile>& files) {
    // Keyed by test, then the pair's texts: a pair keeps its identity across drawn subsets.
    std::map<std::tuple<std::string, std::string, std::string>, PairRow> pairs;
    for (const ResultFile& file : files) {
        const AttemptRecord& r = file.record;
        if (!r.finished()) continue;
        std::map<std::pair<std::string, std::string>, bool> rightAnswers;
        for (const Answer& answer : finalAnswers(r)) {
            if (answer.correct) rightAnswers[{answer.left, answer.right}] = true;
        }
        for (const ShownPair& shown : r.pairs) {
            PairRow& row = pairs[{r.fingerprint, shown.left, shown.right}];
            if (row.asked == 0) {
                row.title = r.title;
                row.fingerprint = r.fingerprint;
                row.left = shown.left;
                row.right = shown.right;
            }
            ++row.asked;
            if (rightAnswers.count({shown.left, shown.right})) ++row.right_;
        }
    }
    std::vector<PairRow> rows;
    rows.reserve(pairs.size());
    for (auto& [key, row] : pairs) {
        row.share = static_cast<double>(row.right_) / row.asked;
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const PairRow& a, const PairRow& b) {
        // Compared as fractions, so that equal shares are equal.
        const long long lhs = static_cast<long long>(a.right_) * b.asked;
        const long long rhs = static_cast<long long>(b.right_) * a.asked;
        if (lhs != rhs) return lhs < rhs;
        return a.asked > b.asked;
    });
    return rows;
}

std::vector<ResultFile> ofClass(const std::vector<ResultFile>& files,
                                const std::string& learnerClass) {
    std::vector<ResultFile> kept;
    std::copy_if(files.begin(), files.end(), std::back_inserter(kept),
                 [&](const ResultFile& f) { return f.record.learnerClass == learnerClass; });
    return kept;
}

std::vector<ResultFile> ofTest(const std::vector<ResultFile>& files,
                               const std::string& fingerprint) {
    std::vector<ResultFile> kept;
    std::copy_if(files.begin(), files.end(), std::back_inserter(kept),
                 [&](const ResultFile& f) { return f.record.fingerprint == fingerprint; });
    return kept;
}

std::string durationText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string attemptsCsv(const std::vector<AttemptRow>& rows) {
    std::string out = kBom;
    csvLine(out, {"Клас", "Име", "Тест", "Начало", "Минути", "Оценка", "Верни (%)", "Завършен",
                  "Отговори", "Двойки", "Отпечатък на теста", "Файл"});
    for (const AttemptRow& row : rows) {
        csvLine(out, {csvField(row.learnerClass), csvField(row.learnerName), csvField(row.title),
                      localDateTimeText(row.started),
                      decimalText((std::max<std::int64_t>(row.seconds, 0) + 30) / 60),
                      csvField(row.finished ? row.grade : "незавършен"),
                      row.percent ? decimalText(*row.percent) : "", row.finished ? "да" : "не",
                      decimalText(row.answers), decimalText(row.pairs), row.fingerprint,
                      csvField(row.fileName)});
    }
    return out;
}

std::string pairsCsv(const std::vector<PairRow>& rows) {
    std::string out = kBom;
    csvLine(out, {"Тест", "Ляв израз", "Десен израз", "Верни (%)", "Верни", "Зададена",
                  "Отпечатък на теста"});
    for (const PairRow& row : rows) {
        const long long percent = (200LL * row.right_ + row.asked) / (2LL * row.asked);
        csvLine(out,
                {csvField(row.title), csvField(row.left), csvField(row.right), decimalText(percent),
                 decimalText(row.right_), decimalText(row.asked), row.fingerprint});
    }
    return out;
}

std::string resultsCsv(const std::vector<ResultFile>& files) {
    const std::string pairs = pairsCsv(pairRows(files));
    // One byte-order mark, at the start of the file.
    return attemptsCsv(attemptRows(files)) + "\r\n" + pairs.substr(std::string_view(kBom).size());
}

}  // namespace zor
