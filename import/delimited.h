#pragma once

// Text in cells as spreadsheets save it: records on lines, cells between separators, a
// cell in double quotes holding separators, line breaks and doubled quotes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_result.h"

namespace zor::import {

struct Record {
    int line;  // where the record starts, 1-based
    std::vector<std::string> cells;
};

struct DelimitedText {
    std::vector<Record> records;
    std::optional<ImportProblem> problem;  // a quote never closed, text after a closing quote
};

DelimitedText splitDelimited(std::string_view text, char separator);

}  // namespace zor::import
