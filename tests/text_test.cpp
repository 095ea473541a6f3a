#include <gtest/gtest.h>

#include <string>

#include "content/text.h"

namespace zor {
namespace {

std::string utf8(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

// Which characters are blanks around a text, which are refused inside one, and which are
// ordinary letters and signs.
TEST(Text, ClassifiesCharacters) {
    const struct {
        char32_t c;
        bool blank;
        bool refused;
    } cases[] = {
        {U' ', true, false},     {0x00A0, true, false},  // no-break space
        {0x2007, true, false},   {0x202F, true, false},  // figure, narrow no-break space
        {0x3000, true, false},   {0x1680, true, false},  // ideographic, ogham space
        {U'\t', false, true},    {0x0000, false, true},  {0x0085, false, true},
        {0x200B, false, true},                           // zero-width space
        {0x200D, false, true},   {0x200E, false, true},  // zero-width joiner, direction mark
        {0x202E, false, true},   {0xFEFF, false, true},  // direction override, byte-order mark
        {0x00AD, false, true},   {0x2028, false, true},  // soft hyphen, line separator
        {0x2029, false, true},   {U'a', false, false},   {U'я', false, false},
        {U'ѝ', false, false},    {0x0301, false, false},  // combining acute accent
        {0x1F34E, false, false},                          // a picture character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(codePointName(c.c));
        EXPECT_EQ(isBlank(c.c), c.blank);
        EXPECT_EQ(firstRefusedCharacter("x" + utf8(c.c)).has_value(), c.refused);
        const std::string around = utf8(c.c) + "x" + utf8(c.c);
        if (!c.refused) {
            EXPECT_EQ(trimBlanks(around), c.blank ? "x" : around);
        }
    }
}

TEST(Text, NamesCodePointsAsUnicodeDoes) {
    EXPECT_EQ(codePointName(0x7), "U+0007");
    EXPECT_EQ(codePointName(0xFEFF), "U+FEFF");
    EXPECT_EQ(codePointName(0xE0001), "U+E0001");
}

TEST(Text, NormalisesToComposedForm) {
    EXPECT_EQ(nfc("и\u0306"), "й");
    EXPECT_EQ(nfc("е\u0300"), "ѐ");
    EXPECT_EQ(nfc("A\u030A"), "Å");
    EXPECT_EQ(nfc("\u212B"), "Å");  // the ångström sign is the letter
    EXPECT_EQ(nfc("ab"), "ab");
    EXPECT_EQ(nfc("\u00A0"), "\u00A0");  // spaces keep their kind
}

// Whether a text names an expression: a word of its own in any letter case or
// composition, never a piece of a longer word.
TEST(Text, FindsWordsInAnyCaseAndComposition) {
    const struct {
        const char* text;
        const char* words;
        bool found;
    } cases[] = {
        {"Река до Черно море", "Черно море", true},
        {"река до черно море", "ЧЕРНО МОРЕ", true},   // Cyrillic capitals fold
        {"Carum carvi в цвят", "carum CARVI", true},  // Latin too
        {"Синя река, Дунав.", "Дунав", true},         // punctuation ends a word
        {"Дунавски бряг", "Дунав", false},            // inside a longer word
        {"Придунавска низина", "дунав", false},
        {"Май̆", "Май̆", true},      // one of them decomposed
        {"Майка", "Майка", true},  // й decomposed in the words
        {"Синия квадрат", "квадрат с", false},
        {"2 + 3 = 5", "5", true},
        {"25 ябълки", "5", false},  // a digit inside a number
        {"Картина", "", false},     // nothing to find
        {"(x)", "(x)", true},       // signs at both ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.words);
        EXPECT_EQ(containsWords(c.text, c.words), c.found);
    }
}

// Bulgarian takes the singular after one only: "1 записан отговор", "2 записани отговора".
TEST(Text, CountsWithTheNounsBulgarianForm) {
    const struct {
        long long count;
        const char* said;
    } cases[] = {{0, "0 отговора"},   {1, "1 отговор"},    {2, "2 отговора"},
                 {11, "11 отговора"}, {21, "21 отговора"}, {-1, "-1 отговора"}};
    for (const auto& c : cases)
        EXPECT_EQ(countedText(c.count, "отговор", "отговора"), c.said) << c.count;
}

// Sorted lists keep their order for any bytes: a malformed sequence counts as what its
// lead byte announces.
TEST(Text, ComparesMalformedBytesAsTheListsAlwaysHave) {
    EXPECT_EQ(compareCaseInsensitive("\xC3"
                                     "a",
                                     "\xC3\xA1"),
              0);  // read as U+00E1
    EXPECT_EQ(compareCaseInsensitive("\xC3"
                                     "a",
                                     "\xC3\x81"),
              0);                                              // U+00C1 folds to it
    EXPECT_LT(compareCaseInsensitive("\xFF", "\xD0\xB0"), 0);  // 0xFF alone
    EXPECT_GT(compareCaseInsensitive("\xD0", ""), 0);          // a cut sequence
}

}  // namespace
}  // namespace zor
