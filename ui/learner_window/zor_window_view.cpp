#include "ui/learner_window/zor_window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

#include "test_window/picture_name.h"
#include "ui/common/accessible_interfaces.h"
#include "ui/common/announcer.h"
#include "ui/common/list_box.h"
#include "ui/common/menu_bar_keys.h"
#include "ui/common/picture_box.h"
#include "ui/common/picture_window.h"
#include "ui/common/pictures.h"
#include "ui/common/program_identity.h"
#include "ui/common/read_only_field.h"
#include "ui/common/run_time_errors.h"
#include "ui/common/units.h"
#include "ui/learner_window/colour_button.h"

namespace zor::ui {
namespace {

// The client area's design height; its width follows the outer width that start-up sets,
// less a fixed single border of 4 pixels on each side.
constexpr int kClientHeight = 7005;
constexpr int kBorderAllowance = 120;
constexpr int kListTop = 480;
constexpr int kListHeight = 2055;

struct ButtonPlace {
    int left;
    int top;
    const char* tooltip;
};
constexpr std::array<ButtonPlace, 4> kButtons{{
    {1200, 4200, "Натиснете бутон за избор"},
    {4680, 4200, "Изтрива / възстановява направения избор"},
    {8400, 4200, "Преустановява теста и формира оценка"},
    {9720, 50, "Дава обяснения"},
}};
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;

QString name(const char* control, int index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(control)).arg(index);
}

QString displayed(const std::string& text) {
    // The core keeps CR LF line ends; the text widget wants plain line feeds.
    return qs(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The colours of the text areas that the appearance record sets stop at their scroll bars,
// which keep the desktop's.
void keepPlatformScrollBars(QAbstractScrollArea* area) {
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        QPalette platform = QApplication::palette(bar);
        platform.setResolveMask(~QPalette::ResolveMask(0));  // set, so not inherited
        bar->setPalette(platform);
    }
}

}  // namespace

ZorWindowView::ZorWindowView(ZOR& zor, QWidget* parent)
    : ZorWindowView(zor, builtInPictures(), parent) {}

ZorWindowView::ZorWindowView(ZOR& zor, const PictureSource& pictures, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      zor_(zor),
      pictures_(pictures),
      canvas_(new QWidget(this)),
      appearance_(zor) {
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("ZOR"));
    setWindowIcon(programIcon());
    setFont(programFont());
    setCentralWidget(canvas_);
    canvas_->setAutoFillBackground(true);
    buildControls();
    buildMenus();
    setTabOrder();
    describeByToolTips(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    zor_.onChange = [this](ZorChange what, int index) { showChange(what, index); };
    pictures_.setOnPreviewReady([this](int q) {
        if (q == zor_.previewPicture()) showPreviewPicture();
    });
    setWindowTitle(qs(zor_.caption()));
    showGeometry();
    showLooks();
    slowo_[0]->setFocus();
}

ZorWindowView::~ZorWindowView() {
    zor_.onChange = nullptr;
    pictures_.setOnPreviewReady(nullptr);
}

void ZorWindowView::buildControls() {
    announcer_ = new Announcer(canvas_);
    buildLists();
    buildCount();
    buildButtons();
    buildReview();
}

// The three lists; the learner hears what a press recorded or took back.
void ZorWindowView::buildLists() {
    const char* listTips[] = {"Посочете елемента в релацията", "Посочете елемента в релацията",
                              "Набор от вече въведени отговори"};
    const char* listNames[] = {"Леви изрази", "Десни изрази", "Въведени отговори"};
    for (int i = 0; i < 3; ++i) {
        slowo_[i] = new ListBox(zor_.Slowo(i), canvas_);
        slowo_[i]->setObjectName(name("Slowo", i));
        slowo_[i]->setToolTip(QString::fromUtf8(listTips[i]));
        slowo_[i]->setAccessibleName(QString::fromUtf8(listNames[i]));
        connect(slowo_[i], &ListBox::selectedRowClicked, this,
                [this, i] { callCore([&] { zor_.reclickSlowo(static_cast<std::int16_t>(i)); }); });
        connect(slowo_[i], &ListBox::focusedWithoutSelection, this, [this, i] {
            announcer_->say(zor_.Slowo(i).listCount() == 0 ? QStringLiteral("Списъкът е празен.")
                                                           : QStringLiteral("Няма избран ред."));
        });
    }
    // What the learner hears first after a press: the pair that was recorded or taken back.
    const QAbstractItemModel* answers = slowo_[2]->model();
    connect(answers, &QAbstractItemModel::rowsInserted, this,
            [this, answers](const QModelIndex&, int row) {
                announcer_->say(QStringLiteral("Записан отговор: %1.")
                                    .arg(answers->index(row, 0).data().toString()));
            });
    connect(answers, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, answers](const QModelIndex&, int row) {
                announcer_->say(QStringLiteral("Върнат отговор: %1.")
                                    .arg(answers->index(row, 0).data().toString()));
            });
    slowo_[2]->setGeometry(twipRect(840, 2640, 9375, 1485));
}

// The remaining count, then the grade (Ndapis).
void ZorWindowView::buildCount() {
    auto* label = new QLabel(canvas_);
    ndapis_ = label;
    label->setObjectName(QStringLiteral("Ndapis"));
    label->setGeometry(twipRect(4440, 0, 1455, 375));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAutoFillBackground(true);
    label->setToolTip(QStringLiteral("Извежда резултатите в края на теста"));
    // The remaining count and the grade are the window's status: a screen reader reads
    // them again on its "read status bar" command, while Tab passes them by. (Before the
    // first text: a change of text makes Qt create and keep the label's interface.)
    setAccessibleRole(label, QAccessible::StatusBar);
    label->setText(qs(zor_.ndapis()));
}

void ZorWindowView::buildButtons() {
    for (int i = 0; i < 4; ++i) {
        const Uprawl& button = zor_.uprawl(i);
        uprawl_[i] = new ColourButton(qs(button.caption), toQColor(button.back), canvas_);
        uprawl_[i]->setObjectName(name("Uprawl", i));
        uprawl_[i]->setGeometry(
            twipRect(kButtons[i].left, kButtons[i].top, kButtonWidth, kButtonHeight));
        uprawl_[i]->setToolTip(QString::fromUtf8(kButtons[i].tooltip));
        uprawl_[i]->setEnabled(button.enabled);
        connect(uprawl_[i], &QPushButton::clicked, this, [this, i] { pressUprawl(i); });
    }
}

// The explanation, the indicator of a reviewed pair and the picture.
void ZorWindowView::buildReview() {
    prowerka0_ = new QPlainTextEdit(canvas_);
    prowerka0_->setObjectName(QStringLiteral("Prowerka_0"));
    prowerka0_->setGeometry(twipRect(1800, 4680, 9135, 2055));
    prowerka0_->setReadOnly(true);
    prowerka0_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    prowerka0_->setTabChangesFocus(true);
    prowerka0_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    prowerka0_->setAccessibleName(QStringLiteral("Обяснение"));
    prowerka0_->installEventFilter(this);

    prowerka1_ = new ReadOnlyField(QString(), canvas_);
    prowerka1_->setObjectName(QStringLiteral("Prowerka_1"));
    prowerka1_->setGeometry(twipRect(10440, 3120, 495, 495));
    prowerka1_->setToolTip(QStringLiteral("зелено - Вярно; червено - Грешно"));
    showIndicatorText();
    prowerka1_->setVisible(false);

    grafika_ = new PictureBox(canvas_);
    grafika_->setObjectName(QStringLiteral("Grafika_0"));
    grafika_->setGeometry(twipRect(120, 4680, 1575, 1335));
    grafika_->setAccessibleName(pictureName(0));
    grafika_->setAccessibleDescription(QStringLiteral("Показва картината в отделен прозорец"));
    grafika_->setShowsWhole(pictures_.showsWhole());
    connect(grafika_, &PictureBox::clicked, this,
            [this] { callCore([&] { zor_.Grafika_Click(0); }); });
}

void ZorWindowView::buildMenus() {
    menuBar()->setFont(desktopMenuFont());
    openMenuBarOnF10(menuBar());
    // Two commands straight on the menu bar, without submenus.
    QAction* exit = menuBar()->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Izhod"));
    connect(exit, &QAction::triggered, this, [this] {
        if (!endsProgram_) {
            close();  // asks mayClose_ itself
        } else if (!mayClose_ || mayClose_()) {
            QCoreApplication::exit(0);
        }
    });
    QAction* color = menuBar()->addAction(QStringLiteral("Color"));
    color->setObjectName(QStringLiteral("Cwqt"));
    // Modeless and without an owner: both windows stay usable, and a second "Color"
    // only brings the open one to the front.
    connect(color, &QAction::triggered, this, [this] { callCore([&] { appearance_.open(); }); });
}

void ZorWindowView::setTabOrder() {
    const QList<QWidget*> order{slowo_[0],  slowo_[1],  slowo_[2],  uprawl_[0], uprawl_[1],
                                uprawl_[2], prowerka1_, prowerka0_, uprawl_[3], grafika_};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

bool ZorWindowView::load() {
    const bool loaded = callCore([&] { zor_.Form_Load(); });
    adjustSize();
    // Its own screen: the primary one, or the one of the window that opened it.
    if (const QScreen* screen = this->screen()) {
        move(centredTopLeft(frameGeometry().size(), screen->availableGeometry()));
    }
    return loaded;
}

void ZorWindowView::pressUprawl(int index) {
    const bool couldGrade = zor_.uprawl(2).enabled;
    const bool focused = uprawl_[static_cast<std::size_t>(index)]->hasFocus();
    // The press that leaves no pair to record offers "Оцени" then, not one press later.
    callCore([&] {
        zor_.pressUprawl(static_cast<std::int16_t>(index));
        zor_.offerWaitingGrade();
    });
    // "Обясни" disabled by its own press would hand the focus on to the picture, which a
    // screen reader reads before the explanation: it goes to the explanation instead.
    if (index == 3 && focused && !uprawl_[static_cast<std::size_t>(index)]->isEnabled() &&
        !zor_.prowerkaText(0).empty())
        prowerka0_->setFocus(Qt::OtherFocusReason);
    // A disabled button is out of the Tab order: say when grading becomes possible.
    if (!couldGrade && zor_.uprawl(2).enabled) {
        announcer_->say(QStringLiteral("„Оцени“ вече е достъпен."));
    }
    if (index == 3 && !zor_.prowerkaText(0).empty()) {
        announcer_->say(QStringLiteral("Обяснение: ") + prowerka0_->toPlainText().simplified());
    }
}

// "ДА" and "НЕ" are also told in words, so that colour is never the only sign.
void ZorWindowView::showIndicatorText() {
    const QString text = qs(zor_.prowerkaText(1));
    prowerka1_->setText(text);
    QString verdict;
    switch (zor_.indicatorVerdict()) {
        case Verdict::Right:
            verdict = QStringLiteral("верен");
            break;
        case Verdict::Wrong:
            verdict = QStringLiteral("грешен");
            break;
        case Verdict::None:
            break;
    }
    prowerka1_->setAccessibleName(verdict.isEmpty()
                                      ? QStringLiteral("Проверка на отговора")
                                      : QStringLiteral("Проверка на отговора: ") + verdict);
    if (zor_.indicatorVisible() && !verdict.isEmpty()) {
        announcer_->say(QStringLiteral("%1, %2 отговор.").arg(text, verdict));
    }
}

// The instructions are in the explanation box, which Tab reaches fifth: a screen reader's
// user hears them once when the window first becomes active.
void ZorWindowView::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !toldInstructions_) {
        toldInstructions_ = true;
        const QString instructions = prowerka0_->toPlainText().simplified();
        if (!instructions.isEmpty()) announcer_->say(QStringLiteral("Указание: ") + instructions);
    }
}

