#include "content/sheet_archive.h"

#include "content/text.h"

namespace zor {

std::optional<SheetArchive> sheetArchiveOf(std::string_view bytes, std::string_view fileName) {
    if (!bytes.starts_with(std::string_view("PK\x03\x04", 4))) return std::nullopt;
    // An OpenDocument file's first entry, stored as it is: "mimetype" and its type.
    if (bytes.substr(0, 256).find("application/vnd.oasis.opendocument.spreadsheet") !=
        std::string_view::npos)
        return SheetArchive::Ods;
    // Entry names are never compressed: the local headers and the central directory hold them.
    if (bytes.find("xl/workbook.xml") != std::string_view::npos ||
        bytes.find("xl/worksheets/") != std::string_view::npos)
        return SheetArchive::Xlsx;
    const std::size_t dot = fileName.rfind('.');
    const std::string extension =
        dot == std::string_view::npos ? std::string() : foldedText(fileName.substr(dot + 1));
    if (extension == "ods" || extension == "ots") return SheetArchive::Ods;
    if (extension == "xlsx" || extension == "xlsm" || extension == "xltx")
        return SheetArchive::Xlsx;
    return std::nullopt;
}

std::string sheetArchiveName(SheetArchive kind) {
    return kind == SheetArchive::Ods ? ".ods (OpenDocument)" : ".xlsx (Office Open XML)";
}

}  // namespace zor
