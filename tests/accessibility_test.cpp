// What a screen reader gets from the three windows, read through Qt's accessibility
// interface with an event sink in place of the platform's bridge.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

#include "appearance/font_system.h"
#include "tests/window_test_support.h"
#include "ui/accessibility.h"
#include "ui/picture_window.h"
#include "ui/units.h"
#include "ui/zor_window_view.h"

namespace zor::ui {
namespace {

using support::FixedFonts;

// One accessibility event as the platform's bridge would have seen it.
struct Heard {
    QAccessible::Event type;
    QObject* object;
    QString name;  // of the object, or of its child for a focus event on a row
};

std::vector<Heard>* heard = nullptr;

void listen(QAccessibleEvent* event) {
    if (!heard) return;
    QString name;
    if (event->type() != QAccessible::ObjectDestroyed) {
        if (QAccessibleInterface* access = event->accessibleInterface()) {
            if (event->child() >= 0 && access->child(event->child())) {
                access = access->child(event->child());
            }
            name = access->text(QAccessible::Name);
        }
    }
    heard->push_back({event->type(), event->object(), name});
}

QAccessibleInterface* access(QObject* object) {
    QAccessibleInterface* result = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(result, nullptr);
    return result;
}

struct Expected {
    const char* object;
    QAccessible::Role role;
    const char* name;
    const char* description;
};

// Every control of a window with a role, a name and its tooltip as the description.
void expectControls(QWidget& window, std::initializer_list<Expected> controls) {
    for (const Expected& c : controls) {
        SCOPED_TRACE(c.object);
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(c.object));
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* a = access(widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.description));
        if (!widget->toolTip().isEmpty()) {
            EXPECT_EQ(a->text(QAccessible::Description), widget->toolTip());
        }
    }
    // Nothing that takes the focus or shows text is left without a name.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const bool control = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QLabel*>(widget);
        if (!control || widget->objectName() == QLatin1String("qt_scrollarea_viewport")) continue;
        if (widget->objectName().isEmpty()) continue;  // parts of Qt's own widgets
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_FALSE(access(widget)->text(QAccessible::Name).isEmpty());
    }
}

QStringList menuNames(QMenuBar* bar) {
    QStringList names;
    QAccessibleInterface* menu = access(bar);
    EXPECT_EQ(menu->role(), QAccessible::MenuBar);
    for (int i = 0; i < menu->childCount(); ++i) {
        EXPECT_EQ(menu->child(i)->role(), QAccessible::MenuItem);
        names << menu->child(i)->text(QAccessible::Name);
    }
    return names;
}

// The test window, shown and active, with what its announcer tells collected.
class Accessibility : public support::ShownTestWindow {
  protected:
    void SetUp() override {
        ShownTestWindow::SetUp();
        if (HasFatalFailure()) return;
        auto* announcer = view.findChild<Announcer*>(QStringLiteral("announcer"));
        ASSERT_NE(announcer, nullptr);
        QObject::connect(announcer, &Announcer::told,
                         [this](const QString& message) { told << message; });
    }

    // What the learner hears once the current action is over.
    QString announced() {
        told.clear();
        QCoreApplication::processEvents();
        return told.join(u'|');
    }

    void press(const char* button) { QTest::mouseClick(control(button), Qt::LeftButton); }

    // Selects a row as an assistive technology does, through the list's table interface.
    void selectRow(const char* list, int row) {
        QAccessibleTableInterface* table = access(control(list))->tableInterface();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->selectRow(row));
    }

    int rowOf(int list, const std::string& text) {
        const auto& rows = zor.Slowo(list).rows();
        return static_cast<int>(std::find(rows.begin(), rows.end(), text) - rows.begin());
    }

    // Right pairs, through the core, as many as asked.
    void addRightPairs(int pairs) {
        for (int i = 0; i < pairs; ++i) {
            zor.Slowo(0).setListIndex(0);
            const int q = zor.Tekusht_nomer();
            zor.Slowo(1).setListIndex(rowOf(1, shippedContent().Danni[1].item(q - 1)));
            zor.pressUprawl(0);
        }
        announced();
    }

    QStringList told;
};

