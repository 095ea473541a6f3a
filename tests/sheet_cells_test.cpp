#include "content/sheet_cells.h"

#include <gtest/gtest.h>

namespace zor {
namespace {

// A test file's rows and a CSV sheet read quoted cells alike and differ only where their
// rules say: the separator, a CR alone, and how many line breaks a cell may hold.
TEST(SheetCells, QuotedCellsUnderEachSetOfRules) {
    const SheetCellRules tabRows{'\t', false, 2};
    const SheetCellRules csv{';', true};
    using End = QuotedCellEnd;
    const struct {
        const char* name;
        SheetCellRules rules;
        std::string text;
        End end;
        std::string cell;
        std::size_t next;  // checked only for a closed cell
        int lineBreaks;
    } cases[] = {
        {"doubled quotes", tabRows, "\"a \"\"b\"\" c\"\tx", End::Closed, "a \"b\" c", 11, 0},
        {"blanks before the tab", tabRows, "\"a\"  \tb", End::Closed, "a", 5, 0},
        {"blanks before the line end", csv, "\"a\"  \r\nb", End::Closed, "a", 5, 0},
        {"the separator inside", csv, "\"a;b\";c", End::Closed, "a;b", 5, 0},
        {"a tab is text in a CSV cell", csv, "\"a\"\tb", End::TextAfterClosingQuote, "a", 0, 0},
        {"text after the quote", tabRows, "\"a\" b\tc", End::TextAfterClosingQuote, "a", 0, 0},
        {"CR LF inside as LF", tabRows, "\"a\r\nb\"\n", End::Closed, "a\nb", 6, 1},
        {"CR alone inside a row's cell", tabRows, "\"a\rb\"", End::Closed, "a\rb", 5, 0},
        {"CR alone inside a CSV cell", csv, "\"a\rb\"", End::Closed, "a\nb", 5, 1},
        {"CR alone after a row's cell", tabRows, "\"a\"\rb", End::TextAfterClosingQuote, "a", 0, 0},
        {"CR alone after a CSV cell", csv, "\"a\"\rb", End::Closed, "a", 3, 0},
        {"never closed", csv, "\"a\nb;c\n", End::NeverClosed, "a\nb;c\n", 0, 2},
        {"line breaks up to the limit", tabRows, "\"1\n2\n3\"", End::Closed, "1\n2\n3", 7, 2},
        {"line breaks past the limit", tabRows, "\"1\n2\n3\n\"", End::TooManyLineBreaks, "1\n2\n3",
         0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QuotedCell cell = readQuotedCell(c.text, 0, c.rules);
        EXPECT_EQ(cell.end, c.end);
        EXPECT_EQ(cell.text, c.cell);
        EXPECT_EQ(cell.lineBreaks, c.lineBreaks);
        if (c.end == End::Closed) {
            EXPECT_EQ(cell.next, c.next);
        }
    }
}

}  // namespace
}  // namespace zor
