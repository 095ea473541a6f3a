// Opening a teacher's test file: the pictures it names are checked and measured, and the
// test window shows them whole.

#include <gtest/gtest.h>

#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QAccessible>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "content/zor_file.h"
#include "photo_support.h"

#include "ui/commands/command_line.h"
#include "ui/common/picture_box.h"
#include "ui/common/picture_reading.h"
#include "ui/common/picture_window.h"
#include "ui/common/units.h"
#include "ui/common/zor_file_loader.h"
#include "ui/learner_window/zor_window_view.h"

// Lets googletest print a QString as its text in failure messages, so a failed EXPECT_EQ on
// QStrings or QStringLists shows the Bulgarian messages themselves.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace zor::ui {
namespace {

// Each test gets its own empty temporary folder, which QTemporaryDir deletes with all its files
// when the fixture is destroyed, so tests never see each other's files.
class ZorFileFolder : public ::testing::Test {
  protected:
    // Stops the test before any file is written when the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Names may hold subfolders, as "klas/test/a.png"; they are resolved inside the temporary
    // folder.
    QString path(const QString& name) const { return folder.filePath(name); }

    // Opening with WriteOnly empties an existing file first, so rewriting "photo.jpg" or
    // "test.zor" later in a test replaces it whole; a failed ASSERT here leaves only this helper,
    // not the test.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The format argument, not the extension, decides what is written; "bmp.bmp" is a real BMP, so
    // the loader has to refuse it by its content.
    void writeImage(const QString& name, QSize size, const char* format) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path(name), format));
    }

    QTemporaryDir folder;
};

// Every bad picture gives one message with the line of its "Картина:" line, in file order; the
// list is compared whole, so "ok.png" and "widest.png" must give none.
TEST_F(ZorFileFolder, ReportsEveryPictureThatCannotBeShown) {
    writeImage(QStringLiteral("bmp.bmp"), QSize(10, 10), "BMP");
    // The side limit is 16384 inclusive: 16385 wide is refused here, while "widest.png" at exactly
    // 16384 passes.
    writeImage(QStringLiteral("huge.png"), QSize(16385, 8), "PNG");
    writeImage(QStringLiteral("tall.png"), QSize(100, 20000), "PNG");
    writeImage(QStringLiteral("widest.png"), QSize(16384, 8), "PNG");
    writeImage(QStringLiteral("ok.png"), QSize(10, 10), "PNG");
    // "broken.png" is the first 40 bytes of a good PNG, enough to be known as a PNG but not to
    // decode, so it counts as damaged rather than as a wrong format.
    QFile ok(path(QStringLiteral("ok.png")));
    ASSERT_TRUE(ok.open(QIODevice::ReadOnly));
    writeFile(QStringLiteral("broken.png"), ok.readAll().left(40));
    // Cut short, as by an interrupted copy: its header still tells its size.
    const QByteArray photo = support::photoJpeg(QSize(400, 300), 1);
    // Two thirds of a 400 x 300 JPEG: a check that read only the header would pass it, and the
    // expected message says it cannot be read.
    writeFile(QStringLiteral("cut.jpg"), photo.left(photo.size() * 2 / 3));
    writeFile(QStringLiteral("test.zor"),
              "a = 1\nКартина: missing.jpg\n"
              "b = 2\nКартина: bmp.bmp\n"
              "c = 3\nКартина: huge.png\n"
              "d = 4\nКартина: broken.png\n"
              "e = 5\nКартина: ok.png\n"
              "e = 6\n"
              "f = 7\nКартина: tall.png\n"
              "g = 8\nКартина: cut.jpg\n"
              "h = 9\nКартина: widest.png\n"
              "i = 10\nКартина: " +
                  QByteArray(300, 'x') + ".png\n");
    // 800 x 600 is the screen size handed to the loader, used for sizing pictures; it plays no
    // part in these messages.
    const QString file = path(QStringLiteral("test.zor"));
    const auto test = loadZorFile(file, QSize(800, 600));
    EXPECT_EQ(
        test->problems,
        QStringList({
            file + QStringLiteral(":2: Картината „missing.jpg“ не съществува."),
            file + QStringLiteral(":4: Картината „bmp.bmp“ не е във формат JPEG или PNG."),
            file +
                QStringLiteral(":6: Картината „huge.png“ е 16385 × 8 точки; най-много 16384 точки "
                               "на страна."),
            file + QStringLiteral(":8: Картината „broken.png“ не може да се прочете "
                                  "(повредена е)."),
            file + QStringLiteral(":11: Изразът „e“ вече е в левия списък (ред 9)."),
            file + QStringLiteral(":13: Картината „tall.png“ е 100 × 20000 точки; най-много 16384 "
                                  "точки на страна."),
            file + QStringLiteral(":15: Картината „cut.jpg“ не може да се прочете "
                                  "(повредена е)."),
            file + QStringLiteral(":19: Картината „") + QString(300, QLatin1Char('x')) +
                QStringLiteral(".png“ не съществува."),
        }));
}

