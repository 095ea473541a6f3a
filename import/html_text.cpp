/*
 * Turns imported text into one line of plain text. plainTextOfHtml drops tags, leaving a space for
 * each tag in its breaking list, and decodes listed named entities and numeric references through
 * decodeEntity. It then hands its output to makeOneLine. makeOneLine folds each run of space, tab,
 * CR and LF into one space in place and trims other blanks at both ends with trimBlanks;
 * oneLineText is its copying form. withoutSoundReferences drops each `[sound:…]` that has a
 * closing bracket.
 */
#include "import/html_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "content/text.h"

namespace zor::importing {
namespace {

struct Entity {
    const char* name;
    char32_t code;
};
// Named entities the decoder knows, each mapped to one code point; a name not listed here stays as
// text, its `&` included.
constexpr Entity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},    {"ndash", 0x2013}, {"mdash", 0x2014}, {"laquo", 0xAB},    {"raquo", 0xBB},
    {"bdquo", 0x201E}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026}, {"deg", 0xB0},
    {"times", 0xD7},   {"middot", 0xB7},  {"copy", 0xA9}};

// The entity at `pos` (just after '&'), or nothing; `length` covers the name and ';'.
bool decodeEntity(std::string_view s, std::size_t pos, char32_t& code, std::size_t& length) {
    const std::size_t semicolon = s.find(';', pos);
    // A name of more than 10 characters before the next ';' is not looked up, so a stray '&' never
    // scans far; in "a & b; c" the name " b" is tried and fails.
    if (semicolon == std::string_view::npos || semicolon - pos > 10) return false;
    const std::string name(s.substr(pos, semicolon - pos));
    length = semicolon - pos + 1;
    // `#` then digits is a numeric reference, decimal or, after `x`, hexadecimal: "#x2014" and
    // "#8212" both give 0x2014.
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF"
                                                           : "0123456789") != std::string::npos)
            return false;
        const unsigned long value = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
        // Zero, surrogates and values past U+10FFFF give no code point to append, so the reference
        // is left as text.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        code = static_cast<char32_t>(value);
        return true;
    }
    for (const Entity& e : kEntities) {
        if (name == e.name) {
            code = e.code;
            return true;
        }
    }
    return false;
}

}  // namespace

void makeOneLine(std::string& text) {
    // In place: a huge text is never held twice.
    std::size_t kept = 0;
    bool space = false;
    for (const char c : text) {
        // Only these four characters count as white space here. `kept` never passes the reading
        // position, so the string can be rewritten in place.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = true;
            continue;
        }
        // A space is written only before a kept character and after another one. Leading runs
        // vanish and a trailing run is never written: "  a \t b " becomes "a b".
        if (space && kept > 0) text[kept++] = ' ';
        space = false;
        text[kept++] = c;
    }
    text.resize(kept);
    // Other blanks (no-break spaces, ...) at either end.
    const std::string_view trimmed = trimBlanks(text);
    // The string is cut only when trimBlanks removed something. The tail goes first, so that
    // `start` still indexes the same bytes, then the head.
    if (trimmed.size() != text.size()) {
        const auto start = static_cast<std::size_t>(trimmed.data() - text.data());
        text.erase(start + trimmed.size());
        text.erase(0, start);
    }
}

std::string oneLineText(std::string_view text) {
    std::string out(text);
    makeOneLine(out);
    return out;
}

std::string plainTextOfHtml(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            // A `<` with no later `>` is not a tag: the rest is copied as text and the loop ends.
            const std::size_t end = html.find('>', i);
            if (end == std::string_view::npos) {
                out += html.substr(i);
                break;
            }
            // Tags that end a line or a cell part words; others (b, i, span) do not.
            std::string name;
            // The tag's name: a leading `/` is skipped, so `</p>` counts as `p`; letters and
            // digits are lowercased up to the first other character, so `<BR/>` is `br`.
            for (std::size_t j = i + 1; j < end; ++j) {
                const char t = html[j];
                if (t == '/' && name.empty()) continue;
                if (!std::isalnum(static_cast<unsigned char>(t))) break;
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(t)));
            }
            static const std::string_view kBreaking[] = {"br", "p",  "div", "li", "tr",   "td",
                                                         "th", "h1", "h2",  "h3", "h4",   "h5",
                                                         "h6", "hr", "ul",  "ol", "table"};
            // A breaking tag leaves a space, so `a<br>b` reads "a b"; any other tag vanishes, so
            // `a<b>b</b>` reads "ab".
            if (std::find(std::begin(kBreaking), std::end(kBreaking), name) != std::end(kBreaking))
                out += ' ';
            i = end + 1;
            continue;
        }
        if (c == '&') {
            char32_t code = 0;
            std::size_t length = 0;
            // A decoded no-break space is written as a plain space so that makeOneLine folds it
            // with its neighbours; an `&` that starts no known entity is copied as it is.
            if (decodeEntity(html, i + 1, code, length)) {
                appendUtf8(out, code == 0xA0 ? U' ' : code);
                i += 1 + length;
                continue;
            }
        }
        out += c;
        ++i;
    }
    makeOneLine(out);
    return out;
}

std::string withoutSoundReferences(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // A `[sound:` with no `]` after it is kept as text, one byte at a time.
        if (text.substr(i).starts_with("[sound:")) {
            const std::size_t end = text.find(']', i);
            if (end != std::string_view::npos) {
                i = end + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace zor::importing
