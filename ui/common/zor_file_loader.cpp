/*
 * Loads a test's text through readZorFile, then checks each picture it names from its header
 * alone, keeping those that pass together with the size they will be shown at. Every problem is
 * gathered as "name:line: message". loadZorFile opens a file, reads at most one byte past
 * kMaxZorFileBytes and hands the bytes to loadZorBytes, which also serves text held in memory.
 * Only a test with no problems gets its fingerprint, results folder, content and picture set.
 * checkPictureFile and PictureChecks reuse the same picture check for single pictures;
 * PictureChecks keeps each verdict until the file's size or modification time changes.
 */
#include "ui/common/zor_file_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "content/numeric.h"
#include "content/path_text.h"
#include "content/test_paths.h"
#include "content/zor_file.h"
#include "results/attempt_content.h"
#include "results/sha256.h"
#include "ui/common/picture_reading.h"
#include "ui/common/units.h"

namespace zor::ui {
namespace {

// Room that the picture window's frame and title bar take around the picture.
constexpr QSize kWindowFrame{16, 64};

QString quoted(const std::string& text) {
    return QStringLiteral("„%1“").arg(qs(text));
}

// Checks one picture from its header and returns its upright size in pixels, or an invalid
// size with a problem. Nothing is decoded: that waits until the picture is shown.
QSize checkPicture(const QString& path, const PictureReference& reference,
                   std::vector<ZorFileProblem>& problems) {
    // Records the problem at the reference's line and returns an invalid QSize, so every failing
    // step reports and ends the check in one return.
    const auto fail = [&](const QString& message) {
        addProblem(problems, reference.line, message.toStdString());
        return QSize();
    };
    const QString name = quoted(reference.path);
    // The steps run in order: existence, opening, a recognised format, readable dimensions, the
    // side limit, then decoding memory. The first failure stops the check, so a picture gets at
    // most one problem.
    if (fileKind(path) == FileKind::Missing) {
        return fail(QStringLiteral("Картината %1 не съществува.").arg(name));
    }
    QFile file(path);
    const QString why = openForReading(file);
    if (!why.isEmpty()) {
        return fail(QStringLiteral("Картината %1 не може да се отвори: %2.").arg(name, why));
    }
    const PictureHeader header = readPictureHeader(file);
    if (header.format.isEmpty()) {
        return fail(QStringLiteral("Картината %1 не е във формат JPEG или PNG.").arg(name));
    }
    if (!header.stored.isValid()) {
        return fail(QStringLiteral("Картината %1 не може да се прочете (повредена е).").arg(name));
    }
    const QSize stored = header.stored;
    if (pictureTooLarge(stored.width(), stored.height())) {
        return fail(QStringLiteral("Картината %1 е %2 × %3 точки; най-много %4 точки на страна.")
                        .arg(name)
                        .arg(stored.width())
                        .arg(stored.height())
                        .arg(kMaxPictureSide));
    }
    // A JPEG is decoded straight at its shown size; a PNG is decoded whole first.
    if (pictureTooLargeToDecode(header.format.toStdString(), header.decodedBytes)) {
        return fail(QStringLiteral("Картината %1 е %2 × %3 точки и не се побира в паметта за "
                                   "една картина (%4 MiB); смалете я или я запишете като JPEG.")
                        .arg(name)
                        .arg(stored.width())
                        .arg(stored.height())
                        .arg(kPictureMemoryMiB));
    }
    // The limits were checked on the stored size, but the upright size is what gets shown and
    // measured.
    return header.upright;
}

// The size a picture is shown at: whole, scaled down to fit the screen, never up.
QSize shownSize(QSize picture, QSize screenArea) {
    // The room is the screen area less the frame. Example: a 1920×1080 area leaves 1904×1016, and
    // a 3000×2000 picture scales to 1524×1016 with its aspect kept, while 800×600 stays whole. If
    // the area is smaller than the frame, the room is invalid and the picture is kept at full
    // size.
    const QSize room = screenArea - kWindowFrame;
    if (room.isValid() && (picture.width() > room.width() || picture.height() > room.height())) {
        picture.scale(room, Qt::KeepAspectRatio);
    }
    // Scaling a very thin picture, such as 5000×1, can round a side to zero; this keeps each side
    // at least 1.
    return picture.expandedTo(QSize(1, 1));
}

}  // namespace

// Goes through the std::filesystem helpers so that non-ASCII names survive, then cleanPath gives
// the toolkit's separators and removes "." and ".." parts.
QString pathNamedByTest(const QDir& folder, const std::string& written) {
    const std::filesystem::path named =
        zor::pathNamedByTest(pathOfUtf8(folder.absolutePath().toStdString()), written);
    return QDir::cleanPath(qs(utf8OfPath(named)));
}

std::optional<std::string> checkPictureFile(const QDir& folder, const PictureReference& reference) {
    std::vector<ZorFileProblem> problems;
    // The size is dropped. Since checkPicture stops at its first failure, the list holds at most
    // one problem.
    checkPicture(pathNamedByTest(folder, reference.path), reference, problems);
    if (problems.empty()) return std::nullopt;
    return std::move(problems.front().message);
}

std::optional<std::string> PictureChecks::check(const QDir& folder,
                                                const PictureReference& reference) {
    const QString path = pathNamedByTest(folder, reference.path);
    const QFileInfo file(path);
    // Anything that is not a regular file is checked afresh each time and never cached, so a
    // picture added later is found on the next check.
    if (!file.isFile()) return checkPictureFile(folder, reference);
    // The key joins the resolved path and the written path, because the message quotes the written
    // one: one file named two ways gets two entries. A new entry's size of -1 matches no real
    // file, so it is always checked on first use.
    Verdict& verdict = verdicts_[path + QLatin1Char('\n') + qs(reference.path)];
    const QDateTime modified = file.lastModified();
    // Reruns the check only when the size or the modification time changed; an edit that keeps
    // both keeps the old verdict.
    if (verdict.size != file.size() || verdict.modified != modified) {
        verdict = {file.size(), modified, checkPictureFile(folder, reference)};
    }
    return verdict.problem;
}

std::unique_ptr<LoadedZorFile> loadZorFile(const QString& path, QSize screenArea) {
    QFile file(path);
    const QString why = openForReading(file);
    if (!why.isEmpty()) {
        auto test = std::make_unique<LoadedZorFile>();
        test->problems << QStringLiteral("%1: Файлът не може да се отвори: %2.").arg(path, why);
        return test;
    }
    // One byte more than the limit is enough to tell that the file is too large.
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxZorFileBytes) + 1);
    const QFileInfo info(file.fileName());  // never a resource, as opened
    // completeBaseName drops only the last suffix, so "a.b.zor" gives the default title "a.b".
    // Relative picture paths resolve against the file's absolute folder.
    return loadZorBytes(bytes, path, info.completeBaseName(), info.absoluteDir(), screenArea);
}