TEST_F(Accessibility, NamesEveryControlOfTheTestWindow) {
    using R = QAccessible;
    expectControls(
        view, {
                  {"Slowo_0", R::List, "Леви изрази", "Посочете елемента в релацията"},
                  {"Slowo_1", R::List, "Десни изрази", "Посочете елемента в релацията"},
                  {"Slowo_2", R::List, "Въведени отговори", "Набор от вече въведени отговори"},
                  {"Ndapis", R::StaticText, "Оставащи:", "Извежда резултатите в края на теста"},
                  {"Uprawl_0", R::Button, "Избрах", "Натиснете бутон за избор"},
                  {"Uprawl_1", R::Button, "Върни", "Изтрива / възстановява направения избор"},
                  {"Uprawl_2", R::Button, "Оцени", "Преустановява теста и формира оценка"},
                  {"Uprawl_3", R::Button, "Обясни", "Дава обяснения"},
                  {"Prowerka_1", R::EditableText, "Проверка на отговора",
                   "зелено - Вярно; червено - Грешно"},
                  {"Grafika_0", R::Graphic, "Картина: Анасон, Pimpinella anisum",
                   "Показва картината в отделен прозорец"},
                  {"announcer", R::Notification, "", ""},
              });
    QAccessibleInterface* explanation = access(control("Prowerka_0"));
    EXPECT_EQ(explanation->role(), QAccessible::EditableText);
    EXPECT_EQ(explanation->text(QAccessible::Name), QStringLiteral("Обяснение"));
    // The whole instruction, not its first line only.
    EXPECT_TRUE(explanation->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Това е релационен тест.")));
    EXPECT_GT(explanation->text(QAccessible::Description).size(), 200);
    EXPECT_TRUE(explanation->state().readOnly);

    EXPECT_EQ(access(&view)->role(), QAccessible::Window);
    EXPECT_EQ(access(&view)->text(QAccessible::Name), view.windowTitle());
    EXPECT_EQ(menuNames(view.menuBar()), (QStringList{"Exit", "Color"}));

    EXPECT_TRUE(access(control("Slowo_0"))->state().focused);
    EXPECT_TRUE(access(control("Uprawl_2"))->state().disabled);
    EXPECT_TRUE(access(control("Prowerka_1"))->state().invisible);
    EXPECT_TRUE(access(control("Grafika_0"))->state().focusable);
    // The preview can be pressed, as a click does.
    EXPECT_TRUE(access(control("Grafika_0"))
                    ->actionInterface()
                    ->actionNames()
                    .contains(QAccessibleActionInterface::pressAction()));
    // The selected row reads as selected.
    QAccessibleInterface* firstRow = access(control("Slowo_0"))->child(0);
    ASSERT_NE(firstRow, nullptr);
    EXPECT_EQ(firstRow->text(QAccessible::Name), QStringLiteral("Анасон"));
    EXPECT_TRUE(firstRow->state().selected);
}

TEST_F(Accessibility, ARowSelectedByAnAssistiveTechnologyRunsTheListsHandler) {
    const int jasmine = rowOf(0, "Жасмин");
    selectRow("Slowo_0", jasmine);
    EXPECT_EQ(zor.Slowo(0).listIndex(), jasmine);
    EXPECT_EQ(zor.Tekusht_nomer(), 4);
    EXPECT_EQ(access(control("Grafika_0"))->text(QAccessible::Name),
              QStringLiteral("Картина: Жасмин, Jasm?num"));
    EXPECT_TRUE(access(control("Slowo_0"))->child(jasmine)->state().selected);
    EXPECT_FALSE(access(control("Slowo_0"))->child(0)->state().selected);
}

TEST_F(Accessibility, TellsWhatEachPressChanged) {
    press("Uprawl_0");
    EXPECT_EQ(announced(), QStringLiteral("Записан отговор: Анасон Carum carvi. Остават: 20."));
    selectRow("Slowo_2", 0);
    press("Uprawl_1");
    EXPECT_EQ(announced(), QStringLiteral("Върнат отговор: Анасон Carum carvi. Остават: 21."));

    // One wrong pair first, then right ones until grading is allowed.
    selectRow("Slowo_0", 0);
    selectRow("Slowo_1", 1);
    press("Uprawl_0");
    EXPECT_EQ(announced(),
              QStringLiteral("Записан отговор: Анасон Centaurium erythraea. Остават: 20."));
    addRightPairs(15);
    press("Uprawl_0");  // nothing selected: only the rule for grading runs
    EXPECT_EQ(announced(), QStringLiteral("„Оцени“ вече е достъпен."));

    press("Uprawl_2");
    EXPECT_EQ(announced(), QStringLiteral("Верни: 71%. НЕ, грешен отговор."));  // 15 of 21
    QAccessibleInterface* indicator = access(control("Prowerka_1"));
    EXPECT_FALSE(indicator->state().invisible);
    EXPECT_EQ(indicator->text(QAccessible::Name), QStringLiteral("Проверка на отговора: грешен"));
    EXPECT_EQ(indicator->textInterface()->text(0, 2), QStringLiteral("НЕ"));

    // Selecting another entry tells its verdict, in the indicator's name too.
    selectRow("Slowo_2", 1);
    EXPECT_EQ(announced(), QStringLiteral("ДА, верен отговор."));
    EXPECT_EQ(indicator->text(QAccessible::Name), QStringLiteral("Проверка на отговора: верен"));

    press("Uprawl_3");
    const QString explanation =
        QStringLiteral("\"Джоджен, юзум\" е във връзка с \"Mentha spicata\"");
    EXPECT_EQ(announced(), QStringLiteral("Обяснение: ") + explanation);
    EXPECT_EQ(access(control("Prowerka_0"))->text(QAccessible::Description), explanation);
}

TEST_F(Accessibility, ThePictureWindowNamesThePlantItShows) {
    QAccessibleInterface* preview = access(control("Grafika_0"));
    preview->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    PictureWindowView* window = view.pictureWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    QAccessibleInterface* display = access(window->displayBox());
    EXPECT_EQ(display->role(), QAccessible::Graphic);
    EXPECT_EQ(display->text(QAccessible::Name),
              QStringLiteral("Картина: Анасон, Pimpinella anisum"));
    EXPECT_FALSE(display->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));  // nothing to press
    EXPECT_EQ(access(window)->text(QAccessible::Name), window->windowTitle());
    EXPECT_EQ(access(window)->text(QAccessible::Description),
              QStringLiteral("Картина: Анасон, Pimpinella anisum"));

    selectRow("Slowo_0", rowOf(0, "Мента"));
    preview->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(access(view.pictureWindow()->displayBox())->text(QAccessible::Name),
              QStringLiteral("Картина: Мента, Mentha"));
}