// A test held in memory (the editor's, unsaved): its pictures are looked for from the
// folder given, not from the current one; messages name the test as given.
TEST_F(ZorFileFolder, ReadsATestFromMemoryWithItsPicturesFolder) {
    QDir(folder.path()).mkpath(QStringLiteral("klas/test"));
    QDir(folder.path()).mkdir(QStringLiteral("snimki"));
    writeImage(QStringLiteral("klas/test/a.png"), QSize(20, 10), "PNG");
    writeImage(QStringLiteral("snimki/b.png"), QSize(8, 8), "PNG");
    const QByteArray test =
        "Заглавие: От паметта\na = 1\nКартина: a.png\nb = 2\n"
        "Картина: ../../snimki/b.png\nc = 3\nКартина: c.png\n";
    // Relative picture names are resolved from this folder, so "../../snimki/b.png" climbs from
    // klas/test up to the temporary folder and into snimki.
    const QDir base(path(QStringLiteral("klas/test")));
    // The second argument is the name put before ":7:" in messages in place of a file path.
    auto loaded = loadZorBytes(test, QStringLiteral("Нов тест"), QStringLiteral("нов"), base,
                               QSize(1000, 800));
    EXPECT_EQ(loaded->problems,
              QStringList(QStringLiteral("Нов тест:7: Картината „c.png“ не съществува.")));
    // Once the missing picture exists the same bytes load with no problems, showing the first
    // failure came only from it.
    writeImage(QStringLiteral("klas/test/c.png"), QSize(4, 4), "PNG");
    loaded = loadZorBytes(test, QStringLiteral("Нов тест"), QStringLiteral("нов"), base,
                          QSize(1000, 800));
    ASSERT_TRUE(loaded->sound()) << loaded->problems.join(u'\n').toStdString();
    EXPECT_EQ(loaded->pictureReferences.size(), 3u);
    // The "Заглавие:" line's text ends up as the first item of Danni[3].
    EXPECT_EQ(loaded->content.Danni[3].item(0), "От паметта");
}

// The editor's test not yet saved names its pictures by their full paths, wherever they are
// (on Windows perhaps another drive than the folder given): each is found there.
TEST_F(ZorFileFolder, ATestNotYetSavedFindsPicturesByTheirFullPaths) {
    QDir(folder.path()).mkdir(QStringLiteral("snimki"));
    writeImage(QStringLiteral("snimki/b.png"), QSize(8, 6), "PNG");
    // The pictures are named by their absolute paths inside the temporary folder, while the base
    // folder given below is the process's current one.
    const QByteArray test = "a = 1\nКартина: " + path(QStringLiteral("snimki/b.png")).toUtf8() +
                            "\nb = 2\nКартина: " + path(QStringLiteral("snimki/c.png")).toUtf8() +
                            "\n";
    // PicturePaths::FullPathsToo is what lets these absolute names be found; the message quotes
    // the path exactly as the test wrote it.
    const auto loaded = loadZorBytes(test, QStringLiteral("Нов тест"), QStringLiteral("нов"),
                                     QDir::current(), QSize(1000, 800), PicturePaths::FullPathsToo);
    EXPECT_EQ(loaded->problems,
              QStringList(QStringLiteral("Нов тест:4: Картината „%1“ не съществува.")
                              .arg(path(QStringLiteral("snimki/c.png")))));
    writeImage(QStringLiteral("snimki/c.png"), QSize(4, 4), "PNG");
    const auto found = loadZorBytes(test, QStringLiteral("Нов тест"), QStringLiteral("нов"),
                                    QDir::current(), QSize(1000, 800), PicturePaths::FullPathsToo);
    ASSERT_TRUE(found->sound()) << found->problems.join(u'\n').toStdString();
    // Picture 1 is 8 x 6 and fits easily in 1000 x 800, so it is kept at its own size.
    EXPECT_EQ(found->pictureFiles.picture(1).size(), QSize(8, 6));
}

