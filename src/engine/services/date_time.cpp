/*
 * Keeps a date-time as one count of 100 ns wall-time ticks, converts it to and from calendar
 * fields, and reads and writes it as text. Field input passes FieldsValid and is turned into ticks
 * by Make; the date getters and Format go back through CivilFromDays. The offset is stored beside
 * the ticks, so comparing, subtracting and changing zone all start from UtcTicks.
 */
#include "engine/services/date_time.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace engine {
namespace {

// Day number of 1970-01-01 when 0001-01-01 is day 0. DaysFromCivil adds it and CivilFromDays takes
// it away, which moves 1970-based day formulas to the tick epoch.
constexpr std::int64_t kDaysFrom0001To1970 = 719'162;

struct CivilDate {
    int year;
    int month;
    int day;
};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be 1..12, since it indexes the table directly; FieldsValid checks it
// before calling.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 0001-01-01 of a proleptic Gregorian date (H. Hinnant's days-from-civil).
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so the leap day falls at the very end and does not shift the
    // months before it. January 2024 belongs to year 2023 here.
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int monthFromMarch = month > 2 ? month - 3 : month + 9;
    // (153 * monthFromMarch + 2) / 5 is the number of days before the month: 0, 31, 61, 92 for
    // March to June.
    const int dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146'097 days. For 0001-01-01 the steps give era 0 and dayOfEra 306,
    // and 306 - 719'468 + 719'162 is 0, the first day.
    return std::int64_t{era} * 146'097 + dayOfEra - 719'468 + kDaysFrom0001To1970;
}

// Undoes DaysFromCivil step by step: day 0 becomes z 306, then monthFromMarch 10, then January 1
// of year 1.
CivilDate CivilFromDays(std::int64_t daysSince0001) {
    const std::int64_t z = daysSince0001 - kDaysFrom0001To1970 + 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t dayOfEra = z - era * 146'097;
    // The divisions take out the leap days before dividing by 365. The last term matters on the
    // final day of an era: for 2000-02-29 dayOfEra is 146'096, and 145'999 / 365 gives 399 where
    // 146'000 would give 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month =
        static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

bool FieldsValid(int year, int month, int day, int hour, int minute, int second,
                 std::int64_t fractionTicks) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return false;
    }
    return fractionTicks >= 0 && fractionTicks < DateTime::kTicksPerSecond;
}

std::int64_t TicksOfDay(std::int64_t ticks) {
    return ticks % DateTime::kTicksPerDay;
}

void CheckTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::kMaxTicks) {
        throw std::out_of_range("date-time outside years 1..9999");
    }
}

void CheckOffset(int offsetMinutes) {
    if (offsetMinutes < -DateTime::kMaxOffsetMinutes ||
        offsetMinutes > DateTime::kMaxOffsetMinutes) {
        throw std::invalid_argument("UTC offset beyond 14 hours");
    }
}

// A tiny cursor over the text; every read is all-or-nothing.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // pos_ moves only after the last digit has passed; on failure value may hold a partial number,
    // so use it only when the result is true.
    bool Digits(int count, int& value) {
        if (pos_ + count > text_.size()) return false;
        value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text_[pos_ + i];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        pos_ += count;
        return true;
    }

    bool Char(char expected) {
        if (pos_ >= text_.size() || text_[pos_] != expected) return false;
        ++pos_;
        return true;
    }

    bool Peek(char expected) const { return pos_ < text_.size() && text_[pos_] == expected; }
    bool AtEnd() const { return pos_ == text_.size(); }

    // 1..7 digits after the point, scaled to ticks.
    bool Fraction(std::int64_t& ticks) {
        std::int64_t value = 0;
        int count = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            // A tick is the seventh decimal, so an eighth digit would be finer than can be stored
            // and fails instead of being rounded.
            if (++count > 7) return false;
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        if (count == 0) return false;
        // Pads to seven places: ".25" is read as 25 with count 2, and five more zeros make it
        // 2'500'000 ticks.
        for (; count < 7; ++count) value *= 10;
        ticks = value;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string FractionText(std::int64_t fractionTicks, FractionStyle style) {
    if (style == FractionStyle::Omit) return {};
    if (style == FractionStyle::Trimmed && fractionTicks == 0) return {};
    char digits[16];
    std::snprintf(digits, sizeof digits, ".%07lld", static_cast<long long>(fractionTicks));
    std::string text = digits;
    // A zero fraction has already returned, so a nonzero digit stops the trimming before the
    // point: ".5000000" becomes ".5".
    if (style == FractionStyle::Trimmed) {
        while (text.back() == '0') text.pop_back();
    }
    return text;
}

std::string ZoneText(DateTimeKind kind, int offsetMinutes) {
    switch (kind) {
        case DateTimeKind::Unspecified:
            return {};
        case DateTimeKind::Utc:
            return "Z";
        case DateTimeKind::Local: {
            // The sign is written on its own, so -30 minutes keeps it as "-00:30" although its
            // hour part is 0.
            const int magnitude = std::abs(offsetMinutes);
            char text[16];
            std::snprintf(text, sizeof text, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+',
                          magnitude / 60, magnitude % 60);
            return text;
        }
    }
    return {};
}

}  // namespace

