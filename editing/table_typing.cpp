#include "editing/table_typing.h"

#include <algorithm>

namespace zor::editing {

std::optional<TypingStep> typingStep(const TypingTable& table, TypingKey key, int row, int column,
                                     bool editing) {
    if (table.columns.empty()) return std::nullopt;
    const int first = table.columns.front();
    const int last = table.columns.back();
    const int lastRow = table.rows - 1;
    const TypingStep newRow{true, table.rows, first};
    if (key == TypingKey::Enter) {
        // An empty table: its first row. Else only past the last row, and not to a second
        // empty one.
        if (table.rows == 0) return newRow;
        if (row == lastRow && !table.lastRowEmpty) return newRow;
        return std::nullopt;
    }
    // Tab and Shift+Tab on the table move the focus on, as everywhere else.
    if (!editing || row < 0 || row > lastRow) return std::nullopt;
    if (key == TypingKey::Tab) {
        const auto next = std::upper_bound(table.columns.begin(), table.columns.end(), column);
        if (next != table.columns.end()) return TypingStep{false, row, *next};
        if (row < lastRow) return TypingStep{false, row + 1, first};
        return table.lastRowEmpty ? TypingStep{false, row, first} : newRow;
    }
    // Shift+Tab: the cell before; at the start of a row the previous row's last; the first
    // cell of the table stays where it is.
    const auto before = std::lower_bound(table.columns.begin(), table.columns.end(), column);
    if (before != table.columns.begin()) return TypingStep{false, row, *(before - 1)};
    if (row > 0) return TypingStep{false, row - 1, last};
    return TypingStep{false, row, first};
}

}  // namespace zor::editing
