#pragma once

// A teacher's own test, written as a plain-text file (see docs/test-file.md): the reader
// turns the file's bytes into a content set, or into a list of problems with line numbers.
// It checks every content rule once, so the test window never meets bad content. Pictures
// are only named here; the user interface decodes and checks them.

#include <cstddef>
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
constexpr int kMaxProblems = 100;

struct ZorFileProblem {
    int line;             // 1-based
    std::string message;  // Bulgarian, for the teacher
};

// A picture that the file names for pair `question`, as written (relative to the file).
struct PictureReference {
    int question;
    int line;
    std::string path;
};

struct ZorFileReading {
    ContentSet content;                      // meaningful only when problems is empty
    std::vector<PictureReference> pictures;  // every picture named, also when there are problems
    std::vector<ZorFileProblem> problems;    // in line order

    bool sound() const { return problems.empty(); }
};

// Reads a test file. `defaultTitle` is the window caption when the file gives no title.
ZorFileReading readZorFile(std::string_view bytes, std::string_view defaultTitle);

// The file's text as UTF-8: UTF-8 with or without a byte-order mark as it is, anything that
// is not UTF-8 as Windows-1251. Problems go to `problems`; the result is then unusable.
std::string decodeZorFileText(std::string_view bytes, std::vector<ZorFileProblem>& problems);

// Adds a problem in line order, keeping the list sorted; used by the picture checks too.
// The list stops at kMaxProblems, the last one saying that there are too many.
void addProblem(std::vector<ZorFileProblem>& problems, int line, std::string message);

}  // namespace zor
