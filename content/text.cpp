/*
 * Decodes a text file's bytes into UTF-8, choosing among marked UTF-16, UTF-8 and Windows-1251. It
 * also gives the character rules the program reads text by: case folding, comparison, word search,
 * trimming and refused characters. decodeText runs the decoding and scans UTF-8 with
 * utf8SequenceLength before it falls back to Windows-1251; a failure comes back as a DecodedText
 * holding a fault and its line instead of text. Character categories, decomposition and NFC come
 * from utf8proc.
 */
#include "content/text.h"

#include "content/numeric.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace zor {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are А..я in order. 0x98 is not a character.
constexpr std::array<char16_t, 64> kWindows1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

int lineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The fault result carries no text, only the encoding tried, the fault and its line.
DecodedText fault(DecodingFault what, int line, Encoding encoding) {
    DecodedText decoded;
    decoded.encoding = encoding;
    decoded.fault = what;
    decoded.faultLine = line;
    return decoded;
}

DecodedText decodeUtf16(std::string_view body, Encoding encoding) {
    const bool little = encoding == Encoding::Utf16LittleEndian;
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(body[i]);
        const auto second = static_cast<unsigned char>(body[i + 1]);
        return static_cast<char32_t>(little ? first | (second << 8) : (first << 8) | second);
    };
    DecodedText decoded;
    decoded.encoding = encoding;
    std::string& text = decoded.text;
    text.reserve(body.size() * 3 / 2);
    int line = 1;
    std::size_t i = 0;
    for (; i + 1 < body.size(); i += 2) {
        char32_t c = unitAt(i);
        // A high surrogate joins a following low one only when the whole low unit is present: D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < body.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A surrogate left unpaired, high or low, is a fault on the current line, counted from the
        // LFs decoded so far.
        if (c >= 0xD800 && c <= 0xDFFF) return fault(DecodingFault::BrokenUtf16, line, encoding);
        if (c == '\n') ++line;
        appendUtf8(text, c);
    }
    if (i < body.size()) return fault(DecodingFault::OddUtf16Length, line, encoding);
    return decoded;
}

// UTF-16 of Latin or Cyrillic text without a byte-order mark: at one of the two byte
// positions nearly every byte is 0x00 or 0x04. Such bytes are control characters in any
// other encoding, so a file that this misjudges would be refused anyway.
bool looksLikeUnmarkedUtf16(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    std::array<std::size_t, 2> highBytes{0, 0};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0' || bytes[i] == '\x04') ++highBytes[i % 2];
    }
    const std::size_t half = bytes.size() / 2;
    // The result is true when, at one offset parity, more than half of the 2-byte units hold 0x00
    // or 0x04. "ab" as 61 00 62 00 has 2 such bytes at odd offsets out of 2 units, so it counts as
    // UTF-16.
    return std::max(highBytes[0], highBytes[1]) * 2 > half;
}

struct Utf8Scan {
    std::size_t wellFormed = 0;  // sequences of two or more bytes
    std::size_t malformed = 0;
    std::size_t firstMalformed = 0;
};

Utf8Scan scanUtf8(std::string_view s) {
    Utf8Scan scan;
    for (std::size_t pos = 0; pos < s.size();) {
        // ASCII needs no check. Each multi-byte sequence counts once as well-formed and each bad
        // byte once as malformed, and decodeText weighs the two counts against each other.
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
        } else if (const std::size_t length = utf8SequenceLength(s, pos)) {
            ++scan.wellFormed;
            pos += length;
        } else {
            if (scan.malformed++ == 0) scan.firstMalformed = pos;
            ++pos;
        }
    }
    return scan;
}

DecodedText decodeWindows1251(std::string_view body) {
    DecodedText decoded;
    decoded.encoding = Encoding::Windows1251;
    std::string& text = decoded.text;
    text.reserve(body.size() * 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto byte = static_cast<unsigned char>(body[i]);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else if (byte >= 0xC0) {
            // Bytes 0xC0..0xFF map in order from U+0410, so 0xC0 gives U+0410 and 0xFF gives
            // U+044F.
            appendUtf8(text, 0x0410 + (byte - 0xC0));
        } else if (const char16_t c = kWindows1251High[byte - 0x80]) {
            appendUtf8(text, c);
        } else {
            return fault(DecodingFault::NotWindows1251, lineAt(body, i), Encoding::Windows1251);
        }
    }
    return decoded;
}

utf8proc_category_t categoryOf(char32_t c) {
    return utf8proc_category(static_cast<utf8proc_int32_t>(c));
}

