// Opening a teacher's test file: the pictures it names are checked and measured, and the
// test window shows them whole.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "ui/command_line.h"
#include "ui/picture_box.h"
#include "ui/picture_window.h"
#include "ui/units.h"
#include "ui/zor_file_loader.h"
#include "ui/zor_window_view.h"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace zor::ui {
namespace {

class ZorFileFolder : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString& name) const { return folder.filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void writeImage(const QString& name, QSize size, const char* format) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path(name), format));
    }

    QTemporaryDir folder;
};

TEST_F(ZorFileFolder, ReportsEveryPictureThatCannotBeShown) {
    writeImage(QStringLiteral("bmp.bmp"), QSize(10, 10), "BMP");
    writeImage(QStringLiteral("huge.png"), QSize(4097, 8), "PNG");
    writeImage(QStringLiteral("ok.png"), QSize(10, 10), "PNG");
    QFile ok(path(QStringLiteral("ok.png")));
    ASSERT_TRUE(ok.open(QIODevice::ReadOnly));
    writeFile(QStringLiteral("broken.png"), ok.readAll().left(40));
    writeFile(QStringLiteral("test.zor"),
              "a = 1\nКартина: missing.jpg\n"
              "b = 2\nКартина: bmp.bmp\n"
              "c = 3\nКартина: huge.png\n"
              "d = 4\nКартина: broken.png\n"
              "e = 5\nКартина: ok.png\n"
              "e = 6\n");
    const QString file = path(QStringLiteral("test.zor"));
    const auto test = loadZorFile(file, QSize(800, 600));
    EXPECT_EQ(test->problems,
              QStringList({
                  file + QStringLiteral(":2: Картината „missing.jpg“ не съществува."),
                  file + QStringLiteral(":4: Картината „bmp.bmp“ не е във формат JPEG или PNG."),
                  file + QStringLiteral(
                             ":6: Картината „huge.png“ е 4097 × 8 точки; най-много 4096 точки на "
                             "страна."),
                  file + QStringLiteral(":8: Картината „broken.png“ не може да се прочете "
                                        "(повредена е)."),
                  file + QStringLiteral(":11: Изразът „e“ вече е в левия списък (ред 9)."),
              }));
}

TEST_F(ZorFileFolder, ReportsAFileThatCannotBeOpened) {
    const QString file = path(QStringLiteral("none.zor"));
    const auto test = loadZorFile(file, QSize());
    ASSERT_EQ(test->problems.size(), 1);
    EXPECT_TRUE(
        test->problems.front().startsWith(file + QStringLiteral(": Файлът не може да се отвори")));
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
    const auto test = loadZorFile(path(QStringLiteral("test.zor")), QSize(816, 664));
    ASSERT_TRUE(test->sound()) << test->problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(test->content.Danni[3].item(0), "Снимки");
    EXPECT_EQ(test->pictures.flags.items(),
              (std::vector<std::string>{"Utochnenie dali ima grafika", "1", "0", "1"}));
    // The room is the screen less the window's frame: 800 x 600 pixels.
    EXPECT_EQ(test->pictures.displayWidth(1), 800 * 15);
    EXPECT_EQ(test->pictures.displayHeight(1), 400 * 15);
    EXPECT_EQ(test->pictures.displayWidth(3), 300 * 15);
    EXPECT_EQ(test->pictures.displayHeight(3), 200 * 15);
    EXPECT_EQ(test->pictureFiles.picture(1).size(), QSize(800, 400));
    EXPECT_TRUE(test->pictureFiles.picture(2).isNull());
}

TEST_F(ZorFileFolder, TheWindowShowsATeachersPicturesWhole) {
    writeImage(QStringLiteral("wide.png"), QSize(1200, 300), "PNG");
    writeFile(QStringLiteral("test.zor"), "a = 1\nКартина: wide.png\nb = 2\n");
    const auto test = loadZorFile(path(QStringLiteral("test.zor")), QSize(1016, 664));
    ASSERT_TRUE(test->sound());
    ZOR zor(test->content, test->pictures);
    ZorWindowView view(zor, test->pictureFiles);
    ASSERT_TRUE(view.load());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("test"));

    // The preview fits the 1000 x 250 picture into its box, keeping its shape.
    auto* preview = view.findChild<PictureBox*>(QStringLiteral("Grafika_0"));
    ASSERT_NE(preview, nullptr);
    const QRect inside = preview->contentsRect();
    const QRect shown = preview->pictureRect();
    EXPECT_EQ(shown.width(), inside.width());
    EXPECT_NEAR(shown.height(), inside.width() / 4, 1);
    EXPECT_EQ(shown.center().y(), inside.center().y());

    // The picture window takes the picture's shown size.
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
    PictureWindowView* window = view.pictureWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("test - картина"));  // named after the test
    EXPECT_EQ(window->size(), QSize(1000, 250));
    EXPECT_EQ(window->displayBox()->pictureRect(), QRect(0, 0, 1000, 250));
}

TEST(CommandLine, TellsWhatTheProgramIsAskedToDo) {
    using Action = CommandLine::Action;
    const struct {
        QStringList arguments;
        Action action;
        QString file;
    } cases[] = {
        {{}, Action::RunBuiltIn, {}},
        {{QStringLiteral("t.zor")}, Action::RunFile, QStringLiteral("t.zor")},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine command = parseCommandLine(c.arguments);
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.file, c.file);
        EXPECT_EQ(command.error.isEmpty(), c.action != Action::Wrong);
    }
}

}  // namespace
}  // namespace zor::ui
