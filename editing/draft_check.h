#pragma once

// The live check of an edited test: the draft is written as a test file and read back by
// the test-file reader, so the editor shows exactly the rules and messages of `--check`;
// each problem is led back from its line to the field it came from.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/zor_writer.h"

namespace zor::editing {

// A line of the written file that a message names ("вече е в левия списък (ред 5)"): the
// field it holds, and where in the message its words stand, for the window (or the
// import) to name the row as the teacher sees it instead.
struct CitedLine {
    DraftPlace place;
    std::size_t at = 0;      // byte offset of "ред N" in the message
    std::size_t length = 0;  // of "ред N"
};

struct DraftProblem {
    std::optional<DraftPlace> place;  // nothing: the test as a whole
    std::string message;              // Bulgarian, as --check says it
    std::optional<CitedLine> cited;
    // On a line kept as the file has it (DraftField::Kept): its number in the file.
    int fileLine = 0;
};

// How a line kept as the file has it is named, apart from the rows of the table:
// "ред 7 на файла".
std::string fileLineText(int fileLine);

// Whether the pairs per attempt suit the test's pairs: the results' own rule, which the
// loader checks after the reader (pairsPerAttemptProblem in results/attempt_content.h).
// Given the pairs per attempt and a sound reading; its message, or nothing.
using PairsPerAttemptRule =
    std::function<std::optional<std::string>(const ZorFileReading&, int pairsPerAttempt)>;

// Whether the file a picture reference names is a picture a test can show: the check of a
// test file's pictures, which only the window's toolkit can read (checkPictureFile in
// ui/common/zor_file_loader.h). Its message, or nothing.
using PictureRule = std::function<std::optional<std::string>(const PictureReference&)>;

// Every problem of the draft as the reader finds it, and the texts no line can carry.
// `defaultTitle` is the caption when the draft has no title (the file's name). With
// `pairsRule`, a sound draft that asks for pairs per attempt is checked by it too; with
// `pictureRule`, each picture named, as the test file's check does it, up to the most
// problems listed. A test not yet saved names its pictures by their full paths (`paths`).
std::vector<DraftProblem> checkDraft(const TestDraft& draft, std::string_view defaultTitle,
                                     const PairsPerAttemptRule& pairsRule = {},
                                     const PictureRule& pictureRule = {},
                                     PicturePaths paths = PicturePaths::RelativeToFile);

}  // namespace zor::editing
