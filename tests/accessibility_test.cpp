// What a screen reader gets from the three windows, read through Qt's accessibility
// interface with an event sink in place of the platform's bridge.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "appearance/font_system.h"
#include "content/picture_set.h"
#include "content/zor_file.h"
#include "tests/window_test_support.h"
#include "tests/zor_test_support.h"
#include "ui/common/announcer.h"
#include "ui/common/picture_window.h"
#include "ui/common/pictures.h"
#include "ui/common/read_only_field.h"
#include "ui/common/units.h"
#include "ui/common/zor_file_loader.h"
#include "ui/editor/editor_window.h"
#include "ui/editor/pairs_model.h"
#include "ui/learner_window/learner_dialog.h"
#include "ui/learner_window/zor_window_view.h"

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

// A line as a screen reader reads it: run by run of its text attributes, each run from
// where the last ended. An empty run would stop the reading short.
QString readByRuns(QAccessibleTextInterface* text) {
    QString read;
    const int count = text->characterCount();
    for (int offset = 0; offset < count;) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        EXPECT_LE(start, offset);
        if (end <= offset) {
            ADD_FAILURE() << "an empty run at " << offset;
            break;
        }
        read += text->text(offset, end);
        offset = end;
    }
    return read;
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
        announcer = view.findChild<Announcer*>(QStringLiteral("announcer"));
        ASSERT_NE(announcer, nullptr);
        QCoreApplication::processEvents();
        announcer->tellNow();  // the instructions, on opening
        QObject::connect(announcer, &Announcer::told,
                         [this](const QString& message) { told << message; });
    }

    // What the learner hears once the current action is over (a queued reaction to it
    // speaks one turn of the event loop later), without the announcer's pause.
    QString announced() {
        told.clear();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        announcer->tellNow();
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
    Announcer* announcer = nullptr;
};

TEST_F(Accessibility, NamesEveryControlOfTheTestWindow) {
    using R = QAccessible;
    expectControls(view,
                   {
                       {"Slowo_0", R::List, "Леви изрази", "Посочете елемента в релацията"},
                       {"Slowo_1", R::List, "Десни изрази", "Посочете елемента в релацията"},
                       {"Slowo_2", R::List, "Въведени отговори", "Набор от вече въведени отговори"},
                       // A status bar, which a screen reader reads on its command for one.
                       {"Ndapis", R::StatusBar, "Оставащи:", "Извежда резултатите в края на теста"},
                       {"Uprawl_0", R::Button, "Избрах", "Натиснете бутон за избор"},
                       {"Uprawl_1", R::Button, "Върни", "Изтрива / възстановява направения избор"},
                       {"Uprawl_2", R::Button, "Оцени", "Преустановява теста и формира оценка"},
                       {"Uprawl_3", R::Button, "Обясни", "Дава обяснения"},
                       {"Prowerka_1", R::EditableText, "Проверка на отговора",
                        "зелено - Вярно; червено - Грешно"},
                       {"Grafika_0", R::Graphic, "Картина към „Анасон“",
                        "Показва картината в отделен прозорец"},
                   });
    QAccessibleInterface* explanation = access(control("Prowerka_0"));
    EXPECT_EQ(explanation->role(), QAccessible::EditableText);
    EXPECT_EQ(explanation->text(QAccessible::Name), QStringLiteral("Обяснение"));
    EXPECT_TRUE(explanation->state().readOnly);
    EXPECT_EQ(control("Ndapis")->focusPolicy(), Qt::NoFocus);  // not in the Tab order

    EXPECT_EQ(access(control("announcer"))->role(), QAccessible::Notification);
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
              QStringLiteral("Картина към „Жасмин“"));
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

// A sighted learner sees only a drawing: nothing the preview or the picture window tells a
// screen reader may name the right expression of the pair before it is explained.
TEST_F(Accessibility, ThePictureNeverNamesTheAnswer) {
    QAccessibleInterface* preview = access(control("Grafika_0"));
    const ContentSet& content = shippedContent();
    for (int row = 0; row < zor.Slowo(0).listCount(); ++row) {
        const QString left = qs(zor.Slowo(0).item(row));
        SCOPED_TRACE(left.toStdString());
        selectRow("Slowo_0", row);
        const QString partner = qs(content.Danni[1].item(zor.Tekusht_nomer() - 1));
        ASSERT_FALSE(partner.isEmpty());
        const QString name = QStringLiteral("Картина към „%1“").arg(left);
        EXPECT_EQ(preview->text(QAccessible::Name), name);

        preview->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        PictureWindowView* window = view.pictureWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        QAccessibleInterface* display = access(window->displayBox());
        EXPECT_EQ(display->role(), QAccessible::Graphic);
        EXPECT_EQ(display->text(QAccessible::Name), name);
        EXPECT_FALSE(display->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));  // nothing to press
        EXPECT_EQ(access(window)->text(QAccessible::Name), window->windowTitle());
        EXPECT_EQ(access(window)->text(QAccessible::Description), name);
        for (QAccessibleInterface* told : {preview, display, access(window)}) {
            for (QAccessible::Text text : {QAccessible::Name, QAccessible::Description,
                                           QAccessible::Value, QAccessible::Help}) {
                EXPECT_FALSE(told->text(text).contains(partner)) << told->text(text).toStdString();
            }
        }
    }
}

