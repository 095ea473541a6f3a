// Results: writing an attempt's record after a step on a teacher's test of 2,000 pairs (the
// results folder and the copy in the data folder, each written, flushed to the disk and
// renamed; goal under 5 ms), and the summary of a folder of 10,000 records of a 40-pair
// test (goal under 2 s). The folders are made under the current folder, so run it from a
// local disk:
//   cd build/release && benchmarks/results_benchmark

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "content/zor_file.h"
#include "results/attempt_content.h"
#include "results/file_names.h"
#include "results/recorder.h"
#include "results/result_keeper.h"
#include "results/sha256.h"
#include "results/summary.h"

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

// Reading 10,000 records of a 40-pair test (each with 40 answers, some taken back), the
// rows, the shares per pair and both CSV texts.
void SummaryOf10000(benchmark::State& state) {
    Folder folder("bench-summary-");
    const zor::ZorFileReading reading = zor::readZorFile(testFile(40), "forty");
    std::vector<int> all(40);
    for (int i = 0; i < 40; ++i)
        all[static_cast<std::size_t>(i)] = i + 1;
    const zor::AttemptContent content = zor::attemptContent(reading, all);
    std::mt19937 random(10000);
    for (int i = 0; i < 10000; ++i) {
        zor::AttemptRecord record =
            zor::newRecord(content, zor::sha256Hex("forty"), "Ученик " + std::to_string(i),
                           std::string{'7', static_cast<char>('a' + i % 4)}, {1709543702 + i, 120});
        std::vector<int> rights(40);
        for (int k = 0; k < 40; ++k)
            rights[static_cast<std::size_t>(k)] = k;
        // A few answers swapped: wrong, then taken back and given right.
        for (int k = 0; k < 40; k += 2) {
            const bool wrong = random() % 4 == 0;
            const auto& a = record.pairs[static_cast<std::size_t>(k)];
            const auto& b = record.pairs[static_cast<std::size_t>(k + 1)];
            if (wrong) {
                record.steps.push_back({zor::StepKind::Recorded, a.left, b.right, false,
                                        zor::StepButton::Choose, record.started});
                record.steps.push_back({zor::StepKind::Recorded, b.left, a.right, false,
                                        zor::StepButton::Choose, record.started});
            } else {
                record.steps.push_back({zor::StepKind::Recorded, a.left, a.right, true,
                                        zor::StepButton::Choose, record.started});
                record.steps.push_back({zor::StepKind::Recorded, b.left, b.right, true,
                                        zor::StepButton::Choose, record.started});
            }
        }
        int right = 0;
        for (const zor::Answer& a : zor::finalAnswers(record))
            right += a.correct;
        record.grade = zor::gradeText(right, 40);
        record.ended.unixSeconds += 600;
        std::ofstream(folder.path / zor::attemptFileName(record.learnerClass, record.learnerName,
                                                         record.started, zor::randomBits()))
            << zor::writeRecord(record);
    }
    for (auto _ : state) {
        const zor::ResultsFolder read = zor::readResultsFolder(folder.path);
        if (read.records.size() != 10000) state.SkipWithError("records missing");
        benchmark::DoNotOptimize(zor::attemptsCsv(zor::attemptRows(read.records)));
        benchmark::DoNotOptimize(zor::pairsCsv(zor::pairRows(read.records)));
    }
}
BENCHMARK(SummaryOf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
