#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdlib>

#include "photo_support.h"
#include "ui/editor/picture_intake.h"
#include "window_test_support.h"

namespace zor::ui {
namespace {

// The mean difference of two images of the same size, per channel (0-255).
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

QImage readUpright(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

class PictureIntakeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Answers the question with `answer` and keeps what was asked and told.
    PictureIntake answering(ScaleAnswer answer) {
        PictureIntake intake;
        intake.askToScale = [this, answer](const QString& question, bool mayKeep) {
            questions << question;
            EXPECT_TRUE(mayKeep);
            return answer;
        };
        intake.tell = [this](const QString& message) { told << message; };
        intake.screenArea = QSize(600, 400);
        return intake;
    }
    PictureIntake neverAsking() {
        PictureIntake intake = answering(ScaleAnswer::Cancel);
        intake.askToScale = [](const QString& question, bool) {
            ADD_FAILURE() << "asked: " << question.toStdString();
            return ScaleAnswer::Cancel;
        };
        return intake;
    }

    QString testFile() const { return folder.filePath(QStringLiteral("Билки.zor")); }

    QTemporaryDir folder;
    QStringList questions;
    QStringList told;
};

TEST_F(PictureIntakeTest, ATurnedPhotoIsScaledDownUpright) {
    // Stored 2400×1800 and tagged as turned a quarter clockwise: 1800×2400 as shown.
    const QString photo =
        write(QStringLiteral("Снимка 1.JPG"),
              support::withOrientation(support::photoJpeg(QSize(2400, 1800), 3), 6));
    const QImage upright = readUpright(photo);
    ASSERT_EQ(upright.size(), QSize(1800, 2400));

    for (const QString& test : {testFile(), QString()}) {
        SCOPED_TRACE(test.toStdString());
        questions.clear();
        const std::optional<std::string> written =
            bringPictureIn(photo, test, answering(ScaleAnswer::Scale));
        ASSERT_TRUE(written.has_value());
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Снимката е 1800×2400 точки (")))
            << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains(QStringLiteral("показва най-много 600×400")));
        const QString path = test.isEmpty() ? QString::fromStdString(*written)
                                            : folder.filePath(QString::fromStdString(*written));
        if (test.isEmpty()) {
            EXPECT_TRUE(QFileInfo(path).isAbsolute());
        } else {
            EXPECT_EQ(*written, "Билки/snimka-1.jpg");
        }
        // The pixels themselves are turned: read without the tag, it is upright too.
        QImageReader plain(path);
        plain.setAutoTransform(false);
        EXPECT_EQ(plain.format(), "jpeg");
        const QImage scaled = plain.read();
        ASSERT_EQ(scaled.size(), QSize(300, 400));
        EXPECT_LT(meanDifference(scaled, upright.scaled(scaled.size(), Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation)),
                  8.0);
    }
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PictureIntakeTest, KeepCopiesThePhotoAsItIsAndCancelBringsNothing) {
    const QByteArray bytes = support::withOrientation(support::photoJpeg(QSize(1400, 900), 5), 6);
    const QString photo = write(QStringLiteral("snimka.jpeg"), bytes);
    EXPECT_EQ(bringPictureIn(photo, testFile(), answering(ScaleAnswer::Cancel)), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Билки"))));
    const std::optional<std::string> kept =
        bringPictureIn(photo, testFile(), answering(ScaleAnswer::Keep));
    ASSERT_EQ(kept, "Билки/snimka.jpg");
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("Билки/snimka.jpg"))), bytes);
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(PictureIntakeTest, ASmallPictureIsCopiedOnceUnscaledUnderASafeName) {
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40, 128));
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("Кръг Малък.PNG")), "PNG"));
    const QString png = folder.filePath(QStringLiteral("Кръг Малък.PNG"));
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(bringPictureIn(png, testFile(), neverAsking()), "Билки/krag-malak.png");
    }
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("Билки/krag-malak.png"))), bytesOf(png));
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Билки"))).entryList(QDir::Files).size(), 1);
    // One chosen from the test's own picture folder stays there under its name.
    image.save(folder.filePath(QStringLiteral("Билки/Ръчно.PNG")), "PNG");
    EXPECT_EQ(bringPictureIn(folder.filePath(QStringLiteral("Билки/Ръчно.PNG")), testFile(),
                             neverAsking()),
              "Билки/Ръчно.PNG");
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Билки"))).entryList(QDir::Files).size(), 2);
    // A test not yet saved names the original.
    EXPECT_EQ(bringPictureIn(png, {}, neverAsking()),
              QFileInfo(png).absoluteFilePath().toStdString());
}