// A teacher's test may describe its pictures in the file; a pair without a picture has none
// to name.
TEST(TeachersPictures, AreNamedByTheirDescriptions) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("p.png"))));
    QFile file(folder.filePath(QStringLiteral("figures.zor")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "Квадрат = Четири равни страни\nКартина: p.png\n"
        "Описание на картината: Син квадрат върху бял фон\n"
        "Кръг = Без ъгли\nКартина: p.png\n"
        "Ромб = Успоредник с равни страни\n");
    file.close();
    const auto test = loadZorFile(file.fileName(), QSize(800, 600));
    ASSERT_TRUE(test->sound()) << test->problems.join(QLatin1Char('\n')).toStdString();
    ZOR zor(test->content, test->pictures);
    ZorWindowView view(zor, test->pictureFiles);
    ASSERT_TRUE(view.load());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QAccessibleInterface* preview = access(view.findChild<QWidget*>(QStringLiteral("Grafika_0")));
    QAccessibleTableInterface* lefts =
        access(view.findChild<QWidget*>(QStringLiteral("Slowo_0")))->tableInterface();
    ASSERT_NE(lefts, nullptr);
    const struct {
        const char* left;
        const char* name;
    } rows[] = {
        {"Кръг", "Картина към „Кръг“"},            // a picture without a description
        {"Ромб", "Картина: няма"},                 // no picture
        {"Квадрат", "Син квадрат върху бял фон"},  // described, the first pair
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.left);
        const auto& items = zor.Slowo(0).rows();
        const int at =
            static_cast<int>(std::find(items.begin(), items.end(), row.left) - items.begin());
        ASSERT_TRUE(lefts->selectRow(at));
        EXPECT_EQ(preview->text(QAccessible::Name), QString::fromUtf8(row.name));
    }
    preview->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_NE(view.pictureWindow(), nullptr);
    EXPECT_EQ(access(view.pictureWindow()->displayBox())->text(QAccessible::Name),
              QStringLiteral("Син квадрат върху бял фон"));
}

// A screen reader reads a text box by its name, the line at the caret, then its
// description: together the whole text, each line once.
TEST_F(Accessibility, TheInstructionsAreReadOnceAndWhole) {
    auto* box = control<QPlainTextEdit>("Prowerka_0");
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QAccessibleInterface* explanation = access(box);
    QAccessibleTextInterface* text = explanation->textInterface();
    ASSERT_NE(text, nullptr);
    int start = 0;
    int end = 0;
    const QString line =
        text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(line.simplified(), QStringLiteral("Това е релационен тест."));
    const QString description = explanation->text(QAccessible::Description);
    EXPECT_FALSE(description.contains(line.simplified()));
    EXPECT_EQ(line.simplified() + u' ' + description, box->toPlainText().simplified());

    // The caret moved on: the description is what follows its line.
    box->moveCursor(QTextCursor::Down);
    control("Slowo_0")->setFocus(Qt::TabFocusReason);
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QString second =
        text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    EXPECT_TRUE(box->toPlainText().simplified().endsWith(
        second.simplified() + u' ' + explanation->text(QAccessible::Description)));
    EXPECT_FALSE(explanation->text(QAccessible::Description).contains(second.simplified()));
}

// Heard once, when the window first becomes active.
TEST_F(Accessibility, TheInstructionsAreToldOnOpening) {
    ZOR other;
    ZorWindowView second(other);
    QStringList heard;
    auto* announcer = second.findChild<Announcer*>(QStringLiteral("announcer"));
    ASSERT_NE(announcer, nullptr);
    QObject::connect(announcer, &Announcer::told,
                     [&heard](const QString& message) { heard << message; });
    ASSERT_TRUE(second.load());
    ASSERT_TRUE(support::showActive(second));
    ASSERT_TRUE(QTest::qWaitFor([&heard] { return !heard.isEmpty(); }, 2000));
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.front(), QStringLiteral("Указание: ") +
                                 qs(shippedContent().Ukazanie)
                                     .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                     .simplified());
    QApplication::setActiveWindow(&view);
    QApplication::setActiveWindow(&second);
    QTest::qWait(Announcer::kLongestWaitMs + 100);
    EXPECT_EQ(heard.size(), 1);
}

// A list that gets the focus with no row selected says so; nothing changes on screen.
TEST_F(Accessibility, AListWithoutASelectedRowSaysSo) {
    control("Slowo_2")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(announced(), QStringLiteral("Списъкът е празен."));
    press("Uprawl_0");  // records a pair: neither expression list has a selected row
    announced();
    for (const char* list : {"Slowo_0", "Slowo_1"}) {
        SCOPED_TRACE(list);
        control(list)->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(announced(), QStringLiteral("Няма избран ред."));
        EXPECT_TRUE(control<QListView>(list)->selectionModel()->selectedRows().isEmpty());
        control("Uprawl_0")->setFocus(Qt::TabFocusReason);
        announced();
    }
    EXPECT_EQ(zor.Slowo(0).listIndex(), -1);
    EXPECT_EQ(zor.Slowo(1).listIndex(), -1);
    // A selected row is read as the focused row instead.
    selectRow("Slowo_2", 0);
    announced();
    control("Slowo_2")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(announced(), QString());
}

