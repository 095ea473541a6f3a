#pragma once

// `zor-test --import FILE [-o OUT.zor]`: a file from another program made into a test
// file, without a display. The importers (import/) make the draft; it is written only when
// the test-file reader finds no problem in it, so the written file passes --check.

#include <QByteArray>
#include <QString>
#include <optional>

#include "import/importers.h"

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

// A file to import, read and its format told (shared by --import and the editor).
struct ImportSource {
    QByteArray bytes;
    std::optional<importing::ImportFormat> format;
    QString error;  // Bulgarian, naming the file: it cannot be read, or its format is unknown
};
ImportSource readImportSource(const QString& input);

// The source's importer, with a Moodle XML question, kvtml languages and a sheet's columns
// and heading as chosen.
importing::ImportResult importSource(const ImportSource& source, std::optional<int> question,
                                     int leftLanguage, int rightLanguage,
                                     const importing::SheetOptions& sheet = {});

// Prints what it did on standard output and the problems on standard error; returns the
// exit status (0, or kExitBadTestFile when nothing was written).
int importTestFile(const ImportRequest& request);

}  // namespace zor::ui
