#pragma once

// A test file opened for editing. A sound file gives its draft exactly as the reader reads
// it. A file with problems opens too, so that the teacher can mend it: its lines are taken
// one by one as the format names them (keyword lines, `left = right` lines, rows of cells),
// keeping what breaks a rule (a repeated or overlong expression) so that the live check
// shows it again at its row.

#include <optional>
#include <string_view>
#include <vector>

#include "content/draft_model.h"
#include "content/zor_file.h"

namespace zor::editing {

struct OpenedDraft {
    TestDraft draft;
    // The reader found no problem: the draft is the file's test as the learner gets it.
    bool sound = false;
    // The file's problems as --check gives them (line numbers of the file).
    std::vector<ZorFileProblem> problems;
};

OpenedDraft draftOfFile(std::string_view bytes, std::string_view defaultTitle);

}  // namespace zor::editing
