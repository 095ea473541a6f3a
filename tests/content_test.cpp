/*
 * Tests the number helpers, the shipped content and pictures, and the picture size limits. Helpers
 * that refuse their input are expected to throw RunTimeError. Text that is not a number gives the
 * TypeMismatch kind, and a value out of range gives Overflow. The content tests pin counts, exact
 * texts and the rules that readers of the lists depend on, such as every list reading past its end
 * as an empty item.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "content/content_set.h"
#include "content/numeric.h"
#include "content/picture_format.h"
#include "content/picture_set.h"
#include "content/run_time_error.h"

namespace zor {
namespace {

// numericValue skips leading blanks and tabs, then reads as far as a number goes. "1 2" gives 1
// and "5." gives 5. Text that does not start with a number ("", "abc", a lone "-") gives 0 and
// does not fail.
TEST(NumericValue, ReadsTheNumberAtTheStart) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"21", 21},       {"  7", 7}, {"12abc", 12}, {"3.5 cm", 3.5},
        {"-4", -4},       {"", 0},    {"abc", 0},    {"Ima li obqsneniq", 0},
        {"Otgowor 7", 0}, {"1 2", 1}, {".5", 0.5},   {"11250", 11250},
        {"\t 0", 0},      {"-", 0},   {"+8", 8},     {"5.", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(numericValue(c.text), c.value);
    }
}

// Blanks around the number are accepted, as in " 12 ". Anything else besides the number, and text
// with no digits at all, throws TypeMismatch.
TEST(StrictNumber, AcceptsOnlyAWholeNumber) {
    EXPECT_DOUBLE_EQ(strictNumber("1"), 1);
    EXPECT_DOUBLE_EQ(strictNumber("0"), 0);
    EXPECT_DOUBLE_EQ(strictNumber(" 12 "), 12);
    EXPECT_DOUBLE_EQ(strictNumber("9.75"), 9.75);
    for (const char* bad :
         {"", " ", "1a", "a1", "Utochnenie dali ima grafika - 30 br", "1 2", "-"}) {
        SCOPED_TRACE(bad);
        try {
            strictNumber(bad);
            ADD_FAILURE() << "no error";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.kind(), RunTimeError::Kind::TypeMismatch);
        }
    }
}

// Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and -2.5 gives -2. The
// range is that of a 16-bit integer, so 32767.4 passes but 32767.5 would round to 32768 and fails.
TEST(RoundToInt16, RoundsHalvesToEvenAndRejectsOverflow) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {12.5, 12}, {37.5, 38}, {47.619, 48}, {0.5, 0},         {1.5, 2},         {2.5, 2},
        {-2.5, -2}, {-0.4, 0},  {100, 100},   {32767.4, 32767}, {-32768, -32768}, {32766.5, 32766},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundToInt16(c.value), c.expected);
    }
    // NaN and infinity fail with Overflow, like values that are merely too large.
    for (double bad :
         {32767.5, 32768.0, -32768.6, 1e9, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        try {
            roundToInt16(bad);
            ADD_FAILURE() << "no error";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.kind(), RunTimeError::Kind::Overflow);
        }
    }
}

TEST(DecimalText, HasNoSignBlankOrLeadingZero) {
    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(decimalText(1), "1");
    EXPECT_EQ(decimalText(21), "21");
    EXPECT_EQ(decimalText(16777215), "16777215");
}

// The list counts its header at index 0, so 42 items are 0..41. Index 42 and index -1 read as ""
// and value 0 instead of failing.
TEST(ContentList, ReadsPastTheEndAsEmpty) {
    const ContentList& flags = shippedContent().Otgowor[0];
    EXPECT_EQ(flags.count(), 42);
    EXPECT_EQ(flags.item(0), "Ima li obqsneniq");
    EXPECT_EQ(flags.value(0), 0);  // the header is never a flag
    EXPECT_EQ(flags.item(42), "");
    EXPECT_EQ(flags.value(42), 0);
    EXPECT_EQ(flags.item(-1), "");
}

TEST(ShippedContent, KeepsTheRulesEveryReaderReliesOn) {
    const ContentSet& c = shippedContent();
    // Both sides of the pairs must hold 21 entries, with no empty entry and no entry given twice.
    ASSERT_EQ(c.Danni[0].count(), 21);
    ASSERT_EQ(c.Danni[1].count(), 21);
    for (int side : {0, 1}) {
        const auto& items = c.Danni[side].items();
        EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size());
        for (const auto& text : items)
            EXPECT_FALSE(text.empty());
    }
    // Flags above 0 only where an explanation list exists.
    for (int k = 1; k < c.Otgowor[0].count(); ++k) {
        if (c.Otgowor[0].value(k) > 0) {
            EXPECT_LE(k, 30) << "flag of pair " << k;
        }
    }
    // Entries 1..5 of Danni[3] must already be in canonical form: strictNumber followed by
    // decimalText must give the text back, so " 8" or "08" would fail.
    ASSERT_EQ(c.Danni[3].count(), 6);
    for (int i = 1; i <= 5; ++i) {
        const std::string& entry = c.Danni[3].item(i);
        EXPECT_EQ(entry, decimalText(static_cast<long long>(strictNumber(entry)))) << entry;
    }
}

TEST(ShippedContent, HoldsTheTextsExactly) {
    const ContentSet& c = shippedContent();
    EXPECT_EQ(c.Danni[0].item(0), "Анасон");
    EXPECT_EQ(c.Danni[0].item(20), "Шипка");
    EXPECT_EQ(c.Danni[1].item(3), "Jasm?num");
    EXPECT_EQ(c.Danni[1].item(4), "Carum carvi");
    EXPECT_EQ(c.Danni[0].item(10), "Мента");
    EXPECT_EQ(c.Danni[1].item(10), "Mentha");
    const std::string title = c.Danni[3].item(0);
    EXPECT_EQ(title, std::string(kSiteAddress) + " ZOR по Биология - билки в България");

    // Otgowor holds 31 lists, so explanation index 31 is past the end and gives an empty list.
    EXPECT_EQ(c.Otgowor.size(), 31u);
    EXPECT_EQ(c.Otgowor[7].count(), 20);
    EXPECT_EQ(c.Otgowor[7].item(0), "Otgowor 7");
    EXPECT_EQ(c.Otgowor[7].item(19), "7");
    EXPECT_EQ(c.explanationLines(31).count(), 0);

    // Seven lines, CR LF after each; lines 2, 4 and 6 end in a blank.
    const std::string& text = c.Ukazanie;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splitting only on CR LF and ending with start equal to the size proves that the text ends in
    // CR LF, with nothing after it.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Това е релационен тест.");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(lines[i].back() == ' ', i % 2 == 1) << "line " << i + 1;
    // The first LF in the text sits right after the first CR, so no bare LF comes before the first
    // CR LF.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

// Item 0 is the header. Questions 1..21 are flagged "1" and 22..30 are flagged "0", and all 30
// questions share one display size.
TEST(ShippedPictures, FlagTheFirst21Questions) {
    const PictureSet& p = shippedPictures();
    ASSERT_EQ(p.flags.count(), 31);
    EXPECT_EQ(p.flags.item(0), "Utochnenie dali ima grafika - 30 br");
    for (int q = 1; q <= 30; ++q) {
        EXPECT_EQ(p.flags.item(q), q <= 21 ? "1" : "0") << q;
        EXPECT_EQ(p.displayWidth(q), 1695);
        EXPECT_EQ(p.displayHeight(q), 1815);
    }
}

// The pictures a test refuses from their headers, at the limits: a side of 16,384 pixels
// and a PNG that decodes to 128 MiB are shown; one pixel or one byte more is not, and a JPEG
// (decoded at its shown size) never counts its whole decoding.
TEST(PictureLimits, ReachedNotPassed) {
    EXPECT_FALSE(pictureTooLarge(16384, 16384));
    EXPECT_TRUE(pictureTooLarge(16385, 1));
    EXPECT_TRUE(pictureTooLarge(1, 16385));
    // 128 << 20 is 134,217,728 bytes, which is 128 MiB.
    constexpr std::int64_t kLimit = std::int64_t{128} << 20;
    EXPECT_FALSE(pictureTooLargeToDecode("png", kLimit));
    EXPECT_TRUE(pictureTooLargeToDecode("png", kLimit + 1));
    EXPECT_FALSE(pictureTooLargeToDecode("jpeg", 16 * kLimit));
}

}  // namespace
}  // namespace zor
