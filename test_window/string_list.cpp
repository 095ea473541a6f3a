/*
 * Keeps the rows in a vector with a 16-bit selection index that follows every insert and removal.
 * Each change is wrapped in before and after observer calls so a view can mirror it. Bad rows
 * throw through checkRow, but reads of a bad row give empty text.
 */
#include "test_window/string_list.h"

#include <algorithm>

#include "content/numeric.h"
#include "content/run_time_error.h"

namespace zor {
const std::string& StringList::item(int row) const {
    static const std::string empty;
    if (row < 0 || row >= listCount()) return empty;
    return rows_[static_cast<std::size_t>(row)];
}

int StringList::addItem(std::string text) {
    // The cap keeps listCount and the selection within their 16-bit types.
    if (listCount() >= kMaxRows) {
        throw RunTimeError(RunTimeError::Kind::Overflow, "a list holds at most 32767 rows");
    }
    int row = listCount();
    if (sorted_) {
        // After any equal rows, so equal texts keep the order they were added in.
        const auto at = std::upper_bound(rows_.begin(), rows_.end(), text,
                                         [](const std::string& t, const std::string& r) {
                                             return compareCaseInsensitive(t, r) < 0;
                                         });
        row = static_cast<int>(at - rows_.begin());
    }
    if (observer_) observer_->beforeInsert(row);
    rows_.insert(rows_.begin() + row, std::move(text));
    // A selection at or after the new row moves down one: with row 3 selected, inserting at 2
    // makes it 4. No selection (-1) stays -1.
    if (selected_ >= row) ++selected_;
    if (observer_) observer_->afterInsert(row);
    return row;
}

void StringList::removeItem(int row) {
    checkRow(row);
    if (observer_) observer_->beforeRemove(row);
    rows_.erase(rows_.begin() + row);
    // Removing the selected row leaves nothing selected, and rows after it move up one.
    if (selected_ == row) {
        selected_ = -1;
    } else if (selected_ > row) {
        --selected_;
    }
    if (observer_) observer_->afterRemove(row);
}

void StringList::clear() {
    if (observer_) observer_->beforeReset();
    rows_.clear();
    selected_ = -1;
    if (observer_) observer_->afterReset();
}

void StringList::setItem(int row, std::string text) {
    checkRow(row);
    rows_[static_cast<std::size_t>(row)] = std::move(text);
    if (observer_) observer_->rowChanged(row);
}

void StringList::setListIndex(int row) {
    if (row != -1) checkRow(row);
    // Choosing the row that is already selected reaches neither the observer nor the click
    // handler.
    if (row == selected_) return;
    selected_ = static_cast<std::int16_t>(row);
    if (observer_) observer_->selectionChanged(row);
    // The handler runs after the observer, and only for a real row, never for -1.
    if (row >= 0 && onClick_) onClick_();
}

void StringList::checkRow(int row) const {
    if (row < 0 || row >= listCount()) {
        throw RunTimeError(
            RunTimeError::Kind::InvalidIndex,
            "row " + decimalText(row) + " of a list of " + decimalText(listCount()) + " rows");
    }
}

}  // namespace zor
