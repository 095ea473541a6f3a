/*
 * Writes a teacher's results as an .xlsx workbook through libxlsxwriter: one sheet of the attempt
 * rows from attemptRows, then one sheet per version of a test holding that version's pairRows.
 * writeResultsXlsx builds the workbook at a given path, collecting the first library error through
 * the Sheet wrapper. saveResultsXlsx has it written to a hidden temporary file that is then
 * renamed over the target, or copied into the standard output or a device. exportResultsXlsx reads
 * and checks a results folder with readClassResults, passes each problem to `tell`, then saves.
 * Cell texts pass through cellText and sheet names through sheetName, so the library only receives
 * what a workbook can hold.
 */
#include "results/xlsx_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <system_error>

#include "content/error_text.h"
#include "content/path_text.h"
#include "results/attempt_set.h"
#include "results/file_names.h"

namespace zor {
namespace fs = std::filesystem;

namespace {

// Days from the spreadsheet's day 0 (1899-12-30) to 1970-01-01.
constexpr double kUnixEpochSerial = 25569;
// The limit counts bytes of UTF-8 here.
constexpr std::size_t kMaxCellBytes = 32767;  // a cell's text limit, cut short in bytes
constexpr std::size_t kMaxSheetName = 31;

// The code point at `at`, and how many bytes it takes; an invalid byte counts as one.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t& length) {
    // The lead byte gives the length: 0xC0–0xDF means 2 bytes, 0xE0–0xEF means 3, and above that
    // 4.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A lead below 0xC0, or a sequence that would run past the end of the text, returns the byte
    // itself with length 1, so callers always move forward.
    if (lead < 0x80 || lead < 0xC0 || at + length > text.size()) {
        length = 1;
        return lead;
    }
    // The mask keeps the lead's payload bits (5, 4 or 3 of them). For example, "Д" is D0 94: 0x10
    // << 6 | 0x14 = 0x414.
    char32_t c = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = 1;
            return lead;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    return c;
}

// A text a cell can hold: no control characters that XML cannot carry (tab and line ends
// stay), at most a cell's limit, cut between characters.
std::string cellText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Such bytes are dropped rather than replaced, so the text only gets shorter.
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        out += c;
    }
    if (out.size() > kMaxCellBytes) {
        std::size_t cut = kMaxCellBytes;
        // Steps back over continuation bytes, so the cut falls at the start of a character and the
        // result stays valid UTF-8. out[cut] exists because the size exceeds the limit.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return out;
}

// Lower case as far as names of sheets need it: Latin and Cyrillic letters.
std::string folded(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        char32_t c = codePointAt(text, at, length);
        if (c >= U'A' && c <= U'Z') {
            c += 0x20;
        } else if (c >= 0x410 && c <= 0x42F) {
            c += 0x20;
        } else if (c >= 0x400 && c <= 0x40F) {
            c += 0x50;
        }
        // Only code points below 0x800 can have changed, so only those are re-encoded; everything
        // else is copied byte for byte.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out.append(text.substr(at, length));  // untouched
        }
        at += length;
    }
    return out;
}

// The first characters of `text` that take at most `units` UTF-16 units.
std::string cutToUnits(std::string_view text, std::size_t units) {
    std::size_t at = 0;
    std::size_t used = 0;
    while (at < text.size()) {
        std::size_t length = 0;
        const char32_t c = codePointAt(text, at, length);
        // A code point above 0xFFFF takes two UTF-16 units, and a character that would pass the
        // limit is left out whole.
        const std::size_t cost = c >= 0x10000 ? 2 : 1;
        if (used + cost > units) break;
        used += cost;
        at += length;
    }
    return std::string(text.substr(0, at));
}

// Strips spaces and apostrophes at the ends (a name may neither start nor end with one).
std::string trimmedName(std::string name) {
    const auto edge = [](char c) { return c == ' ' || c == '\''; };
    while (!name.empty() && edge(name.back()))
        name.pop_back();
    std::size_t start = 0;
    while (start < name.size() && edge(name[start]))
        ++start;
    return name.substr(start);
}

}  // namespace

