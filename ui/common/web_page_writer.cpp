#include "ui/common/web_page_writer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include "ui/common/exit_statuses.h"
#include "ui/common/zor_file_loader.h"
#include "web/web_page.h"

namespace zor::ui {
namespace {

// The room a picture window takes in the page: a phone's screen turned sideways, a small
// laptop's; a larger picture is scaled down to it, as the program does on a screen that size.
constexpr QSize kPageScreen(800, 600);

// Where an installation keeps the page's template and core, as its user would look for it.
#ifdef Q_OS_WIN
const QLatin1String kPartsFolderName("web");
#else
const QLatin1String kPartsFolderName("share/zor-test/web");
#endif

std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The picture decoded at the size it is shown at: a photo as JPEG, a drawing with
// transparency as PNG, whichever the file was.
std::optional<web::PagePicture> shrunk(const QString& path, int question, QSize shown) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QString format = QString::fromLatin1(reader.format());
    const QSize size = reader.size();
    if (size.isValid() && size != shown) reader.setScaledSize(shown);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (image.size() != shown)
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const bool png = format == QLatin1String("png") || image.hasAlphaChannel();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 85)) return std::nullopt;
    return web::PagePicture{question, shown.width(), shown.height(),
                            png ? "image/png" : "image/jpeg", bytes.toStdString()};
}

}  // namespace

QString webPartsFolder() {
    // The installed program's first, then the build's (tests, and a try from the build).
    // On Windows the program's folder holds them in web\ (tools/package-windows.sh), and
    // the folder of a build on another system means nothing there.
    const QDir program(QCoreApplication::applicationDirPath());
#ifdef Q_OS_WIN
    const QStringList candidates{program.filePath(QStringLiteral("web"))};
#else
    const QStringList candidates{
        program.filePath(QStringLiteral("../share/zor-test/web")),
        QStringLiteral(ZOR_WEB_PAGE_FOLDER),
    };
#endif
    for (const QString& folder : candidates) {
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("zor-core.wasm.gz"))))
            return QDir::cleanPath(folder);
    }
    return {};
}

WebPageOutcome writeWebPage(const QString& testPath, const QString& pagePath) {
    const auto test = loadZorFile(testPath, kPageScreen);
    if (!test->sound()) return {kExitBadTestFile, test->problems};
    const QString parts = webPartsFolder();
    const auto pageTemplate = readAll(QDir(parts).filePath(QStringLiteral("zor-test.html")));
    const auto script = readAll(QDir(parts).filePath(QStringLiteral("zor-core.js")));
    const auto wasm = readAll(QDir(parts).filePath(QStringLiteral("zor-core.wasm.gz")));
    if (parts.isEmpty() || !pageTemplate || !script || !wasm) {
        return {kExitRunTimeError,
                {QStringLiteral("Уеб страницата не може да се направи: тази инсталация на "
                                "програмата няма ядрото ѝ (%1).")
                     .arg(kPartsFolderName)}};
    }
    const auto bytes = readAll(testPath);
    if (!bytes)
        return {kExitBadTestFile,
                {QStringLiteral("%1: Файлът не може да се отвори.").arg(testPath)}};

    web::PageTest page{view(*bytes), QFileInfo(testPath).completeBaseName().toStdString(), {}};
    const QDir folder = QFileInfo(testPath).absoluteDir();
    for (const PictureReference& reference : test->pictureReferences) {
        const DisplaySize size = test->pictures.displaySize(reference.question);
        const QSize shown(size.width / 15, size.height / 15);
        auto picture = shrunk(pathNamedByTest(folder, reference.path), reference.question, shown);
        if (!picture) {
            return {kExitBadTestFile,
                    {QStringLiteral("%1:%2: Картината не може да се прочете.")
                         .arg(testPath)
                         .arg(reference.line)}};
        }
        page.pictures.push_back(std::move(*picture));
    }
    page.start = web::startingState(page);
    const auto html = web::webPage({view(*pageTemplate), view(*script), view(*wasm)}, page);
    if (!html) {
        return {kExitRunTimeError,
                {QStringLiteral("Шаблонът на уеб страницата в %1 е повреден.").arg(parts)}};
    }
    QSaveFile out(pagePath);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(html->data(), static_cast<qint64>(html->size())) !=
            static_cast<qint64>(html->size()) ||
        !out.commit()) {
        return {kExitResultsNotWritten,
                {QStringLiteral("%1: Файлът не може да се запише: %2.")
                     .arg(pagePath, out.errorString())}};
    }
    return {};
}

}  // namespace zor::ui
