#pragma once

// What an importer gives: a draft of a test (content/draft_model.h), or the problems that
// kept it from one, each naming the file's line or element; and notes about what was left
// out on the way (other kinds of questions, sound references, ...).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/draft_model.h"
#include "content/zor_file.h"

namespace zor::importing {

// Files larger than this are refused before they are read, as test files are.
constexpr std::size_t kMaxImportBytes = 16u << 20;

// An expression longer than this (in characters) is a problem of the import itself rather
// than a row the editor shows for shortening to kMaxExpressionLength.
constexpr std::size_t kMaxImportedTextLength = 5 * static_cast<std::size_t>(kMaxExpressionLength);

struct ImportProblem {
    int line = 0;         // 1-based; 0 when the file has no lines to name
    std::string element;  // an XML element's path, or empty
    std::string message;  // Bulgarian
};

// Where a row of the draft came from: the file's line or element (no message).
using RowOrigin = ImportProblem;

// A sheet's first row when it may name the columns rather than be a pair. Only a row that
// is certainly a heading is left out unasked; a possible one is kept, and the caller says so.
struct SheetHeading {
    int line = 0;
    std::vector<std::string> cells;  // the row's filled cells, trimmed
    bool certain = false;  // column names (or capitals) that no other row of their column has
    bool leftOut = false;  // not imported as a pair
};

struct ImportResult {
    TestDraft draft;
    std::vector<RowOrigin> origins;  // origins[r]: the source of draft.rows[r]
    std::vector<ImportProblem> problems;
    std::vector<std::string> notes;       // Bulgarian
    std::optional<SheetHeading> heading;  // sheets only
    std::size_t columns = 0;              // sheets only: up to the last with text

    bool ok() const { return problems.empty(); }
    // Adds the row; false when it takes a side past kMaxExpressionsPerSide, which is then a
    // problem at `origin`, and the importer reads no further. A text longer than
    // kMaxImportedTextLength is a problem instead of a row.
    [[nodiscard]] bool addRow(DraftRow row, RowOrigin origin);
    // Adds a problem; false once the list has reached kMaxProblems, its last problem then
    // saying that the reading stops there, as the importer must.
    bool addProblem(ImportProblem problem);
    bool full() const;

  private:
    int expressions_[2] = {0, 0};  // the rows' left and right expressions so far
};

// One note for the same thing said of many places, instead of a line for each:
// "Думата е само на единия език (7 пъти): <entry> 2, <entry> 5, … и още 2." naming the
// first few, and for one place "<entry> 2: думата е само на единия език.". `what` is a
// sentence without its full stop.
std::string repeatedNote(std::string_view what, const std::vector<std::string>& places);

// "ред 3: ..." or "<question> 2: ..." as a person reads it.
std::string describe(const ImportProblem& problem);

// «Първият ред „Държава; Столица“ е взет за заглавие и не е двойка.», or that it may be
// one and was imported as a pair.
std::string describe(const SheetHeading& heading);

}  // namespace zor::importing