std::string sheetName(std::string_view title, std::vector<std::string>& taken) {
    std::string base;
    // Control characters are already gone through cellText, and each forbidden character becomes a
    // space before the ends are trimmed.
    for (const char c : cellText(title)) {
        const bool forbidden = std::string_view("[]:*?/\\").find(c) != std::string_view::npos ||
                               static_cast<unsigned char>(c) < 0x20;
        base += forbidden ? ' ' : c;
    }
    base = trimmedName(base);
    // Excel reserves "History" as a sheet name in any case, which is why the folded form is
    // compared. An empty name falls back to a default.
    if (base.empty() || folded(base) == "history") base = "Тест";
    const auto isTaken = [&](const std::string& name) {
        const std::string key = folded(name);
        return std::any_of(taken.begin(), taken.end(),
                           [&](const std::string& t) { return folded(t) == key; });
    };
    std::string name = trimmedName(cutToUnits(base, kMaxSheetName));
    // A name that is empty or taken (compared folded) gets " (2)", then " (3)" and so on. The base
    // is cut shorter so that the suffix still fits within 31 units. The suffix is ASCII, so its
    // byte count equals its unit count.
    for (int n = 2; name.empty() || isTaken(name); ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        name = trimmedName(cutToUnits(base, kMaxSheetName - suffix.size())) + suffix;
    }
    // The new name is recorded so that later calls see it as taken.
    taken.push_back(name);
    return name;
}

namespace {

struct Formats {
    lxw_format* heading;
    lxw_format* dateTime;
    lxw_format* duration;
    lxw_format* percent;
    lxw_format* share;
};

class Sheet {
  public:
    // error_ refers to the caller's variable, so the copies of Sheet passed by value to
    // writeAttempts and writePairs all report into one place.
    Sheet(lxw_worksheet* sheet, lxw_error& error) : sheet_(sheet), error_(error) {}

    void text(lxw_row_t row, lxw_col_t column, std::string_view value,
              lxw_format* format = nullptr) {
        // An empty text without a format writes no cell at all, leaving it blank.
        if (value.empty() && !format) return;
        keep(worksheet_write_string(sheet_, row, column, cellText(value).c_str(), format));
    }
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format = nullptr) {
        keep(worksheet_write_number(sheet_, row, column, value, format));
    }
    lxw_worksheet* get() const { return sheet_; }

  private:
    void keep(lxw_error error) {
        // Only the first error is kept, since later ones may just follow from it.
        if (error != LXW_NO_ERROR && error_ == LXW_NO_ERROR) error_ = error;
    }
    lxw_worksheet* sheet_;
    lxw_error& error_;
};

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts)
        out += (out.empty() ? "" : ", ") + text;
    return out;
}

void writeAttempts(Sheet sheet, const std::vector<AttemptRow>& rows, const Formats& f) {
    const char* headings[] = {"Клас",
                              "Име",
                              "Тест",
                              "Начало",
                              "Продължителност",
                              "Оценка",
                              "Верни (%)",
                              "Верни досега (%), без оценка",
                              "Завършен",
                              "Отговори",
                              "Двойки",
                              "Бележки",
                              "Копия",
                              "Отпечатък на теста",
                              "Файл"};
    // One width per heading, in the same column order.
    const double widths[] = {8, 24, 24, 17, 10, 14, 10, 14, 9, 9, 8, 30, 30, 20, 40};
    for (lxw_col_t c = 0; c < std::size(headings); ++c) {
        sheet.text(0, c, headings[c], f.heading);
        worksheet_set_column(sheet.get(), c, c, widths[c], nullptr);
    }
    lxw_row_t r = 1;
    for (const AttemptRow& row : rows) {
        std::vector<std::string> marks;
        for (const AttemptMark mark : row.marks)
            marks.push_back(markText(mark));
        sheet.text(r, 0, row.learnerClass);
        sheet.text(r, 1, row.learnerName);
        sheet.text(r, 2, row.title);
        // The learner's own clock: the time they saw when they started.
        const double local = static_cast<double>(row.started.unixSeconds +
                                                 std::int64_t{row.started.offsetMinutes} * 60);
        // The cell holds a serial day number. For example, Unix time 0 at offset +120 gives 7200
        // s, and 7200 / 86400 ≈ 0.083 plus 25569 is 1970-01-01 02:00 on the learner's clock.
        sheet.number(r, 3, local / 86400 + kUnixEpochSerial, f.dateTime);
        // A duration is a fraction of a day: 750 s gives about 0.00868, shown as 0:12:30. "[h]"
        // keeps counting hours past 24. A negative count is written as 0.
        sheet.number(r, 4, static_cast<double>(std::max<std::int64_t>(row.seconds, 0)) / 86400,
                     f.duration);
        sheet.text(r, 5, row.finished ? row.grade : "незавършен");
        // Percentages are stored from 0 to 1 for the "0%" format, so 56 becomes 0.56.
        if (row.percent) sheet.number(r, 6, *row.percent / 100.0, f.percent);
        if (row.percentSoFar) sheet.number(r, 7, *row.percentSoFar / 100.0, f.percent);
        sheet.text(r, 8, row.finished ? "да" : "не");
        sheet.number(r, 9, row.answers);
        sheet.number(r, 10, row.pairs);
        sheet.text(r, 11, joined(marks));
        sheet.text(r, 12, joined(row.copies));
        sheet.text(r, 13, row.fingerprint);
        sheet.text(r, 14, row.fileName);
        ++r;
    }
    worksheet_freeze_panes(sheet.get(), 1, 0);
    // The filter spans the heading row through the last data row, and is left off when there are
    // no rows.
    if (!rows.empty()) worksheet_autofilter(sheet.get(), 0, 0, r - 1, std::size(headings) - 1);
}