// A missing test file gives a single message with no line number, just the path, a colon and the
// reason.
TEST_F(ZorFileFolder, ReportsAFileThatCannotBeOpened) {
    const QString file = path(QStringLiteral("none.zor"));
    const auto test = loadZorFile(file, QSize());
    ASSERT_EQ(test->problems.size(), 1);
    EXPECT_TRUE(
        test->problems.front().startsWith(file + QStringLiteral(": Файлът не може да се отвори")));
}

// A PNG is decoded whole before it is scaled, so one that would take more memory than a
// picture may is refused by the check (from its header: a PNG of 8000 x 8000 with alpha).
TEST_F(ZorFileFolder, RefusesAPngTooLargeToDecode) {
    // Builds one PNG chunk: four big-endian bytes of data length, the type, the data, then the
    // CRC-32 of type and data (reflected polynomial 0xEDB88320, start all ones, inverted at the
    // end), as the PNG format requires.
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray bytes(4, '\0');
        qToBigEndian(static_cast<quint32>(data.size()), bytes.data());
        const QByteArray body = type + data;
        quint32 crc = 0xFFFFFFFF;
        for (const char c : body) {
            crc ^= static_cast<uchar>(c);
            for (int k = 0; k < 8; ++k)
                crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
        }
        QByteArray check(4, '\0');
        qToBigEndian(~crc, check.data());
        return bytes + body + check;
    };
    // The 13-byte IHDR body: width and height big-endian, bit depth, colour type, then
    // compression, filter and interlace left at 0.
    QByteArray header(13, '\0');
    qToBigEndian(quint32(8000), header.data());
    qToBigEndian(quint32(8000), header.data() + 4);
    header[8] = 8;  // bits per sample
    header[9] = 6;  // red, green, blue and alpha
    // Signature, header, an empty IDAT and IEND: the file holds no pixels, so the refusal can only
    // come from the header; 8000 x 8000 at 4 bytes a pixel is 256,000,000 bytes, about 244 MiB,
    // over the 128 MiB allowed.
    writeFile(QStringLiteral("poster.png"),
              "\x89PNG\r\n\x1A\n" + chunk("IHDR", header) + chunk("IDAT", {}) + chunk("IEND", {}));
    writeFile(QStringLiteral("test.zor"), "a = 1\nКартина: poster.png\nb = 2\n");
    const QString file = path(QStringLiteral("test.zor"));
    EXPECT_EQ(
        loadZorFile(file, QSize()).get()->problems,
        QStringList(file + QStringLiteral(":2: Картината „poster.png“ е 8000 × 8000 точки и не се "
                                          "побира в паметта за една картина (128 MiB); смалете я "
                                          "или я запишете като JPEG.")));
}

