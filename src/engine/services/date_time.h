#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Local: a wall time with its UTC offset. Utc: written with "Z". Unspecified: no zone at all (the
// zero date-time is one).
enum class DateTimeKind { Unspecified, Utc, Local };

enum class FractionStyle {
    Omit,     // seconds only
    Trimmed,  // ".fffffff" with trailing zeros dropped, nothing when the fraction is zero
    Full,     // always seven digits
};

struct DateTimeFormat {
    FractionStyle fraction = FractionStyle::Trimmed;
    // Local writes "+hh:mm"/"-hh:mm", Utc writes "Z", Unspecified writes nothing.
    bool zone = true;
};

// A calendar date and wall time with 100 ns ticks, years 1..9999 of the proleptic Gregorian
// calendar, plus the zone it was read in. The saved profile keeps dates in this resolution, so
// nothing coarser would round-trip.
class DateTime {
  public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;  // 9999-12-31 end
    static constexpr int kMaxOffsetMinutes = 14 * 60;

    // The zero date-time: 0001-01-01T00:00:00 without a zone.
    constexpr DateTime() = default;

    // Throw std::invalid_argument for fields out of range (month 13, February 30, ...).
    static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         std::int64_t fractionTicks = 0);
    static DateTime Local(int year, int month, int day, int hour, int minute, int second,
                          int offsetMinutes, std::int64_t fractionTicks = 0);
    static DateTime Utc(int year, int month, int day, int hour, int minute, int second,
                        std::int64_t fractionTicks = 0);
    // `ticks` counts wall time from 0001-01-01T00:00:00.
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified,
                              int offsetMinutes = 0);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    std::int64_t FractionTicks() const { return ticks_ % kTicksPerSecond; }
    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int OffsetMinutes() const { return offsetMinutes_; }

    // The instant on the UTC time line; an unspecified date-time counts as UTC.
    std::int64_t UtcTicks() const { return ticks_ - offsetMinutes_ * kTicksPerMinute; }

    // Wall-time arithmetic in the same zone; throw std::out_of_range past year 1 or 9999.
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const;

    // Elapsed time between instants (negative when `earlier` is in fact later).
    double SecondsSince(const DateTime& earlier) const;
    double DaysSince(const DateTime& earlier) const;

    // The same instant seen in another zone.
    DateTime ToOffset(int offsetMinutes) const;
    DateTime ToUtc() const;

    // yyyy-MM-ddTHH:mm:ss[.fffffff][Z|+hh:mm|-hh:mm]
    std::string Format(const DateTimeFormat& format = {}) const;
    // Reads exactly what Format writes (any of its styles); nullopt for anything else.
    static std::optional<DateTime> Parse(std::string_view text);

    bool operator==(const DateTime&) const = default;
    // Orders by instant first, so 10:00+07:00 comes before 10:00Z.
    std::strong_ordering operator<=>(const DateTime& other) const;

  private:
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind, int offsetMinutes)
        : ticks_(ticks), kind_(kind), offsetMinutes_(offsetMinutes) {}

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
    int offsetMinutes_ = 0;
};

}  // namespace engine
