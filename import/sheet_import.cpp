#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "content/numeric.h"
#include "content/text.h"
#include "import/delimited.h"
#include "import/html_text.h"
#include "import/importers.h"

// Sheets and flash-card exports: records of cells, two columns the pair. One filled cell
// of the two is an expression without a partner on its side, as in a test file's row.

namespace zor::importing {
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

// The draft of the records' cells in the columns `left` and `right`; `clean` turns a cell
// into its text.
void addRows(ImportResult& result, const std::vector<Record>& records, std::size_t left,
             std::size_t right, char separator, int lineOffset,
             std::string (*clean)(std::string_view)) {
    for (const Record& record : records) {
        const int line = record.line + lineOffset;
        const auto text = [&](std::size_t column) {
            return column < record.cells.size() ? clean(record.cells[column]) : std::string();
        };
        DraftRow row;
        row.left = text(left);
        row.right = text(right);
        if (row.left.empty() && row.right.empty()) continue;
        if (row.right.empty()) {
            for (const char other : {'\t', ';', ','}) {
                if (other != separator && row.left.find(other) != std::string::npos) {
                    if (!result.addProblem(
                            {line,
                             {},
                             std::string("Само една клетка с ") + separatorName(other) +
                                 " в нея, а клетките на файла се делят с " +
                                 separatorName(separator) + ": смесени разделители?"}))
                        return;
                    break;
                }
            }
        }
        if (!result.addRow(std::move(row), {line, {}, {}})) return;
    }
    if (result.draft.rows.empty() && result.problems.empty())
        result.problems.push_back({0, {}, "Във файла няма нито един попълнен ред."});
}

std::string htmlCell(std::string_view cell) {
    return plainTextOfHtml(withoutSoundReferences(cell));
}

std::string textCell(std::string_view cell) {
    return oneLineText(withoutSoundReferences(cell));
}

std::string sameCell(std::string_view cell) {
    return std::string(cell);
}

// A sheet's records, each cell already its one-line text.
struct Sheet {
    char separator = '\t';
    std::vector<Record> records;
};

std::optional<Sheet> readSheet(std::string_view bytes, ImportResult& result) {
    std::optional<std::string> text = decoded(bytes, result);
    if (!text) return std::nullopt;
    // The separator that gives most records at least two cells; a tab first on a tie, as
    // a sheet's "Unicode text" uses it. The records are only counted here, and kept once.
    std::optional<char> best;
    std::size_t bestScore = 0;
    std::optional<ImportProblem> firstProblem;
    for (const char separator : {'\t', ';', ','}) {
        const DelimitedText counted = splitDelimited(*text, separator, false);
        if (counted.problem) {
            if (!firstProblem) firstProblem = counted.problem;
            continue;
        }
        if (!best || counted.withTwoCells > bestScore) {
            best = separator;
            bestScore = counted.withTwoCells;
        }
    }
    if (!best) {
        result.problems.push_back(*firstProblem);
        return std::nullopt;
    }
    if (bestScore == 0) {
        result.problems.push_back({0,
                                   {},
                                   "Нито един ред няма две клетки, разделени с табулация, "
                                   "„;“ или „,“: двойката е в първите две колони."});
        return std::nullopt;
    }
    DelimitedText cells = splitDelimited(*text, *best);
    if (cells.problem) {
        result.problems.push_back(*cells.problem);
        return std::nullopt;
    }
    text.reset();  // the cells hold what is kept of it
    Sheet sheet{*best, std::move(cells.records)};
    for (Record& record : sheet.records) {
        for (std::string& cell : record.cells)
            makeOneLine(cell);
    }
    return sheet;
}

bool filled(const Record& record, std::size_t column) {
    return column < record.cells.size() && !record.cells[column].empty();
}

// Column names a sheet's heading usually has, folded; a list of them is a heading only
// when no other row of their columns holds one too (a vocabulary of these very words).
constexpr std::string_view kColumnNames[] = {
    "ляво",        "дясно",        "ляв",      "десен",     "ляв израз",   "десен израз",
    "лява колона", "дясна колона", "израз",    "изрази",    "въпрос",      "въпроси",
    "отговор",     "отговори",     "термин",   "понятие",   "определение", "дума",
    "думи",        "превод",       "значение", "обяснение", "пример",      "бележка",
    "бележки",     "картина",      "лице",     "гръб",      "български",   "английски",
    "немски",      "френски",      "руски",    "испански",  "италиански",  "латински",
    "left",        "right",        "question", "answer",    "term",        "definition",
    "word",        "translation",  "meaning",  "example",   "note",        "notes",
    "picture",     "front",        "back",     "bulgarian", "english",     "german",
    "french",      "russian",      "spanish",  "italian",   "latin",       "deutsch",
};

bool isColumnName(std::string_view text) {
    std::string key = foldedText(text);
    while (!key.empty() && (key.back() == ':' || key.back() == ' '))
        key.pop_back();
    return std::find(std::begin(kColumnNames), std::end(kColumnNames), key) !=
           std::end(kColumnNames);
}

// Two letters or more, every one a capital.
bool inCapitals(std::string_view text) {
    int capitals = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = nextCodePointLenient(text, pos);
        if (!isLetterOrDigit(c)) continue;
        if (foldCase(c) == c) return false;
        ++capitals;
    }
    return capitals >= 2;
}

