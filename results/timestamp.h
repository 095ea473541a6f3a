#pragma once

// Wall-clock times of an attempt as a teacher reads them: the learner's local time with its
// offset from UTC (ISO 8601, "2025-03-04T09:15:02+02:00"), so that records from computers
// in different zones, or from either side of a clock change, still order and subtract right.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

struct Timestamp {
    std::int64_t unixSeconds = 0;  // seconds since 1970-01-01T00:00:00Z
    int offsetMinutes = 0;         // local time minus UTC

    friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

// Now, with the local zone's offset at this moment.
Timestamp localNow();

// "2025-03-04T09:15:02+02:00" (offset 0 as "+00:00").
std::string isoText(Timestamp time);
// Strictly the form above, or "Z" for the offset; years 1970 to 9999, offsets within
// ±18:00. Nothing else parses.
std::optional<Timestamp> parseIso(std::string_view text);
// "20250304T071502Z": UTC, for file names that sort by time.
std::string utcCompactText(Timestamp time);
// "2025-03-04 09:15": local date and time for a table.
std::string localDateTimeText(Timestamp time);
// "04.03.2025": the local date as a Bulgarian reader writes it.
std::string localDateText(Timestamp time);

}  // namespace zor
