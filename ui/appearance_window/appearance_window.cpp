#include "ui/appearance_window/appearance_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/appearance_window/qt_font_system.h"
#include "ui/appearance_window/value_slider.h"
#include "ui/common/accessible_interfaces.h"
#include "ui/common/list_box.h"
#include "ui/common/menu_bar_keys.h"
#include "ui/common/read_only_field.h"
#include "ui/common/run_time_errors.h"
#include "ui/common/status_line.h"
#include "ui/common/units.h"

namespace zor::ui {
namespace {

constexpr int kClientWidth = 5535;  // twips
constexpr int kClientHeight = 4710;
constexpr double kLabelPoints = 9.75;
const char kIconPath[] = ":/icons/appearance-16.png";

struct Rect {
    int left, top, width, height;
};

struct LabelLayout {
    Rect rect;
    const char* caption;
    const char* toolTip;  // null for none
    Colour fore;
};

// Label_Cv(0) to (8).
const LabelLayout kLabelCv[9] = {
    {{120, 1560, 320, 315}, "Ч", nullptr, 192},
    {{120, 2040, 320, 315}, "З", nullptr, 49152},
    {{120, 2520, 320, 315}, "С", nullptr, 12582912},
    {{795, 1150, 4020, 255},
     "Цвят",
     "Показва цифровата стойност на формирания цвят в 16-ична бройна система ",
     system_colour::kButtonText},
    {{3860, 3450, 1490, 285},
     "Размер  шрифт",
     "Показва размера на буквите във формирания текст ",
     system_colour::kButtonText},
    {{4200, 1560, 1155, 285},
     "Цвят форма",
     "За настройване цвета на фона на формата ",
     system_colour::kButtonText},
    {{4200, 2040, 1155, 285},
     "Фон текст",
     "За настройване цвета на фона в текстовите полета ",
     system_colour::kButtonText},
    {{4200, 2520, 1155, 285},
     "Цвят текст",
     " За настройване цвета на текста в текстовите полета ",
     system_colour::kButtonText},
    {{4200, 3000, 1155, 285},
     "Цвят бутон",
     " За настройване цвета на фона на бутоните ",
     system_colour::kButtonText},
};

// Label_ST(0) to (2): the values beside the sliders.
const LabelLayout kLabelST[3] = {
    {{3440, 1560, 315, 315}, "R", "Цифрова стойност на червения цвят в обхвата [0 - 255] ", 192},
    {{3440, 2040, 315, 315}, "G", "Цифрова стойност на зеления цвят в обхвата [0 - 255] ", 49152},
    {{3440, 2520, 315, 315}, "B", "Цифрова стойност на синия цвят в обхвата [0 - 255] ", 12582912},
};

const Rect kSliderRect[3] = {
    {440, 1560, 3000, 315}, {440, 2040, 3000, 315}, {440, 2520, 3000, 315}};
const char* const kSliderName[3] = {"Червено", "Зелено", "Синьо"};
const char* const kSliderTip[3] = {
    "Промяна на стойн остта на червената съставка ",
    "Промяна на стойн остта на зелената съставка ",
    "Промяна на стойн остта на синята съставка ",
};

const Rect kOptionRect[4] = {
    {3860, 1560, 345, 285}, {3860, 2040, 345, 285}, {3860, 2520, 345, 285}, {3860, 3000, 345, 285}};
const char* const kOptionTip[4] = {
    " За настройване цвета на фона на формата ",
    " За настройване цвета на фона в текстовите полета ",
    " За настройване цвета на текста в текстовите полета ",
    " За настройване цвета на фона на бутоните ",
};

const Rect kListRect[2] = {{600, 2900, 2655, 1200}, {3840, 3840, 855, 735}};
const char* const kListTip[2] = {" Определя избрания шрифт ", " Определя размера на буквите "};
const char* const kListName[2] = {"Шрифт", "Размер на шрифта"};

QRect rectOf(const Rect& r) {
    return twipRect(r.left, r.top, r.width, r.height);
}

QString name(const char* control, int index) {
    return QString::fromLatin1(control) + u'_' + QString::number(index);
}

// The swatch of the composed colour. It takes the focus first when the window opens, so it
// shows the focus itself, in a colour that stands out from whatever colour it wears.
class ColourSwatch : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (!hasFocus()) return;
        QPainter painter(this);
        const QColor back = palette().color(QPalette::Window);
        painter.setPen(QPen(back.lightness() < 128 ? Qt::white : Qt::black, 1, Qt::DotLine));
        painter.drawRect(contentsRect().adjusted(2, 2, -3, -3));
    }
};

