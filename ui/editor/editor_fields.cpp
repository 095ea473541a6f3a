/*
 * Builds the editor's header fields (title, instructions, results folder with pairs per attempt,
 * and a foldable panel of layout sizes with a preview) and moves the draft's header into and out
 * of them. The constructor adds four groups to the column, top to bottom. show() fills the widgets
 * from a TestDraft with updating_ set, so the value signals it causes do not commit. shown() reads
 * the widgets back as editing::HeaderFields, keeping the draft's own text wherever a field shows
 * only that. Text changes report through calls_.typed; leaving a field or settling a number
 * reports through calls_.commit.
 */
#include "ui/editor/editor_fields.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "content/zor_file.h"
#include "content/zor_writer.h"
#include "ui/common/read_only_field.h"
#include "ui/editor/number_box.h"
#include "ui/editor/pairs_model.h"

namespace zor::ui {
namespace {

// One accessible name and form label per layout entry, indexed like layout_, draft.layout and
// LayoutPreview::kBuiltIn.
const char* const kLayoutNames[kLayoutEntries] = {
    "Ширина на прозореца", "Отстъп на левия списък", "Ширина на левия списък",
    "Отстъп на десния списък", "Ширина на десния списък"};

// The lines of a field as the draft takes them: each without its leading blanks.
std::vector<std::string> takenLines(const QString& shown) {
    // Lines are split the same way the model splits them. Each line then loses only its leading
    // whitespace; trailing whitespace stays, so "  a b " becomes "a b ".
    std::vector<std::string> taken = PairsModel::splitLines(shown);
    for (std::string& line : taken) {
        // The line goes through QString so that isSpace judges whole characters of the UTF-8 text
        // rather than single bytes.
        const QString l = QString::fromStdString(line);
        qsizetype blanks = 0;
        while (blanks < l.size() && l[blanks].isSpace())
            ++blanks;
        line = l.mid(blanks).toStdString();
    }
    return taken;
}

// A text as the field takes it; the draft's own when the field shows just that, so that
// opening a file never counts as a change.
std::string takenText(const QString& shown, const std::string& own) {
    // Both ends are trimmed before comparing. For example, a field showing "Тест " against a draft
    // title "Тест" returns the draft's own string, so a later comparison with the draft finds no
    // change.
    const QString taken = shown.trimmed();
    return taken == QString::fromStdString(own).trimmed() ? own : taken.toStdString();
}

}  // namespace

// Widgets are parented to central, so Qt deletes them with it. Signals use window_ as their
// context object, so they are disconnected when the window goes.
EditorFields::EditorFields(QMainWindow& window, QWidget* central, QVBoxLayout* column, Calls calls)
    : window_(window), calls_(std::move(calls)) {
    buildHeader(central, column);
    buildResults(central, column);
    buildLayoutToggle(central, column);
    buildLayoutPanel(central, column);
}

void EditorFields::buildHeader(QWidget* central, QVBoxLayout* column) {
    auto* header = new QFormLayout;
    title_ = new QLineEdit(central);
    title_->setObjectName(QStringLiteral("title"));
    title_->setAccessibleName(QStringLiteral("Заглавие"));
    title_->setAccessibleDescription(
        QStringLiteral("Текстът в заглавната лента на теста; празно: името на файла"));
    title_->setPlaceholderText(QStringLiteral("името на файла"));
    tellOnlyFocusOnTabWhenEmpty(title_);
    // Enter or leaving the title commits it; each keystroke only reports typed.
    QObject::connect(title_, &QLineEdit::editingFinished, &window_, calls_.commit);
    QObject::connect(title_, &QLineEdit::textChanged, &window_, calls_.typed);
    instructions_ = new QPlainTextEdit(central);
    instructions_->setObjectName(QStringLiteral("instructions"));
    instructions_->setAccessibleName(QStringLiteral("Указание"));
    instructions_->setAccessibleDescription(
        QStringLiteral("Редовете, които ученикът вижда при започване на теста"));
    instructions_->setTabChangesFocus(true);
    // The height is fixed at three lines of the field's font plus 14 pixels; for an 18-pixel line
    // spacing that is 3 × 18 + 14 = 68. Longer instructions scroll instead of growing the header.
    instructions_->setFixedHeight(instructions_->fontMetrics().lineSpacing() * 3 + 14);
    // The window's eventFilter sees this field's events before the field does. Unlike the title,
    // no commit signal is connected for it here.
    instructions_->installEventFilter(&window_);
    QObject::connect(instructions_, &QPlainTextEdit::textChanged, &window_, calls_.typed);
    auto* titleLabel = new QLabel(QStringLiteral("&Заглавие:"), central);
    // With the "&" in the label, Alt plus the underlined letter moves the focus to the buddy
    // field.
    titleLabel->setBuddy(title_);
    auto* instructionsLabel = new QLabel(QStringLiteral("&Указание:"), central);
    instructionsLabel->setBuddy(instructions_);
    header->addRow(titleLabel, title_);
    header->addRow(instructionsLabel, instructions_);
    column->addLayout(header);
}

void EditorFields::buildResults(QWidget* central, QVBoxLayout* column) {
    results_ = new QGroupBox(QStringLiteral("Резултати от класа"), central);
    results_->setObjectName(QStringLiteral("results"));
    auto* resultsRow = new QHBoxLayout(results_);
    resultsFolder_ = new QLineEdit(results_);
    resultsFolder_->setObjectName(QStringLiteral("resultsFolder"));
    resultsFolder_->setAccessibleName(QStringLiteral("Папка за резултатите"));
    resultsFolder_->setAccessibleDescription(
        QStringLiteral("Папката, в която се записва опитът на всеки ученик: относително спрямо "
                       "папката на теста или пълен път; празно: тестът не пази резултати"));
    resultsFolder_->setPlaceholderText(QStringLiteral("тестът не пази резултати"));
    tellOnlyFocusOnTabWhenEmpty(resultsFolder_);
    QObject::connect(resultsFolder_, &QLineEdit::editingFinished, &window_, calls_.commit);
    QObject::connect(resultsFolder_, &QLineEdit::textChanged, &window_,
                     [this](const QString& text) {
                         // Pairs per attempt can be used only while a results folder is typed.
                         // Text that is only blanks counts as no folder.
                         pairsPerAttempt_->setEnabled(!text.trimmed().isEmpty());
                         calls_.typed();
                     });
    chooseResultsFolder_ = new QPushButton(QStringLiteral("Избери…"), results_);
    chooseResultsFolder_->setObjectName(QStringLiteral("chooseResultsFolder"));
    chooseResultsFolder_->setAccessibleName(QStringLiteral("Избери папка за резултатите"));
    chooseResultsFolder_->setAccessibleDescription(
        QStringLiteral("Папка в папката на теста се записва относително спрямо нея"));
    QObject::connect(chooseResultsFolder_, &QPushButton::clicked, &window_, calls_.chooseFolder);
    pairsPerAttempt_ = new NumberBox(results_);
    pairsPerAttempt_->setObjectName(QStringLiteral("pairsPerAttempt"));
    // A value of 0 shows as "всички" through the special value text; the top of the range is the
    // most expressions a side may hold.
    pairsPerAttempt_->setRange(0, kMaxExpressionsPerSide);
    pairsPerAttempt_->setSpecialValueText(QStringLiteral("всички"));
    // With keyboard tracking off, valueChanged fires only when a typed number is settled (Enter,
    // leaving the box, arrows), not on each keystroke. Keystrokes are reported separately through
    // the inner line edit below.
    pairsPerAttempt_->setKeyboardTracking(false);
    pairsPerAttempt_->setAccessibleName(QStringLiteral("Двойки за опит"));
    // The spin box's own line edit, which a screen reader can reach by itself, gets the same name
    // and reports each keystroke as typed.
    if (auto* field = pairsPerAttempt_->findChild<QLineEdit*>()) {
        field->setAccessibleName(QStringLiteral("Двойки за опит"));
        QObject::connect(field, &QLineEdit::textChanged, &window_, calls_.typed);
    }
    pairsPerAttempt_->setAccessibleDescription(
        QStringLiteral("Колко от двойките получава всеки опит, избрани случайно; най-малката "
                       "стойност е „всички“. Само с папка за резултатите"));
    // While show() sets the value, updating_ is true, so loading a draft is not committed as the
    // teacher's change.
    QObject::connect(pairsPerAttempt_, &QSpinBox::valueChanged, &window_, [this] {
        if (!updating_) calls_.commit();
    });
    auto* folderLabel = new QLabel(QStringLiteral("&Папка за резултатите:"), results_);
    folderLabel->setBuddy(resultsFolder_);
    auto* pairsLabel = new QLabel(QStringLiteral("&Двойки за опит:"), results_);
    pairsLabel->setBuddy(pairsPerAttempt_);
    resultsRow->addWidget(folderLabel);
    resultsRow->addWidget(resultsFolder_, 1);
    resultsRow->addWidget(chooseResultsFolder_);
    // The gap between the folder part and the count part is two widths of "M" in the window's
    // font.
    resultsRow->addSpacing(window_.fontMetrics().horizontalAdvance(QLatin1Char('M')) * 2);
    resultsRow->addWidget(pairsLabel);
    resultsRow->addWidget(pairsPerAttempt_);
    column->addWidget(results_);
}

void EditorFields::buildLayoutToggle(QWidget* central, QVBoxLayout* column) {
    layoutToggle_ = new QToolButton(central);
    layoutToggle_->setObjectName(QStringLiteral("layoutToggle"));
    layoutToggle_->setText(QStringLiteral("Подредба на прозореца"));
    layoutToggle_->setAccessibleName(QStringLiteral("Подредба на прозореца"));
    layoutToggle_->setAccessibleDescription(
        QStringLiteral("Показва или скрива размерите на прозореца и списъците"));
    layoutToggle_->setCheckable(true);
    layoutToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layoutToggle_->setArrowType(Qt::RightArrow);
    layoutToggle_->setAutoRaise(true);
    QObject::connect(layoutToggle_, &QToolButton::toggled, &window_,
                     [this](bool shown) { showLayout(shown); });
    column->addWidget(layoutToggle_);
}

void EditorFields::buildLayoutPanel(QWidget* central, QVBoxLayout* column) {
    layoutPanel_ = new QWidget(central);
    layoutPanel_->setObjectName(QStringLiteral("layoutPanel"));
    auto* panel = new QHBoxLayout(layoutPanel_);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* entries = new QFormLayout;
    for (int i = 0; i < kLayoutEntries; ++i) {
        auto* spin = new NumberBox(layoutPanel_);
        spin->setObjectName(QStringLiteral("layout%1").arg(i));
        // The minimum -1 is the built-in mark: show() sets -1 for an entry the draft leaves empty,
        // and shown() leaves the entry unset for anything below 0.
        spin->setRange(-1, 30000);
        // Each arrow step is 15 twips, one point by the field's own description.
        spin->setSingleStep(15);
        spin->setSuffix(QStringLiteral(" туипа"));
        spin->setBuiltIn(LayoutPreview::kBuiltIn[i],
                         layoutRange(static_cast<std::size_t>(i)).minimum,
                         QStringLiteral("вградено"));
        spin->setKeyboardTracking(false);
        spin->setAccessibleName(QString::fromUtf8(kLayoutNames[i]));
        // Its text field, which a screen reader may reach on its own, says the same.
        if (auto* field = spin->findChild<QLineEdit*>()) {
            field->setAccessibleName(QString::fromUtf8(kLayoutNames[i]));
            QObject::connect(field, &QLineEdit::textChanged, &window_, calls_.typed);
        }
        spin->setAccessibleDescription(
            QStringLiteral("В туипове (15 туипа са една точка); най-малката стойност е "
                           "вградената"));
        // This has the same guard as pairs per attempt, so show() setting the five boxes commits
        // nothing.
        QObject::connect(spin, &QSpinBox::valueChanged, &window_, [this] {
            if (!updating_) calls_.commit();
        });
        layout_[static_cast<std::size_t>(i)] = spin;
        entries->addRow(QString::fromUtf8(kLayoutNames[i]) + u':', spin);
    }
    panel->addLayout(entries);
    preview_ = new LayoutPreview(layoutPanel_);
    preview_->setObjectName(QStringLiteral("layoutPreview"));
    panel->addWidget(preview_, 1, Qt::AlignTop);
    // The panel starts hidden, matching the toggle's unchecked state and its right arrow.
    layoutPanel_->hide();
    column->addWidget(layoutPanel_);
}

// The chain runs through all five layout boxes even while the panel is hidden. Qt's Tab skips
// hidden widgets, so in that case Tab goes from the toggle straight to `next`.
void EditorFields::chainTabOrder(QWidget* next) {
    QWidget::setTabOrder(title_, instructions_);
    QWidget::setTabOrder(instructions_, resultsFolder_);
    QWidget::setTabOrder(resultsFolder_, chooseResultsFolder_);
    QWidget::setTabOrder(chooseResultsFolder_, pairsPerAttempt_);
    QWidget::setTabOrder(pairsPerAttempt_, layoutToggle_);
    QWidget::setTabOrder(layoutToggle_, layout_[0]);
    for (int i = 0; i + 1 < kLayoutEntries; ++i)
        QWidget::setTabOrder(layout_[static_cast<std::size_t>(i)],
                             layout_[static_cast<std::size_t>(i + 1)]);
    QWidget::setTabOrder(layout_[kLayoutEntries - 1], next);
}

editing::HeaderFields EditorFields::shown(const TestDraft& draft) const {
    editing::HeaderFields fields;
    fields.title = takenText(title_->text(), draft.title);
    fields.instructions = takenLines(instructions_->toPlainText());
    // The typed instructions count as unchanged when their stripped lines equal the draft's lines
    // run through the same join and split. In that case the draft's own lines, leading blanks
    // included, are kept.
    if (fields.instructions ==
        takenLines(PairsModel::joinedLines(draft.instructions, QStringLiteral("\n"))))
        fields.instructions = draft.instructions;
    fields.resultsFolder =
        takenText(resultsFolder_->text(), draft.results ? draft.results->folder : std::string());
    // The count is taken as typed, so a number not yet settled with Enter is still included.
    fields.pairsPerAttempt = pairsPerAttempt_->typedValue();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kLayoutEntries); ++i) {
        const int twips = layout_[i]->typedValue();
        // Only values of 0 and up are set. The built-in mark -1 leaves fields.layout[i] at its
        // default.
        if (twips >= 0) fields.layout[i] = twips;
    }
    return fields;
}

