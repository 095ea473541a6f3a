#include "import/delimited.h"

#include "content/numeric.h"
#include "content/sheet_cells.h"

namespace zor::importing {
namespace {

// Reads a delimited text record by record, cell by cell, counting its lines.
class DelimitedReader {
  public:
    DelimitedReader(std::string_view text, char separator, bool keep)
        : text_(text), rules_{separator, true}, keep_(keep) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    int line() const { return line_; }

    // A blank line: one blank cell, nothing to keep. False: the line is not blank.
    bool skipBlankLine() {
        if (text_[pos_] != '\n' && text_[pos_] != '\r') return false;
        skipLineEnd();
        return true;
    }

    // The record from here to its line end, with the number of its cells (blank ones at its
    // end too); the record's cells are kept only before one with text. Or why not.
    std::optional<ImportProblem> readRecord(Record& record, std::size_t& count) {
        record = Record{line_, {}};
        count = 0;
        std::size_t blanks = 0;  // blank cells not kept yet
        for (;;) {
            std::string cell;
            if (std::optional<ImportProblem> problem = readCell(cell)) return problem;
            ++count;
            if (cell.empty()) {
                ++blanks;
            } else if (keep_) {
                cells_ += blanks + 1;
                if (cells_ > kMaxCells) return tooManyCells(record.line);
                record.cells.resize(record.cells.size() + blanks);
                record.cells.push_back(std::move(cell));
                blanks = 0;
            } else {
                record.cells.resize(1);  // only whether the record has text
                blanks = 0;
            }
            if (pos_ < text_.size() && text_[pos_] == rules_.separator) {
                ++pos_;
                continue;
            }
            skipLineEnd();
            return std::nullopt;
        }
    }

  private:
    // Past the line end here (LF, CR LF or CR alone: a sheet's lines may end in a CR alone).
    void skipLineEnd() {
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++line_;
    }

    // One cell, quoted (it may hold any number of line breaks) or not. Not kept: only whether
    // it has text.
    std::optional<ImportProblem> readCell(std::string& cell) {
        if (pos_ >= text_.size() || text_[pos_] != '"') {
            const std::size_t start = pos_;
            while (!endsCell(text_, pos_, rules_))
                ++pos_;
            cell.assign(keep_ ? text_.substr(start, pos_ - start)
                              : std::string_view("x", pos_ > start ? 1 : 0));
            return std::nullopt;
        }
        QuotedCell quoted = readQuotedCell(text_, pos_, rules_);
        if (quoted.end == QuotedCellEnd::NeverClosed) {
            return ImportProblem{line_,
                                 {},
                                 "Кавичката, която отваря клетка на този ред, "
                                 "не е затворена до края на файла."};
        }
        line_ += quoted.lineBreaks;
        if (quoted.end != QuotedCellEnd::Closed) {
            return ImportProblem{line_,
                                 {},
                                 "След затварящата кавичка на клетка следва "
                                 "текст; кавичка в клетка се пише двойна (\"\")."};
        }
        cell = std::move(quoted.text);
        pos_ = quoted.next;
        return std::nullopt;
    }

    static ImportProblem tooManyCells(int line) {
        return ImportProblem{line,
                             {},
                             "Таблицата има повече от " + decimalText(static_cast<int>(kMaxCells)) +
                                 " клетки; запишете от нея само колоните на двойките."};
    }

    std::string_view text_;
    SheetCellRules rules_;
    bool keep_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t cells_ = 0;  // kept so far
};

}  // namespace

DelimitedText splitDelimited(std::string_view text, char separator, bool keep) {
    DelimitedText out;
    DelimitedReader reader(text, separator, keep);
    std::size_t filled = 0;  // records with text
    while (!reader.atEnd()) {
        if (reader.skipBlankLine()) continue;
        Record record;
        std::size_t count = 0;
        if ((out.problem = reader.readRecord(record, count))) return out;
        if (count >= 2) ++out.withTwoCells;
        if (record.cells.empty()) continue;
        if (filled++ == kMaxFilledRecords) {
            out.problem = ImportProblem{
                record.line,
                {},
                "Файлът има повече от " + decimalText(static_cast<int>(kMaxFilledRecords)) +
                    " попълнени реда, а тестът побира най-много " +
                    decimalText(kMaxExpressionsPerSide) + " израза във всеки списък."};
            return out;
        }
        if (keep) out.records.push_back(std::move(record));
    }
    return out;
}

}  // namespace zor::importing