TEST_F(Accessibility, NamesEveryControlOfTheAppearanceWindow) {
    AppearanceWindowOpener opener(zor, [] { return std::make_unique<FixedFonts>(); });
    opener.open();
    AppearanceWindowView* window = opener.window();
    ASSERT_NE(window, nullptr);
    using R = QAccessible;
    expectControls(
        *window,
        {
            {"picColor", R::Graphic, "Получен цвят: червено 128, зелено 0, синьо 0",
             "Получен изходен цвят"},
            {"Label_Cv_0", R::StaticText, "Червено", ""},
            {"Label_Cv_1", R::StaticText, "Зелено", ""},
            {"Label_Cv_2", R::StaticText, "Синьо", ""},
            {"Label_Cv_3", R::StaticText, "Цвят",
             "Показва цифровата стойност на формирания цвят в 16-ична бройна система "},
            {"Label_Cv_4", R::StaticText, "Размер  шрифт",
             "Показва размера на буквите във формирания текст "},
            {"Slider1_0", R::Slider, "Червено", "Промяна на стойн остта на червената съставка "},
            {"Slider1_1", R::Slider, "Зелено", "Промяна на стойн остта на зелената съставка "},
            {"Slider1_2", R::Slider, "Синьо", "Промяна на стойн остта на синята съставка "},
            {"Label_ST_0", R::StaticText, "R",
             "Цифрова стойност на червения цвят в обхвата [0 - 255] "},
            {"Option1_0", R::RadioButton, "Цвят форма",
             " За настройване цвета на фона на формата "},
            {"Option1_1", R::RadioButton, "Фон текст",
             " За настройване цвета на фона в текстовите полета "},
            {"Option1_2", R::RadioButton, "Цвят текст",
             " За настройване цвета на текста в текстовите полета "},
            {"Option1_3", R::RadioButton, "Цвят бутон",
             " За настройване цвета на фона на бутоните "},
            {"List_font_0", R::List, "Шрифт", " Определя избрания шрифт "},
            {"List_font_1", R::List, "Размер на шрифта", " Определя размера на буквите "},
            {"Text_Cv_0", R::EditableText, "Образец на текста",
             "Полето илюстрира шрифт, размер на букви, цвят и фон на букви "},
        });
    EXPECT_EQ(menuNames(window->findChild<QMenuBar*>()), (QStringList{"Запис", "Отказ", "Danni"}));
    EXPECT_TRUE(access(window->findChild<QWidget*>(QStringLiteral("Option1_0")))->state().checked);
    EXPECT_TRUE(
        access(window->findChild<QWidget*>(QStringLiteral("Option1_3")))->state().invisible);
    EXPECT_TRUE(access(window->findChild<QWidget*>(QStringLiteral("picColor")))->state().focusable);
    QAccessibleInterface* sample = access(window->findChild<QWidget*>(QStringLiteral("Text_Cv_0")));
    EXPECT_TRUE(sample->state().readOnly);

    // A slider's move is its value and the swatch's new name.
    auto* green = window->findChild<QSlider*>(QStringLiteral("Slider1_1"));
    ASSERT_NE(green, nullptr);
    green->setFocus();
    QTest::keyClick(green, Qt::Key_PageUp);
    EXPECT_EQ(access(green)->valueInterface()->currentValue().toInt(), 16);
    EXPECT_EQ(
        access(window->findChild<QWidget*>(QStringLiteral("picColor")))->text(QAccessible::Name),
        QStringLiteral("Получен цвят: червено 128, зелено 16, синьо 0"));
}