void EditorFields::show(const TestDraft& draft) {
    const QString title = QString::fromStdString(draft.title);
    // Texts are written only when they differ from what the field shows, so showing an unchanged
    // draft again does not reset the field's cursor.
    if (title_->text() != title) title_->setText(title);
    const QString lines = PairsModel::joinedLines(draft.instructions, QStringLiteral("\n"));
    // The instructions are compared line by line with the draft, so a field whose text splits into
    // the draft's lines is left as it is.
    if (PairsModel::splitLines(instructions_->toPlainText()) != draft.instructions)
        instructions_->setPlainText(lines);
    std::array<int, kLayoutEntries> twips{};
    // Until updating_ is cleared, value changes of the number boxes do not commit. Text changes
    // still report typed, since that call is not guarded.
    updating_ = true;
    const QString folder =
        draft.results ? QString::fromStdString(draft.results->folder) : QString();
    if (resultsFolder_->text() != folder) resultsFolder_->setText(folder);
    pairsPerAttempt_->setValue(draft.results ? draft.results->pairsPerAttempt : 0);
    // This matches the rule in the folder's textChanged handler, so the box's enabled state is
    // right even when setText emits nothing because the text is unchanged.
    pairsPerAttempt_->setEnabled(!folder.trimmed().isEmpty());
    for (std::size_t i = 0; i < static_cast<std::size_t>(kLayoutEntries); ++i) {
        // An empty entry shows -1 in its box, but the preview gets the built-in size itself. For
        // example, an unset window width shows -1 while the preview draws
        // LayoutPreview::kBuiltIn[0].
        layout_[i]->setValue(draft.layout[i].value_or(-1));
        twips[i] = draft.layout[i].value_or(LayoutPreview::kBuiltIn[i]);
    }
    updating_ = false;
    preview_->setEntries(twips);
}