// The indicator and the appearance window's sample are read to their last letter: a screen
// reader reads a line run by run of its text attributes.
TEST_F(Accessibility, ReadOnlyFieldsAreReadWhole) {
    AppearanceWindowOpener opener(zor, [] { return std::make_unique<FixedFonts>(); });
    opener.open();
    ASSERT_NE(opener.window(), nullptr);
    addRightPairs(16);
    press("Uprawl_0");  // nothing selected: grading becomes possible
    press("Uprawl_2");  // grades: the indicator shows ДА
    announced();
    ASSERT_FALSE(control("Uprawl_0")->isEnabled());
    for (auto* field : {control<ReadOnlyField>("Prowerka_1"),
                        opener.window()->findChild<ReadOnlyField*>(QStringLiteral("Text_Cv_0"))}) {
        ASSERT_NE(field, nullptr);
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus(Qt::TabFocusReason);
        QAccessibleTextInterface* text = access(field)->textInterface();
        ASSERT_NE(text, nullptr);
        const int count = text->characterCount();
        ASSERT_EQ(count, field->text().size());
        ASSERT_GT(count, 1);
        QString read;
        for (int offset = 0; offset < count;) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            ASSERT_LE(start, offset);
            ASSERT_GT(end, offset) << "an empty run at " << offset;
            read += text->text(offset, end);
            offset = end;
        }
        EXPECT_EQ(read, field->text());
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), field->text());
        EXPECT_EQ(access(field)->text(QAccessible::Value), field->text());
        EXPECT_TRUE(access(field)->state().readOnly);
        EXPECT_EQ(text->selectionCount(), 0);  // not selected on focus
        // Each letter is where it is drawn, left to right inside the field.
        int previousRight = -1;
        for (int offset = 0; offset < count; ++offset) {
            const QRect letter = text->characterRect(offset);
            EXPECT_FALSE(letter.isEmpty()) << offset;
            EXPECT_TRUE(
                QRect(field->mapToGlobal(QPoint(0, 0)), field->size()).contains(letter.center()))
                << offset;
            EXPECT_GE(letter.left(), previousRight - 1) << offset;
            previousRight = letter.right();
            EXPECT_EQ(text->offsetAtPoint(letter.center() - QPoint(letter.width() / 4, 0)), offset);
        }
        EXPECT_TRUE(text->characterRect(count).isEmpty());
    }
    EXPECT_EQ(control<ReadOnlyField>("Prowerka_1")->text(), QStringLiteral("ДА"));
}

// The editor: every field, the layout's entries, the table's cells as a screen reader reads
// them (an empty cell says so) and the messages.
TEST(EditorAccessibility, NamesEveryControlAndCellOfTheEditor) {
    EditorWindow window;
    TestDraft draft;
    draft.title = "Столици";
    draft.rows = {{"България", "София", "snimki/sofia.jpg", "Катедрала", {}},
                  {"Гърция", {}, {}, {}, {}}};
    window.openNew(draft);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAbstractButton*>(QStringLiteral("layoutToggle"))->setChecked(true);
    window.checkNow();
    using R = QAccessible;
    const char* layoutHelp =
        "В туипове (15 туипа са една точка); най-малката стойност е вградената";
    expectControls(
        window,
        {
            {"title", R::EditableText, "Заглавие",
             "Текстът в заглавната лента на теста; празно: името на файла"},
            {"instructions", R::EditableText, "Указание",
             "Редовете, които ученикът вижда при започване на теста"},
            {"resultsFolder", R::EditableText, "Папка за резултатите",
             "Папката, в която се записва опитът на всеки ученик: относително спрямо папката "
             "на теста или пълен път; празно: тестът не пази резултати"},
            {"chooseResultsFolder", R::Button, "Избери папка за резултатите",
             "Папка в папката на теста се записва относително спрямо нея"},
            {"pairsPerAttempt", R::SpinBox, "Двойки за опит",
             "Колко от двойките получава всеки опит, избрани случайно; най-малката стойност е "
             "„всички“. Само с папка за резултатите"},
            {"layoutToggle", R::CheckBox, "Подредба на прозореца",
             "Показва или скрива размерите на прозореца и списъците"},
            {"layout0", R::SpinBox, "Ширина на прозореца", layoutHelp},
            {"layout4", R::SpinBox, "Ширина на десния списък", layoutHelp},
            {"layoutPreview", R::Client, "Преглед на подредбата",
             "Ширината на прозореца и местата на двата списъка"},
            {"pairs", R::Table, "Двойки",
             "F2 или Enter редактира клетката; в клетката Tab отива на следващата, а Enter на "
             "последния ред и Tab в последната клетка започват нов ред; Insert добавя ред, "
             "Delete изтрива редовете, Ctrl+стрелка нагоре или надолу мести реда"},
            {"messages", R::List, "Проблеми на теста", "Enter отива на реда и полето на проблема"},
        });
    auto* status = window.findChild<QLabel*>(QStringLiteral("checkStatus"));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("1 двойка, ")));
    EXPECT_EQ(access(status)->text(QAccessible::Name), status->text());
    EXPECT_EQ(access(status)->text(QAccessible::Description),
              QStringLiteral("Състояние на проверката"));
    EXPECT_EQ(menuNames(window.menuBar()),
              (QStringList{QStringLiteral("Файл"), QStringLiteral("Редактиране"),
                           QStringLiteral("Редове")}));

    QAccessibleTableInterface* table = access(window.table())->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), PairsModel::Columns);
    EXPECT_EQ(table->rowCount(), 2);
    const auto cellName = [&](int row, int column) {
        return table->cellAt(row, column)->text(QAccessible::Name);
    };
    EXPECT_EQ(cellName(0, PairsModel::Number), QStringLiteral("ред 1"));
    EXPECT_EQ(cellName(0, PairsModel::Left), QStringLiteral("България"));
    EXPECT_EQ(cellName(0, PairsModel::Picture), QStringLiteral("snimki/sofia.jpg — Катедрала"));
    EXPECT_EQ(cellName(1, PairsModel::Right), QStringLiteral("празно"));
    EXPECT_EQ(cellName(1, PairsModel::Picture), QStringLiteral("без картина"));
    EXPECT_EQ(cellName(1, PairsModel::Explanation), QStringLiteral("без обяснение"));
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

