// The teacher's workbook (.xlsx): read back from its zip and XML as a spreadsheet reads it,
// cell by cell, with the number format each cell shows; the names of its sheets; and how it
// replaces the file a teacher named.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>

#include "results/attempt_record.h"
#include "results/sha256.h"
#include "results/summary.h"
#include "results/xlsx_export.h"
#include "results_test_support.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A missing file gives an empty string, which unzip turns into
// an empty map.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The members of a zip archive by name, inflated.
std::map<std::string, std::string> unzip(const std::string& zip) {
    // Little-endian 16-bit read: bytes 0x34 0x12 give 0x1234. at() throws std::out_of_range past
    // the end, so a truncated archive fails the test instead of reading beyond the buffer.
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(zip.at(at))) |
               static_cast<unsigned>(static_cast<unsigned char>(zip.at(at + 1))) << 8;
    };
    // Two little-endian halves: the low 16 bits come from at, the high 16 bits from at + 2.
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
    };
    std::map<std::string, std::string> members;
    // Finds the zip end-of-central-directory record, searching from the back. A file without one
    // yields no members, and every later part lookup then fails.
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos) return members;
    // Offset 16 of the end record holds where the central directory starts, and offset 10 holds
    // how many entries it lists.
    std::size_t at = u32(end + 16);
    for (unsigned n = u16(end + 10); n > 0; --n) {
        // Each central directory entry starts with this signature. A mismatch stops the walk and
        // keeps the members read so far.
        if (u32(at) != 0x02014b50) break;
        // Method 0 is stored as is; any other method is inflated as deflate. Offsets 20 and 24
        // hold the packed and unpacked sizes.
        const unsigned method = u16(at + 10);
        const std::uint32_t packed = u32(at + 20);
        const std::uint32_t size = u32(at + 24);
        // The name length sits at offset 28, and the name follows the 46-byte fixed header.
        const std::string name = zip.substr(at + 46, u16(at + 28));
        const std::size_t local = u32(at + 42);
        // The data follows the local header's 30 fixed bytes plus its own name and extra-field
        // lengths, which can differ from the central entry's. Example: a 19-byte name and no extra
        // field put the data at local + 49.
        const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
        // The output is sized to the unpacked size up front, so inflate writes straight into it.
        std::string out(size, '\0');
        if (method == 0) {
            out = zip.substr(data, size);
        } else {
            z_stream z{};
            // Negative window bits select raw deflate with no zlib header, which is how zip
            // members are stored.
            inflateInit2(&z, -15);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = size;
            // A single Z_FINISH call suffices because all the input and the exactly sized output
            // are given at once.
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
        }
        members[name] = out;
        // Moves to the next central entry: 46 fixed bytes plus the name, extra-field and comment
        // lengths at offsets 28, 30 and 32.
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
    return members;
}

// One cell as a spreadsheet would show it, independent of how the XML stored it.
struct Cell {
    // True for shared-string, inline-string and formula-string cells; everything else counts as a
    // number.
    bool text = false;
    std::string value;   // the text, or the number as written
    std::string format;  // the number format shown, empty for "General"
};

// A workbook's sheets by name, each a map of its cells by reference ("A1").
using Sheets = std::map<std::string, std::map<std::string, Cell>>;

