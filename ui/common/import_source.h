#pragma once

// Reading a file to import and telling its format, and running its importer (import/):
// shared by `zor-test --import` and the editor's import.

#include <QByteArray>
#include <QString>
#include <optional>

#include "import/importers.h"

namespace zor::ui {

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

}  // namespace zor::ui
