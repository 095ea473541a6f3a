/*
 * Tests for the appearance window, which edits colours and fonts held in a ZOR record and applies
 * them to ZOR's look settings. Each fixture test opens the window through an
 * AppearanceWindowOpener, whose font list comes from a fixed FontSystem. The test then drives
 * widgets found by object name with QTest clicks, keys, slider actions or accessibility calls. It
 * checks three things: the record entries read through entry(), the widget state, and the looks
 * ZOR reports after saving or cancelling. TearDown destroys the opener, then checks that no
 * appearance window is left.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <memory>

#include "appearance/font_system.h"
#include "content/run_time_error.h"
#include "test_window/zor.h"
#include "ui/appearance_window/appearance_window.h"
#include "ui/common/units.h"

namespace zor::ui {
namespace {

// Font system with a fixed family list, so list contents do not depend on the fonts installed on
// the machine.
class FixedFonts : public FontSystem {
  public:
    std::vector<std::string> families() const override {
        return {"Liberation Serif", "Times New Roman", "DejaVu Sans"};
    }
    // Reports each point size unchanged, so the size the record keeps is the requested size (12
    // stays "12").
    float renderedSize(const std::string&, float pointSize) const override { return pointSize; }
};

// Runs pending deleteLater requests now; without this, a window closed by the test would still be
// counted as top level.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts top-level widgets that cast to AppearanceWindowView, so other top-level windows are
// ignored.
int openWindows() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<AppearanceWindowView*>(w)) ++count;
    }
    return count;
}

class AppearanceWindowTest : public ::testing::Test {
  protected:
    // Resetting the opener first and then flushing deferred deletes checks that destroying the
    // opener leaves no appearance window behind.
    void TearDown() override {
        opener.reset();
        flushDeletes();
        EXPECT_EQ(openWindows(), 0);
    }

    // Throws instead of returning a null reference when open() produced no window, so the test
    // fails with a message.
    AppearanceWindowView& open() {
        opener->open();
        AppearanceWindowView* view = opener->window();
        if (!view) throw std::runtime_error("no appearance window");
        return *view;
    }
    // Looks a control up by object name inside the current window and throws if none matches. It
    // needs an open window, because opener->window() is dereferenced without a check.
    template <typename Widget>
    Widget& child(const char* name) {
        Widget* widget = opener->window()->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget) throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }
    QString text(const char* label) { return child<QLabel>(label).text(); }
    // Reads entry i of record Cweta(0) as text; the tests use these entries to see what the window
    // wrote.
    std::string entry(int i) { return zor.Cweta(0).item(i); }

    ZOR zor;
    // gtest builds a fresh fixture for each test, so each test gets its own ZOR and an opener that
    // makes a new FixedFonts.
    std::unique_ptr<AppearanceWindowOpener> opener = std::make_unique<AppearanceWindowOpener>(
        zor, [] { return std::make_unique<FixedFonts>(); });
};

TEST_F(AppearanceWindowTest, ColorOpensOneModelessWindowOfFixedSize) {
    AppearanceWindowView& first = open();
    // Moving focus before the second open() shows that reopening reuses the existing window and
    // does not build a second one.
    child<QSlider>("Slider1_0").setFocus();
    opener->open();

    EXPECT_EQ(opener->window(), &first);
    EXPECT_EQ(openWindows(), 1);
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.windowModality(), Qt::NonModal);
    EXPECT_EQ(first.windowTitle(), QStringLiteral("Формиране на цвят/избор на шрифт"));
    const Qt::WindowFlags flags = first.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(first.minimumSize(), first.maximumSize());
    // Allows up to 2 pixels, in Manhattan length, between the frame centre and the screen's
    // available-area centre, to absorb integer rounding.
    const QPoint offCentre =
        first.frameGeometry().center() - first.screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);
    // The client area is 5535 by 4710 twips, converted to pixels by px.
    EXPECT_EQ(child<QWidget>("client").size(), QSize(px(5535), px(4710)));
    EXPECT_EQ(first.font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(first.font().pointSizeF(), 12.0);

    QList<QAction*> menu = first.findChild<QMenuBar*>()->actions();
    ASSERT_EQ(menu.size(), 3);
    EXPECT_EQ(menu[0]->text(), QStringLiteral("Запис"));
    EXPECT_EQ(menu[1]->text(), QStringLiteral("Отказ"));
    EXPECT_EQ(menu[2]->objectName(), QStringLiteral("mnu_Danni"));
    EXPECT_FALSE(menu[2]->isVisible());
    EXPECT_FALSE(menu[2]->isEnabled());
}

TEST_F(AppearanceWindowTest, RightAfterOpeningTheComposedColourIsNotShownYet) {
    open();
    EXPECT_EQ(text("Label_ST_0"), QStringLiteral("R"));
    EXPECT_EQ(text("Label_ST_1"), QStringLiteral("G"));
    EXPECT_EQ(text("Label_ST_2"), QStringLiteral("B"));
    EXPECT_EQ(text("Label_Cv_3"), QStringLiteral("Цвят"));
    const QImage client = child<QWidget>("client").grab().toImage();
    // The client background still shows grey (128,128,128), although the colour being edited,
    // shown in the swatch, is (128,0,0).
    EXPECT_EQ(client.pixelColor(3, 3), QColor(128, 128, 128));
    const QImage swatch = child<QWidget>("picColor").grab().toImage();
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(128, 0, 0));
    // Each option button wears its target's colour.
    const QColor optionColours[] = {QColor(128, 0, 0), QColor(255, 255, 255), QColor(8, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QWidget& option = child<QWidget>(("Option1_" + std::to_string(i)).c_str());
        // Samples a pixel near the right edge, away from the indicator, where the button shows its
        // target's colour.
        EXPECT_EQ(option.grab().toImage().pixelColor(option.width() - 2, 1), optionColours[i]);
    }

    EXPECT_TRUE(child<QRadioButton>("Option1_0").isChecked());
    // The sliders show the colour of target 0: red 128, green 0.
    EXPECT_EQ(child<QSlider>("Slider1_0").value(), 128);
    EXPECT_EQ(child<QSlider>("Slider1_1").value(), 0);
    EXPECT_EQ(child<QListView>("List_font_1").currentIndex().data().toString(), u"12");
    EXPECT_EQ(child<QListView>("List_font_0").currentIndex().data().toString(), u"Times New Roman");

    // The sample field shows the record's font, text background (white) and text colour (8,0,0).
    QLineEdit& sample = child<QLineEdit>("Text_Cv_0");
    EXPECT_EQ(sample.text(), QStringLiteral("Шрифт"));
    EXPECT_TRUE(sample.isReadOnly());
    EXPECT_EQ(sample.alignment(), Qt::AlignCenter);
    EXPECT_EQ(sample.font().pointSizeF(), 12.0);
    EXPECT_EQ(sample.palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(sample.palette().color(QPalette::Text), QColor(8, 0, 0));

    // Only the size list, the sliders and three option buttons are there for the learner.
    EXPECT_FALSE(child<QListView>("List_font_0").isVisible());
    EXPECT_FALSE(child<QRadioButton>("Option1_3").isVisible());
    EXPECT_FALSE(child<QLabel>("Label_Cv_8").isVisible());
    EXPECT_TRUE(child<QRadioButton>("Option1_2").isVisible());
}

TEST_F(AppearanceWindowTest, ControlsSitAtTheirTwipPositionsWithTheirTips) {
    struct Control {
        const char* name;
        int left, top, width, height;
        const char* toolTip;
    };
    const Control controls[] = {
        {"picColor", 240, 120, 5055, 915, "Получен изходен цвят"},
        {"Label_Cv_3", 795, 1150, 4020, 255,
         "Показва цифровата стойност на формирания цвят в 16-ична бройна система "},
        {"Label_Cv_0", 120, 1560, 320, 315, ""},
        {"Slider1_0", 440, 1560, 3000, 315, "Промяна на стойн остта на червената съставка "},
        {"Label_ST_0", 3440, 1560, 315, 315,
         "Цифрова стойност на червения цвят в обхвата [0 - 255] "},
        {"Option1_0", 3860, 1560, 345, 285, " За настройване цвета на фона на формата "},
        {"Label_Cv_5", 4200, 1560, 1155, 285, "За настройване цвета на фона на формата "},
        {"Label_Cv_1", 120, 2040, 320, 315, ""},
        {"Slider1_1", 440, 2040, 3000, 315, "Промяна на стойн остта на зелената съставка "},
        {"Label_ST_1", 3440, 2040, 315, 315,
         "Цифрова стойност на зеления цвят в обхвата [0 - 255] "},
        {"Option1_1", 3860, 2040, 345, 285, " За настройване цвета на фона в текстовите полета "},
        {"Label_Cv_6", 4200, 2040, 1155, 285, "За настройване цвета на фона в текстовите полета "},
        {"Label_Cv_2", 120, 2520, 320, 315, ""},
        {"Slider1_2", 440, 2520, 3000, 315, "Промяна на стойн остта на синята съставка "},
        {"Label_ST_2", 3440, 2520, 315, 315, "Цифрова стойност на синия цвят в обхвата [0 - 255] "},
        {"Option1_2", 3860, 2520, 345, 285, " За настройване цвета на текста в текстовите полета "},
        {"Label_Cv_7", 4200, 2520, 1155, 285,
         " За настройване цвета на текста в текстовите полета "},
        {"List_font_0", 600, 2900, 2655, 1200, " Определя избрания шрифт "},
        {"Option1_3", 3860, 3000, 345, 285, " За настройване цвета на фона на бутоните "},
        {"Label_Cv_8", 4200, 3000, 1155, 285, " За настройване цвета на фона на бутоните "},
        {"Label_Cv_4", 3860, 3450, 1490, 285, "Показва размера на буквите във формирания текст "},
        {"List_font_1", 3840, 3840, 855, 735, " Определя размера на буквите "},
        {"Text_Cv_0", 600, 4200, 2655, 405,
         "Полето илюстрира шрифт, размер на букви, цвят и фон на букви "},
    };
    // Each expected rectangle is in twips and is converted by twipRect before it is compared with
    // the widget geometry.
    open();
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget& widget = child<QWidget>(c.name);
        EXPECT_EQ(widget.geometry(), twipRect(c.left, c.top, c.width, c.height));
        EXPECT_EQ(widget.toolTip(), QString::fromUtf8(c.toolTip));
    }

    struct Label {
        const char* name;
        const char* caption;
        QColor fore;
    };
    const Label labels[] = {
        {"Label_Cv_0", "Ч", QColor(192, 0, 0)},    {"Label_Cv_1", "З", QColor(0, 192, 0)},
        {"Label_Cv_2", "С", QColor(0, 0, 192)},    {"Label_ST_0", "R", QColor(192, 0, 0)},
        {"Label_ST_1", "G", QColor(0, 192, 0)},    {"Label_ST_2", "B", QColor(0, 0, 192)},
        {"Label_Cv_4", "Размер  шрифт", QColor()}, {"Label_Cv_5", "Цвят форма", QColor()},
        {"Label_Cv_6", "Фон текст", QColor()},     {"Label_Cv_7", "Цвят текст", QColor()},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.name);
        QLabel& label = child<QLabel>(l.name);
        EXPECT_EQ(label.text(), QString::fromUtf8(l.caption));
        EXPECT_EQ(label.font().pointSizeF(), 9.75);
        EXPECT_TRUE(label.alignment() & Qt::AlignHCenter);
        // Labels listed with an invalid QColor have no colour check, so their palette colour is
        // left unchecked.
        if (l.fore.isValid()) {
            EXPECT_EQ(label.palette().color(QPalette::WindowText), l.fore);
        }
    }
    EXPECT_EQ(child<QListView>("List_font_1").font().pointSizeF(), 9.75);

    // Tab order over the controls that take the focus; Qt skips the hidden ones.
    const QStringList order = {"picColor",    "Slider1_0",   "Slider1_1", "Slider1_2",
                               "List_font_0", "List_font_1", "Text_Cv_0", "Option1_0",
                               "Option1_1",   "Option1_2",   "Option1_3"};
    // Walks the focus chain once round, starting and ending at picColor, keeping only the listed
    // names in the order they are met.
    QStringList chain;
    QWidget* first = &child<QWidget>("picColor");
    QWidget* w = first;
    do {
        if (order.contains(w->objectName())) chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first);
    EXPECT_EQ(chain, order);
}

TEST_F(AppearanceWindowTest, OnlyTheLearnersSliderMovementsReachTheRecord) {
    open();
    QSlider& red = child<QSlider>("Slider1_0");
    red.setFocus();
    // One Left key step moves red from 128 to 127.
    QTest::keyClick(&red, Qt::Key_Left);

    // Entry 4 takes the red slider value, and entry 3 takes the composed colour, which is 127 here
    // because green and blue are 0.
    EXPECT_EQ(entry(4), "127");
    EXPECT_EQ(entry(3), "127");
    EXPECT_EQ(text("Label_ST_0"), QStringLiteral("127"));
    // The caption shows the composed colour in decimal and in hex: 127 is 7F.
    EXPECT_EQ(text("Label_Cv_3"), QStringLiteral("Цвят в 10/16-тичен код = 127 /H7F"));
    // Target 0 is the form background, so the client area now takes the edited colour.
    EXPECT_EQ(child<QWidget>("client").grab().toImage().pixelColor(3, 3), QColor(127, 0, 0));

    // The track (a page step) and an assistive technology setting the value count too.
    QSlider& blue = child<QSlider>("Slider1_2");
    blue.triggerAction(QAbstractSlider::SliderPageStepAdd);
    // After a page step, entry 6 holds whatever value the blue slider reached.
    EXPECT_EQ(entry(6), std::to_string(blue.value()));
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&blue);
    ASSERT_NE(access, nullptr);
    ASSERT_NE(access->valueInterface(), nullptr);
    access->valueInterface()->setCurrentValue(200);
    EXPECT_EQ(entry(6), "200");
    // Composed as red + green*256 + blue*65536: 127 + 0 + 200*65536 = 13107327.
    EXPECT_EQ(entry(3), std::to_string(127 + 200 * 65536));

    // A click on an option button sets the sliders from the record, writing nothing.
    const auto before = zor.Cweta(0).rows();
    QRadioButton& textBack = child<QRadioButton>("Option1_1");
    // Clicks at x=6, on the radio indicator, to select target 1, the text background, which is
    // white.
    QTest::mouseClick(&textBack, Qt::LeftButton, {}, QPoint(6, textBack.height() / 2));
    EXPECT_TRUE(textBack.isChecked());
    // White gives 255 on every slider, and 255 + 255*256 + 255*65536 = 16777215 = HFFFFFF.
    EXPECT_EQ(red.value(), 255);
    EXPECT_EQ(blue.value(), 255);
    EXPECT_EQ(text("Label_ST_1"), QStringLiteral("255"));
    EXPECT_EQ(text("Label_Cv_3"), QStringLiteral("Цвят в 10/16-тичен код = 16777215 /HFFFFFF"));
    EXPECT_EQ(zor.Cweta(0).rows(), before);
}

TEST_F(AppearanceWindowTest, SizeListSelectionsGoToTheRecordAtOnce) {
    open();
    QListView& sizes = child<QListView>("List_font_1");
    // Row 1 of the size list holds 9; scrolling first makes sure the row has a visual rectangle to
    // click.
    const QModelIndex nine = sizes.model()->index(1, 0);
    sizes.scrollTo(nine);
    QTest::mouseClick(sizes.viewport(), Qt::LeftButton, {}, sizes.visualRect(nine).center());
    // Entry 2 holds the chosen size, and the sample field uses it at once.
    EXPECT_EQ(entry(2), "9");
    EXPECT_EQ(child<QLineEdit>("Text_Cv_0").font().pointSizeF(), 9.0);

    sizes.setFocus();
    // Down moves from row 1 to row 2, which holds 10.
    QTest::keyClick(&sizes, Qt::Key_Down);
    EXPECT_EQ(entry(2), "10");
    EXPECT_EQ(child<QLineEdit>("Text_Cv_0").font().pointSizeF(), 10.0);

    // A list box cannot be emptied by a click: the row stays selected.
    const QModelIndex ten = sizes.model()->index(2, 0);
    // A Ctrl-click on the selected row would deselect it in a multi-selection view; here the row
    // must stay selected.
    QTest::mouseClick(sizes.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      sizes.visualRect(ten).center());
    EXPECT_TRUE(sizes.selectionModel()->isSelected(ten));
    EXPECT_EQ(opener->window()->core().List_font(1).listIndex(), 2);
    // The size goes to the record only; ZOR's slowoLook(0) font keeps 12 until a save.
    EXPECT_EQ(zor.slowoLook(0).font.size, 12.0f);
}

TEST_F(AppearanceWindowTest, SaveRestylesTheTestWindowAndClosesTheWindow) {
    open();
    opener->window()->findChild<QAction*>(QStringLiteral("mnu_zapis"))->trigger();
    // Saving clears the opener's window pointer at once, while the widget itself is deleted later,
    // so openWindows is checked only after the flush.
    EXPECT_EQ(opener->window(), nullptr);
    flushDeletes();
    EXPECT_EQ(openWindows(), 0);

    // Expected look for the text fields: white background (16777215), text colour 8 and Times New
    // Roman at 12, the values shown on opening.
    const Look text{16777215, 8, Font{"Times New Roman", 12}};
    // The form background keeps 128, the value target 0 had on opening.
    EXPECT_EQ(zor.formBack(), 128u);
    EXPECT_EQ(zor.slowoLook(1), text);
    EXPECT_EQ(zor.prowerkaLook(), text);
}

TEST_F(AppearanceWindowTest, CancelAndTheCloseBoxKeepTheEditsForTheNextOpening) {
    open();
    child<QRadioButton>("Option1_2").click();
    QSlider& green = child<QSlider>("Slider1_1");
    green.setFocus();
    // With target 2 (text colour, (8,0,0)) selected, Right raises green from 0 to 1.
    QTest::keyClick(&green, Qt::Key_Right);
    opener->window()->findChild<QAction*>(QStringLiteral("mnu_Otkaz"))->trigger();
    flushDeletes();
    EXPECT_EQ(openWindows(), 0);
    // Cancel leaves the record edit in place: entry 13 holds the new green value 1.
    EXPECT_EQ(entry(13), "1");
    // Cancel applies nothing to ZOR: slowoLook(0) keeps the system window text colour.
    EXPECT_EQ(zor.slowoLook(0).fore, system_colour::kWindowText);

    // A fresh window: target 0 again, layout captions again, the edited record shown.
    open();
    EXPECT_TRUE(child<QRadioButton>("Option1_0").isChecked());
    EXPECT_EQ(text("Label_ST_0"), QStringLiteral("R"));
    // The edited text colour comes back from the record: (8,1,0).
    EXPECT_EQ(child<QLineEdit>("Text_Cv_0").palette().color(QPalette::Text), QColor(8, 1, 0));

    // close() through the window's close box clears the opener's window pointer at once, in the
    // same way as the save action.
    opener->window()->close();
    EXPECT_EQ(opener->window(), nullptr);
    flushDeletes();
    EXPECT_EQ(openWindows(), 0);
    EXPECT_EQ(zor.formBack(), 32768u);
}

TEST_F(AppearanceWindowTest, ARecordThatCannotBeReadStopsTheOpeningCleanly) {
    // Entry 3 must hold a number; text that cannot be read makes open() throw RunTimeError.
    zor.Cweta(0).setItem(3, "dark red");
    EXPECT_THROW(opener->open(), RunTimeError);
    // After the failed opening, the opener holds no window and no appearance window remains.
    EXPECT_EQ(opener->window(), nullptr);
    EXPECT_EQ(openWindows(), 0);
}

TEST(QtFontSystemTest, OpeningListsTheDisplaysFonts) {
    ZOR zor;
    // Without a factory argument, the opener uses its default font system, so the list must match
    // what QFontDatabase reports for this display.
    AppearanceWindowOpener opener(zor);
    opener.open();
    QListView* fonts = opener.window()->findChild<QListView*>(QStringLiteral("List_font_0"));
    ASSERT_NE(fonts, nullptr);
    QStringList shown;
    for (int row = 0; row < fonts->model()->rowCount(); ++row) {
        shown << fonts->model()->index(row, 0).data().toString();
    }
    QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // The expected list is the database families sorted case-insensitively, the order the window
    // is expected to show.
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(shown, families);
    // Whatever the display gives, the record keeps a whole number of points.
    EXPECT_EQ(zor.Cweta(0).item(2), "12");
}

}  // namespace
}  // namespace zor::ui
