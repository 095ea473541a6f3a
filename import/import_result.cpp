/*
 * Keeps an importer's result within limits and words its messages. addRow refuses texts past
 * kMaxImportedTextLength and counts filled expressions per side in expressions_, stopping past
 * kMaxExpressionsPerSide. addProblem caps the problem list at kMaxProblems with a closing
 * kTooManyProblems entry, which full() recognises. repeatedNote and the two describe overloads
 * build the Bulgarian sentences shown to a person.
 */
#include "import/import_result.h"

#include "content/numeric.h"
#include "content/text.h"

namespace zor::importing {

bool ImportResult::addRow(DraftRow row, RowOrigin origin) {
    // A text far beyond the limit is no expression to shorten in the editor: it is named
    // here, and never goes on to the test-file reader's check (a copy of a huge text).
    for (const std::string* text : {&row.left, &row.right}) {
        // codePointCount runs only when the byte size passes the limit: a text with no more bytes
        // than the limit has no more characters, so counting it is skipped.
        const std::size_t length =
            text->size() <= kMaxImportedTextLength ? 0 : codePointCount(*text);
        if (length > kMaxImportedTextLength) {
            origin.message = "Изразът е дълъг " + decimalText(static_cast<int>(length)) +
                             " знака; най-много " + decimalText(kMaxExpressionLength) + ".";
            return addProblem(std::move(origin));
        }
    }
    // An empty side is no expression and is not counted. Sides are counted one after the other, so
    // a row refused on the right has already added one to the left count.
    for (const int side : {0, 1}) {
        if ((side == 0 ? row.left : row.right).empty()) continue;
        if (++expressions_[side] > kMaxExpressionsPerSide) {
            origin.message = std::string("Повече от ") + decimalText(kMaxExpressionsPerSide) +
                             " израза в " + (side == 0 ? "левия" : "десния") +
                             " списък; внасянето спира тук.";
            // The problem is added, yet false is returned whatever addProblem says, so the
            // importer stops even when the list had room.
            addProblem(std::move(origin));
            return false;
        }
    }
    draft.rows.push_back(std::move(row));
    origins.push_back(std::move(origin));
    return true;
}

bool ImportResult::full() const {
    return !problems.empty() && problems.back().message == kTooManyProblems;
}

bool ImportResult::addProblem(ImportProblem problem) {
    if (full()) return false;
    // The problem that would fill the last place is replaced by kTooManyProblems at its line and
    // element, so the list never exceeds kMaxProblems and ends with that notice.
    if (problems.size() + 1 >= static_cast<std::size_t>(kMaxProblems)) {
        problems.push_back({problem.line, std::move(problem.element), kTooManyProblems});
        return false;
    }
    problems.push_back(std::move(problem));
    return true;
}

std::string repeatedNote(std::string_view what, const std::vector<std::string>& places) {
    if (places.empty()) return {};
    if (places.size() == 1) {
        // "<entry> 2: думата …": the sentence's first letter in small.
        std::size_t pos = 0;
        // For one place, the first code point of `what` is lowercased after "place: ", and the
        // rest is copied from where `pos` stopped. An empty `what` gives "place: .".
        const char32_t first = what.empty() ? U'\0' : nextCodePointLenient(what, pos);
        std::string note = places.front() + ": ";
        if (pos > 0) appendUtf8(note, foldCase(first));
        return note + std::string(what.substr(pos)) + ".";
    }
    constexpr std::size_t kNamed = 5;
    std::string note =
        std::string(what) + " (" + decimalText(static_cast<int>(places.size())) + " пъти): ";
    // Only the first five places are named, then a count: seven places name five and end with "и
    // още 2".
    for (std::size_t i = 0; i < places.size() && i < kNamed; ++i)
        note += (i > 0 ? ", " : "") + places[i];
    if (places.size() > kNamed)
        note += " и още " + decimalText(static_cast<int>(places.size() - kNamed));
    return note + ".";
}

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

}  // namespace zor::importing
