/*
 * Converts between a Timestamp (UTC seconds plus the local offset) and its civil date and time,
 * and formats and parses the texts declared in timestamp.h. daysFromCivil and civilFromSeconds do
 * the calendar arithmetic themselves, and secondsOf lets localNow derive the zone's offset from
 * the C library's broken-down times. localCivil adds the offset before converting, so the local
 * forms show the learner's wall clock, while utcCompactText converts the UTC seconds unchanged.
 */
#include "results/timestamp.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace zor {
namespace {

struct Civil {
    int year, month, day, hour, minute, second;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the well-known era
// arithmetic: 400-year eras of 146097 days, years starting in March).
std::int64_t daysFromCivil(int year, int month, int day) {
    // Worked example for 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306 (the year starts in
    // March, so January is month 10), and doe = 135080. Then 4 × 146097 + 135080 = 719468, and
    // subtracting 719468 gives 0.
    const int y = year - (month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t{era} * 146097 + doe - 719468;
}

Civil civilFromSeconds(std::int64_t seconds) {
    // Division truncates toward zero, so a negative remainder is moved into the previous day. For
    // example, −1 s gives days −1 and rest 86399, which is 1969-12-31 23:59:59.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // After this shift, days count from the era origin used by daysFromCivil, the inverse of its
    // final subtraction.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
    return {year,
            month,
            day,
            static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60)};
}

std::int64_t secondsOf(const std::tm& tm) {
    // Reads a broken-down time as if it were UTC, so the difference of a local and a UTC reading
    // of one instant is the zone's offset.
    return daysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) * 86400 + tm.tm_hour * 3600 +
           tm.tm_min * 60 + tm.tm_sec;
}

Civil localCivil(Timestamp time) {
    return civilFromSeconds(time.unixSeconds + std::int64_t{time.offsetMinutes} * 60);
}

bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    value = 0;
    // The caller must ensure that at + count is within `text`; parseIso does this by checking the
    // length first.
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

Timestamp localNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    localtime_s(&local, &now);
    gmtime_s(&utc, &now);
#else
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
#endif
    // For example, a local time of 09:15 against 07:15 UTC on the same day differs by 7200 s,
    // giving an offset of 120. The full date takes part, so a local date already one day ahead of
    // UTC still gives the right sign.
    const auto offset = (secondsOf(local) - secondsOf(utc)) / 60;
    return {static_cast<std::int64_t>(now), static_cast<int>(offset)};
}

std::string isoText(Timestamp time) {
    const Civil c = localCivil(time);
    // The sign is printed on its own, and the absolute value is split into hours and minutes: −90
    // gives "-01:30".
    const int offset = time.offsetMinutes < 0 ? -time.offsetMinutes : time.offsetMinutes;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", c.year, c.month,
                  c.day, c.hour, c.minute, c.second, time.offsetMinutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return text;
}

std::optional<Timestamp> parseIso(std::string_view text) {
    // 20 characters is the "Z" form and 25 the "+hh:mm" form, which keeps every index read below
    // in range.
    if (text.size() != 20 && text.size() != 25) return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) || text[10] != 'T' ||
        !digits(text, 11, 2, hour) || text[13] != ':' || !digits(text, 14, 2, minute) ||
        text[16] != ':' || !digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    int offset = 0;
    if (text.size() == 20) {
        if (text[19] != 'Z') return std::nullopt;
    } else {
        int oh, om;
        if ((text[19] != '+' && text[19] != '-') || !digits(text, 20, 2, oh) || text[22] != ':' ||
            !digits(text, 23, 2, om) || om > 59 || oh * 60 + om > 18 * 60) {
            return std::nullopt;
        }
        // For example, "-05:30" gives −330.
        offset = (text[19] == '-' ? -1 : 1) * (oh * 60 + om);
    }
    // February is allowed 29 days here; the leap test below then rejects the 29th in other years.
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // No upper bound on the year is needed, because four digits cannot exceed 9999.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const std::int64_t local =
        daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // For example, "2025-03-04T09:15:02+02:00" reads 09:15:02 as local seconds, and 120 minutes
    // are subtracted to give the UTC count. The offset is kept for display.
    return Timestamp{local - std::int64_t{offset} * 60, offset};
}

std::string utcCompactText(Timestamp time) {
    const Civil c = civilFromSeconds(time.unixSeconds);
    char text[24];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return text;
}

std::string localDateTimeText(Timestamp time) {
    const Civil c = localCivil(time);
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute);
    return text;
}

std::string localDateText(Timestamp time) {
    const Civil c = localCivil(time);
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", c.day, c.month, c.year);
    return text;
}

}  // namespace zor
