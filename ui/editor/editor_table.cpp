/*
 * Builds the editor's table of pairs over a PairsModel and carries out the row and picture
 * commands on it. CellDelegate edits the cells and reports typing; PairsTyping handles keys in a
 * cell's editor and asks for new rows through addRow. Each command first commits any open cell
 * editor through finishCellEdit, then changes the model and moves the current cell. A row's
 * picture and description are read from calls_.draft(). release() detaches the model from the view
 * and must run before the document goes.
 */
#include "ui/editor/editor_table.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMainWindow>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <set>

#include "content/zor_file.h"
#include "ui/common/item_focus.h"
#include "ui/editor/cell_delegate.h"
#include "ui/editor/pairs_model.h"
#include "ui/editor/pairs_table.h"
#include "ui/editor/picture_intake.h"

namespace zor::ui {

namespace {
// The delay in milliseconds after a dialog closes before the current cell is read out again.
constexpr int kAfterDialogMs = 300;
}  // namespace

EditorTable::EditorTable(QMainWindow& window, QWidget* central, PairsModel* model,
                         const EditorDialogs& dialogs, Calls calls)
    : window_(window), model_(model), dialogs_(dialogs), calls_(std::move(calls)) {
    view_ = new QTableView(central);
    view_->setObjectName(QStringLiteral("pairs"));
    view_->setAccessibleName(QStringLiteral("Двойки"));
    view_->setAccessibleDescription(
        QStringLiteral("F2 или Enter редактира клетката; в клетката Tab отива на следващата, "
                       "а Enter на последния ред и Tab в последната клетка започват нов ред; "
                       "Insert добавя ред, Delete изтрива редовете, Ctrl+стрелка нагоре или "
                       "надолу мести реда"));
    view_->setModel(model_);
    cells_ = new CellDelegate(view_, [this] { calls_.typed(); });
    view_->setItemDelegate(cells_);
    typing_ = new PairsTyping(
        view_, [this] { addRow(); }, [this](const QString& message) { calls_.say(message); });
    // The lambda captures the PairsTyping pointer rather than this, and hands every key pressed in
    // a cell's editor to it.
    cells_->keys = [typing = typing_](QWidget* editor, const QKeyEvent& key) {
        return typing->editorKey(editor, key);
    };
    setUpView();
}

void EditorTable::setUpView() {
    // Tab leaves the table, the arrows move in it; in a cell's editor Tab goes on to the
    // next cell (PairsTyping).
    view_->setTabKeyNavigation(false);
    // Editing starts with F2 or with any typed key; opening a cell on activation is handled just
    // below.
    view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Activation (Enter, or a click as the platform sets it) opens the editor only on cells the
    // model marks editable.
    QObject::connect(view_, &QTableView::activated, &window_, [this](const QModelIndex& index) {
        if (index.flags() & Qt::ItemIsEditable) view_->edit(index);
    });
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setAlternatingRowColors(true);
    view_->setWordWrap(false);
    view_->setAcceptDrops(true);
    view_->setDragDropMode(QAbstractItemView::DropOnly);
    view_->setDropIndicatorShown(true);
    view_->setIconSize(ThumbnailCache::kSize);
    view_->verticalHeader()->hide();
    // Every row as high as a thumbnail: nothing is measured row by row.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the thumbnail's height plus 6 pixels.
    view_->verticalHeader()->setDefaultSectionSize(ThumbnailCache::kSize.height() + 6);
    QHeaderView* columns = view_->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    // Column widths are measured in widths of "M": the left column is 16 of them, the right 22,
    // the picture 14.
    const int em = window_.fontMetrics().horizontalAdvance(QLatin1Char('M'));
    view_->setColumnWidth(PairsModel::Number, numberColumnWidth(*view_, kMaxExpressionsPerSide));
    view_->setColumnWidth(PairsModel::Left, em * 16);
    view_->setColumnWidth(PairsModel::Right, em * 22);
    view_->setColumnWidth(PairsModel::Picture, em * 14);
}

int EditorTable::currentRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int EditorTable::editedRow() const {
    return cells_->editedRow();
}

bool EditorTable::editorDiffers() const {
    return cells_->editorDiffers();
}

void EditorTable::finishCellEdit() {
    // Committed as leaving the cell would, wherever the focus is (a menu, a toolbar button).
    cells_->commitOpenEditor();
}

void EditorTable::takeBackEmptyRow() {
    typing_->takeBackEmptyRow();
}

void EditorTable::release() {
    cells_->stopTelling();
    // The model reads the document, which goes first.
    view_->setModel(nullptr);
}

void EditorTable::goTo(int row, int column) {
    const QModelIndex index = model_->index(row, column);
    view_->setCurrentIndex(index);
    view_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    view_->setFocus();
}

void EditorTable::keepCurrent(const QModelIndex& before) {
    // The old row is clamped to the new row count in the same column. For example, row 7 in a
    // table now holding 5 rows becomes row 4. Nothing happens when the table is empty or `before`
    // is invalid.
    if (before.isValid() && model_->rowCount() > 0)
        view_->setCurrentIndex(
            model_->index(std::min(before.row(), model_->rowCount() - 1), before.column()));
}

void EditorTable::addRow() {
    finishCellEdit();
    // The new row goes after the current one, or at the end when there is none. For example, with
    // the current row at index 2 it goes in at 3 and is announced as "Нов ред 4 от N".
    const int at = currentRow() < 0 ? model_->rowCount() : currentRow() + 1;
    model_->insertRowsAt(at, {DraftRow{}});
    // The cell's editor opens at once, and a screen reader says no more than its name.
    calls_.say(QStringLiteral("Нов ред %1 от %2.").arg(at + 1).arg(model_->rowCount()));
    const QModelIndex index = model_->index(at, PairsModel::Left);
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
    view_->setFocus();
    view_->edit(index);
}

void EditorTable::removeRows() {
    finishCellEdit();
    std::set<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    // With no selection, the current row alone is removed.
    if (rows.empty() && currentRow() >= 0) rows.insert(currentRow());
    if (rows.empty()) return;
    // Removing more than one row asks first. Escape and the close box give 1, which stops the
    // removal like "Отказ".
    if (rows.size() > 1) {
        const int answer =
            dialogs_.ask(&window_, {QStringLiteral("zor-test"),
                                    QStringLiteral("Да се изтрият ли %1 реда?").arg(rows.size()),
                                    QStringLiteral("Изтриването може да се отмени с Ctrl+Z."),
                                    {QStringLiteral("Изтрий"), QStringLiteral("Отказ")},
                                    1,
                                    false});
        if (answer != 0) return;
    }
    // From the last: each run of neighbouring rows is one step.
    const int first = *rows.begin();
    // Removal runs from the bottom so lower indexes stay valid. For example, rows {2,3,4,7} are
    // removed as 7 (one row) and then 2..4 (three rows).
    for (auto it = rows.rbegin(); it != rows.rend();) {
        int end = *it;
        int start = end;
        for (++it; it != rows.rend() && *it == start - 1; ++it)
            start = *it;
        model_->removeRowsAt(start, end - start + 1);
    }
    if (model_->rowCount() > 0) {
        // The column is kept, but it is at least 1.
        view_->setCurrentIndex(model_->index(std::min(first, model_->rowCount() - 1),
                                             std::max(view_->currentIndex().column(), 1)));
    }
    calls_.rowsChanged();
}

void EditorTable::moveRow(int by) {
    finishCellEdit();
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return;
    const int to = current.row() + by;
    // Moves past either end are ignored, such as Ctrl+Up on the first row.
    if (to < 0 || to >= model_->rowCount()) return;
    model_->moveRow(current.row(), to);
    view_->setCurrentIndex(model_->index(to, current.column()));
    view_->scrollTo(view_->currentIndex());
}

void EditorTable::paste() {
    finishCellEdit();
    const QString text = QGuiApplication::clipboard()->text();
    const int at = currentRow() < 0 ? model_->rowCount() : currentRow() + 1;
    // pasteAt returns how many rows it inserted; with none, only a five-second status message is
    // shown.
    const int added = model_->pasteAt(at, text.toStdString());
    if (added == 0) {
        window_.statusBar()->showMessage(
            QStringLiteral("В буфера няма редове с изрази за поставяне."), 5000);
        return;
    }
    view_->setCurrentIndex(model_->index(at, PairsModel::Left));
    // All pasted rows are selected across every column, replacing the earlier selection.
    view_->selectionModel()->select(
        QItemSelection(model_->index(at, 0),
                       model_->index(at + added - 1, PairsModel::Columns - 1)),
        QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(model_->index(at, PairsModel::Left));
    window_.statusBar()->showMessage(QStringLiteral("Поставени редове: %1.").arg(added), 5000);
}

void EditorTable::choosePicture() {
    const int row = currentRow();
    if (row < 0) return;
    const QString file = dialogs_.chooseFile(&window_, QStringLiteral("Избери картина"),
                                             QStringLiteral("Картини (*.jpg *.jpeg *.png)"), false);
    if (!file.isEmpty()) takePicture(row, file);
    // The picture cell gets the focus again even when the choice was cancelled.
    backToPicture(row);
}

void EditorTable::takePicture(int row, const QString& file) {
    calls_.commit();  // a picture dropped while a field is being typed in
    if (row < 0 || row >= model_->rowCount()) return;
    // With no path back, the row is left unchanged.
    const std::optional<std::string> path = bringPictureIn(&window_, file, calls_.testFile());
    if (!path) return;
    // A new picture keeps the row's existing description.
    model_->setPicture(row, *path,
                       calls_.draft().rows[static_cast<std::size_t>(row)].pictureDescription);
}

void EditorTable::removePicture() {
    const int row = currentRow();
    // An empty path and an empty description clear both.
    if (row >= 0) model_->setPicture(row, {}, {});
}

void EditorTable::describePicture() {
    const int row = currentRow();
    if (row < 0) return;
    const DraftRow& r = calls_.draft().rows[static_cast<std::size_t>(row)];
    // Only a row that has a picture can be described.
    if (r.picture.empty()) return;
    const std::optional<QString> text =
        dialogs_.enterText(&window_, QStringLiteral("Описание на картината"),
                           QStringLiteral("Какво има на картината (за екранен четец):"),
                           QString::fromStdString(r.pictureDescription));
    // Cancel leaves the description as it was; a text that is only blanks stores an empty
    // description.
    if (text) model_->setPicture(row, r.picture, text->trimmed().toStdString());
    backToPicture(row);
}

void EditorTable::backToPicture(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex cell = model_->index(row, PairsModel::Picture);
    view_->setCurrentIndex(cell);
    view_->scrollTo(cell);
    view_->setFocus(Qt::OtherFocusReason);
    // The window becomes active again a moment after its dialog closes; a screen reader that
    // read the table on the way reads the cell now.
    QTimer::singleShot(kAfterDialogMs, view_, [view = view_] { tellCurrentItem(view); });
}

}  // namespace zor::ui
