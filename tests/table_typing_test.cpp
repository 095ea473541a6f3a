// Where Enter, Tab and Shift+Tab take the cursor in the table of pairs.

#include <gtest/gtest.h>

#include <ostream>

#include "editing/table_typing.h"

namespace zor::editing {

void PrintTo(const TypingStep& s, std::ostream* out) {
    *out << (s.addsRow ? "new row " : "row ") << s.row << ", column " << s.column;
}

namespace {

// As the editor's table: the number, left, right, picture and explanation columns; the
// picture is chosen, not typed.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kExplanation = 4;

struct StepCase {
    const char* name;
    int rows;
    bool lastRowEmpty;
    TypingKey key;
    int row;
    int column;
    bool editing;
    std::optional<TypingStep> expected;
};

const StepCase kStepCases[] = {
    // Tab runs along the row, over the picture, and on to the next row's first cell.
    {"TabToTheRight", 3, false, TypingKey::Tab, 0, kLeft, true, TypingStep{false, 0, kRight}},
    {"TabOverThePicture", 3, false, TypingKey::Tab, 1, kRight, true,
     TypingStep{false, 1, kExplanation}},
    {"TabToTheNextRow", 3, false, TypingKey::Tab, 1, kExplanation, true,
     TypingStep{false, 2, kLeft}},
    // Past the last cell of the last row: a new row (where the table would go round to
    // its top); on an empty last row Tab goes round that row and makes no second one.
    {"TabPastTheEnd", 3, false, TypingKey::Tab, 2, kExplanation, true, TypingStep{true, 3, kLeft}},
    {"TabPastAnEmptyLastRow", 3, true, TypingKey::Tab, 2, kExplanation, true,
     TypingStep{false, 2, kLeft}},
    // Shift+Tab runs back, to the previous row's last cell, and stops at the first cell.
    {"BackTabToTheLeft", 3, false, TypingKey::BackTab, 1, kExplanation, true,
     TypingStep{false, 1, kRight}},
    {"BackTabToThePreviousRow", 3, false, TypingKey::BackTab, 1, kLeft, true,
     TypingStep{false, 0, kExplanation}},
    {"BackTabAtTheFirstCell", 3, false, TypingKey::BackTab, 0, kLeft, true,
     TypingStep{false, 0, kLeft}},
    // Not in a cell's editor, Tab and Shift+Tab leave the table as they leave any field.
    {"TabOnTheTable", 3, false, TypingKey::Tab, 2, kExplanation, false, std::nullopt},
    {"BackTabOnTheTable", 3, false, TypingKey::BackTab, 0, kLeft, false, std::nullopt},
    // Enter on the last row, ending an edit or not, starts a new row; on any other row it
    // keeps its meaning (edits the cell, or ends the edit in place).
    {"EnterEndingAnEditOnTheLastRow", 3, false, TypingKey::Enter, 2, kRight, true,
     TypingStep{true, 3, kLeft}},
    {"EnterOnTheLastRow", 3, false, TypingKey::Enter, 2, kLeft, false, TypingStep{true, 3, kLeft}},
    {"EnterOnAnEarlierRow", 3, false, TypingKey::Enter, 1, kRight, true, std::nullopt},
    {"EnterOnAnEarlierRowNotEditing", 3, false, TypingKey::Enter, 1, kRight, false, std::nullopt},
    // An empty last row gets no second one: Enter edits it or ends its edit.
    {"EnterOnAnEmptyLastRow", 3, true, TypingKey::Enter, 2, kLeft, true, std::nullopt},
    {"EnterOnAnEmptyLastRowNotEditing", 3, true, TypingKey::Enter, 2, kLeft, false, std::nullopt},
    // An empty table: Enter makes its first row.
    {"EnterOnAnEmptyTable", 0, false, TypingKey::Enter, -1, -1, false, TypingStep{true, 0, kLeft}},
    {"TabOnAnEmptyTable", 0, false, TypingKey::Tab, -1, -1, false, std::nullopt},
};

class TypingSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(TypingSteps, TakeTheCursorOn) {
    const StepCase& c = GetParam();
    const TypingTable table{c.rows, {kLeft, kRight, kExplanation}, c.lastRowEmpty};
    const std::optional<TypingStep> step = typingStep(table, c.key, c.row, c.column, c.editing);
    ASSERT_EQ(step.has_value(), c.expected.has_value());
    if (!step) return;
    EXPECT_EQ(step->addsRow, c.expected->addsRow);
    EXPECT_EQ(step->row, c.expected->row);
    EXPECT_EQ(step->column, c.expected->column);
}

INSTANTIATE_TEST_SUITE_P(Keys, TypingSteps, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ten pairs typed with Enter and Tab alone, from an empty table: every key lands where
// the next expression is typed, and each pair's Enter makes the row for the next.
TEST(TypingSteps, TenPairsWithEnterAndTabAlone) {
    TypingTable table{0, {kLeft, kRight, kExplanation}, false};
    auto step = typingStep(table, TypingKey::Enter, -1, -1, false);
    for (int pair = 0; pair < 10; ++pair) {
        ASSERT_TRUE(step && step->addsRow);
        ASSERT_EQ(step->row, table.rows);
        table.rows += 1;
        EXPECT_EQ(step->column, kLeft);
        table.lastRowEmpty = false;  // the left expression typed
        step = typingStep(table, TypingKey::Tab, step->row, step->column, true);
        ASSERT_TRUE(step);
        EXPECT_EQ(*step, (TypingStep{false, pair, kRight}));
        step = typingStep(table, TypingKey::Enter, step->row, step->column, true);
    }
    EXPECT_EQ(table.rows, 10);
}

}  // namespace
}  // namespace zor::editing