// Start of the code point that ends at `end` in well-formed UTF-8.
std::size_t previousCodePointStart(std::string_view s, std::size_t end) {
    // Steps back over at most three continuation bytes and never before offset 0; for "aЖ" (61 D0
    // 96) with end 3 it returns 1.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// UTF-8

void appendUtf8(std::string& out, char32_t c) {
    // For example, U+0416 becomes D0 96, that is, 0xC0 | 0x10 and then 0x80 | 0x16.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t utf8SequenceLength(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = at(pos);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // low and high bound the second byte. After E0 it must be A0 or more, which refuses overlong
    // forms, and after ED at most 9F, which refuses surrogates. After F0 it must be 90 or more,
    // and after F4 at most 8F, which keeps the value at or below U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Continuation bytes, C0, C1 (overlong two-byte leads) and F5..FF never start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text gives 0, like any bad byte; callers take 0 to mean
    // malformed.
    if (length > s.size() - pos) return 0;
    if (at(pos + 1) < low || at(pos + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(pos + i) < 0x80 || at(pos + i) > 0xBF) return 0;
    }
    return length;
}

char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    const std::size_t length = utf8SequenceLength(s, pos);
    // pos must be inside s. A malformed byte comes back as its own value and moves pos by one, so
    // a scan always advances.
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (length <= 1) {
        ++pos;
        return lead;
    }
    // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    pos += length;
    return c;
}

char32_t nextCodePointLenient(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    // The length comes from the lead's top bits alone, and continuation bytes are not checked; a
    // stray continuation byte or F8..FF counts as a single byte.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 1;
    // A sequence that would run past the end falls back to the lead byte alone, so pos never
    // passes the end.
    if (pos + static_cast<std::size_t>(length) > s.size()) length = 1;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    pos += static_cast<std::size_t>(length);
    return cp;
}

std::size_t codePointCount(std::string_view utf8) {
    // Counts the bytes that are not continuation bytes (10xxxxxx), which is exact for well-formed
    // UTF-8.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// ---------------------------------------------------------------------------------------
// Decoding

DecodedText decodeText(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LittleEndianMark))
        return decodeUtf16(bytes.substr(2), Encoding::Utf16LittleEndian);
    if (bytes.starts_with(kUtf16BigEndianMark))
        return decodeUtf16(bytes.substr(2), Encoding::Utf16BigEndian);
    const bool marked = bytes.starts_with(kUtf8Mark);
    const std::string_view body = marked ? bytes.substr(kUtf8Mark.size()) : bytes;
    // Unmarked UTF-16 is refused before the UTF-8 scan, because its ASCII with NUL bytes would
    // scan as well-formed UTF-8.
    if (!marked && looksLikeUnmarkedUtf16(body))
        return fault(DecodingFault::Utf16WithoutMark, 1, Encoding::Utf8);
    const Utf8Scan scan = scanUtf8(body);
    if (scan.malformed == 0) {
        DecodedText decoded;
        decoded.text = std::string(body);
        return decoded;
    }
    // Windows-1251 Cyrillic is almost never well-formed UTF-8, so a file that is mostly
    // UTF-8 is a damaged UTF-8 file, not a Windows-1251 one.
    if (marked || scan.wellFormed > scan.malformed)
        return fault(DecodingFault::BrokenUtf8, lineAt(body, scan.firstMalformed), Encoding::Utf8);
    // For example, the Windows-1251 bytes CF F0 hold no well-formed sequence (F0 is not a
    // continuation byte and its four-byte form is cut off), so 0 well-formed against 2 malformed
    // lands here.
    return decodeWindows1251(body);
}

// ---------------------------------------------------------------------------------------
// Characters

char32_t foldCase(char32_t c) {
    // Only capitals change, to small letters: ASCII, Latin-1 À..Þ except × (0xD7), Cyrillic А..Я
    // (+0x20) and Ѐ..Џ (+0x50, so Ё U+0401 becomes ё U+0451). Every other character stays as it
    // is.
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // А..Я
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Ѐ..Џ
    return c;
}

int compareCaseInsensitive(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Reads leniently, so malformed bytes still compare, and orders by folded code point; a
        // text that runs out first is the smaller, so "ab" < "ABC".
        const char32_t ca = foldCase(nextCodePointLenient(a, i));
        const char32_t cb = foldCase(nextCodePointLenient(b, j));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::string foldedText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        appendUtf8(out, foldCase(nextCodePoint(utf8, pos)));
    return out;
}

std::string countedText(long long count, std::string_view one, std::string_view other) {
    // countedText(1, "file", "files") gives "1 file", and any other count takes the second form,
    // as in "0 files".
    return decimalText(count) + ' ' + std::string(count == 1 ? one : other);
}

