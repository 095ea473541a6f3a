// Opening a teacher's test file in the program's windows: a test with 30 phone photos
// (checked as --check does, started, every photo shown once) against the built-in test's
// start-up, and the largest text the reader accepts.
//   build/release/benchmarks/opening_benchmark   (runs on the offscreen platform by default)
// Peak memory is the process's resident high-water mark, reset before each case; run one
// case alone for a figure that nothing else in the process has touched, e.g.
//   opening_benchmark --benchmark_filter=AllPhotosShown

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmapCache>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

#include "../tests/photo_support.h"
#include "test_window/zor.h"
#include "ui/common/picture_box.h"
#include "ui/common/zor_file_loader.h"
#include "ui/learner_window/zor_window_view.h"

namespace {

using zor::ui::loadZorFile;
using zor::ui::PictureBox;
using zor::ui::ZorWindowView;

constexpr int kPhotos = 30;
// A full HD screen less a task bar, whatever the offscreen platform's screen is.
constexpr QSize kScreenArea{1920, 1040};

// Peak resident memory since the last reset, in KiB.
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

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QTemporaryDir& folder() {
    static const QTemporaryDir dir;
    return dir;
}

// 30 photos of 4000 x 3000 (three different ones, every fifth held turned, as a phone
// tags it) and a test naming them.
QString photoTest() {
    static const QString path = [] {
        const QDir dir(folder().path());
        QByteArray photos[3];
        for (int k = 0; k < 3; ++k)
            photos[k] = zor::ui::support::photoJpeg(QSize(4000, 3000), k);
        QByteArray text = "Заглавие: Снимки от екскурзията\n";
        for (int i = 1; i <= kPhotos; ++i) {
            const QString name = QStringLiteral("snimka-%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            const QByteArray& photo = photos[i % 3];
            if (!writeFile(dir.filePath(name),
                           i % 5 == 0 ? zor::ui::support::withOrientation(photo, 6) : photo))
                std::abort();
            text += QStringLiteral("Снимка %1 = Място %1\nКартина: %2\n").arg(i).arg(name).toUtf8();
        }
        const QString test = dir.filePath(QStringLiteral("snimki.zor"));
        if (!writeFile(test, text)) std::abort();
        return test;
    }();
    return path;
}

// A text of exactly `length` letters that starts with `head`.
std::string letters(const std::string& head, int length, const char* filler) {
    std::string text = head;
    for (int n = static_cast<int>(QString::fromStdString(head).size()); n < length; ++n)
        text += filler;
    return text;
}

// The largest text the reader's limits allow: 16,383 pairs of 200-letter expressions, the
// first pair with 50 explanation lines of 500 letters.
QString worstCaseTest() {
    static const QString path = [] {
        std::string text = "Заглавие: Най-големият тест\n";
        for (int i = 1; i <= 16383; ++i) {
            const std::string number = std::to_string(i);
            text += letters("Ляв израз " + number + " ", 200, "л") + " = " +
                    letters("Десен израз " + number + " ", 200, "д") + "\n";
            if (i == 1) {
                for (int line = 1; line <= 50; ++line)
                    text +=
                        letters("Обяснение: ред " + std::to_string(line) + " ", 511, "о") + "\n";
            }
        }
        const QString test = QDir(folder().path()).filePath(QStringLiteral("worst.zor"));
        if (!writeFile(test, QByteArray::fromStdString(text))) std::abort();
        return test;
    }();
    return path;
}

// The test of `file` loaded, its window built, shown and painted.
struct Opened {
    explicit Opened(const QString& file)
        : test(loadZorFile(file, kScreenArea)), core(test->content, test->pictures) {
        if (!test->sound()) std::abort();
        view = std::make_unique<ZorWindowView>(core, test->pictureFiles);
        view->load();
        view->show();
        QApplication::processEvents();
    }
    std::unique_ptr<zor::ui::LoadedZorFile> test;
    zor::ZOR core;
    std::unique_ptr<ZorWindowView> view;
};

void BuiltInStartUp(benchmark::State& state) {
    resetPeakResident();
    for (auto _ : state) {
        QPixmapCache::clear();
        zor::ZOR core;
        ZorWindowView window(core);
        window.load();
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.winId());
    }
    state.counters["peak_RSS_KiB"] = static_cast<double>(peakResidentKiB());
}
BENCHMARK(BuiltInStartUp)->Unit(benchmark::kMillisecond);

// What --check does: the file read and every picture checked.
void PhotoCheck(benchmark::State& state) {
    const QString file = photoTest();
    resetPeakResident();
    for (auto _ : state) {
        const auto test = loadZorFile(file, QSize());
        if (!test->sound()) state.SkipWithError("the photo test is not sound");
    }
    state.counters["peak_RSS_KiB"] = static_cast<double>(peakResidentKiB());
}
BENCHMARK(PhotoCheck)->Unit(benchmark::kMillisecond);

// Until the window is shown; its first preview is then still decoding in the background,
// and the time that closing waits for it is not counted.
void PhotoStartUp(benchmark::State& state) {
    const QString file = photoTest();
    for (auto _ : state) {
        QPixmapCache::clear();
        auto opened = std::make_unique<Opened>(file);
        benchmark::DoNotOptimize(opened->view->winId());
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PhotoStartUp)->Unit(benchmark::kMillisecond);

// Until the preview shows its picture (or says why it cannot).
void waitForPreview(const ZorWindowView& view) {
    const auto* preview = view.findChild<PictureBox*>(QStringLiteral("Grafika_0"));
    while (preview && preview->picture().isNull() && preview->problem().isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Started, then every photo shown once, in the preview and in the picture window.
void AllPhotosShown(benchmark::State& state) {
    const QString file = photoTest();
    QPixmapCache::clear();
    resetPeakResident();
    for (auto _ : state) {
        Opened opened(file);
        for (int row = 0; row < opened.core.Slowo(0).listCount(); ++row) {
            opened.core.Slowo(0).setListIndex(row);
            waitForPreview(*opened.view);
            opened.core.Grafika_Click(0);
            QApplication::processEvents();
        }
    }
    state.counters["peak_RSS_KiB"] = static_cast<double>(peakResidentKiB());
}
BENCHMARK(AllPhotosShown)->Unit(benchmark::kMillisecond)->Iterations(1);

// The program's start as the learner sees it: a new process, from its launch until its window
// is shown and painted (it then says so on its output), with the built-in test or the photos.
void ProcessStartUp(benchmark::State& state, bool photos) {
    QStringList arguments{QStringLiteral("--start")};
    if (photos) arguments << photoTest();
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForReadyRead(60000)) state.SkipWithError("the window did not show");
        state.PauseTiming();
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            state.SkipWithError("the start-up process failed");
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(ProcessStartUp, built_in, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProcessStartUp, photos, true)->Unit(benchmark::kMillisecond);

// The file alone: read and checked, without a window.
void LargestTextRead(benchmark::State& state) {
    const QString file = worstCaseTest();
    for (auto _ : state) {
        if (!loadZorFile(file, kScreenArea)->sound()) state.SkipWithError("not sound");
    }
}
BENCHMARK(LargestTextRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void LargestTextStartUp(benchmark::State& state) {
    const QString file = worstCaseTest();
    for (auto _ : state) {
        Opened opened(file);
        benchmark::DoNotOptimize(opened.view->winId());
    }
}
BENCHMARK(LargestTextStartUp)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Обясни" on the pair with the 50 long explanation lines, until the text is painted.
void LargestExplanation(benchmark::State& state) {
    Opened opened(worstCaseTest());
    zor::ZOR& core = opened.core;
    const std::string& left = opened.test->content.Danni[0].item(0);
    const std::string& right = opened.test->content.Danni[1].item(0);
    const auto rowOf = [&](int list, const std::string& text) {
        const auto& rows = core.Slowo(list).rows();
        return static_cast<int>(std::find(rows.begin(), rows.end(), text) - rows.begin());
    };
    for (auto _ : state) {
        state.PauseTiming();
        core.Slowo(0).setListIndex(rowOf(0, left));
        core.Slowo(1).setListIndex(rowOf(1, right));
        QApplication::processEvents();
        state.ResumeTiming();
        core.Uprawl_Click(3);  // records the pair and explains it
        QApplication::processEvents();
        state.PauseTiming();
        if (core.Slowo(2).listCount() != 1) state.SkipWithError("the pair was not recorded");
        core.Slowo(2).setListIndex(0);
        core.pressUprawl(1);  // takes it back
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(LargestExplanation)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--start") == 0) {  // one start for ProcessStartUp
        const auto shown = [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        };
        if (argc == 3) {
            Opened opened(QString::fromLocal8Bit(argv[2]));
            shown();
            waitForPreview(*opened.view);
        } else {
            zor::ZOR core;
            ZorWindowView window(core);
            window.load();
            window.show();
            QApplication::processEvents();
            shown();
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
