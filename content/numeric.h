#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

// The decimal number at the start of the text, leading blanks skipped; 0 when the text
// does not start with a number. Used for layout entries, flags and question numbers.
double numericValue(std::string_view text);

// The whole text (blanks around it aside) must be a decimal number; anything else throws
// RunTimeError(TypeMismatch).
double strictNumber(std::string_view text);

// Nearest integer, halves to the even neighbour; outside -32768..32767 throws
// RunTimeError(Overflow).
std::int16_t roundToInt16(double value);

// Nearest integer, halves to even, for 32-bit targets (colour values).
std::int32_t roundToInt32(double value);

// Decimal text without sign, blank or leading zero for non-negative values ("1", "21").
std::string decimalText(long long value);

}  // namespace zor
