// The core on a teacher's test of 2,000 pairs: reading the file, start-up and every
// handler, each of which must stay well inside one frame (16 ms).
//   build/release/benchmarks/large_test_benchmark

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "content/numeric.h"
#include "content/zor_file.h"
#include "test_window/zor.h"

namespace {

// Both the size of the test and the modulus that wraps rows and partner numbers.
constexpr int kPairs = 2000;

// A test file of kPairs pairs, each with an explanation line, in a shuffled order so that
// the sorted lists do not simply append.
std::string largeTestFile() {
    std::vector<int> order(kPairs);
    for (int i = 0; i < kPairs; ++i)
        order[static_cast<std::size_t>(i)] = i + 1;
    // A fixed seed gives every run the same file.
    std::shuffle(order.begin(), order.end(), std::mt19937(2000));
    std::string text = "Заглавие: Голям тест\nУказание: Свържете двойките.\n";
    for (int n : order) {
        const std::string number = std::to_string(n);
        text += "Израз " + number + " вляво = Expression " + number + " on the right\n";
        text += "Обяснение: Обяснение " + number + "\n";
    }
    return text;
}

const zor::ContentSet& largeContent() {
    // The file is parsed once per process; any reading that is not sound aborts, since every
    // benchmark needs this content.
    static const zor::ContentSet content = [] {
        zor::ZorFileReading reading = zor::readZorFile(largeTestFile(), "large");
        if (!reading.sound()) std::abort();
        return std::move(reading.content);
    }();
    return content;
}

const zor::PictureSet& noPictures() {
    static const zor::PictureSet pictures = zor::picturesFor(kPairs, {});
    return pictures;
}

// Records the pair of the selected left expression, the right one right or wrong.
void recordOne(zor::ZOR& core, int row, bool right) {
    core.Slowo(0).setListIndex(row);
    const int q = static_cast<int>(zor::numericValue(core.dum_N(0).item(row)));
    const std::string& partner = largeContent().Danni[1].item(right ? q - 1 : q % kPairs);
    const auto& rows = core.Slowo(1).rows();
    const auto at = std::find(rows.begin(), rows.end(), partner);
    core.Slowo(1).setListIndex(at == rows.end() ? 0 : static_cast<int>(at - rows.begin()));
    core.pressUprawl(0);
}

std::unique_ptr<zor::ZOR> loadedCore() {
    auto core = std::make_unique<zor::ZOR>(largeContent(), noPictures());
    core->Form_Load();
    return core;
}

// Every pair recorded, one in three wrongly.
std::unique_ptr<zor::ZOR> answeredCore() {
    auto core = loadedCore();
    // Row 0 is recorded each time, so the loop ends only once recording has emptied the left list;
    // k = 0, 3, 6 and so on answer wrongly.
    for (int k = 0; core->Slowo(0).listCount() > 0; ++k)
        recordOne(*core, 0, k % 3 != 0);
    return core;
}

std::unique_ptr<zor::ZOR> gradedCore() {
    auto core = answeredCore();
    core->pressUprawl(2);
    return core;
}

void ReadFile(benchmark::State& state) {
    const std::string file = largeTestFile();
    // The text is built outside the loop, so only reading is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(zor::readZorFile(file, "large").sound());
}
BENCHMARK(ReadFile)->Unit(benchmark::kMillisecond);

void StartUp(benchmark::State& state) {
    // Parsing outside the loop keeps the one-time read out of the first iteration. Each core's
    // destruction is timed along with its start-up.
    largeContent();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadedCore());
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

void SelectLeftExpression(benchmark::State& state) {
    auto core = loadedCore();
    int row = 0;
    for (auto _ : state) {
        // 997 and 2000 share no factor, so 2000 steps visit every row in a scattered order.
        row = (row + 997) % kPairs;
        core->Slowo(0).setListIndex(row);
    }
}
BENCHMARK(SelectLeftExpression)->Unit(benchmark::kMicrosecond);

// A pair recorded by `record` (timed), then taken back again (not timed).
template <typename Record>
void timeRecording(benchmark::State& state, Record record) {
    auto core = loadedCore();
    for (auto _ : state) {
        state.PauseTiming();
        core->Slowo(0).setListIndex(kPairs / 2);
        core->Slowo(1).setListIndex(kPairs / 3);
        state.ResumeTiming();
        record(*core);
        state.PauseTiming();
        core->Slowo(2).setListIndex(0);
        core->pressUprawl(1);
        state.ResumeTiming();
    }
}

void RecordPair(benchmark::State& state) {
    timeRecording(state, [](zor::ZOR& core) { core.pressUprawl(0); });
}
BENCHMARK(RecordPair)->Unit(benchmark::kMicrosecond);

// Recording is untimed here; only pressUprawl(1) is measured.
void TakeBackPair(benchmark::State& state) {
    auto core = loadedCore();
    for (auto _ : state) {
        state.PauseTiming();
        core->Slowo(0).setListIndex(kPairs / 2);
        core->Slowo(1).setListIndex(kPairs / 3);
        core->pressUprawl(0);
        core->Slowo(2).setListIndex(0);
        state.ResumeTiming();
        core->pressUprawl(1);
    }
}
BENCHMARK(TakeBackPair)->Unit(benchmark::kMicrosecond);

void ExplainBeforeGrading(benchmark::State& state) {
    // The handler itself: the button disables itself after one explanation. It records
    // the pair and explains it.
    timeRecording(state, [](zor::ZOR& core) { core.Uprawl_Click(3); });
}
BENCHMARK(ExplainBeforeGrading)->Unit(benchmark::kMicrosecond);

// Grading needs a freshly answered core each iteration. Its 2000 recordings and its destruction
// are excluded, and the slow set-up is why the count is fixed at 10.
void Grade(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto core = answeredCore();
        state.ResumeTiming();
        core->pressUprawl(2);
        benchmark::DoNotOptimize(core->ndapis());
        state.PauseTiming();
        core.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Grade)->Unit(benchmark::kMillisecond)->Iterations(10);

void ReviewAnswer(benchmark::State& state) {
    auto core = gradedCore();
    int row = 0;
    for (auto _ : state) {
        row = (row + 997) % kPairs;
        core->Slowo(2).setListIndex(row);
    }
}
BENCHMARK(ReviewAnswer)->Unit(benchmark::kMicrosecond);

void ExplainAfterGrading(benchmark::State& state) {
    auto core = gradedCore();
    int row = 0;
    // Only the explanation is timed; choosing the answer row is paused.
    for (auto _ : state) {
        state.PauseTiming();
        row = (row + 997) % kPairs;
        core->Slowo(2).setListIndex(row);
        state.ResumeTiming();
        core->pressUprawl(3);
    }
}
BENCHMARK(ExplainAfterGrading)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
