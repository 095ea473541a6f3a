/*
 * Keeps a draft and its undo history in step. Each edit builds a Command that holds what it needs
 * to redo and undo itself, and UndoHistory::push applies and records it, so draft_ changes only
 * through commands, apart from numberKeptLines. Header edits snapshot the whole Header and row
 * edits snapshot one row; row insertions, removals and moves also snapshot the kept lines before
 * and after. Commands assume strict stack order: each is undone or redone on the draft exactly as
 * it left it.
 */
#include "editing/draft_document.h"

#include <algorithm>
#include <stdexcept>

#include "content/text.h"
#include "import/delimited.h"

namespace zor::editing {

void UndoHistory::push(TestDraft& draft, std::unique_ptr<Command> command) {
    command->redo(draft);
    // Example: with 3 commands and the draft saved, undo to 2 and push. The third command is
    // dropped, clean_ 3 is reset, and isClean stays false until setClean. Had clean_ been 2, it
    // would survive, and the draft would be clean again after one undo.
    commands_.resize(done_);
    // The saved state was among the commands dropped: no undo or redo reaches it again.
    if (clean_ && *clean_ > done_) clean_.reset();
    commands_.push_back(std::move(command));
    ++done_;
}

void UndoHistory::undo(TestDraft& draft) {
    if (!canUndo()) return;
    // done_ counts applied commands, so the last one is commands_[done_ - 1]. Undo decrements
    // first; redo runs commands_[done_] and then increments.
    commands_[--done_]->undo(draft);
}

void UndoHistory::redo(TestDraft& draft) {
    if (!canRedo()) return;
    commands_[done_++]->redo(draft);
}

std::string UndoHistory::undoText() const {
    return canUndo() ? commands_[done_ - 1]->text() : std::string{};
}

std::string UndoHistory::redoText() const {
    return canRedo() ? commands_[done_]->text() : std::string{};
}

namespace {

// The parts of a draft outside its rows.
struct Header {
    std::string title;
    std::vector<std::string> instructions;
    std::array<std::optional<int>, kLayoutEntries> layout;
    std::optional<DraftResults> results;

    // Every header part is copied, so a SetHeader restores all four together; rows and kept lines
    // are outside it.
    static Header of(const TestDraft& d) { return {d.title, d.instructions, d.layout, d.results}; }
    void into(TestDraft& d) const {
        d.title = title;
        d.instructions = instructions;
        d.layout = layout;
        d.results = results;
    }
    bool operator==(const Header&) const = default;
};

class SetHeader : public Command {
  public:
    SetHeader(Header before, Header after, std::string text)
        : before_(std::move(before)), after_(std::move(after)), text_(std::move(text)) {}
    void redo(TestDraft& d) override { after_.into(d); }
    void undo(TestDraft& d) override { before_.into(d); }
    std::string text() const override { return text_; }

  private:
    Header before_, after_;
    std::string text_;
};

class SetRow : public Command {
  public:
    SetRow(std::size_t row, DraftRow before, DraftRow after, std::string text)
        : row_(row), before_(std::move(before)), after_(std::move(after)), text_(std::move(text)) {}
    // The index stays valid because of stack order: the draft has the same rows here as when the
    // command was made.
    void redo(TestDraft& d) override { d.rows[row_] = after_; }
    void undo(TestDraft& d) override { d.rows[row_] = before_; }
    std::string text() const override { return text_; }