QString swatchName(Colour colour) {
    const QColor c = toQColor(colour);
    return QStringLiteral("Получен цвят: червено %1, зелено %2, синьо %3")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

void setBackground(QWidget* widget, Colour colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(colour));
    // Buttons and sliders fill with their own background role (Button), not Window.
    palette.setColor(widget->backgroundRole(), toQColor(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

AppearanceWindowView::AppearanceWindowView(ZOR& zor, std::unique_ptr<FontSystem> fonts)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fonts_(fonts ? std::move(fonts) : std::make_unique<QtFontSystem>()),
      core_(std::make_unique<Cwiat>(zor, *fonts_)) {
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("Cwiat"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Формиране на цвят/избор на шрифт"));
    setFont(programFont(12));
    // The icon is drawn separately; the window does without it until it is there.
    if (QFile::exists(QString::fromLatin1(kIconPath))) {
        setWindowIcon(QIcon(QString::fromLatin1(kIconPath)));
    }

    // A window to a screen reader, as the test window is: it looks for a window's status
    // in a window of that role only.
    setAccessibleRole(this, QAccessible::Window);
    buildControls();
    status_ = new StatusLine(this);
    status_->setText(QString::fromStdString(zor.ndapis()));
    describeByToolTips(this);
    bindControls();
    core_->onChange = [this](CwiatChange what, int index) { showChange(what, index); };
    try {
        core_->Form_Load();
    } catch (...) {
        // The destructor does not run for a half-built window: the list boxes, which
        // follow the core's lists, must go before the core does.
        releaseLists();
        throw;
    }
    showAll();
}

void AppearanceWindowView::setStatus(const QString& text) {
    status_->setText(text);
}

AppearanceWindowView::~AppearanceWindowView() {
    // The core goes before the child widgets: nothing may reach it from here on.
    core_->onChange = nullptr;
    releaseLists();
}

void AppearanceWindowView::releaseLists() {
    for (ListBox*& list : listFont_) {
        delete list;
        list = nullptr;
    }
}

void AppearanceWindowView::buildControls() {
    buildMenu();
    buildClient();
    buildLabels();
    buildSliders();
    buildOptions();
    buildFontControls();
    chainTabOrder();
}

void AppearanceWindowView::buildMenu() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setFont(desktopMenuFont());  // the menu keeps the desktop's menu font
    openMenuBarOnF10(menuBar_);
    mnuZapis_ = menuBar_->addAction(QStringLiteral("Запис"));
    mnuZapis_->setObjectName(QStringLiteral("mnu_zapis"));
    mnuOtkaz_ = menuBar_->addAction(QStringLiteral("Отказ"));
    mnuOtkaz_->setObjectName(QStringLiteral("mnu_Otkaz"));
    mnuDanni_ = menuBar_->addAction(QStringLiteral("Danni"));
    mnuDanni_->setObjectName(QStringLiteral("mnu_Danni"));
    mnuDanni_->setEnabled(false);
    mnuDanni_->setVisible(false);
    // Esc leaves the window as Отказ does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, mnuOtkaz_,
            &QAction::trigger);
}

// The client area of a fixed size in twips, under the menu, and the colour swatch in it.
void AppearanceWindowView::buildClient() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(px(kClientWidth), px(kClientHeight));
    setBackground(client_, Cwiat::kLayoutFormBack);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(client_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    picColor_ = new ColourSwatch(client_);
    picColor_->setObjectName(QStringLiteral("picColor"));
    setAccessibleRole(picColor_, QAccessible::Graphic);
    picColor_->setGeometry(twipRect(240, 120, 5055, 915));
    picColor_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picColor_->setFocusPolicy(Qt::StrongFocus);
    picColor_->setToolTip(QStringLiteral("Получен изходен цвят"));
    setBackground(picColor_, Cwiat::kLayoutPicColorBack);
}

void AppearanceWindowView::buildLabels() {
    // Labels are opaque in the button face colour, as labels without a colour of their own.
    auto makeLabel = [this](const LabelLayout& look, const QString& objectName) {
        auto* label = new QLabel(QString::fromUtf8(look.caption), client_);
        label->setObjectName(objectName);
        label->setGeometry(rectOf(look.rect));
        label->setFont(programFont(kLabelPoints));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (look.toolTip) label->setToolTip(QString::fromUtf8(look.toolTip));
        QPalette palette = label->palette();
        setColours(palette, system_colour::kButtonFace, look.fore);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        return label;
    };
    for (int i = 0; i < 9; ++i)
        labelCv_[i] = makeLabel(kLabelCv[i], name("Label_Cv", i));
    labelCv_[8]->hide();
    // The letters beside the sliders say their colour in full to a screen reader.
    for (int i = 0; i < 3; ++i)
        labelCv_[i]->setAccessibleName(QString::fromUtf8(kSliderName[i]));
    for (int i = 0; i < 3; ++i)
        labelST_[i] = makeLabel(kLabelST[i], name("Label_ST", i));
}

void AppearanceWindowView::buildSliders() {
    for (int i = 0; i < 3; ++i) {
        auto* slider = new ValueSlider(client_);
        slider->setObjectName(name("Slider1", i));
        slider->setGeometry(rectOf(kSliderRect[i]));
        slider->setToolTip(QString::fromUtf8(kSliderTip[i]));
        slider->setAccessibleName(QString::fromUtf8(kSliderName[i]));
        setBackground(slider, system_colour::kButtonFace);
        slider_[i] = slider;
    }
}

void AppearanceWindowView::buildOptions() {
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(client_);
        option->setObjectName(name("Option1", i));
        option->setGeometry(rectOf(kOptionRect[i]));
        option->setToolTip(QString::fromUtf8(kOptionTip[i]));
        // Named after the label of its colour target.
        option->setAccessibleName(QString::fromUtf8(kLabelCv[5 + i].caption));
        option_[i] = option;
    }
    option_[3]->hide();
}

// The font lists and the sample of the text.
void AppearanceWindowView::buildFontControls() {
    for (int i = 0; i < 2; ++i) {
        auto* list = new ListBox(core_->List_font(i), client_);
        list->setObjectName(name("List_font", i));
        list->setGeometry(rectOf(kListRect[i]));
        list->setToolTip(QString::fromUtf8(kListTip[i]));
        list->setAccessibleName(QString::fromUtf8(kListName[i]));
        listFont_[i] = list;
    }
    listFont_[0]->hide();
    listFont_[1]->setFont(programFont(kLabelPoints));

    textCv_ = new ReadOnlyField(QStringLiteral("Шрифт"), client_);
    textCv_->setObjectName(QStringLiteral("Text_Cv_0"));
    textCv_->setAccessibleName(QStringLiteral("Образец на текста"));
    textCv_->setGeometry(twipRect(600, 4200, 2655, 405));
    textCv_->setToolTip(
        QStringLiteral("Полето илюстрира шрифт, размер на букви, цвят и фон на букви "));
    textCv_->setAlignment(Qt::AlignCenter);
}

void AppearanceWindowView::chainTabOrder() {
    QWidget* const tabOrder[] = {picColor_,    slider_[0],   slider_[1], slider_[2],
                                 listFont_[0], listFont_[1], textCv_,    option_[0],
                                 option_[1],   option_[2],   option_[3]};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void AppearanceWindowView::bindControls() {
    for (int i = 0; i < 3; ++i) {
        connect(slider_[i], &ValueSlider::moved, this, [this, i](int value) {
            callCore([&] { core_->moveSlider(static_cast<std::int16_t>(i), value); });
        });
    }
    for (int i = 0; i < 4; ++i) {
        connect(option_[i], &QRadioButton::clicked, this, [this, i] {
            callCore([&] { core_->Option1_Click(static_cast<std::int16_t>(i)); });
        });
    }
    connect(mnuZapis_, &QAction::triggered, this,
            [this] { callCore([&] { core_->mnu_zapis_Click(); }); });
    connect(mnuOtkaz_, &QAction::triggered, this,
            [this] { callCore([&] { core_->mnu_Otkaz_Click(); }); });
}

void AppearanceWindowView::showChange(CwiatChange what, int index) {
    switch (what) {
        case CwiatChange::SliderValue:
            slider_[index]->setValueQuietly(core_->Slider1(index));
            break;
        case CwiatChange::LabelST:
            labelST_[index]->setText(qs(core_->Label_ST(index)));
            break;
        case CwiatChange::LabelCv:
            if (index == 3) labelCv_[3]->setText(qs(core_->Label_Cv3()));
            break;
        case CwiatChange::FormBack:
            setBackground(client_, core_->formBack());
            break;
        case CwiatChange::PicColorBack:
            setBackground(picColor_, core_->picColorBack());
            picColor_->setAccessibleName(swatchName(core_->picColorBack()));
            break;
        case CwiatChange::OptionBack:
            setBackground(option_[index], core_->optionBack(index));
            break;
        case CwiatChange::Target: {
            QRadioButton* option = option_[core_->target()];
            const QSignalBlocker blocker(option);
            option->setChecked(true);
            break;
        }
        case CwiatChange::SampleLook: {
            QPalette palette = textCv_->palette();
            setColours(palette, core_->sample().back, core_->sample().fore);
            textCv_->setPalette(palette);
            textCv_->setFont(toQFont(core_->sample().font));
            break;
        }
        case CwiatChange::Unload:
            // Deleted later, after the running handler has returned.
            close();
            break;
    }
}

void AppearanceWindowView::showAll() {
    for (int i = 0; i < 3; ++i) {
        showChange(CwiatChange::SliderValue, i);
        showChange(CwiatChange::LabelST, i);
    }
    for (int i = 0; i < 4; ++i)
        showChange(CwiatChange::OptionBack, i);
    for (CwiatChange what : {CwiatChange::FormBack, CwiatChange::PicColorBack, CwiatChange::Target,
                             CwiatChange::SampleLook}) {
        showChange(what, 0);
    }
    showChange(CwiatChange::LabelCv, 3);
}

void AppearanceWindowView::showEvent(QShowEvent* event) {
    if (!centred_ && !event->spontaneous()) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            move(centredTopLeft(frameGeometry().size(), screen->availableGeometry()));
        }
    }
    QWidget::showEvent(event);
}

void AppearanceWindowView::closeEvent(QCloseEvent* event) {
    // The close box unloads the window as Отказ does; nothing is asked or applied.
    unloaded_ = true;
    event->accept();
}

AppearanceWindowOpener::AppearanceWindowOpener(ZOR& zor, FontSystemFactory fonts)
    : zor_(zor), fonts_(std::move(fonts)) {}

AppearanceWindowOpener::~AppearanceWindowOpener() {
    delete window_.data();
}

AppearanceWindowView* AppearanceWindowOpener::window() const {
    return window_ && !window_->unloaded() ? window_.data() : nullptr;
}

void AppearanceWindowOpener::open() {
    AppearanceWindowView* view = window();
    if (!view) {
        view = new AppearanceWindowView(zor_, fonts_ ? fonts_() : nullptr);
        window_ = view;
    }
    view->show();
    view->raise();
    view->activateWindow();
}

}  // namespace zor::ui