// A screen reader breaks off for each new notification: messages said a moment apart (the
// instructions on opening, then a list that has no selected row) are told as one, in order.
TEST(Announcer, MessagesSaidCloseTogetherAreToldAsOne) {
    QWidget window;
    Announcer announcer(&window);
    QStringList told;
    QObject::connect(&announcer, &Announcer::told,
                     [&told](const QString& message) { told << message; });
    announcer.say(QStringLiteral("Указание: Свържете двойките."));
    QCoreApplication::processEvents();
    QTest::qWait(Announcer::kGatherMs / 2);
    announcer.say(QStringLiteral("Няма избран ред."));
    EXPECT_TRUE(told.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.isEmpty(); }, 2000));
    EXPECT_EQ(told, QStringList{QStringLiteral("Указание: Свържете двойките. Няма избран ред.")});
    EXPECT_EQ(access(&announcer)->text(QAccessible::Name), told.front());
    // A message after a pause is its own.
    announcer.say(QStringLiteral("Записано."));
    ASSERT_TRUE(QTest::qWaitFor([&told] { return told.size() == 2; }, 2000));
    EXPECT_EQ(told.back(), QStringLiteral("Записано."));
}

// Every one-line text box, as the teacher and the learner type into it, is read to its last
// letter: the learner's name and class, the editor's title, a layout box, a cell being
// edited and the save dialog's file name.
TEST(EditableFields, AreReadWhole) {
    LearnerDialog learner(QStringLiteral("Тест"), QStringLiteral("r"), QStringLiteral("r"));
    EditorWindow editor;
    TestDraft draft;
    draft.rows = {{"Дунав", "Черно море", {}, {}, {}}};
    editor.openNew(draft);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.table()->edit(editor.model()->index(0, PairsModel::Right));
    auto* cell = editor.table()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(cell, nullptr);
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    auto* fileName = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(fileName, nullptr);
    auto* title = editor.findChild<QLineEdit*>(QStringLiteral("title"));
    auto* layoutBox = editor.findChild<QSpinBox*>(QStringLiteral("layout0"));
    ASSERT_NE(layoutBox, nullptr);
    const struct {
        QLineEdit* field;
        QString typed;  // empty: as it is
    } fields[] = {
        {learner.nameField(), QStringLiteral("Иван Петров")},
        {learner.classField(), QStringLiteral("7")},
        {title, QStringLiteral("Реки и морета")},
        {fileName, QStringLiteral("реки.zor")},
        {cell, {}},
        {layoutBox->findChild<QLineEdit*>(), {}},
    };
    for (const auto& f : fields) {
        ASSERT_NE(f.field, nullptr);
        if (!f.typed.isEmpty()) f.field->setText(f.typed);
        SCOPED_TRACE(f.field->text().toStdString());
        f.field->selectAll();  // as Tab leaves it: read as selected, whole
        QAccessibleInterface* a = access(f.field);
        QAccessibleTextInterface* text = a->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(a->role(), QAccessible::EditableText);
        EXPECT_TRUE(a->state().editable);
        EXPECT_EQ(readByRuns(text), f.field->text());
        // A number box tells the selection in its text itself, as the focused box: its text
        // telling it too would have it read twice.
        QAccessibleTextInterface* selecting = text;
        if (auto* box = qobject_cast<QSpinBox*>(f.field->parentWidget())) {
            EXPECT_EQ(text->selectionCount(), 0);
            selecting = access(box)->textInterface();
            ASSERT_NE(selecting, nullptr);
        }
        int start = -1;
        int end = -1;
        selecting->selection(0, &start, &end);
        EXPECT_EQ(selecting->text(start, end), f.field->text());
        EXPECT_EQ(a->text(QAccessible::Value), f.field->text());
        ASSERT_NE(a->editableTextInterface(), nullptr);
    }
    EXPECT_EQ(fields[4].field->text(), QStringLiteral("Черно море"));
    EXPECT_EQ(fields[5].field->text(), QStringLiteral("11250 туипа, вградено"));
    // What an assistive technology types goes into the field.
    QAccessibleEditableTextInterface* typing = access(title)->editableTextInterface();
    typing->replaceText(0, 4, QStringLiteral("Езера"));
    EXPECT_EQ(title->text(), QStringLiteral("Езера и морета"));
}

// The layout's boxes step from the built-in value to values the test may have, and show the
// built-in one with its unit once, whole.
TEST(EditorLayoutBoxes, StepToValuesATestMayHave) {
    EditorWindow window;
    window.openNew(TestDraft{});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAbstractButton*>(QStringLiteral("layoutToggle"))->setChecked(true);
    const struct {
        const char* box;
        int from;  // -1: the built-in value
        Qt::Key key;
        int to;
    } steps[] = {
        {"layout0", -1, Qt::Key_Up, 11265},      // 11250 and a step
        {"layout0", -1, Qt::Key_PageUp, 11400},  // ten steps
        {"layout0", 3000, Qt::Key_Down, -1},     // below the narrowest window: built-in
        {"layout0", 3010, Qt::Key_Down, -1},
        {"layout0", 29990, Qt::Key_Up, 30000},
        {"layout1", -1, Qt::Key_Up, 135},
        {"layout1", 0, Qt::Key_Down, -1},
        {"layout2", -1, Qt::Key_PageDown, 2985},  // 3135 less ten steps
        {"layout2", 300, Qt::Key_Down, -1},
        {"layout2", 3000, Qt::Key_Down, 2985},  // from a value of its own
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.box) + " from " + std::to_string(step.from));
        auto* box = window.findChild<QSpinBox*>(QString::fromLatin1(step.box));
        ASSERT_NE(box, nullptr);
        box->setValue(step.from);
        box->setFocus();
        QTest::keyClick(box, step.key);
        EXPECT_EQ(box->value(), step.to);
    }
    auto* width = window.findChild<QSpinBox*>(QStringLiteral("layout0"));
    width->setValue(-1);
    EXPECT_EQ(width->text(), QStringLiteral("11250 туипа, вградено"));
    width->setValue(11265);
    EXPECT_EQ(width->text(), QStringLiteral("11265 туипа"));
    EXPECT_EQ(window.document().draft().layout[0], 11265);
}