bool ZorWindowView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == prowerka0_ && event->type() == QEvent::FocusIn) describeExplanation();
    return QMainWindow::eventFilter(watched, event);
}

// A screen reader reads a text box's name, the line at the caret, then its description:
// the description holds the rest, so that all is heard once, and no line twice.
void ZorWindowView::describeExplanation() {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(prowerka0_);
    QAccessibleTextInterface* text = box ? box->textInterface() : nullptr;
    if (!text) return;
    int lineStart = 0;
    int lineEnd = 0;
    text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &lineStart, &lineEnd);
    prowerka0_->setAccessibleDescription(text->text(lineEnd, text->characterCount()).simplified());
}

QString ZorWindowView::pictureName(int q) const {
    return qs(zor::pictureName(zor_.content(), q, pictures_.description(q).toStdString()));
}

void ZorWindowView::closeEvent(QCloseEvent* event) {
    if (mayClose_ && !mayClose_()) {
        event->ignore();
        return;
    }
    // The close box ends the program, as "Exit" does.
    event->accept();
    if (endsProgram_) {
        QCoreApplication::exit(0);
        return;
    }
    if (pictureWindow_) pictureWindow_->close();
    if (AppearanceWindowView* appearance = appearance_.window()) appearance->close();
}

void ZorWindowView::showChange(ZorChange what, int index) {
    switch (what) {
        case ZorChange::Caption:
            setWindowTitle(qs(zor_.caption()));
            break;
        case ZorChange::Geometry:
            showGeometry();
            break;
        case ZorChange::Ndapis:
            ndapis_->setText(qs(zor_.ndapis()));
            announcer_->say(ndapis_->text() + u'.');
            // The other two windows carry the status too, read where the learner is.
            if (pictureWindow_) pictureWindow_->setStatus(ndapis_->text());
            if (AppearanceWindowView* appearance = appearance_.window())
                appearance->setStatus(ndapis_->text());
            break;
        case ZorChange::UprawlEnabled:
            uprawl_[static_cast<std::size_t>(index)]->setEnabled(zor_.uprawl(index).enabled);
            break;
        case ZorChange::ProwerkaText:
            if (index == 0) {
                prowerka0_->setPlainText(displayed(zor_.prowerkaText(0)));
                describeExplanation();
            } else {
                showIndicatorText();
            }
            break;
        case ZorChange::IndicatorBack: {
            QPalette palette = prowerka1_->palette();
            palette.setColor(QPalette::Base, toQColor(zor_.indicatorBack()));
            prowerka1_->setPalette(palette);
            break;
        }
        case ZorChange::IndicatorVisible:
            prowerka1_->setVisible(zor_.indicatorVisible());
            showIndicatorText();
            break;
        case ZorChange::Preview:
            showPreviewPicture();
            grafika_->setAccessibleName(pictureName(zor_.previewPicture()));
            break;
        case ZorChange::PictureWindow:
            showPictureWindow();
            break;
        case ZorChange::PictureWindowUnloaded:
            unloadPictureWindow();
            break;
        case ZorChange::Looks:
            showLooks();
            break;
    }
}