// One version of a test: its title and fingerprint above, its pairs hardest first.
void writePairs(Sheet sheet, const std::vector<const PairRow*>& rows, const Formats& f) {
    // `rows` must not be empty; the caller only makes groups from rows that exist.
    sheet.text(0, 0, "Тест", f.heading);
    sheet.text(0, 1, rows.front()->title);
    sheet.text(1, 0, "Отпечатък на теста", f.heading);
    sheet.text(1, 1, rows.front()->fingerprint);
    const char* headings[] = {"Ляв израз", "Десен израз", "Дял на верните", "Верни", "Зададена"};
    const double widths[] = {30, 30, 14, 8, 10};
    for (lxw_col_t c = 0; c < std::size(headings); ++c) {
        // The headings sit on row 3, leaving row 2 blank, and the data starts on row 4. Freezing 4
        // rows keeps the title, fingerprint and headings in view.
        sheet.text(3, c, headings[c], f.heading);
        worksheet_set_column(sheet.get(), c, c, widths[c], nullptr);
    }
    lxw_row_t r = 4;
    for (const PairRow* row : rows) {
        sheet.text(r, 0, row->left);
        sheet.text(r, 1, row->right);
        sheet.number(r, 2, row->share, f.share);
        sheet.number(r, 3, row->right_);
        sheet.number(r, 4, row->asked);
        ++r;
    }
    worksheet_freeze_panes(sheet.get(), 4, 0);
}

}  // namespace

std::string writeResultsXlsx(const std::vector<ResultFile>& files, const fs::path& path) {
    // Made here first, so that a folder that is not there or cannot be written is told in
    // the user's words (the library's own message is English).
    {
        // Creates or truncates the file, and errno is read straight after the failure, before any
        // other call can change it.
        std::ofstream probe(path, std::ios::binary | std::ios::trunc);
        if (!probe) {
            const std::error_code error(errno, std::generic_category());
            return "Файлът не може да се създаде: " + errorText(error) + ".";
        }
    }
    const std::string name = utf8OfPath(path);
    lxw_workbook* book = workbook_new(name.c_str());
    if (!book) return "Файлът не може да се създаде.";
    Formats f{};
    f.heading = workbook_add_format(book);
    format_set_bold(f.heading);
    f.dateTime = workbook_add_format(book);
    format_set_num_format(f.dateTime, "yyyy-mm-dd hh:mm");
    f.duration = workbook_add_format(book);
    format_set_num_format(f.duration, "[h]:mm:ss");
    f.percent = workbook_add_format(book);
    format_set_num_format(f.percent, "0%");
    f.share = workbook_add_format(book);
    format_set_num_format(f.share, "0.0%");

    lxw_error error = LXW_NO_ERROR;
    // The attempts sheet's name starts out taken, so a test with the same title gets a suffix.
    std::vector<std::string> taken{kAttemptsSheet};
    writeAttempts(Sheet(workbook_add_worksheet(book, kAttemptsSheet), error), attemptRows(files),
                  f);
    // One sheet a version of a test, in the order of the titles; hardest pairs first.
    std::map<std::pair<std::string, std::string>, std::vector<const PairRow*>> tests;
    // The map key orders the sheets by title and then fingerprint, and gives each version sharing
    // a title its own sheet. The pointers point into `pairs`, which outlives the map, and
    // pairRows' hardest-first order is kept inside each group.
    const std::vector<PairRow> pairs = pairRows(files);
    for (const PairRow& row : pairs)
        tests[{row.title, row.fingerprint}].push_back(&row);
    for (const auto& [test, rows] : tests) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName(test.first, taken).c_str());
        // A sheet the library refuses is skipped, but an error is recorded so that the save as a
        // whole is reported as failed.
        if (!sheet) {
            if (error == LXW_NO_ERROR) error = LXW_ERROR_SHEETNAME_ALREADY_USED;
            continue;
        }
        writePairs(Sheet(sheet, error), rows, f);
    }
    // The workbook is closed in every case; its error counts only when nothing failed earlier.
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR) error = closed;
    if (error == LXW_NO_ERROR) return "";
    return std::string("Таблицата не може да се запише: ") + lxw_strerror(error) + ".";
}

