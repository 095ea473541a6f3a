/*
 * Loads a test file from disk. It reads at most one byte past the size limit, parses the bytes
 * with readZorFile, then checks each picture the file names, looking in the file's folder. Every
 * problem becomes a "path:line: message" text. Each picture that passes is registered with the
 * size it is shown at: scaled down to fit screenArea minus the window frame. Only when
 * test->sound() holds are the content and the picture table filled in; otherwise the result
 * carries its problems alone.
 */
#include "ui/zor_file_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <vector>

#include "content/numeric.h"
#include "content/zor_file.h"
#include "ui/units.h"

namespace zor::ui {
namespace {

// Room that the picture window's frame and title bar take around the picture.
constexpr QSize kWindowFrame{16, 64};

QString quoted(const std::string& text) {
    return QStringLiteral("„%1“").arg(qs(text));
}

// Checks one picture and returns its size in pixels, or an invalid size with a problem.
QSize checkPicture(const QDir& folder, const PictureReference& reference,
                   std::vector<ZorFileProblem>& problems) {
    // fail records the problem against the reference's line and returns an invalid QSize, which is
    // the value the caller skips on.
    const auto fail = [&](const QString& message) {
        addProblem(problems, reference.line, message.toStdString());
        return QSize();
    };
    const QString path = folder.filePath(qs(reference.path));
    if (!QFileInfo(path).isFile()) {
        return fail(QStringLiteral("Картината %1 не съществува.").arg(quoted(reference.path)));
    }
    QImageReader reader(path);
    // With auto-transform on, read() applies the orientation stored in the file.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    // Only these two formats pass, even if Qt could decode others.
    if (format != "jpeg" && format != "png") {
        return fail(QStringLiteral("Картината %1 не е във формат JPEG или PNG.")
                        .arg(quoted(reference.path)));
    }
    // The size in the header is checked before decoding, so an oversized picture is refused
    // without reading its pixels.
    const QSize declared = reader.size();
    if (declared.width() > kMaxPictureSide || declared.height() > kMaxPictureSide) {
        return fail(QStringLiteral("Картината %1 е %2 × %3 точки; най-много %4 точки на страна.")
                        .arg(quoted(reference.path))
                        .arg(declared.width())
                        .arg(declared.height())
                        .arg(kMaxPictureSide));
    }
    const QImage image = reader.read();
    // A null image after a good header means the picture data itself could not be decoded.
    if (image.isNull()) {
        return fail(QStringLiteral("Картината %1 не може да се прочете (повредена е).")
                        .arg(quoted(reference.path)));
    }
    return image.size();
}

// The size a picture is shown at: whole, scaled down to fit the screen, never up.
QSize shownSize(QSize picture, QSize screenArea) {
    // The frame is taken off the screen area first, so the whole window fits. Example: a 2000×1000
    // picture on a 1280×1024 area gives 1264×960 room and is shown at 1264×632. If the area is
    // smaller than the frame, room is invalid and the picture keeps its own size.
    const QSize room = screenArea - kWindowFrame;
    if (room.isValid() && (picture.width() > room.width() || picture.height() > room.height())) {
        picture.scale(room, Qt::KeepAspectRatio);
    }
    // This guarantees at least one pixel per side, for example when a very thin picture scales to
    // a zero height.
    return picture.expandedTo(QSize(1, 1));
}

}  // namespace

std::unique_ptr<LoadedZorFile> loadZorFile(const QString& path, QSize screenArea) {
    auto test = std::make_unique<LoadedZorFile>();
    QFile file(path);
    // When the file cannot be opened, the only problem is Qt's reason, and nothing is parsed.
    if (!file.open(QIODevice::ReadOnly)) {
        test->problems
            << QStringLiteral("%1: Файлът не може да се отвори: %2.").arg(path, file.errorString());
        return test;
    }
    // One byte more than the limit is enough to tell that the file is too large.
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxZorFileBytes) + 1);
    const QFileInfo info(path);
    ZorFileReading reading =
        readZorFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    info.completeBaseName().toStdString());

    const QDir folder = info.absoluteDir();
    std::vector<int> withPicture;
    std::vector<DisplaySize> sizes;
    for (const PictureReference& reference : reading.pictures) {
        const QSize size = checkPicture(folder, reference, reading.problems);
        // A picture with a problem is left out; its problem is already in reading.problems and is
        // listed below.
        if (!size.isValid()) continue;
        const QSize shown = shownSize(size, screenArea);
        withPicture.push_back(reference.question);
        test->pictureFiles.add(reference.question, folder.filePath(qs(reference.path)), shown);
        // sizes is indexed by question number and grows as needed; questions without a picture
        // keep 0×0.
        if (sizes.size() <= static_cast<std::size_t>(reference.question)) {
            sizes.resize(static_cast<std::size_t>(reference.question) + 1, DisplaySize{0, 0});
        }
        // Sizes are stored multiplied by 15, the factor page_core.cpp divides out again to get
        // pixels.
        sizes[static_cast<std::size_t>(reference.question)] = {shown.width() * 15,
                                                               shown.height() * 15};
    }
    // Problems from parsing and from the pictures are listed together, each with the path and its
    // line.
    for (const ZorFileProblem& problem : reading.problems) {
        test->problems
            << QStringLiteral("%1:%2: %3").arg(path).arg(problem.line).arg(qs(problem.message));
    }
    if (!test->sound()) return test;

    test->content = std::move(reading.content);
    // The question count is the longer of Danni[0] and Danni[1].
    const int questions = std::max(test->content.Danni[0].count(), test->content.Danni[1].count());
    test->pictures = picturesFor(questions, withPicture);
    test->pictures.sizes = std::move(sizes);
    // The picture window is named after the test, as the test window is.
    test->pictures.windowCaption = test->content.Danni[3].item(0) + " - картина";
    return test;
}

}  // namespace zor::ui
