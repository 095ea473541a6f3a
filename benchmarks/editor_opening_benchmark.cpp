// Opening the largest test in the editor: a file of 16,383 pairs (the most a side may
// hold), each with a picture and an explanation, read, shown in the window and checked
// once, on the offscreen platform. A teacher waits for this; it should stay under 1 s.
//   build/release/benchmarks/editor_opening_benchmark

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "content/zor_file.h"
#include "ui/editor/editor_window.h"

namespace {

QString writeLargeTest(const QTemporaryDir& dir) {
    QByteArray text = "Заглавие: Голям тест\nУказание: Свържете.\n";
    for (int i = 0; i < zor::kMaxExpressionsPerSide; ++i) {
        text += QStringLiteral(
                    "Ляв израз номер %1 = Десен израз номер %1\n"
                    "Картина: snimki/%2.jpg\nОбяснение: Обяснение на двойка %1.\n")
                    .arg(i)
                    .arg(i % 100)
                    .toUtf8();
    }
    const QString path = dir.filePath(QStringLiteral("golyam.zor"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
    return path;
}

void EditorOpening(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeLargeTest(dir);
    if (path.isEmpty()) {
        state.SkipWithError("the test file could not be written");
        return;
    }
    for (auto _ : state) {
        zor::ui::EditorWindow window;
        if (!window.openFile(path)) {
            state.SkipWithError("the test file could not be opened");
            return;
        }
        window.show();
        window.checkNow();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.messages()->count());
    }
}
BENCHMARK(EditorOpening)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