namespace {

// Copies a finished file into `out` (the standard output, a device).
bool copyInto(const fs::path& from, std::FILE* out) {
    std::ifstream in(from, std::ios::binary);
    char buffer[65536];
    // The condition also admits the last, partial block, when read fails but gcount is still
    // positive.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        if (std::fwrite(buffer, 1, count, out) != count) return false;
    }
    // bad() marks a read error, not end of file.
    return !in.bad() && std::fflush(out) == 0;
}

fs::path temporaryBeside(const fs::path& target) {
    char name[64];
    // A hidden name with 64 random bits written as 16 hexadecimal digits.
    std::snprintf(name, sizeof name, ".zor-%016llx.xlsx.tmp",
                  static_cast<unsigned long long>(randomBits()));
    return target.parent_path() / name;
}

}  // namespace

std::string saveResultsXlsx(const std::vector<ResultFile>& files, std::string_view xlsxFile) {
    std::error_code error;
    // "-", or an existing file that is not regular (a device or a pipe), cannot be renamed over,
    // so the workbook is copied into it instead.
    if (xlsxFile == "-" || (fs::exists(pathOfUtf8(xlsxFile), error) &&
                            !fs::is_regular_file(pathOfUtf8(xlsxFile), error))) {
        // A stream or a device: made aside, then copied in.
        const fs::path temporary = temporaryBeside(fs::temp_directory_path(error) / "x");
        std::string problem = writeResultsXlsx(files, temporary);
        if (problem.empty()) {
            std::FILE* out =
                xlsxFile == "-" ? stdout : std::fopen(std::string(xlsxFile).c_str(), "wb");
            // The standard output is never closed. A failed copy or a failed close both leave the
            // same Bulgarian reason.
            const bool copied = out && copyInto(temporary, out);
            if (out && out != stdout && std::fclose(out) != 0)
                problem = "Файлът не може да се запише.";
            if (!copied) problem = "Файлът не може да се запише.";
        }
        // The temporary file is removed whether or not the copy succeeded.
        fs::remove(temporary, error);
        return problem;
    }
    fs::path target = pathOfUtf8(xlsxFile);
    // A link the teacher keeps stays a link: the file it names is replaced.
    if (fs::is_symlink(target, error)) {
        // On failure to resolve, `target` stays the link itself.
        const fs::path named = fs::weakly_canonical(target, error);
        if (!error) target = named;
    }
    // A bare file name gets "./", so that temporaryBeside places the temporary file in the current
    // folder.
    if (target.parent_path().empty()) target = fs::path(".") / target;
    const fs::path temporary = temporaryBeside(target);
    std::string problem = writeResultsXlsx(files, temporary);
    if (problem.empty()) {
        // The file replaced keeps who may read it (a teacher's file shared with a colleague).
        const fs::file_status old = fs::status(target, error);
        // Permissions are copied only from an existing regular file; a new target keeps the
        // temporary file's own.
        if (!error && fs::is_regular_file(old))
            fs::permissions(temporary, old.permissions(), error);
        // The target is replaced only by a workbook that has already been written in full.
        fs::rename(temporary, target, error);
        if (error) problem = "Файлът не може да се запише: " + errorText(error) + ".";
    }
    // After a successful rename the temporary file is gone already, so removing is needed only on
    // failure.
    if (!problem.empty()) fs::remove(temporary, error);
    return problem;
}

ResultsXlsxOutcome exportResultsXlsx(const fs::path& folder, std::string_view xlsxFile,
                                     const std::function<void(const std::string&)>& tell,
                                     const std::vector<fs::path>& testFiles) {
    const ClassResults results = readClassResults(folder, testFiles);
    // An unreadable folder is the only thing told, and nothing is written.
    if (!results.error.empty()) {
        tell(results.error);
        return ResultsXlsxOutcome::FolderUnreadable;
    }
    // Problems are told in this order: test files, unreadable files, the count not checked, then a
    // failed write. The attempts are still written after the earlier ones.
    for (const std::string& problem : results.testProblems)
        tell(problem);
    for (const UnreadableFile& file : results.unreadable)
        tell(file.fileName + ": " + file.reason);
    if (results.notChecked > 0) tell(notCheckedText(results.notChecked));
    const std::string problem = saveResultsXlsx(results.attempts, xlsxFile);
    if (!problem.empty()) {
        tell(std::string(xlsxFile) + ": " + problem);
        return ResultsXlsxOutcome::NotWritten;
    }
    return ResultsXlsxOutcome::Written;
}

}  // namespace zor