// Resolves each cell through three indirections: shared string indexes to text, style indexes to
// number format codes, and sheet relation ids to sheet parts.
Sheets readWorkbook(const fs::path& path) {
    const std::map<std::string, std::string> parts = unzip(bytesOf(path));
    // Parses one part. A missing or malformed part records a non-fatal failure and returns an
    // empty document, so later child() lookups give empty nodes and the loops simply run zero
    // times. The document is returned by pointer because a pugixml document cannot be copied.
    const auto xml = [&](const std::string& name) {
        auto document = std::make_unique<pugi::xml_document>();
        const auto found = parts.find(name);
        EXPECT_NE(found, parts.end()) << name;
        if (found != parts.end()) {
            EXPECT_TRUE(document->load_string(found->second.c_str())) << name;
        }
        return document;
    };
    // Indexed by the position of each si element, which is the number an "s" cell's v holds.
    std::vector<std::string> strings;
    if (parts.count("xl/sharedStrings.xml")) {
        const auto shared = xml("xl/sharedStrings.xml");
        for (const auto si : shared->child("sst").children("si")) {
            std::string text;
            // Concatenates every t below the si, so rich text split into several runs reads as one
            // string.
            for (const auto t : si.select_nodes(".//t"))
                text += t.node().text().get();
            strings.push_back(text);
        }
    }
    const auto styles = xml("xl/styles.xml");
    // Holds only the formats the workbook declares. A built-in id that is not declared here falls
    // back to its number as text, so an undeclared id 9 becomes "9".
    std::map<unsigned, std::string> numberFormats;
    for (const auto f : styles->child("styleSheet").child("numFmts").children("numFmt"))
        numberFormats[f.attribute("numFmtId").as_uint()] = f.attribute("formatCode").value();
    // Indexed by position in cellXfs, which is the index a cell's s attribute names. Id 0 is
    // General and maps to "".
    std::vector<std::string> cellFormats;
    for (const auto xf : styles->child("styleSheet").child("cellXfs").children("xf")) {
        const unsigned id = xf.attribute("numFmtId").as_uint();
        cellFormats.push_back(id == 0                   ? ""
                              : numberFormats.count(id) ? numberFormats[id]
                                                        : std::to_string(id));
    }
    // Sheets in the workbook's order, at the targets of their relations.
    std::map<std::string, std::string> targets;
    // Maps each relationship Id to its Target path, which is relative to the xl folder.
    const auto relations = xml("xl/_rels/workbook.xml.rels");
    for (const auto r : relations->child("Relationships").children())
        targets[r.attribute("Id").value()] = r.attribute("Target").value();
    Sheets sheets;
    const auto workbook = xml("xl/workbook.xml");
    for (const auto s : workbook->child("workbook").child("sheets").children()) {
        // Sheets is a std::map, so its iteration is by name, not by the workbook's order. The
        // entry is created even when the sheet's part cannot be found.
        auto& cells = sheets[s.attribute("name").value()];
        // An unknown r:id inserts an empty target, so the path becomes "xl/" and the lookup fails
        // as a missing part.
        const auto sheet = xml("xl/" + targets[s.attribute("r:id").value()]);
        // Visits every cell of the sheet regardless of its row.
        for (const auto c : sheet->select_nodes("//c")) {
            Cell cell;
            const std::string type = c.node().attribute("t").value();
            cell.text = type == "s" || type == "inlineStr" || type == "str";
            // A shared-string cell's v is an index; at() throws on an index past the table. Other
            // cells keep their v text exactly as written.
            cell.value = type == "s" ? strings.at(c.node().child("v").text().as_uint())
                                     : c.node().child("v").text().get();
            // An inline string keeps its text in is/t instead of v.
            if (type == "inlineStr") cell.value = c.node().child("is").child("t").text().get();
            // A cell with no s attribute reads as 0 and takes the first xf.
            cell.format = cellFormats.at(c.node().attribute("s").as_uint());
            // Keyed by the cell's own reference, such as "D2", not by its position in the XML.
            cells[c.node().attribute("r").value()] = cell;
        }
    }
    return sheets;
}

// An attempt at a three-pair test, all right when finished.
AttemptRecord attempt(const std::string& name, const std::string& title, bool finished,
                      const std::string& version = "") {
    // Records one step per pair, every step right and stamped with the start time; an unfinished
    // attempt keeps only two of the three steps.
    AttemptRecord r;
    r.title = title;
    // Hashing the title with the version gives two versions of one title different fingerprints.
    // The default "" makes the fingerprint sha256Hex(title), which the first test expects in N2.
    r.fingerprint = sha256Hex(title + version);
    r.pairsInFile = 3;
    r.learnerName = name;
    r.learnerClass = "7а";
    // The 120, read with the comment's UTC+2, is minutes east of UTC; the first test checks that
    // the learner's local 11:15 is written, not 09:15 UTC.
    r.started = {1709543702, 120};  // 2024-03-04 11:15:02 at UTC+2
    // 750 seconds later is 12 min 30 s, which the duration cell must show.
    r.ended = {1709543702 + 750, 120};
    // The third pair begins with "=" and "@", which a spreadsheet would otherwise treat as a
    // formula; the sheets must keep it as text.
    r.pairs = {{"България", "София", 1}, {"Гърция", "Атина", 2}, {"=1+1", "@x", 3}};
    for (const ShownPair& p : r.pairs)
        r.steps.push_back(
            {StepKind::Recorded, p.left, p.right, true, StepButton::Choose, r.started});
    // Dropping the last step leaves 2 of 3 right. This is the 0.67 score and the 2 in the
    // unfinished row.
    if (!finished) r.steps.pop_back();
    // Only a finished attempt gets a grade, so the unfinished row has no grade cell at all.
    if (finished) r.grade = gradeText(3, 3);
    return r;
}

