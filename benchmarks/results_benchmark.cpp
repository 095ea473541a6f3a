// Results: writing an attempt's record after a step on a teacher's test of 2,000 pairs (the
// results folder and the copy in the data folder, each written, flushed to the disk and
// renamed; goal under 5 ms), and the summary of a folder of 10,000 records of a 40-pair
// test, read alone and checked against the test file, and as a workbook (.xlsx) (goals
// under 2 s). The folders are made under
// the current folder, so run it from a local disk:
//   cd build/release && benchmarks/results_benchmark

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "content/zor_file.h"
#include "results/attempt_content.h"
#include "results/attempt_set.h"
#include "results/file_names.h"
#include "results/recorder.h"
#include "results/result_keeper.h"
#include "results/sha256.h"
#include "results/summary.h"
#ifdef ZOR_XLSX
#include "results/xlsx_export.h"
#endif

namespace {

namespace fs = std::filesystem;

std::string testFile(int pairs) {
    std::string text = "Заглавие: Голям тест\n";
    for (int n = 1; n <= pairs; ++n) {
        const std::string number = std::to_string(n);
        text += "Израз " + number + " вляво = Expression " + number + " on the right\n";
    }
    return text;
}

struct Folder {
    Folder(const char* name) : path(fs::current_path() / (name + zor::hex64(zor::randomBits()))) {
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

// One step at 2,000 pairs: a pair recorded (or taken back again), the record (with every
// pair and up to 2,000 steps) written to both folders.
void StepWithWrite(benchmark::State& state) {
    const zor::ZorFileReading reading = zor::readZorFile(testFile(2000), "large");
    std::vector<int> all(2000);
    for (int i = 0; i < 2000; ++i)
        all[static_cast<std::size_t>(i)] = i + 1;
    const zor::AttemptContent content = zor::attemptContent(reading, all);
    const zor::PictureSet pictures = zor::picturesFor(2000, {});
    zor::ZOR core(content.content, pictures);
    core.Form_Load();
    Folder results("bench-results-");
    Folder data("bench-data-");
    zor::AttemptStore store(data.path);
    zor::ResultKeeper keeper(
        zor::folderSinkFor(zor::utf8OfPath(results.path)), zor::utf8OfPath(results.path), store,
        zor::newRecord(content, zor::sha256Hex("x"), "Иван", "7а", zor::localNow()),
        zor::randomBits());
    zor::AttemptRecorder recorder(core, keeper.record(), [&] { keeper.save(); });
    // Half the pairs answered first, as in the middle of the test.
    for (int k = 0; k < 1000; ++k) {
        core.Slowo(0).setListIndex(0);
        core.Slowo(1).setListIndex(0);
        core.pressUprawl(0);
    }
    bool record = true;
    for (auto _ : state) {
        if (record) {
            core.Slowo(0).setListIndex(0);
            core.Slowo(1).setListIndex(0);
            core.pressUprawl(0);
        } else {
            core.Slowo(2).setListIndex(core.Slowo(2).listCount() - 1);
            core.pressUprawl(1);
        }
        record = !record;
    }
    state.counters["steps"] = static_cast<double>(keeper.record().steps.size());
    if (keeper.failedOnce()) state.SkipWithError(keeper.firstError().c_str());
}
BENCHMARK(StepWithWrite)->Unit(benchmark::kMillisecond);

// The record's text alone at 2,000 pairs and 2,000 steps.
void WriteRecordText(benchmark::State& state) {
    zor::AttemptRecord record;
    record.title = "Голям тест";
    record.fingerprint = zor::sha256Hex("x");
    record.pairsInFile = 2000;
    record.learnerName = "Иван";
    record.learnerClass = "7а";
    for (int k = 1; k <= 2000; ++k) {
        const std::string n = std::to_string(k);
        record.pairs.push_back({"Израз " + n + " вляво", "Expression " + n + " on the right", k});
        record.steps.push_back({zor::StepKind::Recorded,
                                record.pairs.back().left,
                                record.pairs.back().right,
                                true,
                                zor::StepButton::Choose,
                                {}});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(zor::writeRecord(record));
}
BENCHMARK(WriteRecordText)->Unit(benchmark::kMillisecond);

// 10,000 records of a 40-pair test (each with 40 answers, some taken back, a step every 5 s)
// in `folder`. With `copies`, every tenth file is a copy of the one before it saved part
// way, as a sync client leaves it: 9,000 attempts.
void writeRecords(const fs::path& folder, const std::string& fingerprint, bool copies) {
    const zor::ZorFileReading reading = zor::readZorFile(testFile(40), "forty");
    std::vector<int> all(40);
    for (int i = 0; i < 40; ++i)
        all[static_cast<std::size_t>(i)] = i + 1;
    const zor::AttemptContent content = zor::attemptContent(reading, all);
    std::mt19937 random(10000);
    zor::AttemptRecord previous;
    for (int i = 0; i < 10000; ++i) {
        if (copies && i % 10 == 9) {
            previous.steps.resize(previous.steps.size() / 2);
            previous.grade.clear();
            std::string name = zor::attemptFileName(previous.learnerClass, previous.learnerName,
                                                    previous.started, zor::randomBits());
            name.insert(name.size() - std::string_view(zor::kResultFileSuffix).size(), " (1)");
            std::ofstream(folder / zor::pathOfUtf8(name)) << zor::writeRecord(previous);
            continue;
        }
        zor::AttemptRecord record =
            zor::newRecord(content, fingerprint, "Ученик " + std::to_string(i),
                           std::string{'7', static_cast<char>('a' + i % 4)}, {1709543702 + i, 120});
        auto step = [&](const zor::ShownPair& l, const zor::ShownPair& r) {
            const zor::Timestamp at{
                record.started.unixSeconds + 5 * static_cast<std::int64_t>(record.steps.size() + 1),
                120};
            record.steps.push_back(
                {zor::StepKind::Recorded, l.left, r.right, &l == &r, zor::StepButton::Choose, at});
        };
        // A few answers swapped: both wrong.
        for (int k = 0; k < 40; k += 2) {
            const auto& a = record.pairs[static_cast<std::size_t>(k)];
            const auto& b = record.pairs[static_cast<std::size_t>(k + 1)];
            const bool wrong = random() % 4 == 0;
            step(a, wrong ? b : a);
            step(b, wrong ? a : b);
        }
        int right = 0;
        for (const zor::Answer& a : zor::finalAnswers(record))
            right += a.correct;
        record.grade = zor::gradeText(right, 40);
        record.ended.unixSeconds += 600;
        std::ofstream(folder /
                      zor::pathOfUtf8(zor::attemptFileName(record.learnerClass, record.learnerName,
                                                           record.started, zor::randomBits())))
            << zor::writeRecord(record);
        previous = std::move(record);
    }
}

// Reading 10,000 records, the rows, the shares per pair and both CSV texts.
void SummaryOf10000(benchmark::State& state) {
    Folder folder("bench-summary-");
    writeRecords(folder.path, zor::sha256Hex(testFile(40)), false);
    for (auto _ : state) {
        const zor::ResultsFolder read = zor::readResultsFolder(folder.path);
        if (read.records.size() != 10000) state.SkipWithError("records missing");
        benchmark::DoNotOptimize(zor::attemptsCsv(zor::attemptRows(read.records)));
        benchmark::DoNotOptimize(zor::pairsCsv(zor::pairRows(read.records)));
    }
}
BENCHMARK(SummaryOf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same as a teacher gets it: every record checked against the test file beside the
// folder, copies counted once (1,000 of the files are copies), the time marks, the rows,
// the shares and both CSV texts. Goal under 2 s.
void CheckedSummaryOf10000(benchmark::State& state) {
    Folder root("bench-checked-");
    const std::string test = testFile(40);
    std::ofstream(root.path / "forty.zor", std::ios::binary) << test;
    const fs::path results = root.path / "rezultati";
    fs::create_directories(results);
    writeRecords(results, zor::sha256Hex(test), true);
    for (auto _ : state) {
        const zor::ClassResults read = zor::readClassResults(results);
        if (read.attempts.size() != 9000 || !read.unreadable.empty() || read.notChecked != 0)
            state.SkipWithError("records missing, refused or not checked");
        benchmark::DoNotOptimize(zor::attemptsCsv(zor::attemptRows(read.attempts)));
        benchmark::DoNotOptimize(zor::pairsCsv(zor::pairRows(read.attempts)));
    }
}
BENCHMARK(CheckedSummaryOf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef ZOR_XLSX
// The workbook of 10,000 attempts alone (both sheets, 40 pairs), written to the disk.
void WorkbookOf10000(benchmark::State& state) {
    Folder folder("bench-workbook-");
    writeRecords(folder.path, zor::sha256Hex(testFile(40)), false);
    const zor::ResultsFolder read = zor::readResultsFolder(folder.path);
    if (read.records.size() != 10000) state.SkipWithError("records missing");
    for (auto _ : state) {
        const std::string problem = zor::writeResultsXlsx(read.records, folder.path / "r.xlsx");
        if (!problem.empty()) state.SkipWithError(problem.c_str());
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(folder.path / "r.xlsx"));
}
BENCHMARK(WorkbookOf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// zor-test --results FOLDER --xlsx FILE as a teacher runs it: the checked summary of
// CheckedSummaryOf10000, then the workbook. Goal under 2 s.
void CheckedWorkbookOf10000(benchmark::State& state) {
    Folder root("bench-checked-workbook-");
    const std::string test = testFile(40);
    std::ofstream(root.path / "forty.zor", std::ios::binary) << test;
    const fs::path results = root.path / "rezultati";
    fs::create_directories(results);
    writeRecords(results, zor::sha256Hex(test), true);
    const std::string out = zor::utf8OfPath(root.path / "r.xlsx");
    for (auto _ : state) {
        int told = 0;
        const auto outcome =
            zor::exportResultsXlsx(results, out, [&](const std::string&) { ++told; });
        if (outcome != zor::ResultsXlsxOutcome::Written || told != 0)
            state.SkipWithError("workbook not written, or records refused");
    }
}
BENCHMARK(CheckedWorkbookOf10000)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace

BENCHMARK_MAIN();
