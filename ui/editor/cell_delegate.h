#pragma once

#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>

#include "ui/editor/pairs_model.h"

namespace zor::ui {

// The editors of the table's cells: a line for an expression, several for an explanation
// (Enter adds a line; Ctrl+Enter, Tab or leaving the cell ends the edit).
class CellDelegate : public QStyledItemDelegate {
  public:
    // `typed`: called at each change of the text in an open editor.
    CellDelegate(QObject* parent, std::function<void()> typed)
        : QStyledItemDelegate(parent), typed_(std::move(typed)) {}

    // The window goes: its editors tell it nothing any more.
    void stopTelling() {
        typed_ = [] {};
    }
    // The text in the open editor differs from its cell's.
    bool editorDiffers() const {
        if (!open_ || !cell_.isValid()) return false;
        const QString shown = cell_.data(Qt::EditRole).toString();
        if (auto* lines = qobject_cast<QPlainTextEdit*>(open_.data()))
            return lines->toPlainText() != shown;
        if (auto* line = qobject_cast<QLineEdit*>(open_.data())) return line->text() != shown;
        return false;
    }
    // The row of the cell being edited, or -1.
    int editedRow() const { return open_ && cell_.isValid() ? cell_.row() : -1; }
    // Puts the open editor's text into its cell and closes the editor, as leaving the cell
    // does.
    void commitOpenEditor() {
        QWidget* editor = open_;
        if (!editor) return;
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (editor == open_) open_.clear();
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Keys that move on from a cell (PairsTyping): true when taken.
    std::function<bool(QWidget* editor, const QKeyEvent& key)> keys;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = nullptr;
        if (index.column() == PairsModel::Explanation) {
            auto* lines = new QPlainTextEdit(parent);
            lines->setTabChangesFocus(true);
            QObject::connect(lines, &QPlainTextEdit::textChanged, lines, [this] { typed_(); });
            editor = lines;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                QObject::connect(line, &QLineEdit::textEdited, line, [this] { typed_(); });
        }
        open_ = editor;
        cell_ = index;
        const QString column =
            index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
        editor->setAccessibleName(QStringLiteral("%1, ред %2").arg(column).arg(index.row() + 1));
        if (index.column() == PairsModel::Explanation)
            editor->setAccessibleDescription(
                QStringLiteral("Enter започва нов ред; Ctrl+Enter завършва"));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* lines = qobject_cast<QPlainTextEdit*>(editor)) {
            lines->setPlainText(index.data(Qt::EditRole).toString());
            lines->moveCursor(QTextCursor::End);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* lines = qobject_cast<QPlainTextEdit*>(editor)) {
            model->setData(index, lines->toPlainText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        if (qobject_cast<QPlainTextEdit*>(editor)) {
            QRect area = option.rect;
            area.setHeight(std::max(area.height(), editor->fontMetrics().lineSpacing() * 5 + 12));
            // Kept inside the table's visible part.
            const QRect room = editor->parentWidget()->rect();
            if (area.bottom() > room.bottom()) area.moveBottom(room.bottom());
            editor->setGeometry(area);
            return;
        }
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (keys && editor && event->type() == QEvent::KeyPress &&
            keys(editor, *static_cast<QKeyEvent*>(event)))
            return true;
        auto* lines = qobject_cast<QPlainTextEdit*>(object);
        if (lines && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ControlModifier)) {
                Q_EMIT commitData(lines);
                Q_EMIT closeEditor(lines, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    std::function<void()> typed_;
    mutable QPointer<QWidget> open_;
    mutable QPersistentModelIndex cell_;
};

}  // namespace zor::ui
