#pragma once

// `zor-test --import FILE [-o OUT.zor]`: a file from another program made into a test
// file, without a display. The importers (import/) make the draft; it is written only when
// the test-file reader finds no problem in it, so the written file passes --check.

#include <QString>
#include <optional>

#include "import/importers.h"
#include "ui/common/import_source.h"

namespace zor::ui {

struct ImportRequest {
    QString input;
    QString output;  // empty: beside the input, with the extension .zor
    bool force = false;
    std::optional<int> question;  // Moodle XML: the matching question's number
    int leftLanguage = 0;         // kvtml: the languages' ids
    int rightLanguage = 1;
    importing::SheetOptions sheet;  // a sheet's columns and heading, as chosen
};

// Prints what it did on standard output and the problems on standard error; returns the
// exit status (0, or kExitBadTestFile when nothing was written).
int importTestFile(const ImportRequest& request);

}  // namespace zor::ui
