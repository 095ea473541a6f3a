#pragma once

// Text handling for the whole core: decoding the encodings a teacher's editor or
// spreadsheet writes into UTF-8, walking UTF-8 by code point, letter case, blanks, Unicode
// normalisation and the characters that must not stand in a shown text. Character
// properties come from utf8proc, never from tables of our own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

// ---------------------------------------------------------------------------------------
// UTF-8

void appendUtf8(std::string& out, char32_t c);

// Length of the well-formed UTF-8 sequence at pos (1 to 4), or 0 when the bytes there are
// not one (overlong forms, surrogates, values above U+10FFFF, a cut sequence).
std::size_t utf8SequenceLength(std::string_view s, std::size_t pos);

// The code point of a well-formed sequence at pos; advances pos past it.
char32_t nextCodePoint(std::string_view s, std::size_t& pos);

// Decodes one code point at pos and advances pos, reading any byte sequence: malformed
// bytes count as themselves or as what their lead byte announces, so that every text,
// well-formed or not, has a well-defined order in compareCaseInsensitive.
char32_t nextCodePointLenient(std::string_view s, std::size_t& pos);

std::size_t codePointCount(std::string_view utf8);

// ---------------------------------------------------------------------------------------
// Decoding a file's bytes

enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1251 };

enum class DecodingFault {
    None,
    BrokenUtf8,        // mostly UTF-8, with a malformed sequence
    BrokenUtf16,       // a surrogate without its partner
    OddUtf16Length,    // UTF-16 that ends in half a code unit
    Utf16WithoutMark,  // many NUL bytes: UTF-16 without a byte-order mark
    NotWindows1251,    // byte 0x98, which Windows-1251 leaves empty
};

struct DecodedText {
    std::string text;  // UTF-8, without a leading byte-order mark; empty on a fault
    Encoding encoding = Encoding::Utf8;
    DecodingFault fault = DecodingFault::None;
    int faultLine = 0;  // 1-based line of the fault, counted in the decoded text
};

// UTF-8 (byte-order mark optional), UTF-16 with a byte-order mark, or, for bytes that are
// not mostly well-formed UTF-8, Windows-1251.
DecodedText decodeText(std::string_view bytes);

// ---------------------------------------------------------------------------------------
// Counts

// A count and its noun as Bulgarian says it: the singular after 1 ("1 записан отговор"),
// the plural, or a masculine noun's counted form, after any other number ("2 записани
// отговора", "0 двойки"). The number as decimalText writes it.
std::string countedText(long long count, std::string_view one, std::string_view other);

// ---------------------------------------------------------------------------------------
// Characters

// Lower case of the upper-case Latin, Latin-1 and Cyrillic letters; others as they are.
char32_t foldCase(char32_t c);

// Ascending, case-insensitive order (see foldCase), the empty text first. Returns <0, 0 or
// >0. The built-in test's lists are sorted in this order.
int compareCaseInsensitive(std::string_view a, std::string_view b);

// The text with Latin and Cyrillic capitals folded (foldCase), for matching keywords.
std::string foldedText(std::string_view utf8);

// Whether `text` holds `words` as words of its own, in any letter case (foldCase) and
// either Unicode composition (nfc): not inside a longer word, so "Дунав" is in "река
// Дунав." but not in "Дунавски"; an empty `words` is in no text. Both well-formed UTF-8.
bool containsWords(std::string_view text, std::string_view words);

// A blank around a text: the space and every other Unicode space separator (Zs), such as
// the no-break space.
bool isBlank(char32_t c);

// Not to be shown inside a text: control characters (Cc), format characters (Cf: zero-width
// characters, direction marks, the byte-order mark, the soft hyphen), line and paragraph
// separators (Zl, Zp).
bool isControl(char32_t c);    // Cc
bool isInvisible(char32_t c);  // Cf, Zl, Zp
// A letter (L*) or a decimal digit (Nd) of any script: what a file name may keep of a name.
bool isLetterOrDigit(char32_t c);

// The characters that `c` is made of by its compatibility decomposition, without combining
// marks: "e" for 'é', "fi" for 'ﬁ', "" for a combining mark alone; `c` itself when Unicode
// decomposes it no further.
std::u32string baseCharacters(char32_t c);

// The text without blanks (isBlank) at its start, its end or both.
std::string_view trimBlanksLeft(std::string_view utf8);
std::string_view trimBlanksRight(std::string_view utf8);
std::string_view trimBlanks(std::string_view utf8);

// The first control or invisible character of a well-formed UTF-8 text, if any (a tab
// counts among them).
std::optional<char32_t> firstRefusedCharacter(std::string_view utf8);

// Unicode normalisation form C of well-formed UTF-8: a letter and its combining marks
// become the one composed letter wherever Unicode has it.
std::string nfc(std::string_view utf8);

// "U+00A0": the code point as the Unicode standard writes it, four hex digits or more.
std::string codePointName(char32_t c);

}  // namespace zor