std::unique_ptr<LoadedZorFile> loadZorBytes(const QByteArray& bytes, const QString& path,
                                            const QString& defaultTitle, const QDir& folder,
                                            QSize screenArea, PicturePaths paths) {
    auto test = std::make_unique<LoadedZorFile>();
    ZorFileReading reading =
        readZorFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    defaultTitle.toStdString(), paths);

    // The attempt-size check runs only when the text read without problems and asks for results
    // with a positive count. Its problem is placed at that setting's line.
    if (reading.sound() && reading.results && reading.results->pairsPerAttempt > 0) {
        if (const auto problem =
                pairsPerAttemptProblem(reading.content, reading.results->pairsPerAttempt))
            addProblem(reading.problems, reading.results->pairsPerAttemptLine, *problem);
    }
    std::vector<int> withPicture;
    std::vector<DisplaySize> sizes;
    for (const PictureReference& reference : reading.pictures) {
        // Once the list of problems is full, checking more pictures tells nothing.
        if (reading.problems.size() >= static_cast<std::size_t>(kMaxProblems)) break;
        const QString picture = pathNamedByTest(folder, reference.path);
        const QSize size = checkPicture(picture, reference, reading.problems);
        // A picture that fails is left out of every list below, so its question is treated as
        // having no picture.
        if (!size.isValid()) continue;
        const QSize shown = shownSize(size, screenArea);
        withPicture.push_back(reference.question);
        test->pictureReferences.push_back(reference);
        test->pictureFiles.add(reference.question, picture, qs(reference.path), shown,
                               qs(reference.description));
        // Grows sizes up to the highest question seen, filling the gaps with {0, 0}. Example:
        // pictures on questions 2 and 5 give six entries, of which only 2 and 5 are set.
        if (sizes.size() <= static_cast<std::size_t>(reference.question)) {
            sizes.resize(static_cast<std::size_t>(reference.question) + 1, DisplaySize{0, 0});
        }
        sizes[static_cast<std::size_t>(reference.question)] = {shown.width() * 15,
                                                               shown.height() * 15};
    }
    // Problems keep the order readZorFile and the picture checks added them. The name is the
    // caller's path as given.
    for (const ZorFileProblem& problem : reading.problems) {
        test->problems
            << QStringLiteral("%1:%2: %3").arg(path).arg(problem.line).arg(qs(problem.message));
    }
    // A test with any problem returns here, without fingerprint, results, content or picture set.
    if (!test->sound()) return test;

    // The hash covers the raw bytes read, so any byte changed in the file gives a different
    // fingerprint.
    test->fingerprint =
        sha256Hex(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (reading.results) {
        test->resultsFolder = pathNamedByTest(folder, reading.results->folder);
        test->results = std::move(reading.results);
    }
    test->content = std::move(reading.content);
    // The question count is the larger of the two lists' counts, so a picture set covers every
    // question either list has.
    const int questions = std::max(test->content.Danni[0].count(), test->content.Danni[1].count());
    test->pictures = picturesFor(questions, withPicture);
    test->pictures.sizes = std::move(sizes);
    // The picture window is named after the test, as the test window is.
    test->pictures.windowCaption = test->content.Danni[3].item(0) + " - картина";
    return test;
}

}  // namespace zor::ui