void ZorWindowView::showGeometry() {
    for (int i = 0; i < 2; ++i) {
        slowo_[i]->setGeometry(
            twipRect(zor_.slowoLeft(i), kListTop, zor_.slowoWidth(i), kListHeight));
    }
    const int clientWidth = std::max(0, zor_.outerWidth() - kBorderAllowance);
    canvas_->setFixedSize(px(clientWidth), px(kClientHeight));
}

void ZorWindowView::showLooks() {
    QPalette form = canvas_->palette();
    form.setColor(QPalette::Window, toQColor(zor_.formBack()));
    canvas_->setPalette(form);

    const auto restyle = [](QWidget* widget, const Look& look) {
        QPalette palette = widget->palette();
        setColours(palette, look.back, look.fore);
        widget->setPalette(palette);
        widget->setFont(toQFont(look.font));
    };
    for (int i = 0; i < 3; ++i) {
        restyle(slowo_[i], zor_.slowoLook(i));
        keepPlatformScrollBars(slowo_[i]);
    }
    restyle(prowerka0_, zor_.prowerkaLook());
    keepPlatformScrollBars(prowerka0_);
    QPalette label = ndapis_->palette();
    setColours(label, zor_.ndapisLook().back, zor_.ndapisLook().fore);
    ndapis_->setPalette(label);
}

void ZorWindowView::showPictureWindow() {
    const ZOR_Graphika* window = zor_.graphika();
    if (!window) return;
    if (!pictureWindow_) {
        pictureWindow_ = new PictureWindowView(this, pictures_);
        connect(pictureWindow_, &PictureWindowView::closedByUser, this,
                [this] { callCore([&] { zor_.closePictureWindow(); }); });
    }
    pictureWindow_->setStatus(ndapis_->text());
    pictureWindow_->showWindow(*window);
    const QString name = pictureName(window->picture());
    pictureWindow_->displayBox()->setAccessibleName(name);
    pictureWindow_->setAccessibleDescription(name);
}

// A teacher's photo may still be decoding: it then comes later, through the listener.
void ZorWindowView::showPreviewPicture() {
    const int q = zor_.previewPicture();
    grafika_->setPicture(pictures_.preview(q, grafika_->contentsRect().size()));
    grafika_->setProblem(pictures_.problem(q));
}

void ZorWindowView::unloadPictureWindow() {
    if (pictureWindow_) pictureWindow_->deleteLater();
    pictureWindow_ = nullptr;
}

}  // namespace zor::ui
