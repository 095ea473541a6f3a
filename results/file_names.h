#pragma once

// Names of the files an attempt creates. A results folder may be a drop box that learners
// cannot read, so a name must be unique without looking at the folder: the class, the name,
// the start in UTC and 64 random bits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "results/timestamp.h"

namespace zor {

inline constexpr const char* kResultFileSuffix = ".zor-result.json";

// A part of a file name made of what someone typed: letters and digits of any script are
// kept, every other run of characters becomes one "_"; at most maxBytes bytes of UTF-8, cut
// at a character; never empty ("_"), never a dot, a slash or a control character.
std::string safeNamePart(std::string_view typed, std::size_t maxBytes);

// "<class>-<name>-<UTC start>-<16 hex digits>.zor-result.json"
std::string attemptFileName(std::string_view learnerClass, std::string_view learnerName,
                            Timestamp started, std::uint64_t random);

// 64 bits from the system's random device.
std::uint64_t randomBits();

// 16 lower-case hex digits.
std::string hex64(std::uint64_t value);

}  // namespace zor
