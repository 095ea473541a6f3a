/*
 * Makes the name of an attempt's file: safeNamePart turns the typed class and name into name
 * parts, and the UTC start and hex64 of randomBits make the name unique.
 */
#include "results/file_names.h"

#include <random>

#include "content/text.h"

namespace zor {

std::string safeNamePart(std::string_view typed, std::size_t maxBytes) {
    std::string part;
    bool gap = false;
    // A byte that is not valid UTF-8 and a character that is not a letter or digit both open a
    // gap; a gap becomes "_" only between kept characters, so "  9 А клас!" gives "9_А_клас".
    for (std::size_t pos = 0; pos < typed.size();) {
        const std::size_t length = utf8SequenceLength(typed, pos);
        if (length == 0) {
            ++pos;
            gap = true;
            continue;
        }
        const std::size_t start = pos;
        const char32_t c = nextCodePoint(typed, pos);
        if (!isLetterOrDigit(c)) {
            gap = true;
            continue;
        }
        // The "_" is counted with the character after it, so a part never ends in "_": "9" then a
        // gap and "А" (2 bytes) needs 3, and with maxBytes 3 this stops at "9".
        const std::size_t needed = (gap && !part.empty() ? 1 : 0) + length;
        if (part.size() + needed > maxBytes) break;
        if (gap && !part.empty()) part += '_';
        gap = false;
        part.append(typed.substr(start, length));
    }
    return part.empty() ? "_" : part;
}

std::string attemptFileName(std::string_view learnerClass, std::string_view learnerName,
                            Timestamp started, std::uint64_t random) {
    // 40 + 80 bytes of names keep the whole name well below the 255 bytes file systems allow.
    return safeNamePart(learnerClass, 40) + "-" + safeNamePart(learnerName, 80) + "-" +
           utcCompactText(started) + "-" + hex64(random) + kResultFileSuffix;
}

std::uint64_t randomBits() {
    std::random_device device;
    std::uint64_t value = 0;
    for (int i = 0; i < 2; ++i)
        value = value << 32 | static_cast<std::uint32_t>(device());
    return value;
}

std::string hex64(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Digits are filled from the last one back, four bits at a time: 255 gives "00000000000000ff".
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

}  // namespace zor
