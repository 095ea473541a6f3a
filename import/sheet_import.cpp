#include <algorithm>
#include <array>
#include <cctype>

#include "content/numeric.h"
#include "content/text.h"
#include "import/delimited.h"
#include "import/html_text.h"
#include "import/importers.h"

// Sheets and flash-card exports: records of cells, the first two (field) columns the
// pair. A row with more than two filled cells is an error, as in a test file; one filled
// cell is an expression without a partner, on the left in the first column.

namespace zor::import {
namespace {

// The file's text in UTF-8, or a problem.
std::optional<std::string> decoded(std::string_view bytes, ImportResult& result) {
    if (bytes.size() > kMaxImportBytes) {
        result.problems.push_back({0, {}, "Файлът е по-голям от 16 MiB."});
        return std::nullopt;
    }
    DecodedText text = decodeText(bytes);
    if (text.fault != DecodingFault::None) {
        result.problems.push_back(
            {text.faultLine,
             {},
             "Файлът не е в UTF-8, UTF-16 с BOM или Windows-1251: запишете го отново като "
             "текст в UTF-8."});
        return std::nullopt;
    }
    return std::move(text.text);
}

const char* separatorName(char separator) {
    switch (separator) {
        case '\t':
            return "табулация";
        case ';':
            return "„;“";
        case ',':
            return "„,“";
        default:
            return "разделител";
    }
}

// The draft of the records' `columns` (the first two are the pair); `clean` turns a cell
// into its text.
void addRows(ImportResult& result, const std::vector<Record>& records,
             const std::vector<std::size_t>& columns, char separator, int lineOffset,
             std::string (*clean)(std::string_view)) {
    for (const Record& record : records) {
        const int line = record.line + lineOffset;
        std::array<std::string, 2> pair;
        int filled = 0;
        std::size_t firstColumn = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] >= record.cells.size()) continue;
            std::string text = clean(record.cells[columns[i]]);
            if (text.empty()) continue;
            if (filled == 0) firstColumn = i;
            // One cell in a later column is on the right, as in a test file's row.
            if (i < 2 || filled == 0) pair[std::min<std::size_t>(i, 1)] = std::move(text);
            ++filled;
        }
        if (filled == 0) continue;
        if (filled > 2 || (filled == 2 && (pair[0].empty() || pair[1].empty()))) {
            result.problems.push_back(
                {line, {}, "Повече от две попълнени клетки; двойката е в първите две колони."});
            continue;
        }
        if (filled == 1 && firstColumn == 0) {
            for (const char other : {'\t', ';', ','}) {
                if (other != separator && pair[0].find(other) != std::string::npos) {
                    result.problems.push_back(
                        {line,
                         {},
                         std::string("Само една клетка с ") + separatorName(other) +
                             " в нея, а клетките на файла се делят с " + separatorName(separator) +
                             ": смесени разделители?"});
                    break;
                }
            }
        }
        DraftRow row;
        row.left = std::move(pair[0]);
        row.right = std::move(pair[1]);
        result.addRow(std::move(row), {line, {}, {}});
    }
    if (result.draft.rows.empty() && result.problems.empty())
        result.problems.push_back({0, {}, "Във файла няма нито един попълнен ред."});
}

std::string plainCell(std::string_view cell) {
    return oneLineText(cell);
}

std::string htmlCell(std::string_view cell) {
    return plainTextOfHtml(withoutSoundReferences(cell));
}

std::string textCell(std::string_view cell) {
    return oneLineText(withoutSoundReferences(cell));
}

}  // namespace

ImportResult importSheet(std::string_view bytes) {
    ImportResult result;
    const std::optional<std::string> text = decoded(bytes, result);
    if (!text) return result;
    // The separator that gives most records at least two cells; a tab first on a tie, as
    // a sheet's "Unicode text" uses it.
    std::optional<DelimitedText> best;
    char bestSeparator = '\t';
    std::size_t bestScore = 0;
    std::optional<ImportProblem> firstProblem;
    for (const char separator : {'\t', ';', ','}) {
        DelimitedText cells = splitDelimited(*text, separator);
        if (cells.problem) {
            if (!firstProblem) firstProblem = cells.problem;
            continue;
        }
        const auto score = static_cast<std::size_t>(
            std::count_if(cells.records.begin(), cells.records.end(),
                          [](const Record& r) { return r.cells.size() >= 2; }));
        if (!best || score > bestScore) {
            best = std::move(cells);
            bestSeparator = separator;
            bestScore = score;
        }
    }
    if (!best) {
        result.problems.push_back(*firstProblem);
        return result;
    }
    if (bestScore == 0) {
        result.problems.push_back({0,
                                   {},
                                   "Нито един ред няма две клетки, разделени с табулация, "
                                   "„;“ или „,“: двойката е в първите две колони."});
        return result;
    }
    addRows(result, best->records, {0, 1, 2, 3, 4, 5, 6, 7}, bestSeparator, 0, &plainCell);
    // Two columns alone are the pair; further filled columns are reported by addRows.
    return result;
}

ImportResult importFlashCards(std::string_view bytes) {
    ImportResult result;
    const std::optional<std::string> text = decoded(bytes, result);
    if (!text) return result;
    std::string_view rest = *text;
    char separator = '\t';
    bool html = true;
    std::vector<std::size_t> metaColumns;
    int headerLines = 0;
    // Header lines `#key:value` at the top of the file.
    while (rest.starts_with('#')) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        const std::string key = foldedText(
            line.substr(1, colon == std::string_view::npos ? std::string_view::npos : colon - 1));
        const std::string value =
            colon == std::string_view::npos ? std::string{} : foldedText(line.substr(colon + 1));
        if (key == "separator") {
            if (value == "tab")
                separator = '\t';
            else if (value == "comma")
                separator = ',';
            else if (value == "semicolon")
                separator = ';';
            else if (value == "space")
                separator = ' ';
            else if (value == "pipe")
                separator = '|';
            else if (value == "colon")
                separator = ':';
            else if (value.size() == 1)
                separator = value[0];
            else {
                result.problems.push_back(
                    {headerLines + 1, {}, "Непознат разделител „" + value + "“."});
                return result;
            }
        } else if (key == "html") {
            html = value != "false";
        } else if (key.ends_with(" column")) {
            // notetype, deck, tags, guid: columns that are not a card's fields.
            const std::string_view digits = trimBlanks(value);
            if (!digits.empty() && digits.size() < 4 &&
                std::all_of(digits.begin(), digits.end(),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                metaColumns.push_back(static_cast<std::size_t>(numericValue(digits)) - 1);
            }
        }
        ++headerLines;
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    DelimitedText cells = splitDelimited(rest, separator);
    if (cells.problem) {
        cells.problem->line += headerLines;
        result.problems.push_back(*cells.problem);
        return result;
    }
    std::vector<std::size_t> fields;
    for (std::size_t c = 0; fields.size() < 2 && c < 64; ++c) {
        if (std::find(metaColumns.begin(), metaColumns.end(), c) == metaColumns.end())
            fields.push_back(c);
    }
    // Fields beyond the first two (examples, notes) are not part of a pair.
    for (Record& record : cells.records) {
        std::vector<std::string> kept;
        for (const std::size_t f : fields) {
            if (f < record.cells.size()) kept.push_back(std::move(record.cells[f]));
        }
        record.cells = std::move(kept);
    }
    addRows(result, cells.records, {0, 1}, separator, headerLines, html ? &htmlCell : &textCell);
    return result;
}

}  // namespace zor::import
