#include "test_window/string_list.h"

#include <algorithm>

#include "content/numeric.h"
#include "content/run_time_error.h"

namespace zor {
namespace {

// Decodes one UTF-8 code point at pos and advances pos. Malformed bytes count as
// themselves, so every text still has a well-defined order.
char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 1;
    if (pos + static_cast<std::size_t>(length) > s.size()) length = 1;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    pos += static_cast<std::size_t>(length);
    return cp;
}

// Folds upper-case Latin, Latin-1 and Cyrillic letters to lower case.
char32_t foldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // А..Я
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Ѐ..Џ
    return c;
}

}  // namespace

int compareCaseInsensitive(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = foldCase(nextCodePoint(a, i));
        const char32_t cb = foldCase(nextCodePoint(b, j));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

const std::string& StringList::item(int row) const {
    static const std::string empty;
    if (row < 0 || row >= listCount()) return empty;
    return rows_[static_cast<std::size_t>(row)];
}

int StringList::addItem(std::string text) {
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
    if (selected_ >= row) ++selected_;
    if (observer_) observer_->afterInsert(row);
    return row;
}

void StringList::removeItem(int row) {
    checkRow(row);
    if (observer_) observer_->beforeRemove(row);
    rows_.erase(rows_.begin() + row);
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
    if (row == selected_) return;
    selected_ = static_cast<std::int16_t>(row);
    if (observer_) observer_->selectionChanged(row);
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
