#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zor {

// A read-only list of texts. Reading at or beyond the end (or before the start) gives the
// empty text, which is no error.
class ContentList {
  public:
    ContentList() = default;
    ContentList(std::vector<std::string> items) : items_(std::move(items)) {}

    std::int16_t count() const { return static_cast<std::int16_t>(items_.size()); }
    const std::string& item(int index) const;
    double value(int index) const;  // numeric value of the item, 0 for non-numbers
    const std::vector<std::string>& items() const { return items_; }

  private:
    std::vector<std::string> items_;
};

// Everything one test runs on apart from the pictures. Pair k is left expression k-1
// with right expression k-1; explanation flags and lines are keyed by the same k.
struct ContentSet {
    // 0: left expressions, 1: right expressions, 3: title and layout entries; 2 unused.
    std::array<ContentList, 4> Danni;
    // 0: header and the flag of pair k at item k; k = 1..30: explanation lines of pair k.
    std::vector<ContentList> Otgowor;
    // The instruction text, CR LF after every line.
    std::string Ukazanie;

    // The numeric value of pair k's flag; the lines are shown when it is above 0.
    double explanationFlag(int k) const;
    // The lines of pair k, or an empty list where the pair has none.
    const ContentList& explanationLines(int k) const;
};

// The address at the start of the window titles.
extern const char* const kSiteAddress;

// The content shipped with the program: 21 medicinal herbs.
const ContentSet& shippedContent();

}  // namespace zor