// The problems stop at the cap, pictures included.
TEST_F(ZorFileFolder, StopsAtTheProblemCapWithPicturesToo) {
    QByteArray text;
    for (int i = 1; i <= 200; ++i)
        text += QByteArray::number(i) + " = " + QByteArray::number(i) +
                "\nКартина: " + QByteArray::number(i) + ".jpg\n";
    writeFile(QStringLiteral("test.zor"), text);
    const QString file = path(QStringLiteral("test.zor"));
    const QStringList problems = loadZorFile(file, QSize())->problems;
    // The list is cut to kMaxProblems entries, the last of them the stop notice.
    ASSERT_EQ(problems.size(), kMaxProblems);
    EXPECT_EQ(problems.front(), file + QStringLiteral(":2: Картината „1.jpg“ не съществува."));
    EXPECT_EQ(problems[kMaxProblems - 2],
              file + QStringLiteral(":198: Картината „99.jpg“ не съществува."));
    EXPECT_TRUE(
        problems.back().endsWith(QStringLiteral("Твърде много грешки; проверката спира тук.")));
}

// A file one byte over the limit is refused whole, not read up to the limit: cut there,
// it would be a sound test.
TEST_F(ZorFileFolder, RefusesATestFileOverTheSizeLimit) {
    // Newlines pad the file to one byte over kMaxZorFileBytes; blank lines add no pairs, so
    // without the size check it would load cleanly.
    QByteArray text = "a = 1\nb = 2\n";
    text += QByteArray(static_cast<qsizetype>(kMaxZorFileBytes) + 1 - text.size(), '\n');
    writeFile(QStringLiteral("test.zor"), text);
    const QString file = path(QStringLiteral("test.zor"));
    const QStringList problems = loadZorFile(file, QSize())->problems;
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().startsWith(file + QStringLiteral(":1: ")));
    EXPECT_TRUE(problems.front().contains(QStringLiteral("16 MiB")));
    // Exactly kMaxZorFileBytes bytes is accepted: the limit is inclusive.
    writeFile(QStringLiteral("test.zor"), text.left(static_cast<qsizetype>(kMaxZorFileBytes)));
    EXPECT_TRUE(loadZorFile(file, QSize())->sound());
}

// What is not a regular file is named for what it is, for the test file and for a picture,
// and nothing blocks: a FIFO is never opened (if it were, this test would hang). Windows
// has folders only of these in its file system.
TEST_F(ZorFileFolder, TellsWhatANameThatIsNoFileIs) {
    struct Case {
        const char* name;
        const char* why;
    };
    // A folder is the one kind of non-file that can be made on every platform; the others are
    // added only outside Windows.
    std::vector<Case> cases = {{"folder.png", "това е папка"}};
    QDir(folder.path()).mkdir(QStringLiteral("folder.png"));
#ifndef _WIN32
    // Mode 0600 lets the owner read and write the FIFO; opening it for reading would wait for a
    // writer, so the test hangs if the loader ever opens it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.png"))).constData(), 0600), 0);
    // A symbolic link to /dev/null: it is followed, and the message names what it points to, a
    // device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path(QStringLiteral("device.png"))));
    cases.push_back({"fifo.png", "това е именуван канал (FIFO)"});
    cases.push_back({"device.png", "това е устройство"});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString why = QString::fromUtf8(c.why);
        EXPECT_EQ(loadZorFile(path(name), QSize())->problems,
                  QStringList(path(name) + QStringLiteral(": Файлът не може да се отвори: ") + why +
                              QLatin1Char('.')));
        writeFile(QStringLiteral("test.zor"), "a = 1\nКартина: " + name.toUtf8() + "\nb = 2\n");
        const QString file = path(QStringLiteral("test.zor"));
        EXPECT_EQ(loadZorFile(file, QSize())->problems,
                  QStringList(file + QStringLiteral(":2: Картината „") + name +
                              QStringLiteral("“ не може да се отвори: ") + why + QLatin1Char('.')));
    }
    // For a name that does not exist at all the reason is "няма такъв файл".
    const QString none = path(QStringLiteral("none.zor"));
    EXPECT_EQ(
        loadZorFile(none, QSize())->problems,
        QStringList(none + QStringLiteral(": Файлът не може да се отвори: няма такъв файл.")));
}

TEST_F(ZorFileFolder, TellsWhenAFileMayNotBeRead) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses reading through a file's access list, which "
                    "QFile::setPermissions leaves alone (it sets only the read-only flag)";