bool containsWords(std::string_view text, std::string_view words) {
    const auto codePoints = [](std::string_view utf8) {
        // Both sides are composed to NFC before folding, so a letter and a separately written
        // accent match the precomposed letter.
        const std::string composed = nfc(utf8);
        std::u32string out;
        for (std::size_t pos = 0; pos < composed.size();)
            out.push_back(foldCase(nextCodePoint(composed, pos)));
        return out;
    };
    const std::u32string haystack = codePoints(text);
    const std::u32string needle = codePoints(words);
    if (needle.empty()) return false;
    for (std::size_t at = haystack.find(needle); at != std::u32string::npos;
         at = haystack.find(needle, at + 1)) {
        const std::size_t end = at + needle.size();
        // A boundary is required only where the needle's own edge is a letter or digit. "cat" is
        // found in "a cat." but not in "concatenate", while "-x" matches after any character. Each
        // occurrence is tried in turn, overlapping ones included.
        const bool startsWord =
            at == 0 || !isLetterOrDigit(haystack[at - 1]) || !isLetterOrDigit(needle.front());
        const bool endsWord = end == haystack.size() || !isLetterOrDigit(haystack[end]) ||
                              !isLetterOrDigit(needle.back());
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool isBlank(char32_t c) {
    // Tab and the other ASCII spacing characters except ' ' are not blanks; above ASCII, any Zs
    // character, such as U+00A0, is a blank.
    return c == U' ' || (c > 0x7F && categoryOf(c) == UTF8PROC_CATEGORY_ZS);
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isInvisible(char32_t c) {
    if (c < 0x80) return false;
    const utf8proc_category_t category = categoryOf(c);
    return category == UTF8PROC_CATEGORY_CF || category == UTF8PROC_CATEGORY_ZL ||
           category == UTF8PROC_CATEGORY_ZP;
}

bool isLetterOrDigit(char32_t c) {
    if (c < 0x80) return (c >= U'0' && c <= U'9') || ((c | 0x20) >= U'a' && (c | 0x20) <= U'z');
    switch (categoryOf(c)) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_ND:
            return true;
        default:
            return false;
    }
}

std::u32string baseCharacters(char32_t c) {
    // Compatibility decomposition with marks stripped, so é gives e and the ligature ﬁ gives "fi".
    // A negative count is an error, and a count above the buffer is the size that would be needed;
    // both return c unchanged.
    utf8proc_int32_t parts[18];
    int boundary = 0;
    const utf8proc_ssize_t count = utf8proc_decompose_char(
        static_cast<utf8proc_int32_t>(c), parts, std::size(parts),
        static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK),
        &boundary);
    if (count < 0 || count > static_cast<utf8proc_ssize_t>(std::size(parts)))
        return std::u32string(1, c);
    std::u32string out;
    for (utf8proc_ssize_t i = 0; i < count; ++i)
        out += static_cast<char32_t>(parts[i]);
    return out;
}

std::string_view trimBlanksLeft(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        if (!isBlank(nextCodePoint(utf8, next))) break;
        pos = next;
    }
    return utf8.substr(pos);
}

std::string_view trimBlanksRight(std::string_view utf8) {
    std::size_t end = utf8.size();
    while (end > 0) {
        const std::size_t start = previousCodePointStart(utf8, end);
        std::size_t pos = start;
        // A code point whose decoding does not end exactly at `end` (a malformed tail) stops the
        // trim, as does any non-blank one.
        if (!isBlank(nextCodePoint(utf8, pos)) || pos != end) break;
        end = start;
    }
    return utf8.substr(0, end);
}

std::string_view trimBlanks(std::string_view utf8) {
    return trimBlanksRight(trimBlanksLeft(utf8));
}

std::optional<char32_t> firstRefusedCharacter(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, pos);
        // Tab and LF count as control characters here, so the first of them is refused too.
        if (isControl(c) || isInvisible(c)) return c;
    }
    return std::nullopt;
}

std::string nfc(std::string_view utf8) {
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(utf8);
    }
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                     static_cast<utf8proc_ssize_t>(utf8.size()), &mapped,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // utf8proc_map allocates the result with malloc, and the unique_ptr frees it on both returns
    // below.
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
    if (length < 0) return std::string(utf8);  // not well-formed: the reader refuses it first
    return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

std::string codePointName(char32_t c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    // Hex digits are put in front until the value runs out and at least four are written: 0x41
    // gives "U+0041", 0x1F600 gives "U+1F600", and 0 gives "U+0000".
    for (char32_t rest = c; rest != 0 || digits.size() < 4; rest >>= 4)
        digits.insert(digits.begin(), kDigits[rest & 0xF]);
    return "U+" + digits;
}

}  // namespace zor
