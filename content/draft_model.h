#pragma once

// The draft of a test: its title, instructions, rows, layout, results request and the lines
// of an opened file that no field holds, as plain data. content/zor_writer.h writes it as a
// test file.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zor {

// One row of a test: a pair, or an expression without a partner on one side.
struct DraftRow {
    std::string left;
    std::string right;
    std::string picture;  // path relative to the test file; empty: none
    std::string pictureDescription;
    std::vector<std::string> explanation;

    bool operator==(const DraftRow&) const = default;
};

// The layout entries in the order of the file's keywords: window width, left list position
// and width, right list position and width (twips).
constexpr int kLayoutEntries = 5;

// The class results a test asks for (docs/results.md): the reader's ResultsRequest
// without its line numbers.
struct DraftResults {
    std::string folder;       // as written: relative to the test file's folder, or absolute
    int pairsPerAttempt = 0;  // 0: every pair in every attempt
    // The `Резултати:` line is written. False only for a file opened with pairs per attempt
    // and no such line, while the folder stays empty: saving it adds no line it lacked.
    bool folderLine = true;

    bool operator==(const DraftResults&) const = default;
};

// A line of an opened file that no field of a draft holds (an explanation above every pair,
// a row of three cells, a second title): written back as the file has it, where it stood,
// so that saving loses none of the teacher's text; the check names it at its line.
struct KeptLine {
    std::string text;  // without its line end
    int after = -1;    // the row whose lines it follows; -1: before the rows
    int fileLine = 0;  // its number in the file, as opened or last saved

    bool operator==(const KeptLine&) const = default;
};

// A test as plain data, as an editor or an importer makes it.
struct TestDraft {
    std::string title;  // empty: the file's name
    std::vector<std::string> instructions;
    std::vector<DraftRow> rows;
    std::array<std::optional<int>, kLayoutEntries> layout;
    std::optional<DraftResults> results;  // nothing: the test keeps no results
    std::vector<KeptLine> kept;           // in the order of the file

    bool operator==(const TestDraft&) const = default;
};

}  // namespace zor