// What a column's name looks like: a few words, no digits, not a sentence.
bool headingShaped(std::string_view text) {
    if (codePointCount(text) > 40 || std::count(text.begin(), text.end(), ' ') > 3) return false;
    if (std::any_of(text.begin(), text.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    return !text.ends_with('.') && !text.ends_with('?') && !text.ends_with('!');
}

std::optional<std::size_t> firstFilledRecord(const Sheet& sheet) {
    for (std::size_t r = 0; r < sheet.records.size(); ++r) {
        const std::vector<std::string>& cells = sheet.records[r].cells;
        if (std::any_of(cells.begin(), cells.end(), [](const auto& c) { return !c.empty(); }))
            return r;
    }
    return std::nullopt;
}

// The first filled row when it may be a heading, or when `chosen` says it is one.
std::optional<SheetHeading> headingOf(const Sheet& sheet, std::optional<bool> chosen) {
    const std::optional<std::size_t> first = firstFilledRecord(sheet);
    if (!first) return std::nullopt;
    const Record& top = sheet.records[*first];
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < top.cells.size(); ++c) {
        if (filled(top, c)) columns.push_back(c);
    }
    // True when `alike(cell, top)` holds of every filled cell of the top row and of no cell
    // below it in its column.
    const auto onlyAtTop = [&](const auto& alike) {
        for (const std::size_t c : columns) {
            const std::string& head = top.cells[c];
            if (!alike(head, head)) return false;
            for (std::size_t r = *first + 1; r < sheet.records.size(); ++r) {
                if (filled(sheet.records[r], c) && alike(sheet.records[r].cells[c], head))
                    return false;
            }
        }
        return true;
    };
    // A heading names a few columns; the limit also bounds the look at the rows below.
    constexpr std::size_t kMaxHeadingColumns = 64;
    const bool possible = columns.size() >= 2 && columns.size() <= kMaxHeadingColumns &&
                          std::all_of(columns.begin(), columns.end(),
                                      [&](std::size_t c) { return headingShaped(top.cells[c]); }) &&
                          onlyAtTop([](const std::string& cell, const std::string& head) {
                              return compareCaseInsensitive(cell, head) == 0;
                          });
    if (!possible && chosen != true) return std::nullopt;
    SheetHeading heading;
    heading.line = top.line;
    for (const std::size_t c : columns)
        heading.cells.push_back(top.cells[c]);
    heading.certain =
        possible &&
        (onlyAtTop(
             [](const std::string& cell, const std::string&) { return isColumnName(cell); }) ||
         onlyAtTop([](const std::string& cell, const std::string&) { return inCapitals(cell); }));
    heading.leftOut = chosen.value_or(heading.certain);
    return heading;
}

// The number of a record's columns up to its last one with text.
std::size_t widthOf(const Record& record) {
    std::size_t width = record.cells.size();
    while (width > 0 && record.cells[width - 1].empty())
        --width;
    return width;
}

// The same for the whole sheet, the record `skipped` aside.
std::size_t widthOf(const Sheet& sheet, std::optional<std::size_t> skipped) {
    std::size_t width = 0;
    for (std::size_t r = 0; r < sheet.records.size(); ++r) {
        if (r != skipped) width = std::max(width, widthOf(sheet.records[r]));
    }
    return width;
}

// "1 (A) „Държава“" for each of the first `width` columns, by its first text.
std::vector<std::string> columnNames(const Sheet& sheet, std::size_t width) {
    // One pass over the cells, so that a wide row below many narrow ones costs no more.
    std::vector<std::string> texts(width);
    std::size_t named = 0;
    for (auto record = sheet.records.begin(); record != sheet.records.end() && named < width;
         ++record) {
        for (std::size_t c = 0; c < std::min(width, record->cells.size()); ++c) {
            if (texts[c].empty() && !record->cells[c].empty()) {
                texts[c] = record->cells[c];
                ++named;
            }
        }
    }
    std::vector<std::string> names;
    for (std::size_t c = 0; c < width; ++c) {
        std::string& text = texts[c];
        // Long texts shortened after a whole word where there is one.
        if (codePointCount(text) > 30) {
            std::size_t pos = 0;
            for (int i = 0; i < 29 && pos < text.size(); ++i)
                nextCodePointLenient(text, pos);
            std::string_view kept = std::string_view(text).substr(0, pos + 1);
            if (const std::size_t blank = kept.rfind(' '); blank != std::string_view::npos)
                kept = kept.substr(0, blank);
            else
                kept = kept.substr(0, pos);
            text = std::string(trimBlanksRight(kept)) + "…";
        }
        const int number = static_cast<int>(c) + 1;
        names.push_back(decimalText(number) + " (" + columnLetters(number) + ") " +
                        (text.empty() ? std::string("без текст") : "„" + text + "“"));
    }
    return names;
}

// The columns in a message: the first 30 of a sheet that has more.
std::string columnList(const Sheet& sheet, std::size_t width) {
    constexpr std::size_t kListed = 30;
    std::string out;
    for (const std::string& name : columnNames(sheet, std::min(width, kListed)))
        out += (out.empty() ? "" : ", ") + name;
    if (width > kListed) out += " и още " + decimalText(static_cast<int>(width - kListed));
    return out;
}

// The heading row to leave out, if any.
std::optional<std::size_t> skippedRecord(const Sheet& sheet,
                                         const std::optional<SheetHeading>& heading) {
    return heading && heading->leftOut ? firstFilledRecord(sheet) : std::nullopt;
}

}  // namespace

