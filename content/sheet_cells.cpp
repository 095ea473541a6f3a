/*
 * Finds where a cell ends and reads a quoted cell, turning doubled quotes into one and line breaks
 * into LF. It reports how the quoted cell ended, so each caller words its own message; both
 * functions take the line rules from one SheetCellRules.
 */
#include "content/sheet_cells.h"

namespace zor {

bool endsCell(std::string_view text, std::size_t pos, const SheetCellRules& rules) {
    if (pos >= text.size()) return true;
    const char c = text[pos];
    if (c == rules.separator || c == '\n') return true;
    // A lone CR ends the cell only under carriageReturnEndsLine; before an LF it always does, so
    // CR LF ends a line either way.
    return c == '\r' &&
           (rules.carriageReturnEndsLine || (pos + 1 < text.size() && text[pos + 1] == '\n'));
}

QuotedCell readQuotedCell(std::string_view text, std::size_t pos, const SheetCellRules& rules) {
    QuotedCell cell;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                cell.text += '"';
                ++i;
                continue;
            }
            // Only spaces may come between the closing quote and the cell's end; `"a""b"  `
            // followed by a tab gives the text a"b, with next at the tab.
            std::size_t end = i + 1;
            while (end < text.size() && text[end] == ' ')
                ++end;
            cell.end = endsCell(text, end, rules) ? QuotedCellEnd::Closed
                                                  : QuotedCellEnd::TextAfterClosingQuote;
            cell.next = end;
            return cell;
        }
        // The CR of a CR LF pair is skipped so the pair counts as one break, at its LF.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || (c == '\r' && rules.carriageReturnEndsLine)) {
            if (++cell.lineBreaks > rules.maxLineBreaks) {
                cell.end = QuotedCellEnd::TooManyLineBreaks;
                return cell;
            }
            cell.text += '\n';
            continue;
        }
        cell.text += c;
    }
    cell.end = QuotedCellEnd::NeverClosed;
    return cell;
}

}  // namespace zor