TEST_F(PictureIntakeTest, OtherFormatsBecomePng) {
    // One white pixel as a GIF; a BMP as Qt writes it.
    const QString gif = write(QStringLiteral("list.gif"),
                              QByteArray("GIF89a\x01\0\x01\0\x80\0\0\xFF\xFF\xFF\0\0\0,\0\0\0\0"
                                         "\x01\0\x01\0\0\x02\x02\x44\x01\0;",
                                         35));
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString bmp = folder.filePath(QStringLiteral("Стъбло.bmp"));
    ASSERT_TRUE(image.save(bmp, "BMP"));
    const struct {
        QString file;
        std::string written;
        QSize size;
    } cases[] = {{gif, "Билки/list.png", QSize(1, 1)}, {bmp, "Билки/stablo.png", QSize(24, 16)}};
    for (const auto& c : cases) {
        ASSERT_EQ(bringPictureIn(c.file, testFile(), neverAsking()), c.written);
        QImageReader reader(folder.filePath(QString::fromStdString(c.written)));
        EXPECT_EQ(reader.format(), "png");
        EXPECT_EQ(reader.size(), c.size);
    }
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PictureIntakeTest, WhatIsNotAPictureIsRefusedNamingTheFile) {
    const QString text = write(QStringLiteral("бележки.png"), "Това не е картина.\n");
    const QString empty = write(QStringLiteral("празна.jpg"), {});
    QDir().mkpath(folder.filePath(QStringLiteral("папка.png")));
    for (const QString& file : {text, empty, folder.filePath(QStringLiteral("папка.png")),
                                folder.filePath(QStringLiteral("липсва.png"))}) {
        told.clear();
        EXPECT_EQ(bringPictureIn(file, testFile(), neverAsking()), std::nullopt);
        ASSERT_EQ(told.size(), 1) << file.toStdString();
        EXPECT_TRUE(told[0].contains(QFileInfo(file).fileName())) << told[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Билки"))));
}

TEST_F(PictureIntakeTest, SaveAsInAnotherFolderCopiesRelativePictures) {
    // Only a picture's first bytes matter to a copy.
    const QByteArray lavender = "\x89PNG\r\n\x1A\nlavender";
    const QByteArray thyme = "\xFF\xD8\xFF thyme";
    write(QStringLiteral("stari/bilki/lavanda.png"), lavender);
    write(QStringLiteral("stari/bilki/mashterka.jpg"), thyme);
    TestDraft draft;
    draft.rows = {{"Лавандула", "Lavandula", "bilki/lavanda.png", {}, {}},
                  {"Мащерка", "Thymus", "bilki/mashterka.jpg", {}, {}},
                  {"Липа", "Tilia", "bilki/lipsva.png", {}, {}}};
    const QString previous = folder.filePath(QStringLiteral("stari/bilki.zor"));
    QDir().mkpath(folder.filePath(QStringLiteral("novi")));
    const GatheredPictures gathered =
        gatherPictures(draft, folder.filePath(QStringLiteral("novi/bilki.zor")), previous);
    ASSERT_TRUE(gathered.error.isEmpty()) << gathered.error.toStdString();
    EXPECT_EQ(gathered.draft.rows[0].picture, "bilki/lavanda.png");
    EXPECT_EQ(gathered.draft.rows[1].picture, "bilki/mashterka.jpg");
    EXPECT_EQ(gathered.draft.rows[2].picture, "bilki/lipsva.png");
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("novi/bilki/lavanda.png"))), lavender);
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("novi/bilki/mashterka.jpg"))), thyme);

    // Where a file stands in the folder's place nothing is copied, and the teacher is told.
    write(QStringLiteral("drugi/bilki"), "a file");
    const GatheredPictures blocked =
        gatherPictures(draft, folder.filePath(QStringLiteral("drugi/bilki.zor")), previous);
    EXPECT_TRUE(blocked.error.contains(QDir::toNativeSeparators(QStringLiteral("drugi/bilki"))))
        << blocked.error.toStdString();
    EXPECT_EQ(blocked.draft, draft);
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("drugi/bilki"))), "a file");
}

TEST_F(PictureIntakeTest, AScaledCopyOfAnUnsavedTestIsGatheredOnSave) {
    const QString photo =
        write(QStringLiteral("Голяма.jpg"), support::photoJpeg(QSize(1600, 1000), 9));
    const std::optional<std::string> unsaved =
        bringPictureIn(photo, {}, answering(ScaleAnswer::Scale));
    ASSERT_TRUE(unsaved.has_value());
    TestDraft draft;
    draft.rows = {{"a", "b", *unsaved, {}, {}}};
    const GatheredPictures gathered = gatherPictures(draft, testFile(), {});
    ASSERT_TRUE(gathered.error.isEmpty()) << gathered.error.toStdString();
    EXPECT_EQ(gathered.draft.rows[0].picture, "Билки/golyama.jpg");
    EXPECT_EQ(QImageReader(folder.filePath(QStringLiteral("Билки/golyama.jpg"))).size(),
              QSize(600, 375));
}

}  // namespace
}  // namespace zor::ui