// What the teacher hears of the editor's own changes: a new row, a problem that comes and
// goes, a save and its file.
TEST(EditorAnnouncements, TellRowsProblemsAndSaves) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EditorDialogs dialogs = EditorDialogs::standard();
    dialogs.chooseFile = [&](QWidget*, const QString&, const QString&, bool) {
        return folder.filePath(QStringLiteral("реки"));
    };
    dialogs.ask = [](QWidget*, const EditorDialogs::Question& q) {
        ADD_FAILURE() << "unexpected question: " << q.text.toStdString();
        return q.escape;
    };
    EditorWindow window(dialogs);
    TestDraft draft;
    draft.rows = {{"Дунав", "Черно море", {}, {}, {}},
                  {"Нил", "Средиземно море", {}, {}, {}},
                  {"Амазонка", "Атлантически океан", {}, {}, {}}};
    window.openNew(draft);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.checkNow();
    QStringList told;
    QObject::connect(window.announcer(), &Announcer::told,
                     [&told](const QString& message) { told << message; });
    const auto heard = [&] {
        told.clear();
        QCoreApplication::processEvents();
        window.checkNow();
        window.announcer()->tellNow();
        return told.join(u'|');
    };
    EXPECT_EQ(heard(), QString());  // the opened test's problems are not news

    window.model()->setData(window.model()->index(1, PairsModel::Left), QStringLiteral("Дунав"),
                            Qt::EditRole);
    const QString found = heard();
    EXPECT_TRUE(found.startsWith(QStringLiteral("Нов проблем: Ред 2: Изразът „Дунав“")))
        << found.toStdString();
    EXPECT_EQ(heard(), QString());  // the same problem again is no news
    window.model()->setData(window.model()->index(1, PairsModel::Left), QStringLiteral("Нил"),
                            Qt::EditRole);
    EXPECT_EQ(heard(), QStringLiteral("Проблемът е поправен. Няма проблеми."));

    window.table()->setCurrentIndex(window.model()->index(2, PairsModel::Left));
    window.findChild<QAction*>(QStringLiteral("addRow"))->trigger();
    EXPECT_EQ(heard(), QStringLiteral("Нов ред 4 от 4."));  // its cell is open, still empty
    for (const int column : {int(PairsModel::Left), int(PairsModel::Right)})
        window.model()->setData(window.model()->index(3, column), QStringLiteral("Волга"),
                                Qt::EditRole);
    window.table()->setFocus();
    window.findChild<QAction*>(QStringLiteral("save"))->trigger();
    EXPECT_EQ(heard(), QStringLiteral("Записано: реки.zor."));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("реки.zor"))));
}

// "Обясни" before grading is disabled by its own press: the focus goes on to the
// explanation it shows, not to the picture, and the explanation is heard.
TEST_F(Accessibility, ExplainingAPairKeepsTheFocusOnItsExplanation) {
    selectRow("Slowo_0", 0);
    selectRow("Slowo_1", 0);
    control("Uprawl_3")->setFocus(Qt::TabFocusReason);
    announced();
    QTest::keyClick(control("Uprawl_3"), Qt::Key_Space);
    ASSERT_FALSE(control("Uprawl_3")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), control("Prowerka_0"));
    const QString heard = announced();
    EXPECT_TRUE(heard.contains(QStringLiteral("Обяснение: \"Анасон\" е във връзка с")))
        << heard.toStdString();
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
                          QStringLiteral("Картина към „Мента“")));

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

// "Оцени" is told as available on the press that makes it so, where a learner who hears the
// window is: the last pair's press in a test whose rule lets it grade only then (three
// pairs; expressions on the right without a partner), and in the built-in test the
// seventeenth press, as it always was.
TEST_F(AccessibilityEvents, GradingIsToldOnThePressThatAllowsIt) {
    const struct {
        const char* name;
        int left;  // 0: the built-in test
        int right;
        int enablingPress;
    } cases[] = {
        {"three pairs", 3, 3, 3},
        {"two expressions without a partner", 6, 8, 6},
        {"four pairs", 4, 4, 4},
        {"the built-in test", 0, 0, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentSet content =
            c.left ? zor::support::contentOf(c.left, c.right) : shippedContent();
        ZOR test(content);
        ZorWindowView window(test);
        ASSERT_TRUE(window.load());
        ASSERT_TRUE(support::showActive(window));
        auto* tell = window.findChild<Announcer*>(QStringLiteral("announcer"));
        auto* grade = window.findChild<QWidget*>(QStringLiteral("Uprawl_2"));
        QStringList heardNow;
        QObject::connect(tell, &Announcer::told,
                         [&heardNow](const QString& message) { heardNow << message; });
        const int pairs = test.Slowo(0).listCount();
        for (int press = 1; press <= std::min(pairs, c.enablingPress); ++press) {
            SCOPED_TRACE(press);
            test.Slowo(0).setListIndex(0);
            const std::string partner = content.Danni[1].item(test.Tekusht_nomer() - 1);
            test.Slowo(1).setListIndex(zor::support::rowOf(test.Slowo(1), partner));
            QCoreApplication::processEvents();
            tell->tellNow();
            heardNow.clear();
            events.clear();
            QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Uprawl_0")),
                              Qt::LeftButton);
            QCoreApplication::processEvents();
            tell->tellNow();
            const bool now = press == c.enablingPress;
            EXPECT_EQ(grade->isEnabled(), now);
            EXPECT_EQ(heardNow.join(u'|').contains(QStringLiteral("„Оцени“ вече е достъпен.")), now)
                << heardNow.join(u'|').toStdString();
            // On the bus: the button's new state, and the notification that says it.
            const bool stateTold = std::any_of(events.begin(), events.end(), [&](const Heard& h) {
                return h.type == QAccessible::StateChanged && h.object == grade;
            });
            EXPECT_EQ(stateTold, now);
            if (now) {
                EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Heard& h) {
                    return h.type == QAccessible::ObjectShow && h.object == tell &&
                           h.name.endsWith(QStringLiteral("„Оцени“ вече е достъпен."));
                }));
            }
        }
    }
}

