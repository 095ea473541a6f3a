/*
 * Drives ZorWindowView, the Qt view over a ZOR core, with real mouse and key events, and checks
 * both the widgets and the core's lists. The fixture loads the view, shows it and waits until it
 * is exposed, because QTest clicks need mapped geometry. Controls are found by object names such
 * as Slowo_0 or Uprawl_2, which match the core's control arrays. Tests cover the twip layout, tab
 * order, a full run through grading and review, the wrong-answer indicator, single selection, the
 * picture and appearance windows, and run-time errors raised while loading.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <optional>

#include "ui/common/list_box.h"
#include "ui/common/picture_box.h"
#include "ui/common/picture_window.h"
#include "ui/common/run_time_errors.h"
#include "ui/common/units.h"
#include "ui/learner_window/colour_button.h"
#include "ui/learner_window/zor_window_view.h"
#include "window_test_support.h"  // also readable QString values in failure messages

namespace zor::ui {
namespace {

class TestWindow : public ::testing::Test {
  protected:
    // The ASSERTs end the test early if load fails or the window never appears, so no later step
    // clicks an unmapped window.
    void SetUp() override {
        ASSERT_TRUE(view.load());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Uses EXPECT rather than ASSERT, so a missing control is reported and nullptr is returned.
    // Callers that dereference the result must ASSERT on it first, as the layout loops do.
    template <typename T = QWidget>
    T* control(const char* name) {
        T* widget = view.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Clicks a row of a list as the learner does.
    void clickRow(const char* list, int row) {
        // The row is scrolled into view first, so its rectangle lies inside the viewport. The
        // click goes to the viewport, where the list receives mouse events.
        auto* box = control<QListView>(list);
        const QModelIndex index = box->model()->index(row, 0);
        box->scrollTo(index);
        const QRect rect = box->visualRect(index);
        ASSERT_TRUE(rect.isValid()) << list << " row " << row;
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Reads the texts the view's model displays, not the core's lists, so a test sees what the
    // learner sees.
    QStringList rows(const char* list) {
        auto* box = control<QListView>(list);
        QStringList texts;
        for (int r = 0; r < box->model()->rowCount(); ++r) {
            texts << box->model()->index(r, 0).data().toString();
        }
        return texts;
    }

    // Returns -1 when nothing is selected, otherwise the first selected row.
    int selectedRow(const char* list) {
        const auto rows = control<QListView>(list)->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    // zor is declared before view, so it exists when view is built from it and is destroyed after
    // view.
    ZOR zor;
    ZorWindowView view{zor};
};

// Places are given in twips and converted by twipRect; every listed control must also use a
// 12-point font.
TEST_F(TestWindow, IsLaidOutAsDesigned) {
    const struct {
        const char* name;
        int left, top, width, height;
        const char* tooltip;
    } places[] = {
        {"Slowo_0", 120, 480, 3135, 2055, "Посочете елемента в релацията"},
        {"Slowo_1", 3360, 480, 5575, 2055, "Посочете елемента в релацията"},
        {"Slowo_2", 840, 2640, 9375, 1485, "Набор от вече въведени отговори"},
        {"Ndapis", 4440, 0, 1455, 375, "Извежда резултатите в края на теста"},
        {"Uprawl_0", 1200, 4200, 1215, 375, "Натиснете бутон за избор"},
        {"Uprawl_1", 4680, 4200, 1215, 375, "Изтрива / възстановява направения избор"},
        {"Uprawl_2", 8400, 4200, 1215, 375, "Преустановява теста и формира оценка"},
        {"Uprawl_3", 9720, 50, 1215, 375, "Дава обяснения"},
        {"Prowerka_0", 1800, 4680, 9135, 2055, ""},
        {"Prowerka_1", 10440, 3120, 495, 495, "зелено - Вярно; червено - Грешно"},
        {"Grafika_0", 120, 4680, 1575, 1335, ""},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        QWidget* widget = control(p.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), twipRect(p.left, p.top, p.width, p.height));
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(p.tooltip));
        EXPECT_EQ(QFontInfo(widget->font()).pointSize(), 12);
    }
    // 11250 is the outer width Form_Load reads from the layout; the central area is 120 twips
    // narrower and 7005 high.
    EXPECT_EQ(view.centralWidget()->size(), QSize(px(11250 - 120), px(7005)));
    // Equal minimum and maximum sizes fix the window's size.
    EXPECT_EQ(view.minimumSize(), view.maximumSize());  // not resizable
    EXPECT_FALSE(view.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(view.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(view.windowTitle().endsWith(QStringLiteral(" ZOR по Биология - билки в България")));

    const QColor green(0, 128, 0);
    EXPECT_EQ(view.centralWidget()->palette().color(QPalette::Window), green);
    EXPECT_EQ(control("Ndapis")->palette().color(QPalette::Window), QColor(255, 192, 128));
    EXPECT_EQ(control<QLabel>("Ndapis")->text(), QStringLiteral("Оставащи:"));
    EXPECT_EQ(control("Prowerka_0")->palette().color(QPalette::Base), QColor(224, 224, 224));

    const struct {
        const char* name;
        const char* caption;
        QColor face;
        bool enabled;
    } buttons[] = {
        {"Uprawl_0", "Избрах", QColor(255, 128, 0), true},
        {"Uprawl_1", "Върни", QColor(255, 255, 128), true},
        {"Uprawl_2", "Оцени", QColor(192, 192, 255), false},
        {"Uprawl_3", "Обясни", QColor(0, 192, 0), true},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = control<ColourButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(button->face(), b.face);
        EXPECT_EQ(button->isEnabled(), b.enabled);
        // The face colour is really painted.
        const QImage image = button->grab().toImage();
        // Samples one pixel six pixels from the left edge at half height, so the check reads the
        // painted face.
        EXPECT_EQ(QColor(image.pixel(6, image.height() / 2)), b.face);
    }
    EXPECT_FALSE(control("Prowerka_1")->isVisible());
    EXPECT_TRUE(control<QPlainTextEdit>("Prowerka_0")->isReadOnly());
    EXPECT_EQ(control<QPlainTextEdit>("Prowerka_0")->toPlainText().left(23),
              QStringLiteral("Това е релационен тест."));

    QStringList menus;
    for (QAction* action : view.menuBar()->actions()) {
        menus << action->text();
        EXPECT_EQ(action->menu(), nullptr);
    }
    // Exactly two top-level actions, neither with a submenu.
    EXPECT_EQ(menus, (QStringList{"Exit", "Color"}));

    EXPECT_EQ(rows("Slowo_1").first(), QStringLiteral("Carum carvi"));
    EXPECT_EQ(rows("Slowo_0").size(), 21);
    EXPECT_TRUE(rows("Slowo_2").isEmpty());
    EXPECT_EQ(selectedRow("Slowo_0"), 0);
    EXPECT_EQ(selectedRow("Slowo_1"), 0);
}

TEST_F(TestWindow, WalksTheControlsInTabOrderFromTheLeftList) {
    QApplication::setActiveWindow(&view);
    // Once the window is active, focus starts in the left list. The cycle then returns to it after
    // Grafika_0.
    EXPECT_EQ(QApplication::focusWidget(), control("Slowo_0"));
    // The indicator is hidden until grading, so Tab skips it.
    const char* order[] = {"Slowo_1",    "Slowo_2",  "Uprawl_0",  "Uprawl_1",
                           "Prowerka_0", "Uprawl_3", "Grafika_0", "Slowo_0"};
    for (const char* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(next));
    }
}

TEST_F(TestWindow, RunsATestThroughTheWindow) {
    // Two pairs in, by mouse and by keyboard.
    QTest::mouseClick(control("Uprawl_0"), Qt::LeftButton);
    // The first press records the rows preselected at load, row 0 of each list. The remaining
    // count drops from 21 to 20 and the left selection is cleared.
    EXPECT_EQ(rows("Slowo_2"), QStringList{"Анасон Carum carvi"});
    EXPECT_EQ(control<QLabel>("Ndapis")->text(), QStringLiteral("Остават: 20"));
    EXPECT_EQ(selectedRow("Slowo_0"), -1);

    // Selecting a left row sets Tekusht_nomer to its question number, here 4.
    clickRow("Slowo_0", 2);  // "Жасмин"
    EXPECT_EQ(zor.Tekusht_nomer(), 4);
    auto* right = control<QListView>("Slowo_1");
    right->setFocus();
    clickRow("Slowo_1", 0);
    // The arrow key moves the selection to row 1, and the core's listIndex follows it as it does
    // for a click.
    QTest::keyClick(right, Qt::Key_Down);  // keys select as clicks do
    EXPECT_EQ(zor.Slowo(1).listIndex(), 1);
    EXPECT_EQ(zor.Slowo(1).item(1), "Chamomilla recutita");
    clickRow("Slowo_1", 7);  // "Jasm?num"
    auto* record = control<QWidget>("Uprawl_0");
    record->setFocus();
    // Return on the focused record button presses it like a click.
    QTest::keyClick(record, Qt::Key_Return);
    EXPECT_EQ(rows("Slowo_2"), (QStringList{"Анасон Carum carvi", "Жасмин Jasm?num"}));

    // One back.
    clickRow("Slowo_2", 0);
    // Taking back row 0 returns Анасон and Carum carvi to the tops of their lists. One answer
    // remains, so 20 are left.
    QTest::mouseClick(control("Uprawl_1"), Qt::LeftButton);
    EXPECT_EQ(rows("Slowo_2"), QStringList{"Жасмин Jasm?num"});
    EXPECT_EQ(rows("Slowo_1").first(), QStringLiteral("Carum carvi"));
    EXPECT_EQ(rows("Slowo_0").first(), QStringLiteral("Анасон"));
    // The answer list's selection stays on row 0, which now holds "Жасмин Jasm?num".
    EXPECT_EQ(selectedRow("Slowo_2"), 0);
    EXPECT_EQ(control<QLabel>("Ndapis")->text(), QStringLiteral("Остават: 20"));

    // Enough pairs to grade: 15 more right ones.
    for (int i = 0; i < 15; ++i) {
        clickRow("Slowo_0", 0);
        const QString left = rows("Slowo_0").first();
        const int q = zor.Tekusht_nomer();
        clickRow(
            "Slowo_1",
            static_cast<int>(rows("Slowo_1").indexOf(qs(shippedContent().Danni[1].item(q - 1)))));
        QTest::mouseClick(control("Uprawl_0"), Qt::LeftButton);
    }
    auto* grade = control<ColourButton>("Uprawl_2");
    // The rule ran at the start of the last recording press: 15 answers against 6 right rows, and
    // 15 is less than 3 x 6.
    EXPECT_FALSE(grade->isEnabled());
    QTest::mouseClick(grade, Qt::LeftButton);  // disabled: no press
    EXPECT_FALSE(zor.indicatorVisible());
    // This press selects nothing and only runs the rule: 16 answers against 5 right rows, and 16
    // is at least 15, so grading is enabled.
    QTest::mouseClick(control("Uprawl_0"), Qt::LeftButton);  // nothing selected: rule only
    ASSERT_TRUE(grade->isEnabled());
    QTest::mouseClick(grade, Qt::LeftButton);
    // 16 of 21 right gives 16 x 100 / 21 = 76.19, shown as 76%.
    EXPECT_EQ(control<QLabel>("Ndapis")->text(), QStringLiteral("Верни: 76%"));  // 16 of 21
    // After grading, the record, take-back and grade buttons are disabled; Обясни stays enabled
    // for review.
    EXPECT_FALSE(control("Uprawl_0")->isEnabled());
    EXPECT_FALSE(control("Uprawl_1")->isEnabled());
    EXPECT_FALSE(grade->isEnabled());

    // Review: the first entry is selected and right.
    auto* indicator = control<QLineEdit>("Prowerka_1");
    // The indicator appears only after grading and reports on the selected answer, here row 0,
    // which is right: "ДА" on green.
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(selectedRow("Slowo_2"), 0);
    EXPECT_EQ(indicator->text(), QStringLiteral("ДА"));
    EXPECT_EQ(indicator->palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_TRUE(control<QPlainTextEdit>("Prowerka_0")->toPlainText().isEmpty());

    // Explain the second entry.
    clickRow("Slowo_2", 1);
    // Explaining a reviewed answer names the right partner of its left expression, not the partner
    // recorded for it.
    QTest::mouseClick(control("Uprawl_3"), Qt::LeftButton);
    EXPECT_EQ(control<QPlainTextEdit>("Prowerka_0")->toPlainText(),
              QStringLiteral("\n\"Анасон\" е във връзка с \"Pimpinella anisum\""));
    EXPECT_TRUE(control("Uprawl_3")->isEnabled());
}

TEST_F(TestWindow, ShowsAWrongAnswerInRed) {
    clickRow("Slowo_1", 1);
    // Row 1 on the right is not Анасон's partner, so the first answer is wrong. The 15 top-to-top
    // pairs that follow only fill the answer list.
    QTest::mouseClick(control("Uprawl_0"), Qt::LeftButton);  // "Анасон Centaurium erythraea"
    for (int i = 0; i < 15; ++i) {
        clickRow("Slowo_0", 0);
        clickRow("Slowo_1", 0);
        QTest::mouseClick(control("Uprawl_0"), Qt::LeftButton);
    }
    // No row is selected after recording, so this press only runs the rule and enables grading.
    QTest::mouseClick(control("Uprawl_0"), Qt::LeftButton);
    QTest::mouseClick(control("Uprawl_2"), Qt::LeftButton);
    auto* indicator = control<QLineEdit>("Prowerka_1");
    // The first answer is selected after grading, so the indicator shows its "НЕ" on red.
    EXPECT_EQ(indicator->text(), QStringLiteral("НЕ"));
    EXPECT_EQ(indicator->palette().color(QPalette::Base), QColor(255, 0, 0));
}

TEST_F(TestWindow, KeepsOneSelectedRowInEachList) {
    auto* left = control<QListView>("Slowo_0");
    // Ctrl+click on the selected row and a click below the rows would clear it.
    const QRect first = left->visualRect(left->model()->index(0, 0));
    QTest::mouseClick(left->viewport(), Qt::LeftButton, Qt::ControlModifier, first.center());
    // Both the view and the core keep row 0 selected.
    EXPECT_EQ(selectedRow("Slowo_0"), 0);
    EXPECT_EQ(zor.Slowo(0).listIndex(), 0);
}

TEST_F(TestWindow, OpensThePictureWindowFromThePreview) {
    auto* preview = control<PictureBox>("Grafika_0");
    // The preview starts on picture 1.
    EXPECT_EQ(zor.previewPicture(), 1);
    QTest::mouseClick(preview, Qt::LeftButton);
    PictureWindowView* window = view.pictureWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The picture window measures 1695 x 1815 twips and its display box fills it.
    EXPECT_EQ(window->size(), QSize(px(1695), px(1815)));
    EXPECT_EQ(window->displayBox()->geometry(), QRect(0, 0, px(1695), px(1815)));
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - ZOR picture")));

    // Selecting another left row hides the picture window and changes the preview; row 3 gives
    // picture 4.
    clickRow("Slowo_0", 3);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(zor.previewPicture(), 4);

    // The close box discards it; the next click opens a new one.
    preview->setFocus();
    // Space on the focused preview opens the window as a click does.
    QTest::keyClick(preview, Qt::Key_Space);
    ASSERT_TRUE(view.pictureWindow()->isVisible());
    view.pictureWindow()->close();
    // close() only schedules deletion. Flushing the DeferredDelete events destroys the window,
    // after which pictureWindow() reports nullptr.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.pictureWindow(), nullptr);
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_NE(view.pictureWindow(), nullptr);
    EXPECT_TRUE(view.pictureWindow()->isVisible());
}

TEST_F(TestWindow, ColorOpensOneAppearanceWindowWhoseSaveRestylesTheTestWindow) {
    QAction* color = view.findChild<QAction*>(QStringLiteral("Cwqt"));
    ASSERT_NE(color, nullptr);
    color->trigger();
    AppearanceWindowView* appearance = view.appearanceWindow();
    ASSERT_NE(appearance, nullptr);
    color->trigger();
    // A second trigger reuses the open appearance window instead of making another.
    EXPECT_EQ(view.appearanceWindow(), appearance);

    // The test window stays usable while the appearance window is open.
    QTest::mouseClick(control("Uprawl_0"), Qt::LeftButton);
    EXPECT_EQ(rows("Slowo_2").size(), 1);

    // Blue of the form colour up by one with the keyboard, then size 9.
    auto* blue = appearance->findChild<QWidget*>(QStringLiteral("Slider1_2"));
    ASSERT_NE(blue, nullptr);
    blue->setFocus();
    // Cweta(0).item(3) holds the form colour as red + 256 x green + 65536 x blue. Raising blue
    // from 0 to 1 turns 128 into 65664, the QColor(128, 0, 1) checked after saving.
    QTest::keyClick(blue, Qt::Key_Right);
    EXPECT_EQ(zor.Cweta(0).item(3), "65664");  // 128 + 65536
    auto* sizes = appearance->findChild<QListView*>(QStringLiteral("List_font_1"));
    ASSERT_NE(sizes, nullptr);
    // Row 1 of the size list is 9 points.
    const QModelIndex nine = sizes->model()->index(1, 0);
    QTest::mouseClick(sizes->viewport(), Qt::LeftButton, {}, sizes->visualRect(nine).center());
    EXPECT_EQ(zor.Cweta(0).item(2), "9");

    // Saving closes the appearance window and restyles the lists, Prowerka_0 and Ndapis, while the
    // buttons keep their own faces and fonts.
    appearance->findChild<QAction*>(QStringLiteral("mnu_zapis"))->trigger();
    EXPECT_EQ(view.appearanceWindow(), nullptr);
    EXPECT_EQ(view.centralWidget()->palette().color(QPalette::Window), QColor(128, 0, 1));
    for (const char* name : {"Slowo_0", "Slowo_1", "Slowo_2", "Prowerka_0"}) {
        SCOPED_TRACE(name);
        QWidget* widget = control(name);
        EXPECT_EQ(widget->palette().color(QPalette::Base), QColor(255, 255, 255));
        EXPECT_EQ(widget->palette().color(QPalette::Text), QColor(8, 0, 0));
        EXPECT_EQ(widget->font().pointSizeF(), 9.0);
        EXPECT_EQ(widget->font().family(), QStringLiteral("Times New Roman"));
    }
    EXPECT_EQ(control("Ndapis")->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(control("Ndapis")->palette().color(QPalette::WindowText), QColor(8, 0, 0));
    EXPECT_EQ(control("Ndapis")->font().pointSizeF(), 12.0);
    // Buttons and the indicator keep their own look.
    EXPECT_EQ(control<ColourButton>("Uprawl_0")->face(), QColor(255, 128, 0));
    EXPECT_EQ(control("Uprawl_0")->font().pointSizeF(), 12.0);
    // Restyling leaves the recorded answer in place.
    EXPECT_EQ(rows("Slowo_2").size(), 1);
}

TEST(RunTimeErrors, EndTheHandlerAndAreReportedInBulgarian) {
    // A content set without right expressions cannot start: selecting its first row fails.
    ContentSet content = shippedContent();
    content.Danni[1] = ContentList();
    std::optional<RunTimeError::Kind> reported;
    QString message;
    // The reporter is swapped to capture the error and restored to support::failOnRunTimeError
    // before the checks, so later tests still fail on any run-time error.
    setRunTimeErrorReporter([&](const RunTimeError& e) {
        reported = e.kind();
        message = runTimeErrorMessage(e);
    });
    ZOR zor(content);
    ZorWindowView view(zor);
    // The error ends the load handler, so load returns false instead of throwing.
    EXPECT_FALSE(view.load());
    setRunTimeErrorReporter(support::failOnRunTimeError);
    EXPECT_EQ(reported, RunTimeError::Kind::InvalidIndex);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Грешка по време на изпълнение.")));
}

}  // namespace
}  // namespace zor::ui