TEST(Workbook, AttemptsAreNumbersDatesAndTextAsASpreadsheetReadsThem) {
    support::TemporaryFolder folder;
    // The Cyrillic file name checks that writing goes through pathOfUtf8 rather than a
    // narrow-string path.
    const fs::path path = folder.path() / pathOfUtf8("резултати.xlsx");
    const std::vector<ResultFile> files{{"a.zor-result.json", attempt("=Иван+1", "Столици", true)},
                                        {"b.zor-result.json", attempt("Мария", "Столици", false)}};
    // An empty string means the workbook was written; anything else is the error text.
    ASSERT_EQ(writeResultsXlsx(files, path), "");
    const Sheets sheets = readWorkbook(path);
    ASSERT_TRUE(sheets.count("Опити"));
    const auto& cells = sheets.at("Опити");
    // A missing cell records one failure and returns an empty Cell, so the checks that follow fail
    // on its value instead of dereferencing end().
    const auto cell = [&](const char* ref) {
        const auto found = cells.find(ref);
        EXPECT_NE(found, cells.end()) << ref;
        return found == cells.end() ? Cell{} : found->second;
    };
    const struct {
        const char* ref;
        bool text;
        std::string value;
        std::string format;
    } expected[] = {
        {"A1", true, "Клас", ""},
        {"E1", true, "Продължителност", ""},
        {"A2", true, "7а", ""},
        // A formula's text stays text.
        {"B2", true, "=Иван+1", ""},
        {"C2", true, "Столици", ""},
        {"F2", true, "Верни: 100%", ""},
        {"I2", true, "да", ""},
        {"N2", true, sha256Hex("Столици"), ""},
        {"O2", true, "a.zor-result.json", ""},
        {"I3", true, "не", ""},
        {"F3", true, "незавършен", ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.ref);
        EXPECT_EQ(cell(e.ref).text, e.text);
        EXPECT_EQ(cell(e.ref).value, e.value);
        EXPECT_EQ(cell(e.ref).format, e.format);
    }
    // 2024-03-04 is day 45355; 11:15:02 on the learner's clock, not UTC's 09:15.
    const Cell started = cell("D2");
    EXPECT_FALSE(started.text);
    // 11:15:02 is 40502 s, and 40502 / 86400 ≈ 0.468773, so the serial is about 45355.468773.
    EXPECT_NEAR(std::stod(started.value), 45355 + (11 * 3600 + 15 * 60 + 2) / 86400.0, 1e-9);
    EXPECT_EQ(started.format, "yyyy-mm-dd hh:mm");
    const Cell duration = cell("E2");
    EXPECT_FALSE(duration.text);
    // The duration is stored as a fraction of a day, 750 / 86400 ≈ 0.0086806, which "[h]:mm:ss"
    // shows as 0:12:30.
    EXPECT_NEAR(std::stod(duration.value) * 86400, 750, 1e-6);
    EXPECT_EQ(duration.format, "[h]:mm:ss");
    // The grade as a number shown as a percentage; an unfinished attempt's score so far in
    // its own column, never as the grade.
    EXPECT_EQ(cell("G2").value, "1");
    EXPECT_EQ(cell("G2").format, "0%");
    // The grade cell is absent, not an empty cell.
    EXPECT_EQ(cells.count("G3"), 0u);
    // 2 of 3 must be written as 0.67 itself: a value such as 0.6667 would fall outside the 1e-9
    // tolerance.
    EXPECT_NEAR(std::stod(cell("H3").value), 0.67, 1e-9);
    EXPECT_EQ(cell("H3").format, "0%");
    EXPECT_EQ(cell("J3").value, "2");
    EXPECT_FALSE(cell("J3").text);
}