// Qt tells assistive technologies of changes only while its platform bridge is active,
// which the offscreen platform has none of: these run on a virtual display with the
// accessibility bus (a ctest entry of their own), with a sink in place of the bridge.
class AccessibilityEvents : public Accessibility {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            << "no accessibility bridge: run under tests/with-accessibility-bus.sh";
        previous_ = QAccessible::installUpdateHandler(listen);
        heard = &events;
        Accessibility::SetUp();
    }
    void TearDown() override {
        heard = nullptr;
        QAccessible::installUpdateHandler(previous_);
    }

    bool heardName(QAccessible::Event type, QObject* object, const QString& name) {
        return std::any_of(events.begin(), events.end(), [&](const Heard& h) {
            return h.type == type && h.object == object && h.name == name;
        });
    }

    std::vector<Heard> events;

  private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(AccessibilityEvents, TellTheTestsChangesAsTheyHappen) {
    // A list taking the focus names its selected row.
    selectRow("Slowo_1", 2);
    events.clear();
    control("Slowo_1")->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(heardName(QAccessible::Focus, control("Slowo_1"), qs(zor.Slowo(1).item(2))));

    // The preview follows the selection.
    events.clear();
    selectRow("Slowo_0", rowOf(0, "Мента"));
    EXPECT_TRUE(heardName(QAccessible::NameChanged, control("Grafika_0"),
                          QStringLiteral("Картина: Мента, Mentha")));

    // A press is told as a notification that appears, and the label's new text as its name.
    selectRow("Slowo_1", rowOf(1, "Mentha"));
    events.clear();
    press("Uprawl_0");
    announced();
    EXPECT_TRUE(heardName(QAccessible::ObjectShow, control("announcer"),
                          QStringLiteral("Записан отговор: Мента Mentha. Остават: 20.")));
    EXPECT_EQ(access(control("announcer"))->role(), QAccessible::Notification);
    EXPECT_TRUE(
        heardName(QAccessible::NameChanged, control("Ndapis"), QStringLiteral("Остават: 20")));

    // The grade and the indicator's verdict.
    addRightPairs(15);
    press("Uprawl_0");
    announced();
    events.clear();
    press("Uprawl_2");
    announced();
    EXPECT_TRUE(
        heardName(QAccessible::NameChanged, control("Ndapis"), QStringLiteral("Верни: 76%")));
    EXPECT_TRUE(heardName(QAccessible::NameChanged, control("Prowerka_1"),
                          QStringLiteral("Проверка на отговора: верен")));
    EXPECT_TRUE(heardName(QAccessible::ObjectShow, control("announcer"),
                          QStringLiteral("Верни: 76%. ДА, верен отговор.")));
}

TEST_F(AccessibilityEvents, TellTheAppearanceWindowsChanges) {
    AppearanceWindowOpener opener(zor, [] { return std::make_unique<FixedFonts>(); });
    opener.open();
    auto* green = opener.window()->findChild<QSlider*>(QStringLiteral("Slider1_1"));
    QWidget* swatch = opener.window()->findChild<QWidget*>(QStringLiteral("picColor"));
    ASSERT_NE(green, nullptr);
    events.clear();
    green->setFocus();
    QTest::keyClick(green, Qt::Key_PageUp);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Heard& h) {
        return h.type == QAccessible::ValueChanged && h.object == green;
    }));
    EXPECT_TRUE(heardName(QAccessible::NameChanged, swatch,
                          QStringLiteral("Получен цвят: червено 128, зелено 16, синьо 0")));
}

}  // namespace
}  // namespace zor::ui