DateTime DateTime::Make(int year, int month, int day, int hour, int minute, int second,
                        std::int64_t fractionTicks) {
    if (!FieldsValid(year, month, day, hour, minute, second, fractionTicks)) {
        throw std::invalid_argument("invalid date-time fields");
    }
    const std::int64_t seconds = std::int64_t{hour} * 3600 + minute * 60 + second;
    return DateTime(
        DaysFromCivil(year, month, day) * kTicksPerDay + seconds * kTicksPerSecond + fractionTicks,
        DateTimeKind::Unspecified, 0);
}

DateTime DateTime::Local(int year, int month, int day, int hour, int minute, int second,
                         int offsetMinutes, std::int64_t fractionTicks) {
    CheckOffset(offsetMinutes);
    const DateTime wall = Make(year, month, day, hour, minute, second, fractionTicks);
    // The ticks stay the wall time as given: 10:00 at +07:00 stores 10:00, and UtcTicks takes off
    // the 420 minutes when the instant is needed.
    return DateTime(wall.ticks_, DateTimeKind::Local, offsetMinutes);
}

DateTime DateTime::Utc(int year, int month, int day, int hour, int minute, int second,
                       std::int64_t fractionTicks) {
    const DateTime wall = Make(year, month, day, hour, minute, second, fractionTicks);
    return DateTime(wall.ticks_, DateTimeKind::Utc, 0);
}

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind, int offsetMinutes) {
    CheckTicks(ticks);
    // Only a local date-time carries an offset; the others are pinned to 0 so that equality
    // cannot tell apart two values that print the same.
    if (kind != DateTimeKind::Local) offsetMinutes = 0;
    // Runs after the offset is pinned, so an odd offset given with another kind is dropped rather
    // than refused.
    CheckOffset(offsetMinutes);
    return DateTime(ticks, kind, offsetMinutes);
}

