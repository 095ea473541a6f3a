#pragma once

// One importer a format: the file's bytes in, a draft of a test or problems out (see
// import_result.h). Texts come out trimmed, without HTML, one line each.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_result.h"

namespace zor::importing {

// How a sheet is read; nothing chosen: as importSheet describes.
struct SheetOptions {
    std::optional<bool> heading;  // whether the first filled row is a heading
    // The left and the right expressions' columns, counted from 1 as a spreadsheet counts.
    std::optional<std::array<int, 2>> columns;
};

// A sheet saved as text: cells separated by commas, semicolons or tabs (whichever gives
// most rows two columns), quoted as spreadsheets quote; UTF-8, UTF-16 with a byte-order
// mark or Windows-1251. The first column is the left expression, the second the right one;
// a sheet with text in more columns is refused, naming them, unless two are chosen.
// The first filled row is reported in `heading` when it may be a heading: two texts or
// more, each a few words without digits and in no other row of its column. A pair lost is
// worse than a heading kept, so unchosen it is left out only when it is certainly one:
// every text a usual column name ("Дума", "Превод", "Въпрос", "Term", ...), or every text
// in capitals, and no other row of those columns alike.
ImportResult importSheet(std::string_view bytes, const SheetOptions& options = {});

// A flash-card program's text export: header lines `#separator:…`, `#html:…`,
// `#columns:…`, `#… column:N`; the first two field columns are the pair. HTML tags and
// sound references are dropped, entities decoded.
ImportResult importFlashCards(std::string_view bytes);

// GIFT quiz text: the matching questions (`{ =left -> right … }`) as one test; other
// questions are left out with a note.
ImportResult importGift(std::string_view bytes);

// Moodle XML: the matching questions, `question` counting them from 1 (nothing: all of
// them as one test). Subquestions without text are right expressions without a partner.
ImportResult importMoodleXml(std::string_view bytes, std::optional<int> question = {});

// A kvtml 2 vocabulary file: the texts of language `left` and `right` (identifier ids,
// counted from 0) of each entry; an entry's image kept as its picture, as the file writes it
// (see importedPicture in editing/picture_files.h).
ImportResult importKvtml(std::string_view bytes, int left = 0, int right = 1);

// What a file offers to choose from before it is imported: the names of a Moodle XML
// file's matching questions (in the order --question counts them), a kvtml file's
// languages, a sheet's columns. Empty when the file has none or cannot be read (the import
// then says why).
std::vector<std::string> moodleMatchingQuestions(std::string_view bytes);
struct KvtmlLanguage {
    int id;
    std::string name;
};
std::vector<KvtmlLanguage> kvtmlLanguages(std::string_view bytes);
// A sheet's first row when it may be a heading (left out as `heading` says, as importSheet
// does), and its columns up to the last with text below a left-out heading, each named
// "1 (A) „Държава“" by its first text.
struct SheetShape {
    std::optional<SheetHeading> heading;
    std::vector<std::string> columns;
};
SheetShape sheetShape(std::string_view bytes, std::optional<bool> heading = {});
// "A", "B", ..., "Z", "AA": a column's letters in a spreadsheet, counted from 1.
std::string columnLetters(int column);

enum class ImportFormat { Sheet, FlashCards, Gift, MoodleXml, Kvtml };

// A spreadsheet program's own file (.ods, .xlsx: see content/sheet_archive.h), told by its
// bytes and name: the message that says how to save it as a sheet to import; nothing for
// any other file.
std::optional<std::string> sheetArchiveProblem(std::string_view fileName, std::string_view bytes);

// By the file's extension, then by its first bytes; nothing when neither tells.
std::optional<ImportFormat> importFormatOf(std::string_view fileName, std::string_view bytes);

ImportResult importFile(ImportFormat format, std::string_view bytes);

}  // namespace zor::importing
