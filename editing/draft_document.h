#pragma once

// The test a teacher edits: a draft (content/draft_model.h) changed only through operations
// that each push one command on an undo history, in the shape of Qt's undo framework
// (a command knows how to do and undo itself; a new command drops what was undone).
// The window shows the draft and calls these operations; it holds no state of its own.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/zor_writer.h"

namespace zor::editing {

class Command {
  public:
    virtual ~Command() = default;
    virtual void redo(TestDraft& draft) = 0;
    virtual void undo(TestDraft& draft) = 0;
    // What the command did, for "Отмени …" in a menu; Bulgarian.
    virtual std::string text() const = 0;
};

class UndoHistory {
  public:
    // Does the command and keeps it for undo; what was undone is dropped.
    void push(TestDraft& draft, std::unique_ptr<Command> command);
    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < commands_.size(); }
    void undo(TestDraft& draft);
    void redo(TestDraft& draft);
    std::string undoText() const;
    std::string redoText() const;
    // True when the draft is as it was at the last setClean() (as saved).
    bool isClean() const { return clean_ && *clean_ == done_; }
    void setClean() { clean_ = done_; }

  private:
    std::vector<std::unique_ptr<Command>> commands_;
    std::size_t done_ = 0;
    std::optional<std::size_t> clean_ = 0;
};

// The fields above the table as the window shows them: texts without the blanks around
// them (an instruction line: at its start), the pairs per attempt and layout as typed.
struct HeaderFields {
    std::string title;
    std::vector<std::string> instructions;
    std::string resultsFolder;  // empty: the test keeps no results
    int pairsPerAttempt = 0;
    std::array<std::optional<int>, kLayoutEntries> layout;
};

// `draft` with the fields' values. An empty folder leaves a request whose folder is empty
// (a file's, which the check names) as it is; a folder keeps the pairs per attempt typed.
TestDraft withHeader(TestDraft draft, const HeaderFields& fields);

// A row's single-line fields.
enum class RowText { Left, Right, Picture, PictureDescription };

class DraftDocument {
  public:
    DraftDocument() = default;
    explicit DraftDocument(TestDraft draft) : draft_(std::move(draft)) {}

    const TestDraft& draft() const { return draft_; }
    UndoHistory& history() { return history_; }
    const UndoHistory& history() const { return history_; }
    void undo() { history_.undo(draft_); }
    void redo() { history_.redo(draft_); }

    // Each operation is one step of the history; one that changes nothing adds none.
    void setTitle(std::string title);
    void setInstructions(std::vector<std::string> lines);
    void setLayout(int entry, std::optional<int> twips);
    // The class results the test asks for; nothing: none.
    void setResults(std::optional<DraftResults> results);
    // Every field above the table as withHeader() takes it: a step for each part that
    // changes (title, instructions, results, each layout entry). True when any did.
    bool setHeader(const HeaderFields& fields);
    // The draft has been saved as `written`: each kept line is numbered as the saved file
    // numbers it. No step: the text is the same.
    void numberKeptLines(const WrittenTest& written);
    void setRowText(int row, RowText field, std::string text);
    void setExplanation(int row, std::vector<std::string> lines);
    // A row's picture and its description together (both empty: no picture).
    void setPicture(int row, std::string path, std::string description);
    void insertRows(int at, std::vector<DraftRow> rows);
    void removeRows(int at, int count);
    void moveRow(int from, int to);
    // Pastes a block copied from a sheet: a line a row, its first two cells (tabs between
    // them; a quoted cell as a sheet writes it) the left and right expressions. Returns the
    // number of rows added.
    int pasteRows(int at, std::string_view block);

  private:
    void push(std::unique_ptr<Command> command) { history_.push(draft_, std::move(command)); }

    TestDraft draft_;
    UndoHistory history_;
};

// The rows of a block copied from a sheet (see DraftDocument::pasteRows).
std::vector<DraftRow> rowsOfBlock(std::string_view block);

}  // namespace zor::editing