// Two versions of one long title and a title equal to "Опити" except for case must give four
// distinct sheets: the attempts' sheet and three pair sheets.
TEST(Workbook, EachVersionOfATestHasASheetOfItsPairs) {
    support::TemporaryFolder folder;
    const fs::path path = folder.path() / "r.xlsx";
    const std::string longTitle = "Столици на държавите в Европа: [част 1/2]";
    const std::vector<ResultFile> files{
        {"a.zor-result.json", attempt("Иван", longTitle, true)},
        {"b.zor-result.json", attempt("Мария", longTitle, true, "v2")},
        // A title that is the attempts' sheet but for case.
        {"c.zor-result.json", attempt("Петър", "опити", true)}};
    ASSERT_EQ(writeResultsXlsx(files, path), "");
    const Sheets sheets = readWorkbook(path);
    std::vector<std::string> names;
    for (const auto& [name, cells] : sheets)
        names.push_back(name);
    EXPECT_EQ(names.size(), 4u);
    // Taking " (2)" into account, 27 + 4 = 31, so the second version keeps "Столици на държавите в
    // Евро", two letters shorter than the first.
    const std::string cut = "Столици на държавите в Европа";  // 29 characters
    const std::string second = "Столици на държавите в Евро (2)";
    // In every pair sheet the header row is row 4 and the first pair is row 5.
    for (const std::string& name : {cut, second, std::string("опити (2)")}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(sheets.count(name));
        const auto& cells = sheets.at(name);
        EXPECT_EQ(cells.at("A4").value, "Ляв израз");
        // Hardest first, then by the texts: "=" before the letters. Text, not a formula.
        EXPECT_TRUE(cells.at("A5").text);
        EXPECT_EQ(cells.at("A5").value, "=1+1");
        EXPECT_EQ(cells.at("C5").value, "1");
        // With every answer right, the fraction is 1, which "0.0%" shows as 100.0%.
        EXPECT_EQ(cells.at("C5").format, "0.0%");
        EXPECT_EQ(cells.at("E5").value, "1");
    }
    // The full title survives in the cells even though the sheet name is cut.
    EXPECT_EQ(sheets.at(cut).at("B1").value, longTitle);
    // The two versions are told apart by their fingerprints.
    EXPECT_NE(sheets.at(cut).at("B2").value, sheets.at(second).at("B2").value);
}

