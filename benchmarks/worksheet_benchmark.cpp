// Printing a test as worksheets (zor-test --print): a test of 40 pairs, each with a photo,
// read as --print reads it (every picture checked), its worksheet drawn and written as an A4
// PDF, in one variant and in three. The photos are as the editor brings them in (scaled down
// to a screen of 1920 x 1040: 1387 x 1040) or a phone's own (4000 x 3000), whose decoding
// (of the whole file, even at an eighth of its size) is most of the time. The goal: under a
// second.
//   build/release/benchmarks/worksheet_benchmark   (runs on the offscreen platform)

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "../tests/photo_support.h"
#include "ui/common/worksheet_pdf.h"
#include "ui/common/zor_file_loader.h"

namespace {

constexpr int kPairs = 40;

const QTemporaryDir& folder() {
    static const QTemporaryDir dir;
    return dir;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// 40 pairs, each with a photo of `size` (three different ones, every fifth held turned), and
// two right expressions without a partner.
QString makePhotoTest(QSize size) {
    const QDir dir(QDir(folder().path()).filePath(QString::number(size.width())));
    if (!dir.mkpath(QStringLiteral("."))) std::abort();
    QByteArray photos[3];
    for (int k = 0; k < 3; ++k)
        photos[k] = zor::ui::support::photoJpeg(size, k);
    QByteArray text =
        "Заглавие: Растения от двора на училището\n"
        "Указание: Свържете всяко растение с описанието му.\n";
    for (int i = 1; i <= kPairs; ++i) {
        const QString name = QStringLiteral("snimka-%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        const QByteArray& photo = photos[i % 3];
        if (!writeFile(dir.filePath(name),
                       i % 5 == 0 ? zor::ui::support::withOrientation(photo, 6) : photo))
            std::abort();
        text += QStringLiteral(
                    "Растение %1 = Описание на растение номер %1, с листа и цвят\n"
                    "Картина: %2\n")
                    .arg(i)
                    .arg(name)
                    .toUtf8();
    }
    text += "= Описание без двойка\n= Още едно описание без двойка\n";
    const QString test = dir.filePath(QStringLiteral("rasteniya.zor"));
    if (!writeFile(test, text)) std::abort();
    return test;
}

QString photoTest(bool phone) {
    static const QString scaled = makePhotoTest(QSize(1387, 1040));
    static const QString original = makePhotoTest(QSize(4000, 3000));
    return phone ? original : scaled;
}

// What --print does after the command line: read, draw, write.
void PrintPhotoTest(benchmark::State& state) {
    const QString file = photoTest(state.range(0) != 0);
    const QString pdf = QDir(folder().path()).filePath(QStringLiteral("rasteniya.pdf"));
    const int variants = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const auto test = zor::ui::loadZorFile(file, QSize());
        if (!test->sound()) state.SkipWithError("the photo test is not sound");
        const QString error = zor::ui::writeWorksheetPdf(zor::ui::worksheetOf(*test, variants, 1),
                                                         QFileInfo(file).absoluteDir(), pdf);
        if (!error.isEmpty()) state.SkipWithError(qPrintable(error));
    }
    state.counters["PDF_KiB"] = static_cast<double>(QFileInfo(pdf).size()) / 1024;
}
// Arguments: the phone's own photos (1) or as the editor brings them in (0); the variants.
BENCHMARK(PrintPhotoTest)
    ->ArgsProduct({{0, 1}, {1, 3}})
    ->ArgNames({"phone", "variants"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
