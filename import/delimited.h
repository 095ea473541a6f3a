#pragma once

// Text in cells as spreadsheets save it: records on lines, cells between separators, a
// cell in double quotes holding separators, line breaks and doubled quotes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_result.h"

namespace zor::importing {

struct Record {
    int line;                        // where the record starts, 1-based
    std::vector<std::string> cells;  // up to the last one with text
};

// More filled records than a test could take as pairs: each gives at most one expression to
// each side.
constexpr std::size_t kMaxFilledRecords = 2 * static_cast<std::size_t>(kMaxExpressionsPerSide);
// More cells than any sheet of pairs needs (16,383 rows of 64 columns), kept so that the
// cells of a 16 MiB file stay near its size in memory.
constexpr std::size_t kMaxCells = std::size_t{1} << 20;

struct DelimitedText {
    // The records with text in a cell (none when they are not kept); the blank ones only
    // counted in `withTwoCells`.
    std::vector<Record> records;
    // Records of two cells or more, blank or not (which separator fits the file best).
    std::size_t withTwoCells = 0;
    // A quote never closed, text after a closing quote, more than kMaxFilledRecords or
    // kMaxCells: the reading stopped there.
    std::optional<ImportProblem> problem;
};

// `keep` false: the records are only counted and checked, not kept.
DelimitedText splitDelimited(std::string_view text, char separator, bool keep = true);

}  // namespace zor::importing
