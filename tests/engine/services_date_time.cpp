/*
 * Checks a date type that counts ten-millionths of a second from year one, and the clocks that
 * hand out such dates. A date carries its wall time together with a kind and an offset in minutes;
 * order and differences work on the instant, which is the wall time minus the offset, while
 * equality also looks at the zone. Most tests go through Parse and Format, so a fault in either
 * can show up in tests of arithmetic or conversion. The system clock tests change TZ, which
 * belongs to the whole process, so the old zone has to be put back before other tests run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/static_state.h"
#include "engine/services/clock.h"
#include "engine/services/date_time.h"
#include "engine/services/log.h"
#include "support/scoped_zone.h"

namespace engine {
namespace {

using Kind = DateTimeKind;

// The fraction is in ticks, ten million to a second, and the offset is in minutes, positive to the
// east.
struct RoundTripCase {
    const char* text;
    int year, month, day, hour, minute, second;
    std::int64_t fraction;
    Kind kind;
    int offset;
};

// Digits after the point fill up to seven places: ".0405" is 405'000 ticks and ".12" is 1'200'000.
// The offset "-03:30" is -(3 * 60 + 30) = -210. Only "Z" gives Utc: "+00:00" is Local with offset
// 0, and no suffix at all is Unspecified.
const RoundTripCase kRoundTrips[] = {
    {"0001-01-01T00:00:00", 1, 1, 1, 0, 0, 0, 0, Kind::Unspecified, 0},
    {"2024-02-29T23:59:59.9999999+07:00", 2024, 2, 29, 23, 59, 59, 9'999'999, Kind::Local, 420},
    {"2023-06-01T08:05:03.5Z", 2023, 6, 1, 8, 5, 3, 5'000'000, Kind::Utc, 0},
    {"1999-12-31T00:00:00.0000001-03:30", 1999, 12, 31, 0, 0, 0, 1, Kind::Local, -210},
    {"2024-03-10T12:00:00+00:00", 2024, 3, 10, 12, 0, 0, 0, Kind::Local, 0},
    {"2024-03-10T12:00:00-00:00", 2024, 3, 10, 12, 0, 0, 0, Kind::Local, 0},
    {"9999-12-31T23:59:59.9999999Z", 9999, 12, 31, 23, 59, 59, 9'999'999, Kind::Utc, 0},
    {"2020-01-02T03:04:05.12-14:00", 2020, 1, 2, 3, 4, 5, 1'200'000, Kind::Local, -840},
    {"2000-02-29T10:20:30.0405+14:00", 2000, 2, 29, 10, 20, 30, 405'000, Kind::Local, 840},
};

TEST(DateTimeTest, ParsesFieldsAndFormatsBackToTheSameText) {
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.text);
        const std::optional<DateTime> parsed = DateTime::Parse(c.text);
        // An assert, because the checks below dereference the result.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->Year(), c.year);
        EXPECT_EQ(parsed->Month(), c.month);
        EXPECT_EQ(parsed->Day(), c.day);
        EXPECT_EQ(parsed->Hour(), c.hour);
        EXPECT_EQ(parsed->Minute(), c.minute);
        EXPECT_EQ(parsed->Second(), c.second);
        EXPECT_EQ(parsed->FractionTicks(), c.fraction);
        EXPECT_EQ(parsed->Kind(), c.kind);
        EXPECT_EQ(parsed->OffsetMinutes(), c.offset);
        // The one text in the table that does not come back unchanged: a zero offset is written
        // with a plus sign.
        const std::string expected = std::string(c.text) == "2024-03-10T12:00:00-00:00"
                                         ? "2024-03-10T12:00:00+00:00"
                                         : c.text;
        EXPECT_EQ(parsed->Format(), expected);
        // Equality covers the zone too, so this shows that formatting loses neither the instant
        // nor the offset.
        EXPECT_EQ(DateTime::Parse(parsed->Format()), parsed);
    }
}

TEST(DateTimeTest, ZeroIsYearOneWithoutZone) {
    EXPECT_EQ(DateTime().Format(), "0001-01-01T00:00:00");
    EXPECT_EQ(DateTime().Kind(), Kind::Unspecified);
    // Tick zero is 1 January of year 1, not the Unix epoch; code that starts from 1970 has to
    // subtract that date.
    EXPECT_EQ(DateTime::Make(1, 1, 1), DateTime());
}

TEST(DateTimeTest, FormatStylesAreConfigurable) {
    // 1'230'000 ticks are 0.123 seconds: Trimmed drops the trailing zeros, Full keeps seven digits
    // and Omit leaves out the point as well. The second format flag decides whether the zone is
    // written.
    const DateTime value = DateTime::Local(2024, 5, 6, 7, 8, 9, 420, 1'230'000);
    struct Case {
        DateTimeFormat format;
        const char* expected;
    };
    const Case cases[] = {
        {{FractionStyle::Trimmed, true}, "2024-05-06T07:08:09.123+07:00"},
        {{FractionStyle::Full, true}, "2024-05-06T07:08:09.1230000+07:00"},
        {{FractionStyle::Omit, true}, "2024-05-06T07:08:09+07:00"},
        {{FractionStyle::Trimmed, false}, "2024-05-06T07:08:09.123"},
        {{FractionStyle::Omit, false}, "2024-05-06T07:08:09"},
    };
    for (const Case& c : cases) EXPECT_EQ(value.Format(c.format), c.expected);
    EXPECT_EQ(DateTime::Utc(2024, 5, 6, 7, 8, 9).Format({FractionStyle::Full, true}),
              "2024-05-06T07:08:09.0000000Z");
}

TEST(DateTimeTest, ParseRefusesMalformedText) {
    // Grouped by rule: days the calendar lacks (1900 divides by 100 but not by 400, so it is no
    // leap year), times out of range, then layout. Field widths are fixed, a point needs one to
    // seven digits, an offset may reach 14:00 but not 14:01, and nothing may follow the date, not
    // even a space.
    const char* bad[] = {
        "",
        "2024-02-30T00:00:00",
        "2023-02-29T00:00:00",
        "1900-02-29T00:00:00",
        "2024-13-01T00:00:00",
        "2024-00-10T00:00:00",
        "0000-01-01T00:00:00",
        "2024-01-01T24:00:00",
        "2024-01-01T00:60:00",
        "2024-01-01T00:00:60",
        "2024-01-01 00:00:00",
        "2024-1-01T00:00:00",
        "24-01-01T00:00:00",
        "2024-01-01T00:00",
        "2024-01-01T00:00:00.",
        "2024-01-01T00:00:00.12345678",
        "2024-01-01T00:00:00+15:00",
        "2024-01-01T00:00:00+14:01",
        "2024-01-01T00:00:00+07:60",
        "2024-01-01T00:00:00+0700",
        "2024-01-01T00:00:00+7:00",
        "2024-01-01T00:00:00Zjunk",
        "2024-01-01T00:00:00z",
        "2024-01-01T00:00:00 ",
        "2024-01-01T00:00:00+07:00 ",
    };
    for (const char* text : bad) EXPECT_FALSE(DateTime::Parse(text).has_value()) << text;
}

TEST(DateTimeTest, MakeRefusesImpossibleFields) {
    EXPECT_THROW(DateTime::Make(2023, 2, 29), std::invalid_argument);
    EXPECT_THROW(DateTime::Make(2024, 4, 31), std::invalid_argument);
    EXPECT_THROW(DateTime::Make(10000, 1, 1), std::invalid_argument);
    // The fraction must stay below a full second, so exactly one second of ticks is refused rather
    // than carried over.
    EXPECT_THROW(DateTime::Make(2024, 1, 1, 0, 0, 0, DateTime::kTicksPerSecond),
                 std::invalid_argument);
    // 14 hours are 840 minutes, so 841 is the first offset refused.
    EXPECT_THROW(DateTime::Local(2024, 1, 1, 0, 0, 0, 841), std::invalid_argument);
    EXPECT_NO_THROW(DateTime::Make(2024, 2, 29));
    // 2000 divides by 400, so it has a 29 February although it is a century year.
    EXPECT_NO_THROW(DateTime::Make(2000, 2, 29));
}

TEST(DateTimeTest, EveryDayOfTheCalendarFollowsThePreviousOne) {
    // Walks the whole range one day at a time: the fields of each day must be the day after
    // the previous one, and building a date from its fields must land on the same tick.
    auto daysIn = [](int year, int month) {
        static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The leap rule is written out here so that the expected dates do not depend on the code
        // being tested.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return month == 2 && leap ? 29 : kDays[month - 1];
    };
    int year = 1, month = 1, day = 1;
    // Rounds down to the index of the last day that can be held, which is why the loop includes
    // it.
    const std::int64_t lastDay = DateTime::kMaxTicks / DateTime::kTicksPerDay;
    for (std::int64_t n = 0; n <= lastDay; ++n) {
        const DateTime date = DateTime::FromTicks(n * DateTime::kTicksPerDay);
        // One plain comparison for each of some 3.6 million days, and FAIL leaves the test at the
        // first wrong one, so a single fault does not print an error for each day after it.
        if (date.Year() != year || date.Month() != month || date.Day() != day) {
            FAIL() << "day " << n << " reads " << date.Format() << ", expected " << year << "-"
                   << month << "-" << day;
        }
        // Building from fields is sampled about 3,660 times; a step of 997 days lands on varying
        // days and months.
        if (n % 997 == 0) {
            ASSERT_EQ(DateTime::Make(year, month, day).Ticks(), date.Ticks());
        }
        // Carries like an odometer: after 31 December the day and month go back to 1 and the year
        // goes up.
        if (++day > daysIn(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    // The last pass moves the expected date on from 9999-12-31 to 10000-01-01, so this also proves
    // that the range ends exactly there.
    EXPECT_EQ(year, 10000);
}

TEST(DateTimeTest, AddingCrossesMonthsYearsAndLeapDays) {
    struct Case {
        const char* start;
        double days;
        const char* expected;
    };
    // Half a day after 23:00 is 11:00 the next day, with the offset kept. 1/86'400 has no exact
    // binary form, yet the result must be exactly one second earlier. Going back 366 days from 1
    // March 2024 gives 1 March 2023, because 29 February lies between.
    const Case cases[] = {
        {"2024-02-28T12:00:00", 1, "2024-02-29T12:00:00"},
        {"2024-02-28T12:00:00", 2, "2024-03-01T12:00:00"},
        {"2023-02-28T12:00:00", 1, "2023-03-01T12:00:00"},
        {"2023-12-31T23:00:00+07:00", 0.5, "2024-01-01T11:00:00+07:00"},
        {"2024-01-01T00:00:00Z", -1.0 / 86'400, "2023-12-31T23:59:59Z"},
        {"2024-03-01T00:00:00", -366, "2023-03-01T00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTime::Parse(c.start)->AddDays(c.days).Format(), c.expected) << c.start;
    }
    const DateTime start = *DateTime::Parse("2024-01-01T00:00:00.5");
    EXPECT_EQ(start.AddSeconds(0.25).Format(), "2024-01-01T00:00:00.75");
    // Half a second is 5'000'000 ticks, and a single tick must not be lost to rounding.
    EXPECT_EQ(start.AddTicks(1).FractionTicks(), 5'000'001);
}

TEST(DateTimeTest, AddingPastTheEndsThrows) {
    EXPECT_THROW(DateTime().AddSeconds(-1), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(DateTime::kMaxTicks).AddTicks(1), std::out_of_range);
    // A billion days are about 8.6e20 ticks, more than a 64-bit integer holds, so the range has to
    // be checked before the value becomes an integer.
    EXPECT_THROW(DateTime().AddDays(1e9), std::out_of_range);
}

TEST(DateTimeTest, DifferencesAndOrderFollowTheInstant) {
    const DateTime hanoi = *DateTime::Parse("2024-01-02T07:00:00+07:00");
    const DateTime utc = *DateTime::Parse("2024-01-02T00:00:00Z");
    // 07:00 at +07:00 is midnight UTC, the same instant as the other date.
    EXPECT_EQ(hanoi.DaysSince(utc), 0.0);
    EXPECT_NE(hanoi, utc);  // same instant, different zone
    // As the two are not equal, one must sort before the other; otherwise order and equality would
    // disagree.
    EXPECT_TRUE(hanoi < utc || utc < hanoi);

    const DateTime sameWallEarlier = *DateTime::Parse("2024-01-02T10:00:00+07:00");
    const DateTime sameWallLater = *DateTime::Parse("2024-01-02T10:00:00Z");
    // Both clocks read 10:00, but +07:00 makes the first one 03:00 UTC, seven hours earlier.
    EXPECT_LT(sameWallEarlier, sameWallLater);
    EXPECT_EQ(sameWallLater.SecondsSince(sameWallEarlier), 7 * 3600.0);

    const DateTime quest = *DateTime::Parse("2024-05-01T20:00:00+02:00");
    EXPECT_EQ(quest.AddDays(1).DaysSince(quest), 1.0);
    // 86'340 seconds are one minute short of a day, and the result must not be rounded up to a
    // full one.
    EXPECT_LT(quest.AddSeconds(86'340).DaysSince(quest), 1.0);
    EXPECT_EQ(quest.DaysSince(quest.AddDays(1.5)), -1.5);
}

TEST(DateTimeTest, ConvertingZonesKeepsTheInstant) {
    const DateTime utc = *DateTime::Parse("2024-01-01T20:00:00.25Z");
    const DateTime local = utc.ToOffset(420);
    // 420 minutes are seven hours, so 20:00 becomes 03:00 on the next day.
    EXPECT_EQ(local.Format(), "2024-01-02T03:00:00.25+07:00");
    EXPECT_EQ(local.UtcTicks(), utc.UtcTicks());
    EXPECT_EQ(local.ToUtc(), utc);
    // Starts from the +07:00 date: the new offset replaces the old one instead of being added to
    // it, giving 20:00 UTC minus five hours.
    EXPECT_EQ(local.ToOffset(-300).Format(), "2024-01-01T15:00:00.25-05:00");
}

TEST(SystemClockTest, NowIsLocalWithTheZonesOffset) {
    // A POSIX zone string needs no zone database: "XYZ-05:30" is five and a half hours east.
    const char* oldZone = std::getenv("TZ");
    // A copy, since the setenv below may invalidate the pointer.
    const std::string saved = oldZone ? oldZone : "";
    setenv("TZ", "XYZ-05:30", 1);
    // Makes the C library read TZ again after the change.
    tzset();

    const DateTime now = SystemClock().Now();
    const auto systemSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
    const DateTime unixEpoch = *DateTime::Parse("1970-01-01T00:00:00Z");

    // The zone is restored before the checks, so a failing one cannot leave the test zone behind.
    if (oldZone) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();

    EXPECT_EQ(now.Kind(), Kind::Local);
    EXPECT_EQ(now.OffsetMinutes(), 330);
    // The two clocks are read one after the other, hence the five seconds of slack. An offset
    // applied the wrong way would be off by hours.
    EXPECT_NEAR(now.SecondsSince(unixEpoch), static_cast<double>(systemSeconds), 5.0);
}

// Takes valid text only: the parse result is dereferenced without a check.
DateTime At(const char* text) {
    return *DateTime::Parse(text);
}

// The offset belongs to the date: a July instant in Berlin is two hours east whatever the
// date is today, so a stored summer date reads back with its own wall time.
TEST(SystemClockTest, TheOffsetIsThatOfTheDateNotOfToday) {
    struct Case {
        const char* zone;
        const char* instant;
        int offset;
    };
    // The pairs one second apart pin the exact moment of change: in March 00:59:59 still gives 60
    // and 01:00:00 gives 120, and in October it is the other way round.
    const Case cases[] = {
        {test_support::kBerlin, "2024-07-01T08:00:00Z", 120},
        {test_support::kBerlin, "2024-01-15T12:00:00Z", 60},
        // Berlin changes at 01:00 UTC on the last Sunday of March and of October.
        {test_support::kBerlin, "2024-03-31T00:59:59Z", 60},
        {test_support::kBerlin, "2024-03-31T01:00:00Z", 120},
        {test_support::kBerlin, "2024-10-27T00:59:59Z", 120},
        {test_support::kBerlin, "2024-10-27T01:00:00Z", 60},
        {test_support::kNewYork, "2024-07-01T08:00:00Z", -240},
        {test_support::kNewYork, "2024-01-15T12:00:00Z", -300},
    };
    for (const Case& c : cases) {
        const test_support::ScopedZone zone(c.zone);
        // The lookup takes UTC ticks, because a wall time in the repeated autumn hour would not
        // say which offset applies.
        EXPECT_EQ(SystemClock().OffsetMinutesAt(At(c.instant).UtcTicks()), c.offset)
            << c.zone << " " << c.instant;
    }
    const test_support::ScopedZone berlin(test_support::kBerlin);
    const SystemClock clock;
    // Goes through the instant: 10:00 at +02:00 is 08:00 UTC, and Berlin's July offset brings it
    // back to 10:00.
    EXPECT_EQ(clock.ToLocal(At("2024-07-01T10:00:00+02:00")).Format(), "2024-07-01T10:00:00+02:00");
    EXPECT_EQ(clock.ToLocal(At("2024-01-10T10:00:00+01:00")).Format(), "2024-01-10T10:00:00+01:00");
    // Written on a trip: the same instant as Berlin's wall clock showed it that day.
    EXPECT_EQ(clock.ToLocal(At("2024-07-01T10:00:00+05:00")).Format(), "2024-07-01T07:00:00+02:00");
    EXPECT_EQ(clock.ToLocal(At("2024-12-01T10:00:00Z")).Format(), "2024-12-01T11:00:00+01:00");
}

// No real zone is that far off, but TZ can say so; the game still starts, and its dates stay
// within what a saved date can carry.
TEST(SystemClockTest, AnOffsetBeyondFourteenHoursIsClampedWithOneWarning) {
    const auto unixEpoch = At("1970-01-01T00:00:00Z");
    // POSIX zone signs run against the usual ones: "XYZ+15" is 15 hours west, -900 minutes, held
    // at -840, and "XYZ-16:30" is 990 minutes east, held at 840.
    for (const auto& [zone, clamped] : {std::pair{"XYZ+15", -840}, std::pair{"XYZ-16:30", 840}}) {
        StaticState::ResetAll();  // a fresh run: the warning is once a run
        Log::SetStderrEnabled(false);
        LogCapture capture;
        const test_support::ScopedZone scoped(zone);
        const SystemClock clock;
        DateTime now;
        ASSERT_NO_THROW(now = clock.Now()) << zone;
        SystemClock().Now();  // another clock, the same run: no second warning
        const auto systemSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
        EXPECT_EQ(now.OffsetMinutes(), clamped) << zone;
        // Parse refuses offsets above 14:00, so a date with the unclamped offset could be written
        // but not read back.
        EXPECT_EQ(DateTime::Parse(now.Format()), now) << zone << ": not a savable date";
        // The wall time has to be built with the clamped offset as well; with the real one, the
        // instant would be an hour or more off.
        EXPECT_NEAR(now.SecondsSince(unixEpoch), static_cast<double>(systemSeconds), 5.0) << zone;
        const std::vector<std::string> warnings = capture.Texts(LogLevel::Warning);
        // Exactly one, though two clock objects were asked: the warning is counted per run and not
        // per clock.
        ASSERT_EQ(warnings.size(), 1u) << zone;
        EXPECT_NE(warnings[0].find("beyond the 14 hours"), std::string::npos) << warnings[0];
    }
}

TEST(FixedClockTest, AdvancesOnlyWhenTold) {
    FixedClock clock(*DateTime::Parse("2024-05-06T07:08:09+07:00"));
    // Reading the clock does not move it.
    EXPECT_EQ(clock.Now(), clock.Now());
    clock.AdvanceDays(1);
    EXPECT_EQ(clock.Now().Format(), "2024-05-07T07:08:09+07:00");
    // A negative step moves the clock back: nine seconds before 07:08:09 is 07:08:00.
    clock.AdvanceSeconds(-9);
    EXPECT_EQ(clock.Now().Format(), "2024-05-07T07:08:00+07:00");
}

}  // namespace
}  // namespace engine
