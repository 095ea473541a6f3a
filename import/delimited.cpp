#include "import/delimited.h"

#include "content/numeric.h"
#include "content/sheet_cells.h"

namespace zor::importing {

DelimitedText splitDelimited(std::string_view text, char separator, bool keep) {
    DelimitedText out;
    int line = 1;
    std::size_t pos = 0;
    std::size_t cells = 0;
    std::size_t filled = 0;  // records with text
    // A sheet's lines may end in a CR alone; a quoted cell may hold any number of them.
    const SheetCellRules rules{separator, true};
    // Past the line end at p (LF, CR LF or CR alone).
    const auto skipLineEnd = [&](std::size_t& p) {
        if (p < text.size() && text[p] == '\r') ++p;
        if (p < text.size() && text[p] == '\n') ++p;
        ++line;
    };
    while (pos < text.size()) {
        if (text[pos] == '\n' || text[pos] == '\r') {
            skipLineEnd(pos);  // a blank line: one blank cell, nothing to keep
            continue;
        }
        Record record{line, {}};
        std::size_t count = 0;   // the record's cells, blank ones at its end too
        std::size_t blanks = 0;  // blank cells not kept yet: kept only before one with text
        for (;;) {
            std::string cell;
            if (pos < text.size() && text[pos] == '"') {
                QuotedCell quoted = readQuotedCell(text, pos, rules);
                if (quoted.end == QuotedCellEnd::NeverClosed) {
                    out.problem = ImportProblem{line,
                                                {},
                                                "Кавичката, която отваря клетка на този ред, "
                                                "не е затворена до края на файла."};
                    return out;
                }
                line += quoted.lineBreaks;
                if (quoted.end != QuotedCellEnd::Closed) {
                    out.problem = ImportProblem{line,
                                                {},
                                                "След затварящата кавичка на клетка следва "
                                                "текст; кавичка в клетка се пише двойна (\"\")."};
                    return out;
                }
                cell = std::move(quoted.text);
                pos = quoted.next;
            } else {
                const std::size_t start = pos;
                while (!endsCell(text, pos, rules))
                    ++pos;
                // Not kept: only whether it has text.
                cell.assign(keep ? text.substr(start, pos - start)
                                 : std::string_view("x", pos > start ? 1 : 0));
            }
            ++count;
            if (cell.empty()) {
                ++blanks;
            } else if (keep) {
                cells += blanks + 1;
                if (cells > kMaxCells) {
                    out.problem = ImportProblem{
                        record.line,
                        {},
                        "Таблицата има повече от " + decimalText(static_cast<int>(kMaxCells)) +
                            " клетки; запишете от нея само колоните на двойките."};
                    return out;
                }
                record.cells.resize(record.cells.size() + blanks);
                record.cells.push_back(std::move(cell));
                blanks = 0;
            } else {
                record.cells.resize(1);  // only whether the record has text
                blanks = 0;
            }
            if (pos < text.size() && text[pos] == separator) {
                ++pos;
                continue;
            }
            skipLineEnd(pos);
            break;
        }
        if (count >= 2) ++out.withTwoCells;
        if (record.cells.empty()) continue;
        if (filled++ == kMaxFilledRecords) {
            out.problem = ImportProblem{
                record.line,
                {},
                "Файлът има повече от " + decimalText(static_cast<int>(kMaxFilledRecords)) +
                    " попълнени реда, а тестът побира най-много " +
                    decimalText(kMaxExpressionsPerSide) + " израза във всеки списък."};
            return out;
        }
        if (keep) out.records.push_back(std::move(record));
    }
    return out;
}

}  // namespace zor::importing
