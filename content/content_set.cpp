/*
 * Provides the read-only content lists and the content shipped with the program, which is built on
 * first use. ContentList::item checks every index and returns a shared empty text instead of
 * failing. value and the ContentSet accessors build on item, so an index out of range ends as an
 * empty text, an empty list or 0. shippedContent builds its set once, on the first call, and every
 * later call returns that same object.
 */
#include "content/content_set.h"

#include "content/numeric.h"

namespace zor {

// The empty text is a function-local static, so the returned reference stays valid after the call;
// with 21 items, item(21) and item(-1) both return it.
const std::string& ContentList::item(int index) const {
    static const std::string empty;
    if (index < 0 || index >= static_cast<int>(items_.size())) return empty;
    return items_[static_cast<std::size_t>(index)];
}

// A non-numeric or out-of-range item gives 0 through numericValue, while "11250" gives 11250.
double ContentList::value(int index) const {
    return numericValue(item(index));
}

// Reads item k of list 0. For k = 0 that item is the header text, which is not a number, and for k
// past the last flag it is empty, so both give 0.
double ContentSet::explanationFlag(int k) const {
    return Otgowor.empty() ? 0 : Otgowor.front().value(k);
}

// k = 0 is refused because list 0 holds the flags, not explanation lines.
const ContentList& ContentSet::explanationLines(int k) const {
    static const ContentList none;
    if (k < 1 || k >= static_cast<int>(Otgowor.size())) return none;
    return Otgowor[static_cast<std::size_t>(k)];
}

const char* const kSiteAddress = "www.zor-test.example";

namespace {

constexpr int kExplanationLists = 30;
constexpr int kFlags = 41;

ContentSet makeShippedContent() {
    ContentSet set;
    set.Danni[0] = ContentList({
        "Анасон",   "Джоджен, юзум", "Еделвайс", "Жасмин",
        "Ким",      "Кимион",        "Къпина",   "Лайка",
        "Маточина", "Мащерка",       "Мента",    "Обикновен повет",
        "Орехче",   "Очанка",        "Розмарин", "Салвия",
        "Слез",     "Смрадлика",     "Чер оман", "Червен кантарион",
        "Шипка",
    });
    set.Danni[1] = ContentList({
        "Pimpinella anisum",
        "Mentha spicata",
        "Leontopodium",
        "Jasm?num",
        "Carum carvi",
        "Cuminum cyminum",
        "Rubus",
        "Chamomilla recutita",
        "Melissa officinalis",
        "Thymus",
        "Mentha",
        "Clematis vitalba",
        "Filipendula vulgaris",
        "Euphrasia",
        "Rosmarinus officinalis",
        "Salvia",
        "Malva sylvestris",
        "Cotinus coggygria",
        "Symphytum officinale",
        "Centaurium erythraea",
        "Rosa canina",
    });
    set.Danni[3] = ContentList({
        std::string(kSiteAddress) + " ZOR по Биология - билки в България",
        "11250",
        "120",
        "3135",
        "3360",
        "5575",
    });

    std::vector<std::string> flags{"Ima li obqsneniq"};
    // The header takes item 0, so items 1 to 41 are the flags, and every one of them is "0".
    flags.resize(kFlags + 1, "0");
    // List 0 must be pushed before the loop, so that the lines of pair k land at Otgowor[k] as
    // explanationLines expects.
    set.Otgowor.emplace_back(std::move(flags));
    // Placeholder lines: "Otgowor k", then k nineteen times. No flag shows them.
    for (int k = 1; k <= kExplanationLists; ++k) {
        std::vector<std::string> lines{"Otgowor " + decimalText(k)};
        lines.resize(20, decimalText(k));
        set.Otgowor.emplace_back(std::move(lines));
    }

    set.Ukazanie =
        "Това е релационен тест.\r\n"
        "Трябва да се подберат всички правилни комбинация от двойки изрази от лявото и \r\n"
        "дясното списъчно поле.\r\n"
        "Не е задължително броят фрази в лявата част да е непременно равен на тези в \r\n"
        "дясната част.\r\n"
        "При оценяване се отчита броя въведени верни комбинации съотнесени към общия \r\n"
        "брой верни комбинации. Липсата на комбинация се отчита като грешен отговор\r\n";
    return set;
}

}  // namespace

// The function-local static is built once, on first use, and C++ guards that initialization across
// threads.
const ContentSet& shippedContent() {
    static const ContentSet set = makeShippedContent();
    return set;
}

}  // namespace zor
