#pragma once

// Cells as spreadsheets write them in text: cells between separators, records on lines, a
// cell in double quotes holding separators, line breaks and doubled quotes, with blanks a
// sheet may leave after its closing quote. The rows of a test file (content/zor_file.cpp)
// and the importers' sheets (import/delimited.cpp) read their cells here; where the two
// differ, the difference is a field of SheetCellRules.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace zor {

struct SheetCellRules {
    char separator = '\t';
    // A CR alone ends a line, as LF and CR LF do (sheets from old systems); otherwise it is
    // a character of its cell.
    bool carriageReturnEndsLine = false;
    // Line breaks a quoted cell may hold before it is taken as TooManyLineBreaks.
    int maxLineBreaks = std::numeric_limits<int>::max();
};

// True when `pos` ends a cell: the end of the text, the separator or a line end.
bool endsCell(std::string_view text, std::size_t pos, const SheetCellRules& rules);

enum class QuotedCellEnd {
    Closed,                 // the closing quote, then blanks at most, then the cell's end
    NeverClosed,            // no closing quote before the end of the text
    TextAfterClosingQuote,  // something other than blanks between the quote and the cell's end
    TooManyLineBreaks,      // more than rules.maxLineBreaks before the closing quote
};

struct QuotedCell {
    QuotedCellEnd end = QuotedCellEnd::NeverClosed;
    std::string text;      // without its quotes; `""` as one quote, each line break as LF
    std::size_t next = 0;  // Closed: where the cell ends (past the blanks after the quote)
    int lineBreaks = 0;    // inside the quotes, up to where the reading stopped
};

// The quoted cell whose opening quote is at text[pos].
QuotedCell readQuotedCell(std::string_view text, std::size_t pos, const SheetCellRules& rules);

}  // namespace zor
