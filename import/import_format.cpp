/*
 * Chooses the importer for a file and runs it. importFormatOf trusts the extensions kvtml and gift
 * first, then looks at the first 4096 bytes: an XML declaration or .xml means kvtml or Moodle XML,
 * and flash-card header lines mean that format. After that, csv, tsv, tab and txt go to sheets or
 * GIFT. sheetArchiveProblem turns a spreadsheet program's own file into advice on saving it as
 * CSV.
 */
#include <algorithm>

#include "content/sheet_archive.h"
#include "content/text.h"
#include "import/importers.h"

namespace zor::importing {

std::optional<ImportFormat> importFormatOf(std::string_view fileName, std::string_view bytes) {
    // The extension is the text after the last dot, folded so that "DATA.CSV" matches "csv"; a
    // name without a dot has none and is judged by its bytes alone.
    const std::size_t dot = fileName.rfind('.');
    const std::string extension =
        dot == std::string_view::npos ? std::string{} : foldedText(fileName.substr(dot + 1));
    if (extension == "kvtml") return ImportFormat::Kvtml;
    if (extension == "gift") return ImportFormat::Gift;
    const std::string_view head = bytes.substr(0, 4096);
    // XML without `<kvtml` in its first 4096 bytes is taken as Moodle XML.
    if (extension == "xml" || head.find("<?xml") != std::string_view::npos) {
        if (head.find("<kvtml") != std::string_view::npos) return ImportFormat::Kvtml;
        return ImportFormat::MoodleXml;
    }
    // A flash-card export names its separator or columns in its first lines.
    if (head.starts_with("#separator:") || head.starts_with("#html:") ||
        head.starts_with("#columns:") || head.starts_with("#notetype"))
        return ImportFormat::FlashCards;
    if (extension == "csv" || extension == "tsv" || extension == "tab") return ImportFormat::Sheet;
    if (extension == "txt") {
        // GIFT's braces with `->`, else a sheet or a flash-card export: both are cells.
        if (head.find("->") != std::string_view::npos && head.find('{') != std::string_view::npos)
            return ImportFormat::Gift;
        return ImportFormat::Sheet;
    }
    // Any other extension without flash-card header lines gives no format.
    return std::nullopt;
}

std::optional<std::string> sheetArchiveProblem(std::string_view fileName, std::string_view bytes) {
    const std::optional<SheetArchive> sheet = sheetArchiveOf(bytes, fileName);
    if (!sheet) return std::nullopt;
    return "Файлът е таблица във формат " + sheetArchiveName(*sheet) +
           ", а не текст. В програмата за таблици изберете „Запиши като“ и запишете таблицата "
           "като „Текст CSV“ (.csv) в UTF-8; после внесете CSV файла.";
}

ImportResult importFile(ImportFormat format, std::string_view bytes) {
    switch (format) {
        case ImportFormat::Sheet:
            return importSheet(bytes);
        case ImportFormat::FlashCards:
            return importFlashCards(bytes);
        case ImportFormat::Gift:
            return importGift(bytes);
        case ImportFormat::MoodleXml:
            return importMoodleXml(bytes);
        case ImportFormat::Kvtml:
            return importKvtml(bytes);
    }
    return {};
}

}  // namespace zor::importing
