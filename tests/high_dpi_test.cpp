// The windows at a scale factor of 2 (a ctest entry of its own sets QT_SCALE_FACTOR=2):
// layouts stay in logical pixels, so each window is twice as large in device pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <cstdlib>

#include "ui/common/picture_box.h"
#include "ui/common/picture_window.h"
#include "ui/common/pictures.h"
#include "ui/common/units.h"
#include "ui/learner_window/zor_window_view.h"

namespace zor::ui {
namespace {

TEST(HighDpi, WindowsAreTwiceAsLargeInDevicePixelsAndStayOnTheScreen) {
    ZOR zor;
    ZorWindowView view(zor);
    ASSERT_TRUE(view.load());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";

    // The layout is the same in logical pixels as at scale 1.
    QWidget* preview = view.findChild<QWidget*>(QStringLiteral("Grafika_0"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->geometry(), twipRect(120, 4680, 1575, 1335));
    EXPECT_EQ(view.centralWidget()->size(), QSize(px(11250 - 120), px(7005)));
    const QPixmap shot = view.grab();
    EXPECT_EQ(shot.size(), view.size() * 2);
    EXPECT_EQ(shot.devicePixelRatio(), 2.0);

    // The built-in picture keeps its logical size: picture pixel (x, y) lands on device
    // pixel (2x, 2y) from the box's inside, not on (x, y).
    const QImage anise = plantPicture(1).toImage();
    ASSERT_FALSE(anise.isNull());
    const QImage drawn = preview->grab().toImage();
    const QPoint inside = static_cast<PictureBox*>(preview)->contentsRect().topLeft() * 2;
    for (const QPoint at : {QPoint(20, 30), QPoint(50, 40), QPoint(90, 70)}) {
        SCOPED_TRACE(at.x() * 1000 + at.y());
        const QColor expected = anise.pixelColor(at);
        const QColor shown = drawn.pixelColor(inside + at * 2);
        EXPECT_LE(std::abs(shown.red() - expected.red()) +
                      std::abs(shown.green() - expected.green()) +
                      std::abs(shown.blue() - expected.blue()),
                  24);
    }

    // The offscreen screen is 800 x 600 device pixels, 400 x 300 logical: too small for
    // the window, which therefore starts at its top-left corner, not off the screen.
    const QRect available = view.screen()->availableGeometry();
    ASSERT_LT(available.width(), view.frameGeometry().width());
    EXPECT_EQ(view.frameGeometry().topLeft(), available.topLeft());

    QTest::mouseClick(preview, Qt::LeftButton);
    PictureWindowView* picture = view.pictureWindow();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(px(1695), px(1815)));
    EXPECT_EQ(picture->grab().size(), picture->size() * 2);
}

}  // namespace
}  // namespace zor::ui
