#pragma once

// Typing a test into its table of pairs as into a sheet: Tab goes on to the next cell a
// teacher types in, Shift+Tab back, and Enter or Tab past the end of the last row starts a
// new row, so that a whole test is typed with Enter and Tab alone.

#include <optional>
#include <vector>

namespace zor::editing {

enum class TypingKey { Enter, Tab, BackTab };

struct TypingTable {
    int rows = 0;
    // The columns a teacher types in, left to right.
    std::vector<int> columns;
    // The last row has nothing in it (after the edit that the key ends).
    bool lastRowEmpty = false;
};

// Where a key takes the cursor; the cell's editor opens there.
struct TypingStep {
    bool addsRow = false;  // a new empty row at the end first; `row` is that row
    int row = 0;
    int column = 0;

    bool operator==(const TypingStep&) const = default;
};

// The step for `key` pressed at (`row`, `column`), in a cell's editor (`editing`) or on
// the table. Nothing: the key keeps its own meaning (Enter edits the cell or ends the edit
// in place; Tab on the table leaves it). Enter and Tab never make a second empty row: on
// an empty last row Enter only ends the edit and Tab goes round to its first cell.
std::optional<TypingStep> typingStep(const TypingTable& table, TypingKey key, int row, int column,
                                     bool editing);

}  // namespace zor::editing
