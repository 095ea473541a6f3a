/*
 * Makes the pairs table act like a sheet as a teacher types, sizes its number column, and shows a
 * how-to while the test has no pair. PairsTyping gets editor keys through editorKey and Enter on
 * the bare table through its event filter. Both describe the table to editing::typingStep and
 * follow the step it returns, either adding a row through the caller's addRow or opening the next
 * cell. A row added that way is remembered in added_, and takeBackEmptyRow removes it again while
 * it stays last and empty. PairsHowTo rechecks its visibility on every insertion, removal, data
 * change and reset of the model.
 */
#include "ui/editor/pairs_table.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <optional>

#include "editing/table_typing.h"
#include "ui/editor/pairs_model.h"

namespace zor::ui {

namespace {

// A row is empty only when all four content columns are empty in both the edit and display roles;
// the Number column is never looked at.
bool rowIsEmpty(const QAbstractItemModel& model, int row) {
    for (const int column :
         {PairsModel::Left, PairsModel::Right, PairsModel::Picture, PairsModel::Explanation}) {
        if (!model.index(row, column).data(Qt::EditRole).toString().isEmpty() ||
            !model.index(row, column).data(Qt::DisplayRole).toString().isEmpty())
            return false;
    }
    return true;
}

// Only Left, Right and Explanation are typed columns, so Tab passes over Number and Picture; a
// table with no rows reports its last row as not empty.
editing::TypingTable typingTable(const QAbstractItemModel& model) {
    const int rows = model.rowCount();
    return {rows,
            {PairsModel::Left, PairsModel::Right, PairsModel::Explanation},
            rows > 0 && rowIsEmpty(model, rows - 1)};
}

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

PairsTyping::PairsTyping(QTableView* table, std::function<void()> addRow,
                         std::function<void(const QString&)> say)
    : QObject(table), table_(table), addRow_(std::move(addRow)), say_(std::move(say)) {
    table_->installEventFilter(this);
}

// Moving to the last row first makes addRow_, which adds after the current row, append at the end.
// added_ is a persistent index, so it follows the new row if rows above it move.
void PairsTyping::addRow() {
    QAbstractItemModel* model = table_->model();
    if (model->rowCount() > 0)
        table_->setCurrentIndex(model->index(model->rowCount() - 1, PairsModel::Left));
    addRow_();
    added_ = model->index(model->rowCount() - 1, PairsModel::Left);
}

void PairsTyping::takeBackEmptyRow() {
    const int row = added_.row();
    auto* model = qobject_cast<PairsModel*>(table_->model());
    // The remembered row is forgotten when it is gone or is no longer the last row; only the last
    // row can be taken back.
    if (!added_.isValid() || !model || row != model->rowCount() - 1) {
        added_ = QPersistentModelIndex();
        return;
    }
    const QWidget* focus = QApplication::focusWidget();
    const bool edited = focus && table_->viewport()->isAncestorOf(focus);
    // The row stays while its own cell is being edited or anything is in it, and added_ is kept so
    // a later call can still remove it.
    if ((edited && table_->currentIndex().row() == row) || !rowIsEmpty(*model, row)) return;
    added_ = QPersistentModelIndex();
    // At least Left, so leaving from the Number column (0) puts the cursor in the row above on
    // Left; after removing row 0 no cell is made current.
    const int column = std::max(table_->currentIndex().column(), int(PairsModel::Left));
    model->removeRowsAt(row, 1);
    if (row > 0) table_->setCurrentIndex(model->index(row - 1, column));
}

bool PairsTyping::editorKey(QWidget* editor, const QKeyEvent& key) {
    // The keypad modifier is masked so that the keypad's Enter counts as a plain Enter.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // An explanation's editor takes Enter for a new line and ends with Ctrl+Enter.
    const Qt::KeyboardModifiers enterEnds =
        qobject_cast<QPlainTextEdit*>(editor) ? Qt::ControlModifier : Qt::NoModifier;
    const QModelIndex at = table_->currentIndex();
    if (!at.isValid()) return false;
    // Escape in the row that Enter or Tab began: nothing typed, nothing kept.
    if (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // Outside the added row Escape is not taken, and the editor's usual revert applies.
        if (!added_.isValid() || added_.row() != at.row()) return false;
        // RevertModelCache closes the editor without writing its text, so the row stays empty and
        // can be taken back.
        QMetaObject::invokeMethod(
            table_, "closeEditor", Q_ARG(QWidget*, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
        takeBackEmptyRow();
        return true;
    }
    std::optional<editing::TypingKey> typed;
    if (key.key() == Qt::Key_Tab && modifiers == Qt::NoModifier)
        typed = editing::TypingKey::Tab;
    else if (key.key() == Qt::Key_Backtab ||
             (key.key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier))
        typed = editing::TypingKey::BackTab;
    else if (isEnter(key) && modifiers == enterEnds)
        typed = editing::TypingKey::Enter;
    // Any other key is left to the editor itself.
    if (!typed) return false;
    // The edit ends first, as leaving the cell would end it: the last row may no longer be
    // empty.
    QMetaObject::invokeMethod(table_, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(
        table_, "closeEditor", Q_ARG(QWidget*, editor),
        Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    QAbstractItemModel* model = table_->model();
    const std::optional<editing::TypingStep> step =
        editing::typingStep(typingTable(*model), *typed, at.row(), at.column(), true);
    // Leaving the row, or a key with no step such as Enter in an empty added row, takes back that
    // row if it is still empty.
    if (!step || step->row != at.row()) takeBackEmptyRow();
    if (!step) return true;
    // addRow_ opens the new row's editor itself, so no cell is opened here.
    if (step->addsRow) {
        addRow();
        return true;
    }
    const QModelIndex next = model->index(step->row, step->column);
    table_->setCurrentIndex(next);
    table_->scrollTo(next);
    table_->edit(next);
    // A screen reader passes over the focus of an editor that follows another at once.
    const QString column =
        model->headerData(next.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    const QString text = next.data(Qt::EditRole).toString();
    // For example, moving to row index 2 of a column reads its header, "ред 3", then the cell's
    // text or the word for empty.
    say_(QStringLiteral("%1, ред %2%3")
             .arg(column)
             .arg(next.row() + 1)
             .arg(text.isEmpty() ? QStringLiteral(", празно") : QStringLiteral(": ") + text));
    return true;
}

bool PairsTyping::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only an unmodified Enter on the table is checked; with no current cell the row passed is
        // -1.
        if (isEnter(*key) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const QModelIndex at = table_->currentIndex();
            const QAbstractItemModel& model = *table_->model();
            const std::optional<editing::TypingStep> step =
                editing::typingStep(typingTable(model), editing::TypingKey::Enter,
                                    at.isValid() ? at.row() : -1, at.column(), false);
            // Any other step falls through, so the view handles Enter as it usually does.
            if (step && step->addsRow) {
                addRow();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

int numberColumnWidth(const QTableView& table, int largest) {
    // As the cell's delegate measures its text.
    QStyleOptionViewItem option;
    option.initFrom(&table);
    option.font = table.font();
    option.fontMetrics = table.fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    // The number is formatted in the table's locale, so a group separator counts toward the width.
    option.text = QStyledItemDelegate().displayText(largest, table.locale());
    const QSize cell =
        table.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &table);
    // The grid line takes a pixel of the column.
    const int width = cell.width() + (table.showGrid() ? 1 : 0);
    // The column is never narrower than the header's own size hint.
    return std::max(width, table.horizontalHeader()->sectionSizeHint(PairsModel::Number));
}

PairsHowTo::PairsHowTo(QAbstractItemModel* pairs, QWidget* parent) : QLabel(parent), pairs_(pairs) {
    setObjectName(QStringLiteral("howTo"));
    const QString lines = QStringLiteral(
        "Как да започнете:\n"
        "• Ред: Enter в празната таблица или Insert („Добави ред“). Напишете левия израз, Tab, "
        "десния израз и Enter: следващият ред е готов.\n"
        "• От електронна таблица: копирайте две колони и ги поставете в таблицата с Ctrl+V "
        "(„Постави редове от таблица“) или внесете файла с Ctrl+I („Внеси…“).\n"
        "• Картина: „Картина…“ (меню „Редове“, „Избери картина…“) или пуснете файла върху "
        "реда.\n"
        "• Опит: F5 („Опитай“) показва теста, както ще го види ученикът, без да го записва.");
    setText(lines);
    setWordWrap(true);
    setFrameShape(QFrame::StyledPanel);
    setMargin(fontMetrics().horizontalAdvance(QLatin1Char('M')) / 2);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAccessibleName(QStringLiteral("Как да започнете"));
    // The description leaves out the first line, which repeats the accessible name.
    setAccessibleDescription(QString(lines).remove(0, lines.indexOf(u'\n') + 1));
    connect(pairs_, &QAbstractItemModel::rowsInserted, this, &PairsHowTo::showOrHide);
    connect(pairs_, &QAbstractItemModel::rowsRemoved, this, &PairsHowTo::showOrHide);
    connect(pairs_, &QAbstractItemModel::dataChanged, this, &PairsHowTo::showOrHide);
    connect(pairs_, &QAbstractItemModel::modelReset, this, &PairsHowTo::showOrHide);
    showOrHide();
}

// Shown while no row has both its expressions.
void PairsHowTo::showOrHide() {
    bool hasPair = false;
    // The loop stops at the first row that has both Left and Right filled.
    for (int row = 0; row < pairs_->rowCount() && !hasPair; ++row) {
        hasPair = !pairs_->index(row, PairsModel::Left).data(Qt::EditRole).toString().isEmpty() &&
                  !pairs_->index(row, PairsModel::Right).data(Qt::EditRole).toString().isEmpty();
    }
    setVisible(!hasPair);
}

}  // namespace zor::ui