// The learner hears the pairs left and the grade again on the screen reader's command for
// the status bar also from the picture window and the appearance window, which show no
// status: each is a window whose status follows the test window's.
TEST_F(AccessibilityEvents, ThePictureAndAppearanceWindowsCarryTheTestsStatus) {
    const auto statusOf = [](QWidget* window) -> QAccessibleInterface* {
        QAccessibleInterface* a = access(window);
        EXPECT_EQ(a->role(), QAccessible::Window);
        QAccessibleInterface* found = nullptr;
        for (int i = 0; i < a->childCount(); ++i) {
            if (a->child(i)->role() == QAccessible::StatusBar) {
                EXPECT_EQ(found, nullptr) << "two status bars";
                found = a->child(i);
            }
        }
        return found;
    };
    access(control("Grafika_0"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    view.findChild<QAction*>(QStringLiteral("Cwqt"))->trigger();
    ASSERT_NE(view.pictureWindow(), nullptr);
    ASSERT_NE(view.appearanceWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.appearanceWindow()));
    const std::vector<QWidget*> windows{view.pictureWindow(), view.appearanceWindow()};
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        QAccessibleInterface* status = statusOf(window);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(QAccessible::Name), control<QLabel>("Ndapis")->text());
        EXPECT_FALSE(status->state().invisible);
        EXPECT_FALSE(status->state().focusable);  // not in the Tab order
    }
    // The picture window hides as the learner selects another expression: opened again, it
    // tells the status as it shows.
    const auto toldOnBoth = [&](const QString& text) {
        access(control("Grafika_0"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_EQ(view.pictureWindow(), windows[0]);
        ASSERT_TRUE(windows[0]->isVisible());
        for (QWidget* window : windows) {
            QObject* status = statusOf(window)->object();
            EXPECT_TRUE(heardName(QAccessible::NameChanged, status, text))
                << window->objectName().toStdString() << ": " << text.toStdString();
        }
    };
    selectRow("Slowo_0", rowOf(0, "Мента"));
    selectRow("Slowo_1", rowOf(1, "Mentha"));
    events.clear();
    press("Uprawl_0");
    toldOnBoth(QStringLiteral("Остават: 20"));
    addRightPairs(15);
    press("Uprawl_0");
    events.clear();
    press("Uprawl_2");
    const QString grade = control<QLabel>("Ndapis")->text();
    EXPECT_TRUE(grade.startsWith(QStringLiteral("Верни: "))) << grade.toStdString();
    toldOnBoth(grade);
}

// The core moves the rows of all three lists on a press; the focus stays on the button, and
// no list may tell a screen reader that one of its rows has it.
TEST_F(AccessibilityEvents, OnlyTheFocusedListTellsOfAFocusedRow) {
    const auto listFocus = [this] {
        QStringList rows;
        for (const Heard& h : events) {
            if (h.type == QAccessible::Focus && qobject_cast<QListView*>(h.object)) rows << h.name;
        }
        return rows;
    };
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        {"Избрах", [this] { press("Uprawl_0"); }},
        {"Върни",
         [this] {
             selectRow("Slowo_2", 0);
             control("Uprawl_1")->setFocus(Qt::TabFocusReason);
             events.clear();
             press("Uprawl_1");
         }},
        {"Оцени and its review",
         [this] {
             addRightPairs(16);
             press("Uprawl_0");  // nothing selected: grading becomes possible
             control("Uprawl_2")->setFocus(Qt::TabFocusReason);
             events.clear();
             press("Uprawl_2");
             EXPECT_EQ(zor.Slowo(2).listIndex(), 0);  // the first answer is reviewed
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        events.clear();
        step.act();
        announced();
        // (Оцени, disabled by its press, hands the focus on to the indicator.)
        EXPECT_EQ(qobject_cast<QListView*>(view.focusWidget()), nullptr);
        EXPECT_EQ(listFocus(), QStringList());
    }
    // Space in a list without a selected row selects the current one, and tells it.
    control("Slowo_0")->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(zor.Slowo(0).listIndex(), -1);
    events.clear();
    QTest::keyClick(control("Slowo_0"), Qt::Key_Space);
    ASSERT_GE(zor.Slowo(0).listIndex(), 0);
    EXPECT_EQ(listFocus(), QStringList{qs(zor.Slowo(0).item(zor.Slowo(0).listIndex()))});

    // The focused list still tells its row as the learner moves it.
    control("Slowo_2")->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    events.clear();
    QTest::keyClick(control("Slowo_2"), Qt::Key_Down);
    EXPECT_EQ(listFocus(), QStringList{qs(zor.Slowo(2).item(1))});
}

// The editor's problems list with one entry, and its table of pairs: where the focus lands,
// the entry or cell is told as focused, not only the list or the table.
class EditorAccessibilityEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            << "no accessibility bridge: run under tests/with-accessibility-bus.sh";
        previous_ = QAccessible::installUpdateHandler(listen);
        heard = &events;
    }
    void TearDown() override {
        heard = nullptr;
        QAccessible::installUpdateHandler(previous_);
    }

    // What a screen reader reads last as focused in `view` since the last clear: the view
    // itself (its name), or one of its rows or cells.
    QString lastFocused(QObject* view) {
        QTest::qWait(400);  // the item comes a moment after the view
        QString name;
        for (const Heard& h : events) {
            if (h.type == QAccessible::Focus && h.object == view) name = h.name;
        }
        events.clear();
        return name;
    }

    std::vector<Heard> events;

  private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(EditorAccessibilityEvents, TellTheEntryOrCellWhereTheFocusLands) {
    EditorWindow window;
    TestDraft draft;
    draft.rows = {{"Дунав", "Черно море", {}, {}, {}},
                  {"Нил", "Средиземно море", {}, {}, {}},
                  {"Дунав", "Атлантически океан", {}, {}, {}}};
    window.openNew(draft);
    ASSERT_TRUE(support::showActive(window));
    window.checkNow();
    QListWidget* problems = window.messages();
    ASSERT_EQ(problems->count(), 1);
    const QString problem = problems->item(0)->text();

    // A list of one entry reads it on the focus, and on keys that leave it where it is.
    problems->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(lastFocused(problems), problem);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Home, Qt::Key_Up, Qt::Key_End}) {
        SCOPED_TRACE(key);
        QTest::keyClick(problems, key);
        EXPECT_EQ(lastFocused(problems), problem);
    }

    // Enter on the problem: its cell, focused in the table.
    QTableView* table = window.table();
    QTest::keyClick(problems, Qt::Key_Return);
    ASSERT_TRUE(table->hasFocus());
    EXPECT_EQ(table->currentIndex(), window.model()->index(2, PairsModel::Left));
    EXPECT_EQ(lastFocused(table), QStringLiteral("Дунав"));

    // Escape or Enter in a cell's editor: the cell where the focus comes back to the table
    // (Enter may first open the next cell, which Escape then leaves).
    QAccessibleTableInterface* cells = access(table)->tableInterface();
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        const QModelIndex edited = window.model()->index(0, PairsModel::Right);
        table->setCurrentIndex(edited);
        QCoreApplication::processEvents();
        QTest::keyClick(table, Qt::Key_F2);  // as the teacher starts an edit
        QCoreApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), table);
        lastFocused(table);
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != table)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(table->hasFocus());
        const QModelIndex at = table->currentIndex();
        EXPECT_EQ(lastFocused(table),
                  cells->cellAt(at.row(), at.column())->text(QAccessible::Name));
    }
}

