// The teacher's summary of a results folder: rows, shares per pair, filters, CSV, and
// files that are damaged or not ours.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "results/attempt_set.h"
#include "results/file_names.h"
#include "results/sha256.h"
#include "results/summary.h"
#include "results_test_support.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

// An attempt at a three-pair test with `right` (0, 1 or 3) right answers standing.
AttemptRecord attempt(const std::string& name, const std::string& cls, const std::string& test,
                      int right, bool finished) {
    AttemptRecord r;
    r.title = test;
    r.fingerprint = sha256Hex(test);
    r.pairsInFile = 3;
    r.learnerName = name;
    r.learnerClass = cls;
    r.started = {1709543702, 120};
    r.ended = {1709543702 + 750, 120};
    r.pairs = {{"a", "1", 1}, {"b", "2", 2}, {"c", "3", 3}};
    auto step = [&](StepKind kind, const char* l, const char* rr) {
        r.steps.push_back({kind, l, rr, l[0] - 'a' + '1' == rr[0], StepButton::Choose, r.started});
    };
    if (right == 3) {
        step(StepKind::Recorded, "a", "1");
        step(StepKind::Recorded, "b", "2");
        step(StepKind::Recorded, "c", "3");
    } else if (right == 1) {
        step(StepKind::Recorded, "a", "2");
        step(StepKind::TakenBack, "a", "2");
        step(StepKind::Recorded, "a", "1");
        step(StepKind::Recorded, "b", "3");
        step(StepKind::Recorded, "c", "2");
    } else {
        step(StepKind::Recorded, "a", "2");
        step(StepKind::Recorded, "b", "3");
        step(StepKind::Recorded, "c", "1");
    }
    if (finished) r.grade = gradeText(right, 3);
    return r;
}