void EditorFields::interpretText() {
    // Any valueChanged this causes does commit, since updating_ is false here.
    pairsPerAttempt_->interpretText();
    for (NumberBox* box : layout_)
        box->interpretText();
}

bool EditorFields::focus(const DraftPlace& place) {
    switch (place.field) {
        case DraftField::Title:
            title_->setFocus();
            return true;
        case DraftField::Instruction:
            instructions_->setFocus();
            return true;
        case DraftField::Results:
            // A disabled widget cannot take the focus, so pairs per attempt gets it only while a
            // folder is set; otherwise the folder field gets it.
            if (place.index == kPairsPerAttemptIndex && pairsPerAttempt_->isEnabled())
                pairsPerAttempt_->setFocus();
            else
                resultsFolder_->setFocus();
            return true;
        case DraftField::Layout:
            // Checking the toggle opens the panel through toggled and showLayout, so the box is
            // visible before it is focused. An index out of range just opens the panel.
            layoutToggle_->setChecked(true);
            if (place.index >= 0 && place.index < kLayoutEntries)
                layout_[static_cast<std::size_t>(place.index)]->setFocus();
            return true;
        // Other places belong to widgets outside these fields, so the caller has to look
        // elsewhere.
        default:
            return false;
    }
}

void EditorFields::showLayout(bool shown) {
    layoutPanel_->setVisible(shown);
    layoutToggle_->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
}

}  // namespace zor::ui
