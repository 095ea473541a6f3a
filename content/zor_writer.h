#pragma once

// Writes a test as a test file (see docs/test-file.md) that a person can still read and
// edit: `left = right` lines where the reader takes them back as they are, a row of cells
// where an expression would be misread on such a line. Reading what is written gives back
// exactly the draft's content; what no line can carry is named by unwritableTexts().

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/zor_file.h"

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

// Where a written line came from.
enum class DraftField {
    Title,
    Instruction,  // index: the instruction line
    Pair,         // row: its left and right expressions
    Picture,
    PictureDescription,
    Explanation,  // index: the explanation line
    Layout,       // index: the entry
    Results,      // index: 0 the folder, 1 the pairs per attempt
    Kept,         // index: the kept line; row: the row it follows
};

// DraftPlace::index of the two results lines.
constexpr int kResultsFolderIndex = 0;
constexpr int kPairsPerAttemptIndex = 1;

struct DraftPlace {
    DraftField field = DraftField::Title;
    int row = -1;    // for the row's fields
    int index = -1;  // for instructions, explanations and layout entries

    bool operator==(const DraftPlace&) const = default;
};

struct WrittenTest {
    std::string text;  // UTF-8, LF line ends
    // sources[n - 1]: what line n holds; nothing for a blank line.
    std::vector<std::optional<DraftPlace>> sources;
};

// A text the file cannot carry as it is: a tab or a line break inside it, or blanks at an
// end that the reader drops.
struct UnwritableText {
    DraftPlace place;
    std::string message;  // Bulgarian
};

// The first line of a written file.
constexpr const char* kWrittenFileNote =
    "# Тест за свързване на двойки за zor-test (вижте „man zor-test“).";

// The file's text. Tabs and line breaks inside a text are written as spaces (so that the
// lines stay where the sources say); unwritableTexts() names them.
WrittenTest writeZorFile(const TestDraft& draft);

std::vector<UnwritableText> unwritableTexts(const TestDraft& draft);

// The draft of a sound reading; `defaultTitle` as given to readZorFile: a title equal to it
// is left unset, and so is a layout entry equal to the built-in value.
TestDraft draftFromReading(const ZorFileReading& reading, std::string_view defaultTitle);

}  // namespace zor