// Tab and Shift+Tab in a cell's editor open the next cell's editor, whose focus a screen
// reader passes over: the cell is told by name, with its text or as empty.
TEST_F(EditorAccessibilityEvents, TabInACellTellsTheCellItOpens) {
    EditorWindow window;
    TestDraft draft;
    draft.rows = {{"Дунав", "Черно море", {}, {}, {"Най-дългата река в ЕС"}},
                  {"Нил", {}, {}, {}, {}}};
    window.openNew(draft);
    ASSERT_TRUE(support::showActive(window));
    QStringList told;
    QObject::connect(window.announcer(), &Announcer::told,
                     [&told](const QString& message) { told << message; });
    QTableView* table = window.table();
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentIndex(window.model()->index(0, PairsModel::Left));
    QTest::keyClick(table, Qt::Key_F2);
    QCoreApplication::processEvents();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* heard;
    } steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, "Десен израз, ред 1: Черно море"},
        {Qt::Key_Tab, Qt::NoModifier, "Обяснение, ред 1: Най-дългата река в ЕС"},
        {Qt::Key_Tab, Qt::ShiftModifier, "Десен израз, ред 1: Черно море"},
        {Qt::Key_Tab, Qt::ShiftModifier, "Ляв израз, ред 1: Дунав"},
        {Qt::Key_Tab, Qt::NoModifier, "Десен израз, ред 1: Черно море"},
        {Qt::Key_Tab, Qt::NoModifier, "Обяснение, ред 1: Най-дългата река в ЕС"},
        {Qt::Key_Tab, Qt::NoModifier, "Ляв израз, ред 2: Нил"},
        {Qt::Key_Tab, Qt::NoModifier, "Десен израз, ред 2, празно"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.heard);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, table);
        told.clear();
        QTest::keyClick(editor, step.key, step.modifiers);
        QCoreApplication::processEvents();
        window.announcer()->tellNow();
        EXPECT_EQ(told, QStringList{QString::fromUtf8(step.heard)});
        // The editor that has the focus is that cell's, named as told.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(QString::fromUtf8(step.heard)
                        .startsWith(access(QApplication::focusWidget())->text(QAccessible::Name)));
    }
}

// After the dialogs about a row's picture (chosen or cancelled, described), the focus is
// back on that row's picture cell and the cell is told as focused; the description's dialog
// says in its title what it is for.
TEST_F(EditorAccessibilityEvents, PictureDialogsGiveTheFocusBackToThePictureCell) {
    QStringList titles;
    EditorDialogs dialogs = EditorDialogs::standard();
    dialogs.chooseFile = [](QWidget*, const QString&, const QString&, bool) { return QString(); };
    dialogs.enterText = [&titles](QWidget*, const QString& title, const QString&, const QString&) {
        titles << title;
        return std::optional<QString>(QStringLiteral("Червен кръг"));
    };
    EditorWindow window(dialogs);
    TestDraft draft;
    draft.rows = {{"Квадрат", "Четири страни", {}, {}, {}},
                  {"Кръг", "Без ъгли", "krag.png", {}, {}}};
    window.openNew(draft);
    ASSERT_TRUE(support::showActive(window));
    QTableView* table = window.table();
    QAccessibleTableInterface* cells = access(table)->tableInterface();
    for (const char* action : {"choosePicture", "describePicture"}) {
        SCOPED_TRACE(action);
        // From a field elsewhere, the row's first cell current (a menu keeps that focus).
        table->setCurrentIndex(window.model()->index(1, PairsModel::Left));
        window.findChild<QLineEdit*>(QStringLiteral("title"))->setFocus(Qt::TabFocusReason);
        QTest::qWait(600);  // what the last dialog left to tell is told
        events.clear();
        window.findChild<QAction*>(QString::fromLatin1(action))->trigger();
        EXPECT_TRUE(table->hasFocus());
        EXPECT_EQ(table->currentIndex(), window.model()->index(1, PairsModel::Picture));
        QTest::qWait(300);  // the cell is told once the window is active again
        EXPECT_EQ(lastFocused(table),
                  cells->cellAt(1, PairsModel::Picture)->text(QAccessible::Name));
    }
    EXPECT_EQ(titles, QStringList{QStringLiteral("Описание на картината")});
    // (The picture is no file here: the cell says so after the description.)
    EXPECT_TRUE(cells->cellAt(1, PairsModel::Picture)
                    ->text(QAccessible::Name)
                    .startsWith(QStringLiteral("krag.png — Червен кръг")));
}

