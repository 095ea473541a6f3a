#pragma once

// Writes a test as a test file (see docs/test-file.md) that a person can still read and
// edit: `left = right` lines where the reader takes them back as they are, a row of cells
// where an expression would be misread on such a line. Reading what is written gives back
// exactly the draft's content; what no line can carry is named by unwritableTexts().

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/draft_model.h"
#include "content/zor_file.h"

namespace zor {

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
