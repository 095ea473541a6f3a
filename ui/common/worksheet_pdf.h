#pragma once

// A worksheet (worksheet/worksheet.h) painted on A4 pages as a PDF: for each variant its
// pages, then each variant's answer key on a page of its own. The fonts are embedded and the
// texts stay text, so the PDF can be searched and read back.

#include <QDir>
#include <QIODevice>
#include <QString>
#include <cstdint>

#include "worksheet/worksheet.h"

namespace zor::ui {

struct LoadedZorFile;

// The worksheet of a sound test read by loadZorFile (its pictures found sound).
Worksheet worksheetOf(const LoadedZorFile& test, int variants, std::uint64_t seed);

// Paints `sheet` into `device` (opened for writing); the pictures it names are read relative
// to `folder`. A picture that cannot be read is left out. False when painting failed.
bool paintWorksheet(const Worksheet& sheet, const QDir& folder, QIODevice& device);

// Writes `sheet` to the file `path`, replacing it whole or not at all; an empty text on
// success, else why not, in Bulgarian.
QString writeWorksheetPdf(const Worksheet& sheet, const QDir& folder, const QString& path);

}  // namespace zor::ui
