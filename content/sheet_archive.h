#pragma once

// A spreadsheet program's own file (a zip archive) given where text is read: the test-file
// reader and the importers read sheets saved as text, and say how to save one.

#include <optional>
#include <string>
#include <string_view>

namespace zor {

enum class SheetArchive {
    Ods,   // OpenDocument spreadsheet
    Xlsx,  // Office Open XML workbook
};

// By the zip signature and what the archive holds (an OpenDocument spreadsheet's
// uncompressed "mimetype" entry; an Office Open XML workbook's "xl/" entries), and for a zip
// archive that tells neither, by the file name's extension; nothing for any other file.
std::optional<SheetArchive> sheetArchiveOf(std::string_view bytes, std::string_view fileName = {});

// ".ods (OpenDocument)" or ".xlsx (Office Open XML)", as messages name the kind.
std::string sheetArchiveName(SheetArchive kind);

}  // namespace zor
