// The windows from the keyboard alone, and what a learner's mouse expects beyond the
// handlers: the slider's tick marks, a click on the selected answer, the look after Запис.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include "appearance/font_system.h"
#include "tests/window_test_support.h"
#include "ui/common/picture_box.h"
#include "ui/common/units.h"
#include "ui/learner_window/colour_button.h"
#include "ui/learner_window/zor_window_view.h"

namespace zor::ui {
namespace {

using support::FixedFonts;

class Learner : public support::ShownTestWindow {
  protected:
    static QString focused() {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName() : QString();
    }
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    // Tabs on until the named control has the focus, as a learner does.
    void tabTo(const char* name) {
        for (int i = 0; i < 12 && focused() != QLatin1String(name); ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(focused(), QLatin1String(name));
    }

    int rowOf(int list, const std::string& text) {
        const auto& rows = zor.Slowo(list).rows();
        return static_cast<int>(std::find(rows.begin(), rows.end(), text) - rows.begin());
    }

    void clickRow(const char* list, int row) {
        auto* box = control<QListView>(list);
        const QModelIndex index = box->model()->index(row, 0);
        box->scrollTo(index);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualRect(index).center());
    }

    QString explanation() { return control<QPlainTextEdit>("Prowerka_0")->toPlainText(); }
};

TEST_F(Learner, TakesAWholeTestWithKeysOnly) {
    ASSERT_EQ(focused(), QStringLiteral("Slowo_0"));
    for (int pair = 0; pair < 16; ++pair) {
        SCOPED_TRACE(pair);
        tabTo("Slowo_0");
        key(Qt::Key_Home);
        key(Qt::Key_Space);  // selects the row under the cursor when none is selected
        ASSERT_EQ(zor.Slowo(0).listIndex(), 0);
        const int q = zor.Tekusht_nomer();
        tabTo("Slowo_1");
        key(Qt::Key_Home);
        key(Qt::Key_Space);
        const int right = rowOf(1, shippedContent().Danni[1].item(q - 1));
        for (int row = 0; row < right; ++row)
            key(Qt::Key_Down);
        ASSERT_EQ(zor.Slowo(1).listIndex(), right);
        tabTo("Uprawl_0");
        key(Qt::Key_Space);
    }
    EXPECT_EQ(zor.Slowo(2).listCount(), 16);
    key(Qt::Key_Space);  // nothing selected: only the rule for grading runs
    tabTo("Uprawl_2");
    key(Qt::Key_Return);
    EXPECT_EQ(control<QLabel>("Ndapis")->text(), QStringLiteral("Верни: 76%"));

    tabTo("Slowo_2");
    key(Qt::Key_End);
    EXPECT_EQ(zor.Slowo(2).listIndex(), 15);
    EXPECT_EQ(control<QLineEdit>("Prowerka_1")->text(), QStringLiteral("ДА"));
    tabTo("Uprawl_3");
    key(Qt::Key_Enter);
    EXPECT_TRUE(explanation().contains(QStringLiteral("е във връзка с")));

    // Space on the entry that is already selected reviews it again.
    tabTo("Slowo_2");
    key(Qt::Key_Space);
    EXPECT_TRUE(explanation().isEmpty());
    EXPECT_EQ(zor.Slowo(2).listIndex(), 15);
}

TEST_F(Learner, ReachesThePictureTheMenuAndTheAppearanceWindowByKeys) {
    tabTo("Grafika_0");
    key(Qt::Key_Space);
    PictureWindowView* picture = view.pictureWindow();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(picture->windowHandle()));
    // A tool window: the keys go to the window itself, which has nothing to focus.
    QTest::keyClick(picture, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.pictureWindow(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &view);

    // F10 opens the menu bar on its first command; the arrows and Enter work it.
    tabTo("Slowo_1");
    key(Qt::Key_F10);
    EXPECT_TRUE(view.menuBar()->hasFocus());
    ASSERT_NE(view.menuBar()->activeAction(), nullptr);
    EXPECT_EQ(view.menuBar()->activeAction()->text(), QStringLiteral("Exit"));
    key(Qt::Key_Right);
    EXPECT_EQ(view.menuBar()->activeAction()->text(), QStringLiteral("Color"));
    key(Qt::Key_Return);
    AppearanceWindowView* appearance = view.appearanceWindow();
    ASSERT_NE(appearance, nullptr);
    QApplication::setActiveWindow(appearance);

    // Arrows and Page keys move a slider; Esc leaves as Отказ does, keeping the edit.
    ASSERT_EQ(focused(), QStringLiteral("picColor"));
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("Slider1_0"));
    key(Qt::Key_PageDown);
    key(Qt::Key_Left);
    EXPECT_EQ(zor.Cweta(0).item(4), "111");  // 128 - 16 - 1
    key(Qt::Key_Escape);
    EXPECT_EQ(view.appearanceWindow(), nullptr);
    EXPECT_EQ(zor.Cweta(0).item(4), "111");
    EXPECT_EQ(zor.formBack(), 32768u);  // nothing applied
}

TEST_F(Learner, AClickOnTheSelectedAnswerReviewsItAgain) {
    for (int pair = 0; pair < 16; ++pair) {
        zor.Slowo(0).setListIndex(0);
        const int q = zor.Tekusht_nomer();
        zor.Slowo(1).setListIndex(rowOf(1, shippedContent().Danni[1].item(q - 1)));
        zor.pressUprawl(0);
    }
    zor.pressUprawl(0);
    zor.pressUprawl(2);
    QTest::mouseClick(control("Uprawl_3"), Qt::LeftButton);
    ASSERT_FALSE(explanation().isEmpty());
    // Another plant in the preview, from the left list; the left list's own selected row
    // keeps today's behaviour: a second click on it changes nothing.
    clickRow("Slowo_0", 2);
    const int leftPicture = zor.previewPicture();
    clickRow("Slowo_0", 2);
    EXPECT_FALSE(explanation().isEmpty());
    EXPECT_EQ(zor.previewPicture(), leftPicture);

    clickRow("Slowo_2", 0);
    EXPECT_TRUE(explanation().isEmpty());
    EXPECT_EQ(zor.previewPicture(), 1);  // "Анасон Pimpinella anisum"
    EXPECT_NE(zor.previewPicture(), leftPicture);
}

TEST_F(Learner, FocusIsDrawnOnTheColouredButtonsAndThePreview) {
    for (const char* name : {"Uprawl_0", "Uprawl_3", "Grafika_0"}) {
        SCOPED_TRACE(name);
        QWidget* widget = control(name);
        control("Slowo_0")->setFocus(Qt::MouseFocusReason);
        const QImage without = widget->grab().toImage();
        widget->setFocus(Qt::MouseFocusReason);  // also without a Tab before it
        EXPECT_NE(widget->grab().toImage(), without);
    }
}

TEST_F(Learner, AfterSaveTheScrollBarsAndTheMenuKeepTheDesktopsLook) {
    const QFont menuFont = QApplication::font("QMenuBar");
    const auto expectMenuFont = [&] {
        EXPECT_EQ(view.menuBar()->font().family(), menuFont.family());
        EXPECT_EQ(view.menuBar()->font().pointSizeF(), menuFont.pointSizeF());
    };
    ASSERT_NE(menuFont.family(), view.font().family());  // else the check proves nothing
    expectMenuFont();
    view.findChild<QAction*>(QStringLiteral("Cwqt"))->trigger();
    ASSERT_NE(view.appearanceWindow(), nullptr);
    view.appearanceWindow()->findChild<QAction*>(QStringLiteral("mnu_zapis"))->trigger();
    for (const char* name : {"Slowo_0", "Slowo_2", "Prowerka_0"}) {
        SCOPED_TRACE(name);
        auto* area = control<QAbstractScrollArea>(name);
        EXPECT_EQ(area->palette().color(QPalette::Base), QColor(255, 255, 255));  // restyled
        QScrollBar* bar = area->verticalScrollBar();
        for (auto role : {QPalette::Button, QPalette::Window, QPalette::ButtonText}) {
            EXPECT_EQ(bar->palette().color(role), QApplication::palette(bar).color(role));
        }
    }
    expectMenuFont();
}

TEST(SliderTrack, AClickOnTheTickMarksPagesTowardTheClick) {
    ZOR zor;
    AppearanceWindowOpener opener(zor, [] { return std::make_unique<FixedFonts>(); });
    opener.open();
    auto* red = opener.window()->findChild<QSlider*>(QStringLiteral("Slider1_0"));
    ASSERT_NE(red, nullptr);
    ASSERT_EQ(red->value(), 128);
    const int tickRow = red->height() - 2;  // under the track
    QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(red->width() - 4, tickRow));
    EXPECT_EQ(red->value(), 144);
    EXPECT_EQ(zor.Cweta(0).item(4), "144");  // the learner's movement
    QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(4, tickRow));
    EXPECT_EQ(red->value(), 128);
    EXPECT_EQ(zor.Cweta(0).item(4), "128");
}

TEST(WindowPlacement, CentresOnTheScreenOrStartsAtItsCorner) {
    const QRect screen(100, 50, 800, 600);
    const struct {
        QSize frame;
        QPoint topLeft;
    } cases[] = {
        {{400, 300}, {300, 200}},   // fits: centred
        {{1000, 300}, {100, 200}},  // too wide: left edge
        {{400, 700}, {300, 50}},    // too tall: top edge
        {{800, 600}, {100, 50}},    // exactly the area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width() * 10000 + c.frame.height());
        EXPECT_EQ(centredTopLeft(c.frame, screen), c.topLeft);
    }
}

}  // namespace
}  // namespace zor::ui
