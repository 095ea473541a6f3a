#pragma once

// A teacher's own test, written as a plain-text file (see docs/test-file.md): the reader
// turns the file's bytes into a content set, or into a list of problems with line numbers.
// It checks every content rule once, so the test window never meets bad content. Pictures
// are only named here; the user interface decodes and checks them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_set.h"

namespace zor {

// Limits of a test file.
constexpr std::size_t kMaxZorFileBytes = 16u << 20;
// The hidden number pools hold every question number twice in a 16-bit row count.
constexpr int kMaxExpressionsPerSide = 16383;
// A phone's or camera's photo fits; the decoded size is bounded by the image reader's
// memory limit and by scaled decoding, not by this.
constexpr int kMaxPictureSide = 16384;  // pixels
// At most this many problems are listed, the last of them kTooManyProblems.
constexpr int kMaxProblems = 100;
// Lengths in characters (Unicode code points): an expression must fit on one row of a list.
constexpr int kMaxExpressionLength = 200;
constexpr int kMaxTitleLength = 200;
constexpr int kMaxInstructionLineLength = 500;
constexpr int kMaxInstructionLines = 100;
constexpr int kMaxExplanationLineLength = 500;
constexpr int kMaxExplanationLines = 50;  // per pair
constexpr int kMaxPictureDescriptionLength = 200;
constexpr int kMaxResultsFolderLength = 1000;

// The last problem of a list that reached kMaxProblems.
constexpr const char* kTooManyProblems = "Твърде много грешки; проверката спира тук.";

struct ZorFileProblem {
    int line;             // 1-based
    std::string message;  // Bulgarian, for the teacher
};

// A picture that the file names for pair `question`, as written (relative to the file).
struct PictureReference {
    int question;
    int line;
    std::string path;
    // What the picture shows, for a screen reader; empty when the file gives none.
    std::string description;
};

// Where a test's results go (docs/results.md), when the file asks for them.
struct ResultsRequest {
    std::string folder;  // as written: relative to the test file's folder, or absolute
    int line = 0;
    int pairsPerAttempt = 0;  // 0: every pair in every attempt
    int pairsPerAttemptLine = 0;
};

struct ZorFileReading {
    ContentSet content;                      // meaningful only when problems is empty
    std::vector<PictureReference> pictures;  // every picture named, also when there are problems
    std::vector<ZorFileProblem> problems;    // in line order
    std::optional<ResultsRequest> results;   // the file asks for its results to be kept

    bool sound() const { return problems.empty(); }
};

// The picture paths a reading takes. A test file names its pictures relative to its own
// folder, so that it travels with them and a test received from someone else cannot name
// one of the teacher's files; a name from a root ('/', '\', "C:") is refused. The editor's
// test not yet saved has no folder of its own: it names each picture by the full path where
// the teacher chose it (on Windows possibly on another drive than any folder it could be
// named from), until saving copies it beside the test.
enum class PicturePaths { RelativeToFile, FullPathsToo };

// Reads a test file. `defaultTitle` is the window caption when the file gives no title.
// A name that starts with ':' is never taken as a picture's (those are the program's own).
ZorFileReading readZorFile(std::string_view bytes, std::string_view defaultTitle,
                           PicturePaths paths = PicturePaths::RelativeToFile);

// The keywords of a test file, in the order of docs/test-file.md; the five layout entries
// stand together in the order of a draft's layout.
enum class ZorKeyword {
    Title,
    Instructions,
    Picture,
    PictureDescription,
    Explanation,
    WindowWidth,
    LeftListLeft,
    LeftListWidth,
    RightListLeft,
    RightListWidth,
    Results,
    PairsPerAttempt,
};

// The keyword that `name` (the text before a line's `:`) names, in any letter case and
// either language, as the reader tells a keyword line from a pair line.
std::optional<ZorKeyword> zorKeywordNamed(std::string_view name);

// The values a layout entry may take, in twips (entry 0: the window's width, then each
// list's left and width, as in a draft's layout).
struct LayoutRange {
    int minimum;
    int maximum;
};
LayoutRange layoutRange(std::size_t entry);

// True when the text up to its first `:` is a keyword.
bool startsWithKeyword(std::string_view text);

// Adds a problem in line order, keeping the list sorted; used by the picture checks too.
// The list never grows beyond kMaxProblems: it keeps the problems of the first lines and
// ends with kTooManyProblems at the first line left out.
void addProblem(std::vector<ZorFileProblem>& problems, int line, std::string message);

}  // namespace zor
