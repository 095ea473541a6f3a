#pragma once

// Saving over a test file that was written by hand: the editor writes every test in one
// shape (content/zor_writer.h), so a file written otherwise changes on its first save even
// when nothing in the test changed. This names, for the teacher, what would change.

#include <string>
#include <string_view>
#include <vector>

#include "content/draft_model.h"

namespace zor::editing {

struct WriteBack {
    // Bulgarian, one sentence each: what the file loses or how it changes. Empty: the
    // file would be written back byte for byte.
    std::vector<std::string> changes;
    // The first line of the file (1-based) that is written otherwise; 0: none.
    int firstChangedLine = 0;

    bool same() const { return changes.empty(); }
};

// `bytes`: the file as it is on disk; `draft`: the test as the editor opened it from them.
WriteBack writeBackChanges(std::string_view bytes, const TestDraft& draft);

}  // namespace zor::editing