int DateTime::Year() const {
    return CivilFromDays(ticks_ / kTicksPerDay).year;
}
int DateTime::Month() const {
    return CivilFromDays(ticks_ / kTicksPerDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(ticks_ / kTicksPerDay).day;
}
int DateTime::Hour() const {
    return static_cast<int>(TicksOfDay(ticks_) / (3600 * kTicksPerSecond));
}
int DateTime::Minute() const {
    return static_cast<int>(TicksOfDay(ticks_) / kTicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(TicksOfDay(ticks_) / kTicksPerSecond % 60);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Tests against the remaining room, since forming the sum first could overflow when ticks is
    // large.
    if ((ticks > 0 && ticks_ > kMaxTicks - ticks) || (ticks < 0 && ticks_ < -ticks)) {
        throw std::out_of_range("date-time outside years 1..9999");
    }
    return DateTime(ticks_ + ticks, kind_, offsetMinutes_);
}

DateTime DateTime::AddSeconds(double seconds) const {
    const double ticks = std::round(seconds * static_cast<double>(kTicksPerSecond));
    // The negated comparison also catches NaN, for which <= is false. The cast below needs a value
    // that fits 64 bits; AddTicks then makes the exact range check.
    if (!(std::fabs(ticks) <= static_cast<double>(kMaxTicks))) {
        throw std::out_of_range("date-time outside years 1..9999");
    }
    return AddTicks(static_cast<std::int64_t>(ticks));
}

DateTime DateTime::AddDays(double days) const {
    return AddSeconds(days * 86'400.0);
}

double DateTime::SecondsSince(const DateTime& earlier) const {
    // Subtracts as integers before converting, so nearby instants keep single ticks that a double
    // of the full count could not hold. From 10:00Z to 10:00+07:00 is -25,200 seconds.
    return static_cast<double>(UtcTicks() - earlier.UtcTicks()) / kTicksPerSecond;
}

double DateTime::DaysSince(const DateTime& earlier) const {
    return static_cast<double>(UtcTicks() - earlier.UtcTicks()) / kTicksPerDay;
}

DateTime DateTime::ToOffset(int offsetMinutes) const {
    CheckOffset(offsetMinutes);
    const std::int64_t wall = UtcTicks() + offsetMinutes * kTicksPerMinute;
    CheckTicks(wall);
    return DateTime(wall, DateTimeKind::Local, offsetMinutes);
}

DateTime DateTime::ToUtc() const {
    const std::int64_t wall = UtcTicks();
    // A local value early on 0001-01-01 with a positive offset has negative UtcTicks. It can still
    // be compared, but it has no UTC date-time, so this throws.
    CheckTicks(wall);
    return DateTime(wall, DateTimeKind::Utc, 0);
}

std::string DateTime::Format(const DateTimeFormat& format) const {
    const CivilDate date = CivilFromDays(ticks_ / kTicksPerDay);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month,
                  date.day, Hour(), Minute(), Second());
    std::string result = text;
    result += FractionText(FractionTicks(), format.fraction);
    if (format.zone) result += ZoneText(kind_, offsetMinutes_);
    return result;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    Scanner in(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!(in.Digits(4, year) && in.Char('-') && in.Digits(2, month) && in.Char('-') &&
          in.Digits(2, day) && in.Char('T') && in.Digits(2, hour) && in.Char(':') &&
          in.Digits(2, minute) && in.Char(':') && in.Digits(2, second))) {
        return std::nullopt;
    }
    std::int64_t fraction = 0;
    // Char takes the point if there is one, and then at least one digit must follow. Without a
    // point the fraction stays 0.
    if (in.Char('.') && !in.Fraction(fraction)) return std::nullopt;
    // Checked here so that Make cannot throw: bad text such as February 30 yields nullopt.
    if (!FieldsValid(year, month, day, hour, minute, second, fraction)) return std::nullopt;
    const DateTime wall = Make(year, month, day, hour, minute, second, fraction);

    if (in.AtEnd()) return wall;
    if (in.Char('Z')) {
        if (!in.AtEnd()) return std::nullopt;
        return DateTime(wall.ticks_, DateTimeKind::Utc, 0);
    }
    // Looks at the sign before Char consumes it.
    const bool negative = in.Peek('-');
    if (!in.Char('+') && !in.Char('-')) return std::nullopt;
    int offsetHours = 0, offsetMinutes = 0;
    if (!(in.Digits(2, offsetHours) && in.Char(':') && in.Digits(2, offsetMinutes) && in.AtEnd())) {
        return std::nullopt;
    }
    const int offset = offsetHours * 60 + offsetMinutes;
    // Minutes are checked apart because "+01:75" would total 135 and pass the limit.
    if (offsetMinutes > 59 || offset > kMaxOffsetMinutes) return std::nullopt;
    return DateTime(wall.ticks_, DateTimeKind::Local, negative ? -offset : offset);
}

std::strong_ordering DateTime::operator<=>(const DateTime& other) const {
    // Ties on the instant go to the kind and then the offset, so only values that are equal under
    // == compare as equal: 10:00Z sorts before 17:00+07:00 though both are one instant.
    if (auto order = UtcTicks() <=> other.UtcTicks(); order != 0) return order;
    if (auto order = kind_ <=> other.kind_; order != 0) return order;
    return offsetMinutes_ <=> other.offsetMinutes_;
}

}  // namespace engine