  private:
    std::size_t row_;
    DraftRow before_, after_;
    std::string text_;
};

// The kept lines of a draft whose rows change: each follows the row it followed, wherever
// that row goes; the lines of a removed row follow the row before it, so no line is lost.
using KeptLines = std::vector<KeptLine>;

// after is the index of the row a kept line follows, with -1 meaning before all rows. Example with
// 7 rows, at 2, removed 3, inserted 0: a line after row 4 moves to 1, a line after row 5 moves to
// 2, and a line after row 1 stays. Inserting 2 at 1: a line after row 1 goes to 3, and one after
// row 0 stays, now ahead of the new rows.
KeptLines keptAfterReplacing(KeptLines kept, std::size_t at, std::size_t removed,
                             std::size_t inserted) {
    const auto first = static_cast<int>(at);
    const auto end = static_cast<int>(at + removed);
    for (KeptLine& line : kept) {
        if (line.after >= end)
            line.after += static_cast<int>(inserted) - static_cast<int>(removed);
        else if (line.after >= first)
            line.after = first - 1;
    }
    return kept;
}

// to is the row's final index. Example, from 1 to 3: a line after row 1 goes to 3, and lines after
// rows 2 and 3 go to 1 and 2, as those rows move up.
KeptLines keptAfterMoving(KeptLines kept, std::size_t from, std::size_t to) {
    const auto f = static_cast<int>(from);
    const auto t = static_cast<int>(to);
    for (KeptLine& line : kept) {
        if (line.after == f)
            line.after = t;
        else if (f < t && line.after > f && line.after <= t)
            --line.after;
        else if (t < f && line.after >= t && line.after < f)
            ++line.after;
    }
    return kept;
}

// Rows [at, at + removed) replaced by `inserted`: adding, removing and pasting rows.
class ReplaceRows : public Command {
  public:
    // Built before the change, from d.kept. Both kept vectors are stored because the lines of
    // removed rows all collapse onto at - 1 and could not be mapped back on undo.
    ReplaceRows(const TestDraft& d, std::size_t at, std::vector<DraftRow> removed,
                std::vector<DraftRow> inserted, std::string text)
        : at_(at),
          removed_(std::move(removed)),
          inserted_(std::move(inserted)),
          keptBefore_(d.kept),
          keptAfter_(keptAfterReplacing(d.kept, at, removed_.size(), inserted_.size())),
          text_(std::move(text)) {}
    void redo(TestDraft& d) override {
        replace(d, removed_.size(), inserted_);
        d.kept = keptAfter_;
    }
    void undo(TestDraft& d) override {
        replace(d, inserted_.size(), removed_);
        d.kept = keptBefore_;
    }
    std::string text() const override { return text_; }

  private:
    void replace(TestDraft& d, std::size_t count, const std::vector<DraftRow>& by) const {
        const auto first = d.rows.begin() + static_cast<std::ptrdiff_t>(at_);
        const auto at = d.rows.erase(first, first + static_cast<std::ptrdiff_t>(count));
        d.rows.insert(at, by.begin(), by.end());
    }
    std::size_t at_;
    std::vector<DraftRow> removed_, inserted_;
    KeptLines keptBefore_, keptAfter_;
    std::string text_;
};

class MoveRow : public Command {
  public:
    MoveRow(const TestDraft& d, std::size_t from, std::size_t to)
        : from_(from),
          to_(to),
          keptBefore_(d.kept),
          keptAfter_(keptAfterMoving(d.kept, from, to)) {}
    void redo(TestDraft& d) override {
        move(d, from_, to_);
        d.kept = keptAfter_;
    }
    void undo(TestDraft& d) override {
        move(d, to_, from_);
        d.kept = keptBefore_;
    }
    std::string text() const override { return "преместване на ред"; }

