/*
 * Parses decimal text by hand: an optional sign, digits and an optional point, with no exponent.
 * numericValue accepts any number at the start of the text and otherwise gives 0. strictNumber
 * demands that the whole trimmed text be a number and throws TypeMismatch when it is not. The
 * rounding helpers round halves to even and throw Overflow outside the target range.
 */
#include "content/numeric.h"

#include <cmath>
#include <limits>

#include "content/run_time_error.h"

namespace zor {
namespace {

// Only space, tab, CR and LF count as blanks, so other whitespace ends the skipping.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads an optional sign, digits and an optional fraction from position pos. Returns the
// number of characters read (0 when no digit was found) and the value.
std::size_t readDecimal(std::string_view text, std::size_t pos, double& value) {
    std::size_t i = pos;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double result = 0;
    bool anyDigit = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        result = result * 10 + (text[i] - '0');
        anyDigit = true;
    }
    // The point is consumed whenever a digit comes before or after it. "5." reads 2 characters,
    // ".5" reads 2 and gives 0.5, and a lone "." or "-" reads nothing.
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        std::size_t j = i + 1;
        for (; j < text.size() && isDigit(text[j]); ++j) {
            result += (text[j] - '0') * scale;
            scale /= 10;
            anyDigit = true;
        }
        if (anyDigit) i = j;
    }
    // On failure, value is left untouched, so callers keep their own 0.
    if (!anyDigit) return 0;
    value = negative ? -result : result;
    return i - pos;
}

}  // namespace

// Text after the number is ignored: " 12abc" gives 12, and "abc" gives 0.
double numericValue(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    double value = 0;
    return readDecimal(text, pos, value) > 0 ? value : 0;
}

double strictNumber(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    double value = 0;
    // The text is cut at the trimmed end, and the read must reach exactly that end. "12 3" reads 2
    // of its 4 trimmed characters and throws, and an empty or all-blank text reads 0 characters
    // and throws.
    const std::size_t read = readDecimal(text.substr(0, end), begin, value);
    if (read == 0 || begin + read != end) {
        throw RunTimeError(RunTimeError::Kind::TypeMismatch,
                           "\"" + std::string(text) + "\" is not a number");
    }
    return value;
}

namespace {

template <typename Int>
Int roundHalfEven(double value) {
    // The default floating-point rounding mode is to nearest, ties to even.
    const double rounded = std::nearbyint(value);
    // The negated test also rejects NaN, since every comparison with NaN is false. For int16, 2.5
    // becomes 2 and 3.5 becomes 4, while 32767.5 rounds to 32768 and throws.
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Int>::max()))) {
        throw RunTimeError(RunTimeError::Kind::Overflow,
                           std::to_string(value) + " does not fit the integer range");
    }
    return static_cast<Int>(rounded);
}

}  // namespace

std::int16_t roundToInt16(double value) {
    return roundHalfEven<std::int16_t>(value);
}
std::int32_t roundToInt32(double value) {
    return roundHalfEven<std::int32_t>(value);
}

std::string decimalText(long long value) {
    return std::to_string(value);
}

}  // namespace zor