TEST(Workbook, SheetNamesASpreadsheetAccepts) {
    const struct {
        const char* name;
        std::vector<std::string> taken;
        std::string title;
        std::string sheet;
    } cases[] = {
        {"forbidden characters", {}, "a[b]c:d*e?f/g\\h", "a b c d e f g h"},
        {"apostrophes at the ends", {}, "'Столици'", "Столици"},
        {"nothing left", {}, "[]", "Тест"},
        {"a reserved name", {}, "History", "Тест"},
        {"31 characters", {}, std::string(40, 'x'), std::string(31, 'x')},
        {"cut between Cyrillic letters",
         {},
         "Ж" + std::string(40, 'x'),
         "Ж" + std::string(30, 'x')},
        // A character outside the basic plane is two units for the spreadsheet.
        {"cut before a pair of units",
         {},
         std::string(30, 'x') + "\xF0\x9F\x98\x80",
         std::string(30, 'x')},
        {"taken, in another case", {"ОПИТИ"}, "опити", "опити (2)"},
        {"taken twice", {"Тест", "Тест (2)"}, "тест", "тест (3)"},
        {"taken, long",
         {std::string(31, 'y')},
         std::string(35, 'y'),
         std::string(27, 'y') + " (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> taken = c.taken;
        // sheetName appends the name it returns to taken, so later titles see it as taken. Each
        // case works on a copy of taken.
        EXPECT_EQ(sheetName(c.title, taken), c.sheet);
        EXPECT_EQ(taken.back(), c.sheet);
    }
}

// The teacher's file is replaced whole, keeping who may read it (as far as the system
// keeps that), also under a Cyrillic name; a link the teacher keeps stays a link.
TEST(Workbook, ReplacesTheTeachersFileWholeAndKeepsALink) {
    support::TemporaryFolder folder;
    const std::vector<ResultFile> files{{"a.zor-result.json", attempt("Иван", "Столици", true)}};
    // The title cases: forbidden characters become spaces, and titles left with nothing or with a
    // reserved name fall back to "Тест". Length is counted in UTF-16 units, so a 2-byte Cyrillic
    // letter counts as one unit and an emoji as two; 30 + 2 > 31 drops the emoji whole. A
    // 35-character title cut to 31 collides with a taken name and shrinks to 27 to fit " (2)".
    const fs::path real = folder.path() / pathOfUtf8("клас 7а.xlsx");
    const fs::path link = folder.path() / "link.xlsx";
    std::ofstream(real) << "old";
    // Sets owner read and write plus group read, then keeps whatever permissions the system
    // actually applied for comparison.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::perms shared = fs::status(real).permissions();
    ASSERT_EQ(saveResultsXlsx(files, utf8OfPath(real)), "");
    EXPECT_TRUE(readWorkbook(real).count("Опити"));
    EXPECT_EQ(fs::status(real).permissions(), shared);
    // Only the workbook remains in the folder: no temporary or backup file.
    EXPECT_EQ(support::fileNames(folder.path()), (std::vector<std::string>{"клас 7а.xlsx"}));
    // A folder that is not there: an error, and nothing written.
    const std::string nowhere = utf8OfPath(folder.path() / "няма" / "r.xlsx");
    EXPECT_NE(saveResultsXlsx(files, nowhere), "");
    // Saving into a missing folder fails without creating the folder.
    EXPECT_FALSE(fs::exists(folder.path() / "няма"));

    // Restores "old" so that finding a workbook afterwards proves the link's target was rewritten.
    std::ofstream(real) << "old";
    std::error_code error;
    // The link target is just the file name, resolved within the same folder. The error_code
    // overload lets systems without symbolic links skip the test instead of throwing.
    fs::create_symlink(real.filename(), link, error);
    if (error) GTEST_SKIP() << "this system makes no symbolic links";
    ASSERT_EQ(saveResultsXlsx(files, utf8OfPath(link)), "");
    // The link is still a link; the workbook went into the file it points to.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(readWorkbook(real).count("Опити"));
    EXPECT_EQ(fs::status(real).permissions(), shared);
    // Nothing is left beside it.
    EXPECT_EQ(support::fileNames(folder.path()),
              (std::vector<std::string>{"link.xlsx", "клас 7а.xlsx"}));
}

TEST(Workbook, ExportsAFolderAndTellsWhatItDidNotCount) {
    support::TemporaryFolder folder;
    const fs::path dir = folder.path() / pathOfUtf8("резултати");
    fs::create_directory(dir);
    std::ofstream(dir / "a.zor-result.json", std::ios::binary)
        << writeRecord(attempt("Иван", "Столици", true));
    // A lone "{" is an unreadable record, and it must be reported rather than stop the export.
    std::ofstream(dir / "cut.zor-result.json") << "{";
    std::vector<std::string> told;
    const auto tell = [&](const std::string& problem) { told.push_back(problem); };
    const fs::path out = folder.path() / "r.xlsx";
    // One good record is enough for the outcome to be Written.
    EXPECT_EQ(exportResultsXlsx(dir, utf8OfPath(out), tell), ResultsXlsxOutcome::Written);
    // The broken file, and that the attempt could not be checked (no test beside the folder).
    ASSERT_EQ(told.size(), 2u);
    // The problem with a file is reported after its name and ": ".
    EXPECT_TRUE(told[0].starts_with("cut.zor-result.json: ")) << told[0];
    EXPECT_EQ(told[1], notCheckedText(1));
    EXPECT_EQ(readWorkbook(out).at("Опити").at("B2").value, "Иван");

    told.clear();
    // An unreadable folder reports one problem and leaves the earlier workbook at out as it was.
    EXPECT_EQ(exportResultsXlsx(folder.path() / "липсва", utf8OfPath(out), tell),
              ResultsXlsxOutcome::FolderUnreadable);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(readWorkbook(out).at("Опити").at("B2").value, "Иван");  // untouched
}

}  // namespace
}  // namespace zor
