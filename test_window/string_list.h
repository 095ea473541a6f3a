#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/text.h"  // compareCaseInsensitive: the order of sorted lists

namespace zor {

// Told of every change to a list, before and after, so that a view can follow it row by
// row. Selections made from code are reported here too; the list's own handler is separate.
class StringListObserver {
  public:
    virtual ~StringListObserver() = default;
    virtual void beforeInsert(int row) = 0;
    virtual void afterInsert(int row) = 0;
    virtual void beforeRemove(int row) = 0;
    virtual void afterRemove(int row) = 0;
    virtual void beforeReset() = 0;
    virtual void afterReset() = 0;
    virtual void rowChanged(int row) = 0;
    virtual void selectionChanged(int row) = 0;
};

// An ordered list of texts that behaves as a list box: rows from 0, at most one selected
// row (-1 for none), reads past the end give "", sorted lists insert at their sorted place.
// Selecting a row from code runs the list's click handler at once, nested, unless that row
// is already selected; adding, removing and clearing rows run no handler.
class StringList {
  public:
    static constexpr int kMaxRows = 32767;

    explicit StringList(bool sorted = false) : sorted_(sorted) {}
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;

    bool sorted() const { return sorted_; }
    std::int16_t listCount() const { return static_cast<std::int16_t>(rows_.size()); }
    std::int16_t listIndex() const { return selected_; }
    const std::string& item(int row) const;
    const std::vector<std::string>& rows() const { return rows_; }

    // Adds at the sorted place, or at the end of an unsorted list; returns the row.
    int addItem(std::string text);
    void removeItem(int row);
    void clear();
    // Replaces the text of an existing row in place (no re-sorting, as a list box does).
    void setItem(int row, std::string text);
    // Selects a row (-1 for none). Throws RunTimeError(InvalidIndex) outside -1..count-1.
    void setListIndex(int row);

    void setClickHandler(std::function<void()> handler) { onClick_ = std::move(handler); }
    void setObserver(StringListObserver* observer) { observer_ = observer; }

  private:
    void checkRow(int row) const;

    bool sorted_;
    std::vector<std::string> rows_;
    std::int16_t selected_ = -1;
    std::function<void()> onClick_;
    StringListObserver* observer_ = nullptr;
};

}  // namespace zor