// An announcer says nothing as its window is shown: a notification that appears without a
// name is read as an empty "notification". Its first message and the next are told.
TEST_F(EditorAccessibilityEvents, AWindowShownTellsNoEmptyNotification) {
    EditorWindow window;
    window.openNew(TestDraft{});
    events.clear();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    Announcer* announcer = window.announcer();
    const auto shownNames = [&] {
        QStringList names;
        for (const Heard& h : events) {
            if (h.type == QAccessible::ObjectShow && h.object == announcer) names << h.name;
        }
        events.clear();
        return names;
    };
    EXPECT_EQ(shownNames(), QStringList{});
    for (const QString& message : {QStringLiteral("Записано: a.zor."), QStringLiteral("Б.")}) {
        announcer->say(message);
        announcer->tellNow();
        EXPECT_EQ(shownNames(), QStringList{message});
        EXPECT_EQ(access(announcer)->role(), QAccessible::Notification);
    }
}

// A layout box is heard once on Tab and at each step: its value told by the box, the
// selection in its text by the box alone, not again by the text box inside it.
TEST_F(EditorAccessibilityEvents, ALayoutBoxTellsEachValueOnce) {
    EditorWindow window;
    window.openNew(TestDraft{});
    ASSERT_TRUE(support::showActive(window));
    window.findChild<QAbstractButton*>(QStringLiteral("layoutToggle"))->setChecked(true);
    auto* box = window.findChild<QSpinBox*>(QStringLiteral("layout0"));
    ASSERT_NE(box, nullptr);
    QLineEdit* inner = box->findChild<QLineEdit*>();
    QAccessibleTextInterface* boxText = access(box)->textInterface();
    QAccessibleTextInterface* innerText = access(inner)->textInterface();
    ASSERT_NE(boxText, nullptr);
    ASSERT_NE(innerText, nullptr);
    const auto valuesTold = [&] {
        return std::count_if(events.begin(), events.end(), [&](const Heard& h) {
            return h.type == QAccessible::ValueChanged && h.object == box;
        });
    };
    events.clear();
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // At the built-in value the number and its unit are selected, the caret after them: where
    // the first step's text ends, so that the step moves no caret over the unit (read as
    // " туипа", "unselected" before the value).
    EXPECT_EQ(inner->selectedText(), QStringLiteral("11250 туипа"));
    EXPECT_EQ(inner->cursorPosition(), QStringLiteral("11265 туипа").size());
    bool first = true;
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(key);
        SCOPED_TRACE(box->text().toStdString());
        // The text box inside is told of its selection (Qt does so): it reads as none.
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Heard& h) {
            return h.type == QAccessible::TextSelectionChanged && h.object == inner;
        }));
        EXPECT_EQ(innerText->selectionCount(), 0);
        EXPECT_EQ(boxText->selectionCount(), 1);
        events.clear();
        QTest::keyClick(box, key);
        QCoreApplication::processEvents();
        EXPECT_EQ(valuesTold(), 1);
        if (first) {
            EXPECT_TRUE(std::none_of(events.begin(), events.end(), [&](const Heard& h) {
                return h.type == QAccessible::TextCaretMoved && h.object == inner;
            }));
        }
        first = false;
    }
    EXPECT_EQ(box->text(), QStringLiteral("11265 туипа"));
}

// An empty one-line field reached by Tab is told only as focused: a caret told before the
// focus has a screen reader read the empty text, not the field's name. With a text, Tab
// selects it as before.
TEST_F(EditorAccessibilityEvents, AnEmptyFieldIsHeardByNameOnTab) {
    EditorWindow window;
    window.openNew(TestDraft{});
    ASSERT_TRUE(support::showActive(window));
    for (const char* name : {"resultsFolder", "title"}) {
        SCOPED_TRACE(name);
        auto* field = window.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->text().isEmpty());
        window.table()->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        events.clear();
        field->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        std::vector<QAccessible::Event> told;
        for (const Heard& h : events) {
            if (h.object == field) told.push_back(h.type);
        }
        EXPECT_EQ(told, std::vector<QAccessible::Event>{QAccessible::Focus});
        EXPECT_FALSE(access(field)->text(QAccessible::Name).isEmpty());
    }
    auto* folder = window.findChild<QLineEdit*>(QStringLiteral("resultsFolder"));
    folder->setText(QStringLiteral("rezultati"));
    window.table()->setFocus(Qt::TabFocusReason);
    folder->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(folder->selectedText(), QStringLiteral("rezultati"));
}

// The answers' list with one answer: Down and Home find it already there, and tell it
// again, after the list, a moment apart (a screen reader reads no repeated focus).
TEST_F(AccessibilityEvents, AListOfOneRowTellsItOnKeysThatStay) {
    press("Uprawl_0");
    selectRow("Slowo_2", 0);
    control("Slowo_2")->setFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    const QString answer = qs(zor.Slowo(2).item(0));
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Home}) {
        SCOPED_TRACE(key);
        events.clear();
        QTest::keyClick(control("Slowo_2"), key);
        QTest::qWait(400);
        QStringList told;
        for (const Heard& h : events) {
            if (h.type == QAccessible::Focus && h.object == control("Slowo_2")) told << h.name;
        }
        EXPECT_EQ(told, (QStringList{QStringLiteral("Въведени отговори"), answer}));
    }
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
