/*
 * Exercises StringList, the list the test window shows. It covers how a sorted list places each
 * added row, how a read past the end comes back empty, and how the selected index follows its
 * entry as rows are added or removed before it. It also covers when the click handler fires,
 * including when a handler selects in another list, and which row numbers or row counts raise
 * RunTimeError. rowsAfterAdding feeds texts in order and returns the rows, so each case states
 * only what goes in and what comes out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/run_time_error.h"
#include "test_window/string_list.h"

namespace zor {
namespace {

// With sorted false, the rows keep the order they were added in.
std::vector<std::string> rowsAfterAdding(bool sorted, std::vector<std::string> texts) {
    StringList list(sorted);
    for (auto& t : texts)
        list.addItem(t);
    return list.rows();
}

TEST(StringList, SortsCaseInsensitivelyWithTheEmptyTextFirst) {
    const struct {
        const char* name;
        std::vector<std::string> added;
        std::vector<std::string> expected;
    } cases[] = {
        {"latin case folded", {"b", "C", "a", "B"}, {"a", "b", "B", "C"}},
        {"cyrillic case folded", {"я", "Б", "а", "В"}, {"а", "Б", "В", "я"}},
        {"empty first", {"Ким", "", "Carum"}, {"", "Carum", "Ким"}},
        {"blank before letters",
         {"Червен кантарион", "Чер оман"},
         {"Чер оман", "Червен кантарион"}},
        {"prefix first", {"Кимион", "Ким"}, {"Ким", "Кимион"}},
        {"latin before cyrillic", {"Анасон", "Thymus"}, {"Thymus", "Анасон"}},
        {"question mark kept", {"Jasmine", "Jasm?num"}, {"Jasm?num", "Jasmine"}},
    };
    // A space sorts before letters, a prefix before its longer words, Latin before Cyrillic, and
    // "?" before "i".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsAfterAdding(true, c.added), c.expected);
    }
    EXPECT_EQ(rowsAfterAdding(false, {"b", "a", ""}), (std::vector<std::string>{"b", "a", ""}));
}

TEST(StringList, ReadsPastTheEndAsEmpty) {
    StringList list;
    list.addItem("x");
    EXPECT_EQ(list.item(0), "x");
    EXPECT_EQ(list.item(1), "");
    EXPECT_EQ(list.item(-1), "");
}

TEST(StringList, KeepsTheSelectedEntryWhenRowsMoveBeforeIt) {
    StringList list(true);
    for (const char* t : {"b", "d", "f"})
        list.addItem(t);
    list.setListIndex(1);  // "d"
    // "a" lands before "d", moving it from row 1 to row 2; the index moves with it.
    list.addItem("a");
    EXPECT_EQ(list.item(list.listIndex()), "d");
    list.addItem("e");  // after the selection: no shift
    EXPECT_EQ(list.item(list.listIndex()), "d");
    list.removeItem(0);
    EXPECT_EQ(list.item(list.listIndex()), "d");
    list.removeItem(list.listCount() - 1);
    EXPECT_EQ(list.item(list.listIndex()), "d");
    // Removing the selected row leaves nothing selected, and clear() does the same.
    list.removeItem(list.listIndex());
    EXPECT_EQ(list.listIndex(), -1);
    list.setListIndex(0);
    list.clear();
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.listCount(), 0);
}

// Only setListIndex to a new row raises the handler. Re-selecting the same row, adding, removing,
// selecting -1 and clearing do not.
TEST(StringList, RaisesItsHandlerOnlyForANewSelection) {
    StringList list;
    for (const char* t : {"a", "b"})
        list.addItem(t);
    std::vector<int> raised;
    list.setClickHandler([&] { raised.push_back(list.listIndex()); });
    list.setListIndex(1);
    list.setListIndex(1);  // already selected
    list.setListIndex(0);
    list.addItem("c");
    list.removeItem(2);
    list.setListIndex(-1);
    list.clear();
    EXPECT_EQ(raised, (std::vector<int>{1, 0}));
}

TEST(StringList, RunsNestedHandlersAtOnce) {
    // A handler that selects a row of a second list, whose handler selects back: both run
    // inside the first call, and the chain stops at a row that is already selected.
    StringList words;
    StringList numbers;
    for (const char* t : {"a", "b"})
        words.addItem(t), numbers.addItem(t);
    std::vector<std::string> trace;
    words.setClickHandler([&] {
        trace.push_back("words " + std::to_string(words.listIndex()));
        numbers.setListIndex(words.listIndex());
        trace.push_back("words done");
    });
    numbers.setClickHandler([&] {
        trace.push_back("numbers " + std::to_string(numbers.listIndex()));
        words.setListIndex(numbers.listIndex());
    });
    // The numbers handler selects row 1 in words, which is already selected, so the chain ends
    // there.
    words.setListIndex(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"words 1", "numbers 1", "words done"}));
}

TEST(StringList, RejectsInvalidRowsAndTooManyRows) {
    StringList list;
    list.addItem("a");
    // Row numbers from listCount() upwards and below -1 throw for both selecting and removing.
    for (int bad : {1, -2, 5}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(list.setListIndex(bad), RunTimeError);
        EXPECT_THROW(list.removeItem(bad), RunTimeError);
    }
    StringList full;
    for (int i = 0; i < StringList::kMaxRows; ++i)
        full.addItem("");
    // The row past kMaxRows is refused, and the count stays at the limit.
    EXPECT_THROW(full.addItem("one more"), RunTimeError);
    EXPECT_EQ(full.listCount(), StringList::kMaxRows);
}

TEST(StringList, ReplacesTextInPlace) {
    StringList list(true);
    for (const char* t : {"a", "b"})
        list.addItem(t);
    // setItem keeps the row in place without re-sorting, so "z" stays at row 0.
    list.setItem(0, "z");
    EXPECT_EQ(list.rows(), (std::vector<std::string>{"z", "b"}));
    EXPECT_THROW(list.setItem(2, "x"), RunTimeError);
}

}  // namespace
}  // namespace zor