  private:
    // Erasing and then inserting leaves the row at index `to` of the final order, so moving from
    // to_ back to from_ undoes it exactly.
    static void move(TestDraft& d, std::size_t from, std::size_t to) {
        DraftRow row = std::move(d.rows[from]);
        d.rows.erase(d.rows.begin() + static_cast<std::ptrdiff_t>(from));
        d.rows.insert(d.rows.begin() + static_cast<std::ptrdiff_t>(to), std::move(row));
    }
    std::size_t from_, to_;
    KeptLines keptBefore_, keptAfter_;
};

// With end, row may equal the row count, meaning the place after the last row. Without end, size()
// - 1 wraps on an empty draft, so the empty check is what rejects every row then. Throws
// std::out_of_range before any step is made.
std::size_t rowIndex(const TestDraft& d, int row, bool end = false) {
    if (row < 0 || static_cast<std::size_t>(row) > d.rows.size() - (end ? 0 : 1) ||
        (!end && d.rows.empty()))
        throw std::out_of_range("no such row");
    return static_cast<std::size_t>(row);
}

}  // namespace

void DraftDocument::setTitle(std::string title) {
    Header after = Header::of(draft_);
    after.title = std::move(title);
    // Each header setter compares the wanted header with the current one and pushes no step when
    // they are equal.
    if (after == Header::of(draft_)) return;
    push(
        std::make_unique<SetHeader>(Header::of(draft_), std::move(after), "промяна на заглавието"));
}

void DraftDocument::setInstructions(std::vector<std::string> lines) {
    Header after = Header::of(draft_);
    after.instructions = std::move(lines);
    if (after == Header::of(draft_)) return;
    push(
        std::make_unique<SetHeader>(Header::of(draft_), std::move(after), "промяна на указанието"));
}

void DraftDocument::setLayout(int entry, std::optional<int> twips) {
    if (entry < 0 || entry >= kLayoutEntries) throw std::out_of_range("no such layout entry");
    Header after = Header::of(draft_);
    after.layout[static_cast<std::size_t>(entry)] = twips;
    if (after == Header::of(draft_)) return;
    push(std::make_unique<SetHeader>(Header::of(draft_), std::move(after), "промяна на размерите"));
}

void DraftDocument::setResults(std::optional<DraftResults> results) {
    Header after = Header::of(draft_);
    after.results = std::move(results);
    if (after == Header::of(draft_)) return;
    push(std::make_unique<SetHeader>(Header::of(draft_), std::move(after),
                                     "промяна на резултатите от класа"));
}

TestDraft withHeader(TestDraft draft, const HeaderFields& fields) {
    draft.title = fields.title;
    draft.instructions = fields.instructions;
    draft.layout = fields.layout;
    // A new folder, or results where there were none, starts fresh results. The same folder keeps
    // the existing results with everything they hold, and only the pairs per attempt is
    // overwritten.
    if (!fields.resultsFolder.empty()) {
        if (!draft.results || draft.results->folder != fields.resultsFolder)
            draft.results = DraftResults{fields.resultsFolder, 0};
        draft.results->pairsPerAttempt = fields.pairsPerAttempt;
    } else if (draft.results && !draft.results->folder.empty()) {
        draft.results.reset();
    }
    return draft;
}

bool DraftDocument::setHeader(const HeaderFields& fields) {
    const TestDraft wanted = withHeader(draft_, fields);
    if (wanted == draft_) return false;
    // wanted differs only in header parts. Each setter pushes its own step if its part changed, so
    // one call can add several steps, which are undone one by one: title, instructions, results,
    // then each layout entry.
    setTitle(wanted.title);
    setInstructions(wanted.instructions);
    setResults(wanted.results);
    for (int i = 0; i < kLayoutEntries; ++i)
        setLayout(i, wanted.layout[static_cast<std::size_t>(i)]);
    return true;
}

void DraftDocument::numberKeptLines(const WrittenTest& written) {
    // sources[n] is what line n + 1 holds. Changes draft_ directly, with no command, and skips
    // indexes outside kept.
    for (std::size_t n = 0; n < written.sources.size(); ++n) {
        const std::optional<DraftPlace>& place = written.sources[n];
        if (place && place->field == DraftField::Kept && place->index >= 0 &&
            static_cast<std::size_t>(place->index) < draft_.kept.size())
            draft_.kept[static_cast<std::size_t>(place->index)].fileLine = static_cast<int>(n) + 1;
    }
}

void DraftDocument::setRowText(int row, RowText field, std::string text) {
    const std::size_t r = rowIndex(draft_, row);
    DraftRow after = draft_.rows[r];
    const char* what = "";
    switch (field) {
        case RowText::Left:
            after.left = std::move(text);
            what = "промяна на левия израз";
            break;
        case RowText::Right:
            after.right = std::move(text);
            what = "промяна на десния израз";
            break;
        case RowText::Picture:
            after.picture = std::move(text);
            what = "промяна на картината";
            break;
        case RowText::PictureDescription:
            after.pictureDescription = std::move(text);
            what = "промяна на описанието на картината";
            break;
    }
    if (after == draft_.rows[r]) return;
    push(std::make_unique<SetRow>(r, draft_.rows[r], std::move(after), what));
}

void DraftDocument::setExplanation(int row, std::vector<std::string> lines) {
    const std::size_t r = rowIndex(draft_, row);
    DraftRow after = draft_.rows[r];
    after.explanation = std::move(lines);
    if (after == draft_.rows[r]) return;
    push(std::make_unique<SetRow>(r, draft_.rows[r], std::move(after), "промяна на обяснението"));
}

void DraftDocument::setPicture(int row, std::string path, std::string description) {
    const std::size_t r = rowIndex(draft_, row);
    DraftRow after = draft_.rows[r];
    after.picture = std::move(path);
    after.pictureDescription = std::move(description);
    if (after == draft_.rows[r]) return;
    // Emptying the path names the step as removing the picture, whatever the description.
    std::string text = after.picture.empty() ? "махане на картината" : "промяна на картината";
    push(std::make_unique<SetRow>(r, draft_.rows[r], std::move(after), std::move(text)));
}

void DraftDocument::insertRows(int at, std::vector<DraftRow> rows) {
    // at may equal the row count, to append; a bad at throws even when rows is empty.
    const std::size_t r = rowIndex(draft_, at, true);
    if (rows.empty()) return;
    push(std::make_unique<ReplaceRows>(draft_, r, std::vector<DraftRow>{}, std::move(rows),
                                       "добавяне на ред"));
}

void DraftDocument::removeRows(int at, int count) {
    const std::size_t r = rowIndex(draft_, at);
    if (count <= 0) return;
    // count is cut to the rows from r on: with 5 rows, removeRows(3, 10) removes rows 3 and 4.
    const std::size_t end = std::min(draft_.rows.size(), r + static_cast<std::size_t>(count));
    std::vector<DraftRow> removed(draft_.rows.begin() + static_cast<std::ptrdiff_t>(r),
                                  draft_.rows.begin() + static_cast<std::ptrdiff_t>(end));
    push(std::make_unique<ReplaceRows>(draft_, r, std::move(removed), std::vector<DraftRow>{},
                                       "изтриване на ред"));
}

void DraftDocument::moveRow(int from, int to) {
    const std::size_t f = rowIndex(draft_, from);
    // to must be an existing row; equal indexes push nothing.
    const std::size_t t = rowIndex(draft_, to);
    if (f == t) return;
    push(std::make_unique<MoveRow>(draft_, f, t));
}

int DraftDocument::pasteRows(int at, std::string_view block) {
    const std::size_t r = rowIndex(draft_, at, true);
    std::vector<DraftRow> rows = rowsOfBlock(block);
    const int added = static_cast<int>(rows.size());
    // When the block gives no rows, no step is pushed and 0 is returned.
    if (!rows.empty())
        push(std::make_unique<ReplaceRows>(draft_, r, std::vector<DraftRow>{}, std::move(rows),
                                           "поставяне на редове"));
    return added;
}

std::vector<DraftRow> rowsOfBlock(std::string_view block) {
    // A sheet's clipboard text quotes only cells with tabs, line breaks or quotes; a quote
    // left open is taken as text, line by line, rather than swallowing the rest.
    importing::DelimitedText cells = importing::splitDelimited(block, '\t');
    // On a problem the split is discarded and the block is cut plainly: lines at LF with a
    // trailing CR dropped, cells at every tab, and quotes kept as text.
    if (cells.problem) {
        cells.records.clear();
        for (std::string_view rest = block; !rest.empty();) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            if (line.ends_with('\r')) line.remove_suffix(1);
            std::vector<std::string> row;
            for (std::string_view l = line;;) {
                const std::size_t tab = l.find('\t');
                row.emplace_back(l.substr(0, tab));
                if (tab == std::string_view::npos) break;
                l.remove_prefix(tab + 1);
            }
            cells.records.push_back({0, std::move(row)});
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        }
    }
    std::vector<DraftRow> rows;
    for (const importing::Record& record : cells.records) {
        DraftRow row;
        // Only the first two cells are used; a line whose two cells are both blank after trimming,
        // such as an empty line, adds no row.
        row.left = trimBlanks(record.cells[0]);
        if (record.cells.size() > 1) row.right = trimBlanks(record.cells[1]);
        if (!row.left.empty() || !row.right.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace zor::editing