std::string columnLetters(int column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

SheetShape sheetShape(std::string_view bytes, std::optional<bool> heading) {
    SheetShape shape;
    ImportResult unused;
    const std::optional<Sheet> sheet = readSheet(bytes, unused);
    if (!sheet) return shape;
    shape.heading = headingOf(*sheet, heading);
    shape.columns = columnNames(*sheet, widthOf(*sheet, skippedRecord(*sheet, shape.heading)));
    return shape;
}

ImportResult importSheet(std::string_view bytes, const SheetOptions& options) {
    ImportResult result;
    std::optional<Sheet> sheet = readSheet(bytes, result);
    if (!sheet) return result;
    result.heading = headingOf(*sheet, options.heading);
    const std::optional<std::size_t> skipped = skippedRecord(*sheet, result.heading);
    const std::size_t width = widthOf(*sheet, skipped);
    result.columns = width;
    std::size_t left = 0;
    std::size_t right = 1;
    // A sheet without text has no columns to name: the rows below say so.
    if (options.columns && width > 0) {
        for (const int column : *options.columns) {
            if (column < 1 || static_cast<std::size_t>(column) > width) {
                result.problems.push_back(
                    {0,
                     {},
                     "Във файла няма колона " + decimalText(column) +
                         (column < 1 ? "" : " (" + columnLetters(column) + ")") +
                         "; колоните му са " + decimalText(static_cast<int>(width)) + ": " +
                         columnList(*sheet, width) + "."});
                return result;
            }
        }
        left = static_cast<std::size_t>((*options.columns)[0] - 1);
        right = static_cast<std::size_t>((*options.columns)[1] - 1);
        if (left == right) {
            result.problems.push_back(
                {0, {}, "Лявата и дясната колона трябва да са различни колони."});
            return result;
        }
    } else if (width > 2) {
        // Named at the first row with text beyond the pair's two columns.
        int line = 0;
        for (std::size_t r = 0; r < sheet->records.size() && line == 0; ++r) {
            if (r != skipped && widthOf(sheet->records[r]) > 2) line = sheet->records[r].line;
        }
        result.problems.push_back({line,
                                   {},
                                   "Таблицата има " + decimalText(static_cast<int>(width)) +
                                       " колони: " + columnList(*sheet, width) +
                                       ". Изберете двете, които са двойката."});
        return result;
    }
    if (skipped)
        sheet->records.erase(sheet->records.begin() + static_cast<std::ptrdiff_t>(*skipped));
    addRows(result, sheet->records, left, right, sheet->separator, 0, &sameCell);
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
    // A file whose header lines leave no field: no column is read.
    while (fields.size() < 2)
        fields.push_back(std::numeric_limits<std::size_t>::max());
    // Fields beyond the first two (examples, notes) are not part of a pair.
    addRows(result, cells.records, fields[0], fields[1], separator, headerLines,
            html ? &htmlCell : &textCell);
    return result;
}

}  // namespace zor::importing