#else
    // The superuser reads files whatever their permission bits, so the refusal this test expects
    // could not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
#endif
    writeImage(QStringLiteral("secret.png"), QSize(10, 10), "PNG");
    writeFile(QStringLiteral("test.zor"), "a = 1\nКартина: secret.png\nb = 2\n");
    const QString file = path(QStringLiteral("test.zor"));
    // An empty permission set takes every bit away, so the picture can no longer be opened even by
    // its owner.
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("secret.png")), {}));
    EXPECT_EQ(loadZorFile(file, QSize())->problems,
              QStringList(file + QStringLiteral(":2: Картината „secret.png“ не може да се "
                                                "отвори: няма права за четене.")));
    // The same is then done to the test file itself, giving the message with no line number.
    ASSERT_TRUE(QFile::setPermissions(file, {}));
    EXPECT_EQ(
        loadZorFile(file, QSize())->problems,
        QStringList(file + QStringLiteral(": Файлът не може да се отвори: няма права за четене.")));
}

// A name that starts with ':' is a file, never one of the program's own pictures, however
// it comes: as the test file, as a picture, or to the decoder.
TEST_F(ZorFileFolder, NeverReadsTheProgramsResources) {
    // The path names one of the program's Qt resources and QFile::exists finds it, yet all three
    // ways of reading it below must act as though no such file existed.
    const QString resource = QStringLiteral(":/pictures/01.jpg");
    ASSERT_TRUE(QFile::exists(resource));
    EXPECT_EQ(
        loadZorFile(resource, QSize())->problems,
        QStringList(resource + QStringLiteral(": Файлът не може да се отвори: няма такъв файл.")));
    QFile file(resource);
    // openForReading returns the reason as text and must leave the QFile closed on refusal.
    EXPECT_EQ(openForReading(file), QStringLiteral("няма такъв файл"));
    EXPECT_FALSE(file.isOpen());
    QString why;
    // decodePicture returns a null image on failure and puts the reason in its last argument.
    EXPECT_TRUE(decodePicture(resource, QSize(240, 273), why).isNull());
    EXPECT_EQ(why, QStringLiteral("няма такъв файл"));

    writeFile(QStringLiteral("test.zor"), "a = 1\nКартина: " + resource.toUtf8() + "\nb = 2\n");
    const auto test = loadZorFile(path(QStringLiteral("test.zor")), QSize());
    EXPECT_FALSE(test->sound());
    // Picture 1 stays unloaded, so nothing from the resource reaches the window.
    EXPECT_TRUE(test->pictureFiles.picture(1).isNull());
}

// A photo larger than the screen is shown scaled down to it; a small one at its size.
TEST_F(ZorFileFolder, SizesEachPictureToFitTheScreen) {
    QDir(folder.path()).mkdir(QStringLiteral("pictures"));
    writeImage(QStringLiteral("pictures/big.jpg"), QSize(2000, 1000), "JPEG");
    writeImage(QStringLiteral("small.png"), QSize(300, 200), "PNG");
    writeFile(QStringLiteral("test.zor"),
              "Заглавие: Снимки\n"
              "a = 1\nКартина: pictures/big.jpg\n"
              "b = 2\n"
              "c = 3\nКартина: small.png\n");
    // A screen of 816 x 664 leaves 800 x 600 for the picture once the frame is taken off.
    const auto test = loadZorFile(path(QStringLiteral("test.zor")), QSize(816, 664));
    ASSERT_TRUE(test->sound()) << test->problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(test->content.Danni[3].item(0), "Снимки");
    // One flag per pair after the heading item: pairs 1 and 3 have pictures, pair 2 has "0".
    EXPECT_EQ(test->pictures.flags.items(),
              (std::vector<std::string>{"Utochnenie dali ima grafika", "1", "0", "1"}));
    // The room is the screen less the window's frame: 800 x 600 pixels.
    EXPECT_EQ(test->pictures.displayWidth(1), 800 * 15);
    // Display sizes count 15 units per pixel; 2000 x 1000 scaled by min(800 / 2000, 600 / 1000) =
    // 0.4 gives 800 x 400, while 300 x 200 fits and stays as it is.
    EXPECT_EQ(test->pictures.displayHeight(1), 400 * 15);
    EXPECT_EQ(test->pictures.displayWidth(3), 300 * 15);
    EXPECT_EQ(test->pictures.displayHeight(3), 200 * 15);
    // The decoded picture is held at its shown size, not at the 2000 x 1000 it is stored at.
    EXPECT_EQ(test->pictureFiles.picture(1).size(), QSize(800, 400));
    EXPECT_TRUE(test->pictureFiles.picture(2).isNull());
}

