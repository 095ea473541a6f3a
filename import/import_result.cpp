#include "import/import_result.h"

#include "content/numeric.h"

namespace zor::import {

std::string describe(const ImportProblem& problem) {
    std::string where;
    if (!problem.element.empty()) where = problem.element;
    if (problem.line > 0) {
        if (!where.empty()) where += ", ";
        where += "ред " + decimalText(problem.line);
    }
    return where.empty() ? problem.message : where + ": " + problem.message;
}

std::string describe(const SheetHeading& heading) {
    std::string row;
    for (const std::string& cell : heading.cells)
        row += (row.empty() ? "" : "; ") + cell;
    return "Първият ред „" + row +
           (heading.leftOut ? "“ е взет за заглавие и не е двойка."
                            : "“ може да е заглавие, но е внесен като двойка.");
}

}  // namespace zor::import