void write(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(Summary, RowsSharesFiltersAndUnreadableFiles) {
    support::TemporaryFolder folder;
    const fs::path& dir = folder.path();
    const struct {
        const char* file;
        AttemptRecord record;
    } good[] = {
        {"7а-Иван-1.zor-result.json", attempt("Иван", "7а", "Столици", 3, true)},
        {"7а-Мария-1.zor-result.json", attempt("Мария", "7а", "Столици", 1, true)},
        {"7б-Петър-1.zor-result.json", attempt("Петър", "7б", "Столици", 0, true)},
        {"7б-Ана-1.zor-result.json", attempt("Ана", "7б", "Реки", 3, true)},
        {"7б-Ана-2.zor-result.json", attempt("Ана", "7б", "Столици", 3, false)},
    };
    for (const auto& g : good)
        write(dir / pathOfUtf8(g.file), writeRecord(g.record));
    const std::string sound = writeRecord(attempt("Х", "7в", "Столици", 3, true));
    std::string edited = sound;
    const std::string grade = "Верни: 100%";
    edited.replace(edited.find(grade), grade.size(), "Верни: 90%");
    const struct {
        const char* file;
        std::string bytes;
    } bad[] = {
        {"cut.zor-result.json", sound.substr(0, 200)},
        {"edited.zor-result.json", edited},
        {"foreign.zor-result.json", R"({"format": "other", "version": 1})"},
        {"binary.zor-result.json", std::string("\x00\x01\x02\xFF", 4)},
    };
    for (const auto& b : bad)
        write(dir / b.file, b.bytes);
    // Too large: not even read (a sparse file, so the test writes nothing of that size).
    write(dir / "huge.zor-result.json", "{");
    fs::resize_file(dir / "huge.zor-result.json", kMaxResultFileBytes + 1);
    fs::create_directory(dir / "folder.zor-result.json");
    // Not records: skipped without a word.
    write(dir / ".zor-0123456789abcdef.tmp", sound);
    write(dir / ".hidden.zor-result.json", sound);
    write(dir / "notes.txt", "x");

    const ResultsFolder read = readResultsFolder(dir);
    EXPECT_EQ(read.error, "");
    ASSERT_EQ(read.records.size(), std::size(good));
    EXPECT_TRUE(std::is_sorted(
        read.records.begin(), read.records.end(),
        [](const ResultFile& a, const ResultFile& b) { return a.fileName < b.fileName; }));
    std::vector<std::string> unreadable;
    for (const UnreadableFile& u : read.unreadable) {
        unreadable.push_back(u.fileName);
        EXPECT_FALSE(u.reason.empty()) << u.fileName;
    }
    EXPECT_EQ(unreadable,
              (std::vector<std::string>{"binary.zor-result.json", "cut.zor-result.json",
                                        "edited.zor-result.json", "folder.zor-result.json",
                                        "foreign.zor-result.json", "huge.zor-result.json"}));

    const std::vector<AttemptRow> rows = attemptRows(read.records);
    ASSERT_EQ(rows.size(), 5u);
    std::map<std::string, const AttemptRow*> byFile;
    for (const AttemptRow& row : rows)
        byFile[row.fileName] = &row;
    EXPECT_EQ(byFile["7а-Иван-1.zor-result.json"]->grade, "Верни: 100%");
    EXPECT_EQ(byFile["7а-Иван-1.zor-result.json"]->percent, 100);
    EXPECT_EQ(byFile["7а-Мария-1.zor-result.json"]->percent, 33);
    EXPECT_EQ(byFile["7б-Петър-1.zor-result.json"]->percent, 0);
    EXPECT_EQ(byFile["7б-Ана-2.zor-result.json"]->grade, kUnfinishedGrade);
    EXPECT_FALSE(byFile["7б-Ана-2.zor-result.json"]->finished);
    EXPECT_EQ(byFile["7а-Иван-1.zor-result.json"]->seconds, 750);

    EXPECT_EQ(ofClass(read.records, "7а").size(), 2u);
    EXPECT_EQ(ofTest(read.records, sha256Hex("Реки")).size(), 1u);
    EXPECT_EQ(ofTest(ofClass(read.records, "7б"), sha256Hex("Столици")).size(), 2u);

    // Over the finished attempts at "Столици": a right in 2 of 3, b and c in 1 of 3; the
    // unfinished attempt does not count. Hardest first.
    const std::vector<PairRow> pairs = pairRows(ofTest(read.records, sha256Hex("Столици")));
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[2].left, "a");
    EXPECT_EQ(pairs[2].right_, 2);
    EXPECT_EQ(pairs[2].asked, 3);
    EXPECT_EQ(pairs[0].right_, 1);
    EXPECT_EQ(pairs[1].right_, 1);
    // b and c are equally hard and equally asked: in the order of their expressions.
    EXPECT_EQ(pairs[0].left, "b");
    EXPECT_EQ(pairs[1].left, "c");
    EXPECT_EQ(pairRows(read.records).size(), 6u);  // two tests, three pairs each
}

TEST(Summary, CsvForSpreadsheets) {
    std::vector<ResultFile> files{
        {"a.zor-result.json", attempt("=Иван; \"Ванката\"", "7а", "Столици", 3, true)},
        {"b.zor-result.json", attempt("Мария", "7а", "Столици", 0, false)},
        // A separator in fields that hold no quote to be doubled.
        {"c.zor-result.json", attempt("Петър", "7;б", "Столици; Европа", 3, true)}};
    const std::string csv = attemptsCsv(attemptRows(files));
    EXPECT_TRUE(
        csv.starts_with("\xEF\xBB\xBF"
                        "Клас;Име;Тест;Начало;Продължителност (секунди);Оценка;Верни (%);"
                        "Верни досега (%), без оценка;Завършен;"))
        << csv;
    // Durations in seconds; an unfinished attempt is scored as its answers stand, in a column
    // of its own, never as its grade.
    EXPECT_NE(csv.find("\r\n7а;\"'=Иван; \"\"Ванката\"\"\";Столици;2024-03-04 11:15;750;"
                       "Верни: 100%;100;;да;3;3;"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n7а;Мария;Столици;2024-03-04 11:15;750;незавършен;;0;не;3;3;"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n\"7;б\";Петър;\"Столици; Европа\";"), std::string::npos) << csv;
    const std::string pairs = pairsCsv(pairRows(files));
    EXPECT_TRUE(
        pairs.starts_with("\xEF\xBB\xBF"
                          "Тест;Ляв израз;Десен израз;Дял на верните;"));
    EXPECT_NE(pairs.find("\r\nСтолици;a;1;100,0%;1;1;"), std::string::npos) << pairs;
    EXPECT_NE(pairs.find("\r\n\"Столици; Европа\";a;1;100,0%;1;1;"), std::string::npos) << pairs;
    EXPECT_EQ(durationText(3 * 3600 + 5), "3:00:05");
}