// A photo taken with the phone turned stands upright, decoded straight at its shown size.
// Stored 800 x 600, red on the left and blue on the right, it shows 300 x 400.
TEST_F(ZorFileFolder, DecodesATurnedPhotoUprightAtItsShownSize) {
    QImage stored(800, 600, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 600; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(stored.scanLine(y)), 400, qRgb(255, 0, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(stored.save(&buffer, "JPEG", 95));
    const struct {
        int orientation;
        QRgb top;
        QRgb bottom;
    } cases[] = {
        {6, qRgb(255, 0, 0), qRgb(0, 0, 255)},  // turned a quarter clockwise
        {8, qRgb(0, 0, 255), qRgb(255, 0, 0)},  // anticlockwise
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        // The same file name is written again for each case, so the pixmap cache is cleared and
        // each case decodes its own file.
        QPixmapCache::clear();
        // The JPEG bytes stay the same; only the orientation tag changes, 6 in the first case and
        // 8 in the second.
        writeFile(QStringLiteral("turned.jpg"), support::withOrientation(jpeg, c.orientation));
        writeFile(QStringLiteral("test.zor"), "a = 1\nКартина: turned.jpg\nb = 2\n");
        // The room is 300 x 400 once the window's frame is taken off.
        const auto test = loadZorFile(path(QStringLiteral("test.zor")), QSize(316, 464));
        ASSERT_TRUE(test->sound()) << test->problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(test->pictures.displayWidth(1), 300 * 15);
        EXPECT_EQ(test->pictures.displayHeight(1), 400 * 15);
        const QImage shown = test->pictureFiles.picture(1).toImage();
        ASSERT_EQ(shown.size(), QSize(300, 400));
        // JPEG compression shifts colours a little, so a pixel counts as red or blue when red and
        // blue are each within 40 of the target.
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
        };
        // Orientation 6 turns the stored left half, the red one, to the top, and orientation 8
        // turns it to the bottom.
        EXPECT_TRUE(near(shown.pixel(150, 100), c.top)) << std::hex << shown.pixel(150, 100);
        EXPECT_TRUE(near(shown.pixel(150, 300), c.bottom)) << std::hex << shown.pixel(150, 300);
    }
}

// A picture that is damaged after the check is found when it is first shown: the preview
// and the picture window say so in its place, instead of showing grey.
TEST_F(ZorFileFolder, APictureThatCannotBeDecodedIsSaidSoWhereItIsShown) {
    const QByteArray photo = support::photoJpeg(QSize(400, 300), 2);
    writeFile(QStringLiteral("photo.jpg"), photo);
    writeFile(QStringLiteral("test.zor"), "a = 1\nКартина: photo.jpg\nb = 2\n");
    const auto test = loadZorFile(path(QStringLiteral("test.zor")), QSize(1016, 664));
    ASSERT_TRUE(test->sound());
    // The file is cut to half only after the load has passed it, so only showing the picture can
    // find the damage.
    writeFile(QStringLiteral("photo.jpg"), photo.left(photo.size() / 2));
    // Clears any pixmap left from the check, so the view really decodes the cut file.
    QPixmapCache::clear();

    ZOR zor(test->content, test->pictures);
    ZorWindowView view(zor, test->pictureFiles);
    // Loading the view succeeds although the picture is now damaged; the problem shows up later,
    // where the picture is shown.
    ASSERT_TRUE(view.load());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString message = QStringLiteral(
        "Картината „photo.jpg“ не може да се покаже: файлът е непълен или повреден.");
    auto* preview = view.findChild<PictureBox*>(QStringLiteral("Grafika_0"));
    ASSERT_NE(preview, nullptr);
    // The preview decodes in the background, so the test waits until its problem text is set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->problem().isEmpty(); }));
    EXPECT_TRUE(preview->picture().isNull());
    EXPECT_EQ(preview->problem(), message);
    // A screen reader hears it too.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(preview)->text(QAccessible::Description),
              message);
    // A click on the preview opens the picture window, which must carry the same problem text
    // rather than a picture.
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
    ASSERT_NE(view.pictureWindow(), nullptr);
    EXPECT_TRUE(view.pictureWindow()->displayBox()->picture().isNull());
    EXPECT_EQ(view.pictureWindow()->displayBox()->problem(), message);
}

