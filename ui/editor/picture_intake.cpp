#include "ui/editor/picture_intake.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <filesystem>

#include "content/zor_file.h"
#include "editing/picture_files.h"
#include "ui/common/picture_reading.h"

namespace zor::ui {
namespace {

namespace fs = std::filesystem;

constexpr QSize kNoScreen{1280, 1024};

fs::path pathOf(const QString& path) {
    return pathOfUtf8(path.toStdString());
}

QString quoted(const QString& text) {
    return QStringLiteral("„%1“").arg(text);
}

// Scaled copies of pictures for tests not yet saved, kept until the program ends (saving
// the test copies them beside it). Files are encoded here on their way in, too.
const QTemporaryDir& scaledCopies() {
    static const QTemporaryDir folder(QDir::tempPath() +
                                      QStringLiteral("/zor-test-pictures-XXXXXX"));
    return folder;
}

QString sizeText(QSize size) {
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

QString megabytes(qint64 bytes) {
    return QLocale(QLocale::Bulgarian).toString(static_cast<double>(bytes) / (1 << 20), 'f', 1);
}

// Whether a test can show a picture of this size as a JPEG or a PNG (content/picture_format.h),
// a PNG's decoding counted at four bytes a pixel.
bool fitsATest(const QByteArray& format, QSize stored) {
    return !pictureTooLarge(stored.width(), stored.height()) &&
           !pictureTooLargeToDecode(format.toStdString(),
                                    qint64(stored.width()) * stored.height() * 4);
}

// Writes `image` (upright, without an orientation tag) as a JPEG or a PNG into `path`.
bool writePicture(const QImage& image, const QString& path, bool jpeg, QString& why) {
    QImageWriter writer(path, jpeg ? "jpeg" : "png");
    if (jpeg) writer.setQuality(90);
    if (writer.write(image)) return true;
    why = writer.errorString();
    return false;
}

// Puts `file` into `folder` under a safe form of `name` (an existing file with the same
// bytes is reused) and returns the name it has there; an empty name and `why` on failure.
QString placeInFolder(const QString& file, const QString& name, const fs::path& folder,
                      const QByteArray& format, QString& why) {
    editing::PictureFolder names(folder);
    const std::string safe =
        editing::safePictureName(name.toStdString(), format == "jpeg" ? "jpg" : "png");
    const editing::PictureFolder::Place place = names.place(pathOf(file), safe);
    if (!place.present) {
        std::error_code error;
        fs::create_directories(folder, error);
        const std::string failed =
            editing::copyPicture(pathOf(file), folder / pathOfUtf8(place.name));
        if (!failed.empty()) {
            why = QString::fromStdString(failed);
            return {};
        }
    }
    return QString::fromStdString(place.name);
}

// Whether to scale the picture down, asked when it is much larger than the room or too
// large for a test as it is: nothing when the teacher cancelled.
std::optional<bool> askToScale(const PictureIntake& intake, QSize upright, qint64 bytes, QSize room,
                               bool mayKeep) {
    const bool large = upright.width() > 2 * room.width() || upright.height() > 2 * room.height() ||
                       bytes > kLargePictureBytes;
    if (!large && mayKeep) return false;
    QString question = QStringLiteral(
                           "Снимката е %1 точки (%2 MB); прозорецът на картината "
                           "показва най-много %3. Да се смали ли?")
                           .arg(sizeText(upright), megabytes(bytes), sizeText(room));
    if (!mayKeep)
        question += QStringLiteral(" Тест не приема толкова голяма картина без смаляване.");
    const ScaleAnswer answer = intake.askToScale(question, mayKeep);
    if (answer == ScaleAnswer::Cancel || (answer == ScaleAnswer::Keep && !mayKeep))
        return std::nullopt;
    return answer == ScaleAnswer::Scale;
}

// The picture decoded upright (scaled down to `room` when `scale`) and written in
// `writtenFormat` into a temporary file, whose path is returned; nothing and `why` on
// failure.
std::optional<QString> encodedCopy(QImageReader& reader, bool turned, QSize upright, bool scale,
                                   QSize room, const QByteArray& writtenFormat, QString& why) {
    const QSize fit = scale && (upright.width() > room.width() || upright.height() > room.height())
                          ? upright.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                          : upright;
    if (fit != upright) reader.setScaledSize(turned ? fit.transposed() : fit);
    const QImage image = reader.read();
    if (image.isNull()) {
        why = QStringLiteral("картината не може да се прочете (%1)").arg(reader.errorString());
        return std::nullopt;
    }
    const QTemporaryDir& temporary = scaledCopies();
    if (!temporary.isValid()) {
        why = temporary.errorString();
        return std::nullopt;
    }
    static int counter = 0;
    const QString encoded = temporary.filePath(QStringLiteral(".encoding-%1").arg(++counter));
    if (!writePicture(image, encoded, writtenFormat == "jpeg", why)) {
        QFile::remove(encoded);
        return std::nullopt;
    }
    return encoded;
}

// Where the picture `bringing` (the source, or its encoded copy when `encoded`) goes: the
// path the test names it by. Nothing and `why` on failure; nothing and an empty `why` when
// the teacher has been told already.
std::optional<std::string> placedPicture(const QString& source, const QString& bringing,
                                         bool encoded, const QString& testFile,
                                         const QByteArray& writtenFormat,
                                         const PictureIntake& intake, QString& why) {
    const QString name = QFileInfo(source).fileName();
    if (testFile.isEmpty()) {
        if (!encoded) return bringing.toStdString();
        const QString placed =
            placeInFolder(bringing, name, pathOf(scaledCopies().path()), writtenFormat, why);
        if (placed.isEmpty()) return std::nullopt;
        return scaledCopies().filePath(placed).toStdString();
    }
    const fs::path test = pathOf(QFileInfo(testFile).absoluteFilePath());
    if (const std::string problem = editing::pictureFolderProblem(test); !problem.empty()) {
        intake.tell(QString::fromStdString(problem));
        return std::nullopt;
    }
    // A picture chosen from the test's own picture folder stays as it is there.
    const QString folder = QString::fromStdString(utf8OfPath(editing::pictureFolder(test)));
    if (!encoded && QFileInfo(source).canonicalPath() == QFileInfo(folder).canonicalFilePath())
        return editing::pictureReference(test, name.toStdString());
    const QString placed =
        placeInFolder(bringing, name, editing::pictureFolder(test), writtenFormat, why);
    if (placed.isEmpty()) return std::nullopt;
    return editing::pictureReference(test, placed.toStdString());
}

}  // namespace

std::optional<std::string> bringPictureIn(const QString& source, const QString& testFile,
                                          const PictureIntake& intake) {
    const auto refuse = [&](const QString& why) -> std::optional<std::string> {
        intake.tell(QStringLiteral("Картината %1 не може да се добави: %2.")
                        .arg(quoted(QFileInfo(source).absoluteFilePath()), why));
        return std::nullopt;
    };
    QFile file(source);
    if (const QString why = openForReading(file); !why.isEmpty()) return refuse(why);
    QImageReader reader(&file);
    reader.setAutoTransform(true);  // a photo taken with the phone turned stands upright
    const QByteArray format = reader.format();
    const QSize stored = reader.size();
    if (format.isEmpty() || !reader.canRead()) {
        return refuse(
            QStringLiteral("файлът не е картина във формат, който програмата познава "
                           "(JPEG, PNG, GIF, BMP и др.)"));
    }
    if (!stored.isValid()) return refuse(QStringLiteral("картината е повредена"));
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;

    const QSize room = intake.screenArea.isValid() ? intake.screenArea : kNoScreen;
    // JPEG stays JPEG; anything else is written as a PNG.
    const QByteArray writtenFormat = format == "jpeg" ? "jpeg" : "png";
    const std::optional<bool> scale =
        askToScale(intake, upright, file.size(), room, fitsATest(writtenFormat, stored));
    if (!scale) return std::nullopt;

    // A picture in another format than JPEG or PNG is written as a PNG, and a scaled one in
    // its own format; either is decoded upright, so the written file needs no orientation tag.
    QString bringing = QFileInfo(source).absoluteFilePath();
    std::optional<QString> encoded;
    QString why;
    if (*scale || format != writtenFormat) {
        encoded = encodedCopy(reader, turned, upright, *scale, room, writtenFormat, why);
        if (!encoded) return refuse(why);
        bringing = *encoded;
    }
    std::optional<std::string> placed =
        placedPicture(source, bringing, encoded.has_value(), testFile, writtenFormat, intake, why);
    if (encoded) QFile::remove(*encoded);
    if (!placed && !why.isEmpty()) return refuse(why);
    return placed;
}

std::optional<std::string> bringPictureIn(QWidget* parent, const QString& source,
                                          const QString& testFile) {
    PictureIntake intake;
    intake.askToScale = [parent](const QString& question, bool mayKeep) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Голяма снимка"), question,
                        QMessageBox::NoButton, parent);
        QPushButton* scale = box.addButton(QStringLiteral("Смали"), QMessageBox::AcceptRole);
        QPushButton* keep =
            mayKeep ? box.addButton(QStringLiteral("Остави както е"), QMessageBox::NoRole)
                    : nullptr;
        QPushButton* cancel = box.addButton(QStringLiteral("Отказ"), QMessageBox::RejectRole);
        box.setDefaultButton(scale);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == scale) return ScaleAnswer::Scale;
        if (keep && box.clickedButton() == keep) return ScaleAnswer::Keep;
        return ScaleAnswer::Cancel;
    };
    intake.tell = [parent](const QString& message) {
        QMessageBox::warning(parent, QStringLiteral("Картината не е добавена"), message);
    };
    const QScreen* screen = QGuiApplication::primaryScreen();
    intake.screenArea = screen ? screen->availableGeometry().size() : kNoScreen;
    return bringPictureIn(source, testFile, intake);
}

GatheredPictures gatherPictures(const TestDraft& draft, const QString& testFile,
                                const QString& previousTestFile) {
    const editing::PicturePlan plan =
        editing::planPictures(draft, pathOf(testFile),
                              previousTestFile.isEmpty() ? fs::path() : pathOf(previousTestFile));
    if (const std::string error = editing::carryOut(plan); !error.empty())
        return {draft, QString::fromStdString(error), {}};
    GatheredPictures gathered{editing::withPlannedPaths(draft, plan), {}, {}};
    for (const editing::PlannedPicture& picture : plan.pictures) {
        if (picture.action == editing::PictureAction::Refused)
            gathered.refusedRows.push_back(picture.row);
    }
    return gathered;
}

}  // namespace zor::ui