// An unfinished attempt's score so far rounds as the window's grade; only unfinished
// attempts have one.
TEST(Summary, AnUnfinishedAttemptIsScoredAsItStands) {
    const struct {
        int right;
        bool finished;
        std::optional<int> soFar;
    } cases[] = {{0, false, 0}, {1, false, 33}, {3, false, 100}, {3, true, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        const AttemptRow row = attemptRows(
            {{"a.zor-result.json", attempt("Иван", "7а", "Столици", c.right, c.finished)}})[0];
        EXPECT_EQ(row.percentSoFar, c.soFar);
        EXPECT_EQ(row.percent.has_value(), c.finished);
    }
}

// A share as text for a Bulgarian reader: one decimal, a decimal comma, halves up (also the
// halves a binary fraction holds a hair below them).
TEST(Summary, PercentTextHasOneDecimalAndADecimalComma) {
    const struct {
        double share;
        const char* text;
    } cases[] = {{5.0 / 9, "55,6%"}, {1, "100,0%"},      {0, "0,0%"},        {2.0 / 3, "66,7%"},
                 {1.0 / 3, "33,3%"}, {1.0 / 8, "12,5%"}, {1.0 / 16, "6,3%"}, {1.0 / 80, "1,3%"},
                 {0.0005, "0,1%"},   {0.00049, "0,0%"},  {0.9995, "100,0%"}, {0.99949, "99,9%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        EXPECT_EQ(percentText(c.share), c.text);
    }
}

// zor-test --results FOLDER --csv FILE: the file holds the folder's tables, whatever it held
// before; each problem is told; a folder that cannot be read leaves the file alone.
TEST(Summary, ExportsTheCsvAndTellsWhatItCouldNot) {
    support::TemporaryFolder folder;
    const fs::path dir = folder.path() / pathOfUtf8("резултати");
    fs::create_directory(dir);
    write(dir / pathOfUtf8("7а-Иван-1.zor-result.json"),
          writeRecord(attempt("Иван", "7а", "Столици", 3, true)));
    write(dir / "cut.zor-result.json", "{");
    const fs::path csv = folder.path() / pathOfUtf8("таблица.csv");
    write(csv, std::string(100000, 'x'));  // longer than the tables
    const auto bytesOf = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::vector<std::string> told;
    const auto tell = [&](const std::string& problem) { told.push_back(problem); };

    EXPECT_EQ(exportResultsCsv(dir, utf8OfPath(csv), tell), ResultsCsvOutcome::Written);
    const std::string tables = resultsCsv(readClassResults(dir).attempts);
    EXPECT_NE(tables.find("Иван"), std::string::npos);
    EXPECT_EQ(bytesOf(csv), tables);
    // No test file to check Иван's record against: said, and the row kept.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[0].starts_with("cut.zor-result.json: ")) << told[0];
    EXPECT_EQ(told[1], notCheckedText(1));

    told.clear();
    const std::string nowhere = utf8OfPath(folder.path() / pathOfUtf8("няма") / "r.csv");
    EXPECT_EQ(exportResultsCsv(dir, nowhere, tell), ResultsCsvOutcome::NotWritten);
    EXPECT_EQ(told.back(), nowhere + ": файлът не може да се запише");

    told.clear();
    EXPECT_EQ(exportResultsCsv(folder.path() / pathOfUtf8("липсва"), utf8OfPath(csv), tell),
              ResultsCsvOutcome::FolderUnreadable);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], readResultsFolder(folder.path() / pathOfUtf8("липсва")).error);
    EXPECT_EQ(bytesOf(csv), tables);
}

TEST(Summary, AMissingFolderIsSaidPlainly) {
    const ResultsFolder read = readResultsFolder("/nonexistent/zor-results");
    EXPECT_NE(read.error, "");
    EXPECT_TRUE(read.records.empty());
}

}  // namespace
}  // namespace zor