TEST_F(ZorFileFolder, TheWindowShowsATeachersPicturesWhole) {
    // 1200 x 300 in the 1000 x 600 room left from 1016 x 664 scales by 1000 / 1200 to 1000 x 250.
    writeImage(QStringLiteral("wide.png"), QSize(1200, 300), "PNG");
    writeFile(QStringLiteral("test.zor"), "a = 1\nКартина: wide.png\nb = 2\n");
    const auto test = loadZorFile(path(QStringLiteral("test.zor")), QSize(1016, 664));
    ASSERT_TRUE(test->sound());
    ZOR zor(test->content, test->pictures);
    ZorWindowView view(zor, test->pictureFiles);
    ASSERT_TRUE(view.load());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // With no "Заглавие:" line the window takes its title from the file name without its
    // extension.
    EXPECT_EQ(view.windowTitle(), QStringLiteral("test"));

    // The preview fits the 1000 x 250 picture into its box, keeping its shape; it is
    // decoded in the background.
    auto* preview = view.findChild<PictureBox*>(QStringLiteral("Grafika_0"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->picture().isNull(); }));
    const QRect inside = preview->contentsRect();
    const QRect shown = preview->pictureRect();
    // The picture is four times as wide as it is high, so in the preview it fills the width and
    // takes a quarter of it in height, centred up and down.
    EXPECT_EQ(shown.width(), inside.width());
    EXPECT_NEAR(shown.height(), inside.width() / 4, 1);
    EXPECT_EQ(shown.center().y(), inside.center().y());

    // The picture window takes the picture's shown size.
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
    // The picture window exists only once the preview has been clicked; before that
    // pictureWindow() gives null.
    PictureWindowView* window = view.pictureWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("test - картина"));  // named after the test
    // The window is exactly the picture's shown size, and the picture fills it from the top-left
    // corner.
    EXPECT_EQ(window->size(), QSize(1000, 250));
    EXPECT_EQ(window->displayBox()->pictureRect(), QRect(0, 0, 1000, 250));
}

