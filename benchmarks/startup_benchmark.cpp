// How long the test window takes to start, and what it costs in memory.
//   build/.../benchmarks/startup_benchmark   (runs on the offscreen platform by default)

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QPixmapCache>
#include <QTranslator>

#include "test_window/zor.h"
#include "ui/common/toolkit_translation.h"
#include "ui/learner_window/zor_window_view.h"

namespace {

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The core alone: content, lists, number columns and the first selections.
void CoreStartUp(benchmark::State& state) {
    for (auto _ : state) {
        zor::ZOR core;
        core.Form_Load();
        benchmark::DoNotOptimize(core.Slowo(1).item(0));
    }
}
BENCHMARK(CoreStartUp);

// The whole window, from nothing to shown and painted, with the first picture decoded.
void WindowStartUp(benchmark::State& state) {
    for (auto _ : state) {
        QPixmapCache::clear();
        zor::ZOR core;
        zor::ui::ZorWindowView window(core);
        window.load();
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.winId());
    }
    state.counters["peak_RSS_KiB"] = static_cast<double>(peakResidentKiB());
}
BENCHMARK(WindowStartUp)->Unit(benchmark::kMillisecond);

// What the program adds at start-up for Qt's texts in Bulgarian: finding and loading the
// translation (a memory-mapped file) and installing it.
void ToolkitTranslationLoad(benchmark::State& state) {
    for (auto _ : state) {
        QTranslator* translator = zor::ui::installToolkitTranslation(*QCoreApplication::instance());
        if (translator == nullptr) {
            state.SkipWithError("qtbase_bg.qm not found");
            return;
        }
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
BENCHMARK(ToolkitTranslationLoad)->Unit(benchmark::kMicrosecond);

// The window's start-up with the translation installed, as the program runs it: every
// text Qt translates is then looked up.
void WindowStartUpTranslated(benchmark::State& state) {
    QTranslator* translator = zor::ui::installToolkitTranslation(*QCoreApplication::instance());
    WindowStartUp(state);
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
BENCHMARK(WindowStartUpTranslated)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const long before = peakResidentKiB();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf(
        "peak RSS with the toolkit loaded, before any window: %ld KiB (process start: %ld KiB)\n",
        peakResidentKiB(), before);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
