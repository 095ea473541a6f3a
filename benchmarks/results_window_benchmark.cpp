// The teacher's results window on the offscreen platform:
// - following a class: a folder of 1,000 records of a 40-pair test, checked against the test
//   beside it, and a new record arriving; the time from the file written to the window's
//   rows, chart and progress line updated. Goal under 100 ms a record.
// - a folder of the largest tests: three records of 16,383-pair tests (the most a side may
//   hold), each of a different test beside the folder, every pair answered; the time to
//   read, check and show the window, and the peak memory. Goal under 2 s and 200 MB.
// Peak memory is the process's resident high-water mark, reset before the case; run one
// case at a time for a figure of its own:
//   cd build/release && benchmarks/results_window_benchmark --benchmark_filter=Largest

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/path_text.h"
#include "content/zor_file.h"
#include "results/attempt_content.h"
#include "results/attempt_record.h"
#include "results/class_watch.h"
#include "results/file_names.h"
#include "results/sha256.h"
#include "ui/common/units.h"
#include "ui/results_window/results_window.h"

namespace {

namespace fs = std::filesystem;

long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Folder {
    explicit Folder(const char* name)
        : path(fs::current_path() / (name + zor::hex64(zor::randomBits()))) {
        fs::create_directories(path / "rezultati");
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

std::string title(const std::string& tag) {
    return tag.empty() ? "Тест" : "Тест " + tag;
}

// A test of `pairs` pairs; `tag` makes the file (and so its fingerprint) another test's.
std::string testFile(int pairs, const std::string& tag = {}) {
    std::string text = "Заглавие: " + title(tag) + "\n";
    for (int n = 1; n <= pairs; ++n) {
        const std::string number = std::to_string(n);
        text += "Израз " + number + " вляво" + tag + " = Expression " + number + " on the right\n";
    }
    return text;
}

// A graded attempt at the test: every pair answered, 5 s apart.
zor::AttemptRecord attempt(int pairs, const std::string& tag, const std::string& name,
                           std::int64_t start) {
    zor::AttemptRecord r;
    r.attempt = zor::newAttemptId();
    r.title = title(tag);
    r.fingerprint = zor::sha256Hex(testFile(pairs, tag));
    r.pairsInFile = pairs;
    r.learnerName = name;
    r.learnerClass = "7а";
    r.started = {start, 120};
    for (int k = 1; k <= pairs; ++k) {
        const std::string n = std::to_string(k);
        r.pairs.push_back({"Израз " + n + " вляво" + tag, "Expression " + n + " on the right", k});
    }
    // Every fourth two neighbours swapped: both wrong.
    int right = 0;
    const auto answer = [&](std::size_t k, std::size_t given) {
        const bool correct = k == given;
        r.steps.push_back({zor::StepKind::Recorded,
                           r.pairs[k].left,
                           r.pairs[given].right,
                           correct,
                           zor::StepButton::Choose,
                           {start + 5 * static_cast<std::int64_t>(r.steps.size() + 1), 120}});
        right += correct;
    };
    for (std::size_t k = 0; k < r.pairs.size(); k += 2) {
        const bool swapped = k / 2 % 4 == 0 && k + 1 < r.pairs.size();
        answer(k, swapped ? k + 1 : k);
        if (k + 1 < r.pairs.size()) answer(k + 1, swapped ? k : k + 1);
    }
    r.ended = r.steps.back().at;
    r.grade = zor::gradeText(right, pairs);
    return r;
}

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void writeAttempt(const fs::path& folder, const zor::AttemptRecord& r) {
    write(folder / zor::pathOfUtf8(zor::attemptFileName(r.learnerClass, r.learnerName, r.started,
                                                        zor::randomBits())),
          zor::writeRecord(r));
}

// A record arrives in a folder of 1,000: the window looks again and shows it.
void FollowingAClass(benchmark::State& state) {
    Folder root("bench-live-");
    const fs::path results = root.path / "rezultati";
    write(root.path / "t.zor", testFile(40));
    for (int i = 0; i < 1000; ++i)
        writeAttempt(results, attempt(40, "", "Ученик " + std::to_string(i), 1709543702 + i));
    zor::ClassWatch watch(results);
    watch.refresh();
    zor::ui::ResultsWindow window(zor::ui::qs(zor::utf8OfPath(results)), std::move(watch));
    window.show();
    QApplication::processEvents();
    int added = 1000;
    for (auto _ : state) {
        ++added;
        writeAttempt(results, attempt(40, "", "Нов " + std::to_string(added), 1709600000 + added));
        window.refresh();
        QApplication::processEvents();
    }
    if (window.attempts()->rowCount() != added) {
        state.SkipWithError(
            ("a record was not shown: " + std::to_string(window.attempts()->rowCount()) +
             " rows, " + window.unreadableList()->item(0)->text().toStdString())
                .c_str());
    }
}
BENCHMARK(FollowingAClass)->Unit(benchmark::kMillisecond)->Iterations(20);

// Three records of three 16,383-pair tests, each test beside the folder.
void LargestTests(benchmark::State& state) {
    Folder root("bench-largest-");
    const fs::path results = root.path / "rezultati";
    for (const std::string tag : {"A", "B", "C"}) {
        write(root.path / ("t" + tag + ".zor"), testFile(zor::kMaxExpressionsPerSide, tag));
        writeAttempt(results, attempt(zor::kMaxExpressionsPerSide, tag, "Ученик " + tag,
                                      1709543702 + tag[0]));
    }
    resetPeakResident();
    for (auto _ : state) {
        zor::ClassWatch watch(results);
        watch.refresh();
        if (watch.results().attempts.size() != 3 || watch.results().notChecked != 0)
            state.SkipWithError("records not read or not checked");
        zor::ui::ResultsWindow window(zor::ui::qs(zor::utf8OfPath(results)), std::move(watch));
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.chart()->bars().size());
    }
    state.counters["peak_RSS_KiB"] = static_cast<double>(peakResidentKiB());
}
BENCHMARK(LargestTests)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