// Each case gives arguments without the program name, and the action and file expected from them.
TEST(CommandLine, TellsWhatTheProgramIsAskedToDo) {
    using Action = CommandLine::Action;
    // Rules the cases keep: one file runs it, and "--edit" may take one; "--" makes what follows a
    // file even if it starts with "-"; "--check" needs exactly one file; "--help", "-h" and
    // "--version" take nothing more; "--results" needs one folder, "--csv" is allowed only with
    // it, and neither goes with a test file or "--check"; an unknown option is Wrong.
    const struct {
        QStringList arguments;
        Action action;
        QString file;
    } cases[] = {
        {{}, Action::RunBuiltIn, {}},
        {{QStringLiteral("t.zor")}, Action::RunFile, QStringLiteral("t.zor")},
        {{QStringLiteral("--edit")}, Action::Edit, {}},
        {{QStringLiteral("t.zor"), QStringLiteral("--edit")},
         Action::Edit,
         QStringLiteral("t.zor")},
        {{QStringLiteral("--edit"), QStringLiteral("--"), QStringLiteral("-t.zor")},
         Action::Edit,
         QStringLiteral("-t.zor")},
        {{QStringLiteral("--edit"), QStringLiteral("a.zor"), QStringLiteral("b.zor")},
         Action::Wrong,
         {}},
        {{QStringLiteral("--"), QStringLiteral("-t.zor")},
         Action::RunFile,
         QStringLiteral("-t.zor")},
        {{QStringLiteral("--check"), QStringLiteral("t.zor")},
         Action::Check,
         QStringLiteral("t.zor")},
        {{QStringLiteral("--help")}, Action::Help, {}},
        {{QStringLiteral("--version")}, Action::Version, {}},
        {{QStringLiteral("--check")}, Action::Wrong, {}},
        {{QStringLiteral("--check"), QStringLiteral("a"), QStringLiteral("b")}, Action::Wrong, {}},
        {{QStringLiteral("a.zor"), QStringLiteral("b.zor")}, Action::Wrong, {}},
        {{QStringLiteral("--colour")}, Action::Wrong, {}},
        {{QStringLiteral("--help"), QStringLiteral("x")}, Action::Wrong, {}},
        {{QStringLiteral("-h")}, Action::Help, {}},
        {{QStringLiteral("--version"), QStringLiteral("x")}, Action::Wrong, {}},
        {{QStringLiteral("-x")}, Action::Wrong, {}},
        // Qt's options: their values are no files, and after "--" they are files.
        {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("t.zor")},
         Action::RunFile,
         QStringLiteral("t.zor")},
        {{QStringLiteral("-reverse"), QStringLiteral("t.zor")},
         Action::RunFile,
         QStringLiteral("t.zor")},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--"),
          QStringLiteral("-reverse")},
         Action::RunFile,
         QStringLiteral("-reverse")},
        {{QStringLiteral("-style=fusion"), QStringLiteral("--check"), QStringLiteral("t.zor")},
         Action::Check,
         QStringLiteral("t.zor")},
        {{QStringLiteral("--results"), QStringLiteral("r")}, Action::Results, QStringLiteral("r")},
        {{QStringLiteral("--csv"), QStringLiteral("o.csv"), QStringLiteral("--results"),
          QStringLiteral("r")},
         Action::Results,
         QStringLiteral("r")},
        {{QStringLiteral("--results")}, Action::Wrong, {}},
        {{QStringLiteral("--csv"), QStringLiteral("o.csv")}, Action::Wrong, {}},
        {{QStringLiteral("--csv"), QStringLiteral("o.csv"), QStringLiteral("t.zor")},
         Action::Wrong,
         {}},
        {{QStringLiteral("--results"), QStringLiteral("r"), QStringLiteral("t.zor")},
         Action::Wrong,
         {}},
        {{QStringLiteral("--results"), QStringLiteral("r"), QStringLiteral("--check"),
          QStringLiteral("t.zor")},
         Action::Wrong,
         {}},
    };
    // Qt's own options are skipped with their values, "-style fusion" as two arguments or
    // "-style=fusion" as one, so "fusion" is not taken for a test file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine command = parseCommandLine(c.arguments);
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.file, c.file);
        // An error text is given exactly for the Wrong cases and is empty for every other action.
        EXPECT_EQ(command.error.isEmpty(), c.action != Action::Wrong);
    }
    // "-" is accepted as the value of "--csv" and not read as an option.
    EXPECT_EQ(parseCommandLine({QStringLiteral("--results"), QStringLiteral("r"),
                                QStringLiteral("--csv"), QStringLiteral("-")})
                  .csv,
              QStringLiteral("-"));
    // -platform and -display tell Qt where the window goes; other options do not.
    EXPECT_TRUE(
        parseCommandLine({QStringLiteral("-platform"), QStringLiteral("offscreen")}).displayNamed);
    // A value joined with "=" also counts as naming the display, while "-style" with its value
    // does not.
    EXPECT_TRUE(parseCommandLine({QStringLiteral("-display=:1")}).displayNamed);
    EXPECT_FALSE(
        parseCommandLine({QStringLiteral("-style"), QStringLiteral("fusion")}).displayNamed);
}

}  // namespace
}  // namespace zor::ui
