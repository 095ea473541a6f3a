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

}  // namespace zor::import
