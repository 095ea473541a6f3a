#pragma once

// `zor-test --print FILE [-o OUT.pdf] [--variants N]`: the test as a worksheet for a class
// without computers, an A4 PDF with its answer keys, written without a display.

#include <QString>

namespace zor::ui {

struct PrintRequest {
    QString input;
    QString output;  // empty: beside the input, with the extension .pdf
    int variants = 1;
};

// Needs a QGuiApplication (the fonts). Prints what it wrote on standard output and the
// problems on standard error; returns the exit status: 0, kExitBadTestFile for a test that
// cannot be read, kExitResultsNotWritten for a PDF that cannot be written.
int printTestFile(const PrintRequest& request);

}  // namespace zor::ui
