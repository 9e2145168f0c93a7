/*
 * Pins down the exact text of saved records and what the reader accepts in return. The first part
 * checks single numbers, strings and dates; the second uses two small records that cover the kinds
 * of field the format knows; the third applies the same checks to the real profile and usage
 * records. Writer and reader both walk a record through its Fields method, so one list of names
 * decides the keys and their order. Tests that read dates or build records with a current date use
 * the fixture with the pinned clock, as the results depend on its time and zone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/save_json_reader.h"
#include "data/save_json_writer.h"
#include "data/user_data.h"
#include "data/user_tracking_data.h"
#include "data_test_support.h"
#include "support/scoped_zone.h"

namespace {

using data_testing::DataTest;
using data_testing::kOffset;
using engine::DateTime;

// --- Number, string and date-time texts ------------------------------------------------------

struct DoubleCase {
    // The text is compared as a string and not as a number, so a different spelling of the same
    // value fails too.
    double value;
    const char* text;
};

TEST(SaveNumberText, DoublesTakeFifteenDigitsWhenTheyReadBackElseSeventeen) {
    // The shorter form is taken when it parses back to the same value. 0.1 + 0.2 would become 0.3
    // with 15 digits, which is another double, so it gets 17. The largest double needs 17 as well,
    // because rounding it to 15 digits goes past the range. Small values switch to an exponent
    // below 0.0001.
    const DoubleCase cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {60.5, "60.5"},
        {5.0, "5.0"},
        {-3.0, "-3.0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},  // 15 digits read back as 0.3
        {1.0 / 3.0, "0.33333333333333331"},
        {123456789012345.0, "123456789012345.0"},    // 15 digits, still fixed notation
        {1e15, "1E+15"},                             // exponent once it reaches the precision
        {1234567890123456.0, "1234567890123456.0"},  // 17 digits are fixed again
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {1.5e300, "1.5E+300"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveJsonWriter::FormatDouble(c.value), c.text) << c.text;
    }
}

struct FloatCase {
    float value;
    const char* text;
};

TEST(SaveNumberText, FloatsTakeSevenDigitsWhenTheyReadBackElseNine) {
    // 16777216 has eight digits, so seven cannot hold it; with nine it stays in fixed notation.
    // 100000000 needs one digit, but its exponent 8 reaches the precision of 7 and gives 1E+08.
    // The sum 0.1f + 0.2f is the same float as 0.3f and stays short.
    const FloatCase cases[] = {
        {0.02f, "0.02"},
        {0.2f, "0.2"},
        {1.1f, "1.1"},
        {1.5f, "1.5"},
        {0.0f, "0.0"},
        {16777216.0f, "16777216.0"},
        {100000000.0f, "1E+08"},
        {1e-7f, "1E-07"},
        {0.1f + 0.2f, "0.3"},
        {16777215.0f * 0.1f, "1677721.5"},
        {1.0f / 3.0f, "0.333333343"},  // 0.3333333 is another float
        {3.40282347e38f, "3.40282347E+38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveJsonWriter::FormatFloat(c.value), c.text) << c.text;
    }
}

TEST(SaveNumberText, ValuesJsonCannotHoldAreWrittenAsWordsAndReadBack) {
    // The words carry quotes because JSON has no number for them; bare words would make the whole
    // text unparseable.
    EXPECT_EQ(SaveJsonWriter::FormatDouble(std::numeric_limits<double>::infinity()),
              "\"Infinity\"");
    EXPECT_EQ(SaveJsonWriter::FormatDouble(-std::numeric_limits<double>::infinity()),
              "\"-Infinity\"");
    EXPECT_EQ(SaveJsonWriter::FormatFloat(std::numeric_limits<float>::quiet_NaN()), "\"NaN\"");
}

// Every float bit pattern of a spread sample reads back as itself through the reader's path
// (text -> double -> float), the one the short form is checked against.
TEST(SaveNumberText, FloatsReadBackExactlyAcrossTheirRange) {
    for (std::uint64_t i = 0; i < 200000; ++i) {
        // The largest index gives 199999 * 21473 + 7 = 4294578534, just below 2^32. The sample
        // therefore runs through almost the whole range of bit patterns, negative values included,
        // without wrapping round.
        const std::uint32_t bits = static_cast<std::uint32_t>(i * 21473u + 7u);
        float value = 0;
        // Copies the bits instead of casting a pointer, which the aliasing rules of the language
        // forbid.
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaN are written as quoted words, which std::stod cannot parse, and NaN
        // would not compare equal to itself.
        if (!std::isfinite(value)) continue;
        const std::string text = SaveJsonWriter::FormatFloat(value);
        // Even the smallest float is an ordinary value for a double, so std::stod does not report
        // it as out of range.
        const float back = static_cast<float>(std::stod(text));
        ASSERT_EQ(back, value) << text;
    }
}

struct StringCase {
    // A std::string and not a plain pointer, because some cases contain a zero byte and need an
    // explicit length.
    std::string value;
    const char* text;
};

TEST(SaveStringText, QuotesBackslashesAndControlCharactersAreEscapedAndTheRestKept) {
    const StringCase cases[] = {
        {"", "\"\""},
        {"Divas", "\"Divas\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\path", "\"C:\\\\path\""},
        {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
        {"\b\f", "\"\\b\\f\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {std::string("nul\0in", 6), "\"nul\\u0000in\""},
        {"/ and \x7f stay", "\"/ and \x7f stay\""},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80",
         "\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80\""},
        // Bytes that are not UTF-8 would make the whole profile unparseable.
        {"bad\xFF", "\"bad\xEF\xBF\xBD\""},
        {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveJsonWriter::FormatString(c.value), c.text) << c.text;
    }
}

struct DateCase {
    DateTime value;
    const char* text;
};

TEST(SaveDateText, DateTimesCarryTheirFractionAndZoneByKind) {
    // The fraction counts units of 100 nanoseconds and loses its trailing zeros: 1234500 becomes
    // .12345 and 10 becomes .000001. The offset is in minutes, so -(3 * 60 + 30) = -210 gives
    // -03:30. A local time with offset 0 is written as +00:00 and not as Z, which keeps its kind;
    // a time of no stated kind has no suffix.
    const DateCase cases[] = {
        {DateTime(), "\"0001-01-01T00:00:00\""},
        {DateTime::Local(2025, 3, 14, 9, 30, 5, kOffset), "\"2025-03-14T09:30:05+07:00\""},
        {DateTime::Local(2025, 3, 14, 9, 30, 5, kOffset, 1234500),
         "\"2025-03-14T09:30:05.12345+07:00\""},
        {DateTime::Local(2024, 12, 31, 23, 59, 59, -(3 * 60 + 30), 9999999),
         "\"2024-12-31T23:59:59.9999999-03:30\""},
        {DateTime::Local(2025, 1, 2, 3, 4, 5, 0), "\"2025-01-02T03:04:05+00:00\""},
        {DateTime::Utc(2025, 1, 2, 3, 4, 5, 10), "\"2025-01-02T03:04:05.000001Z\""},
        {DateTime::Make(2025, 6, 7, 8, 9, 10, 5000000), "\"2025-06-07T08:09:10.5\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveJsonWriter::FormatDateTime(c.value), c.text) << c.text;
    }
}

// --- Whole records ---------------------------------------------------------------------------

enum class Colour : int { Red = 0, Green = 1, Blue = 7 };

// Stands for a nested record. Its defaults are neither zero nor empty, so a test can tell a
// default that was kept from a value that was cleared.
struct Inner {
    int id = -1;
    std::string name = "inner";

    // The visitor gets each name with a reference to its field, so the same method serves for
    // writing and for filling in.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
    }
    bool operator==(const Inner&) const = default;
};

// Has fields of the kinds the format handles: numbers, bool, enum, text, date, lists, a nested
// list, a list that may be absent, and records.
struct Sample {
    int count = 3;
    double amount = 0;
    float share = 0.02f;
    bool on = true;
    // Saved as its number, 7, and not as a name.
    Colour colour = Colour::Blue;
    std::string label = "x";
    DateTime when;
    std::vector<bool> flags;
    std::vector<std::vector<int>> grid;
    std::vector<std::string> names;
    // Unlike a plain list, this one tells "no value" from "empty": the first is written as null,
    // the second as [].
    NullableList<int> levels;
    Inner inner;
    std::vector<Inner> inners;

    // The order of these calls is the order of the keys in the text. A member left out here would
    // be neither saved nor loaded, though the comparison below would still look at it.
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("amount", amount);
        v("share", share);
        v("on", on);
        v("colour", colour);
        v("label", label);
        v("when", when);
        v("flags", flags);
        v("grid", grid);
        v("names", names);
        v("levels", levels);
        v("inner", inner);
        v("inners", inners);
    }
    bool operator==(const Sample&) const = default;
};

TEST(SaveRecordText, EveryFieldIsWrittenInOrderWithoutWhiteSpace) {
    // The default record shows the difference between the list kinds: plain lists give [], the
    // unset nullable list gives null.
    EXPECT_EQ(SaveJsonWriter::Write(Sample{}),
              R"({"count":3,"amount":0.0,"share":0.02,"on":true,"colour":7,"label":"x",)"
              R"("when":"0001-01-01T00:00:00","flags":[],"grid":[],"names":[],"levels":null,)"
              R"("inner":{"id":-1,"name":"inner"},"inners":[]})");

    Sample full;
    full.amount = 1e20;
    full.flags = {true, false};
    // The empty row in the middle must keep its place and not be dropped.
    full.grid = {{1, 2}, {}, {-3}};
    full.names = {"a", "b\"c"};
    // Set but empty, so it must come out as [] and no longer as null.
    full.levels = std::vector<int>{};
    full.inners = {Inner{}, Inner{4, "four"}};
    EXPECT_EQ(SaveJsonWriter::Write(full),
              R"({"count":3,"amount":1E+20,"share":0.02,"on":true,"colour":7,"label":"x",)"
              R"("when":"0001-01-01T00:00:00","flags":[true,false],"grid":[[1,2],[],[-3]],)"
              R"("names":["a","b\"c"],"levels":[],"inner":{"id":-1,"name":"inner"},)"
              R"("inners":[{"id":-1,"name":"inner"},{"id":4,"name":"four"}]})");
}

// The fixture supplies the pinned clock, whose zone decides how a date with an offset is read.
class SaveReaderTest : public DataTest {};

// Values are chosen to be easily lost: numbers that need the long form, a string that is just a
// zero byte, and a fraction using its full seven digits. The date has the device's own offset, as
// another one would come back converted and compare unequal.
TEST_F(SaveReaderTest, ARecordWrittenReadsBackEqual) {
    Sample s;
    s.count = -7;
    s.amount = 0.1 + 0.2;
    s.share = 1.0f / 3.0f;
    s.on = false;
    s.colour = Colour::Green;
    s.label = "tab\there \xE2\x82\xAC";
    s.when = DateTime::Local(2025, 3, 14, 9, 30, 5, kOffset, 1234567);
    s.flags = {false, true, true};
    s.grid = {{1}, {2, 3}};
    s.names = {"", "q\"uote", std::string("\0", 1)};
    s.levels = std::vector<int>{4, 0, 2};
    s.inner = {9, "nine"};
    s.inners = {{1, "one"}};
    const std::string text = SaveJsonWriter::Write(s);
    const Sample back = SaveJsonReader::Read<Sample>(text);
    EXPECT_EQ(back, s);
    // Writing the result again also catches differences that comparison lets pass, such as the
    // sign of a zero.
    EXPECT_EQ(SaveJsonWriter::Write(back), text);
}

TEST_F(SaveReaderTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    // The unknown keys include one with nested content, which must be skipped whole, and one
    // inside a nested record.
    const Sample s = SaveJsonReader::Read<Sample>(
        R"({"amount":2.5,"extra":{"deep":[1,2]},"inner":{"name":"n","zzz":1},"inners":[{"id":5}]})");
    Sample expected;
    expected.amount = 2.5;
    expected.inner.name = "n";
    expected.inners = {Inner{5, "inner"}};  // a list element starts from its defaults too
    EXPECT_EQ(s, expected);
}

TEST_F(SaveReaderTest, NullLeavesListsAndStringsWithoutValueAndRecordsAtDefaults) {
    // Null is accepted for these kinds: a string becomes empty, a plain list becomes empty, the
    // nullable list has no value, and a record keeps its defaults. Whole numbers are stricter, as
    // the table of bad texts shows.
    const Sample s = SaveJsonReader::Read<Sample>(
        R"({"label":null,"flags":null,"levels":null,"inner":null,"names":null})");
    EXPECT_EQ(s.label, "");
    EXPECT_TRUE(s.flags.empty());
    EXPECT_FALSE(s.levels.has_value());
    EXPECT_EQ(s.inner, Inner{});
    const Sample withLevels = SaveJsonReader::Read<Sample>(R"({"levels":[1,2]})");
    EXPECT_EQ(withLevels.levels, (std::vector<int>{1, 2}));
}

TEST_F(SaveReaderTest, WholeNumbersMayCarryAFractionPartOfZero) {
    // 12.0 passes because nothing is lost; 2.5 for the same field is refused further down.
    EXPECT_EQ(SaveJsonReader::Read<Sample>(R"({"count":12.0})").count, 12);
    EXPECT_EQ(SaveJsonReader::Read<Sample>(R"({"amount":3})").amount, 3.0);
    // The quoted word is the form the writer uses for an infinite value.
    EXPECT_EQ(SaveJsonReader::Read<Sample>(R"({"share":"Infinity"})").share,
              std::numeric_limits<float>::infinity());
}

TEST_F(SaveReaderTest, ADateWithAnOffsetComesBackInTheDevicesZone) {
    // Written on a trip five hours west of UTC; read at home (seven hours east).
    const Sample s = SaveJsonReader::Read<Sample>(R"({"when":"2025-03-14T01:00:00.5-05:00"})");
    EXPECT_EQ(s.when.Kind(), engine::DateTimeKind::Local);
    EXPECT_EQ(s.when.OffsetMinutes(), kOffset);
    EXPECT_EQ(s.when.Hour(), 13);
    EXPECT_EQ(s.when.FractionTicks(), 5000000);
    EXPECT_EQ(s.when.UtcTicks(), DateTime::Utc(2025, 3, 14, 6, 0, 0, 5000000).UtcTicks());
    // A Z or a missing offset leaves the time in its own kind; neither is converted to the local
    // zone.
    const Sample utc = SaveJsonReader::Read<Sample>(R"({"when":"2025-03-14T01:00:00Z"})");
    EXPECT_EQ(utc.when.Kind(), engine::DateTimeKind::Utc);
    const Sample plain = SaveJsonReader::Read<Sample>(R"({"when":"2025-03-14T01:00:00"})");
    EXPECT_EQ(plain.when.Kind(), engine::DateTimeKind::Unspecified);
}

// A profile saved in summer and read in winter (or the other way round) keeps its wall times:
// each date takes the offset the device's zone has at that date.
TEST_F(SaveReaderTest, ADateKeepsTheOffsetOfItsOwnDate) {
    const test_support::ScopedZone berlin(test_support::kBerlin);
    // Replaces the fixture's pinned clock, whose fixed offset would hide the change between summer
    // and winter time.
    engine::Services::Set(std::make_unique<engine::SystemClock>());
    // In Berlin, 02:30 on 27 October 2024 occurs twice, first at +02:00 and then at +01:00, so the
    // stored offset has to decide which one is meant. The last case is 14:00 UTC and therefore
    // 16:00 in Berlin's summer time.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-07-01T10:00:00+02:00", "2024-07-01T10:00:00+02:00"},
        {"2024-01-10T10:00:00+01:00", "2024-01-10T10:00:00+01:00"},
        {"2024-10-27T02:30:00+02:00", "2024-10-27T02:30:00+02:00"},  // the hour that repeats
        {"2024-10-27T02:30:00+01:00", "2024-10-27T02:30:00+01:00"},
        {"2024-07-01T10:00:00-04:00", "2024-07-01T16:00:00+02:00"},  // written on a trip
    };
    for (const auto& [stored, shown] : cases) {
        std::string text = R"({"when":")";
        text.append(stored).append("\"}");
        const Sample s = SaveJsonReader::Read<Sample>(text);
        std::string expected = "\"";
        expected.append(shown).append("\"");
        EXPECT_EQ(SaveJsonWriter::FormatDateTime(s.when), expected) << stored;
    }
}

struct BadCase {
    const char* text;
    // The full message is compared, so changing its wording in the reader means changing this
    // table.
    const char* message;
};

TEST_F(SaveReaderTest, TextThatDoesNotFitNamesTheField) {
    // The path in the message counts list entries from 0: in [[1],[2,"x"]] the bad value is
    // grid[1][1]. The number 4294967296 is 2^32 and would turn into 0 if it were cut to 32 bits,
    // so it has to be refused instead. A fault in the outermost value has no field to name.
    const BadCase cases[] = {
        {R"({"count":"3"})", "field 'count': expected a whole number in the int range, got string"},
        {R"({"count":2.5})", "field 'count': expected a whole number in the int range, got number"},
        {R"({"count":4294967296})",
         "field 'count': expected a whole number in the int range, got number"},
        {R"({"count":null})", "field 'count': expected a whole number in the int range, got null"},
        {R"({"on":1})", "field 'on': expected a bool, got number"},
        {R"({"label":5})", "field 'label': expected a string, got number"},
        {R"({"when":"yesterday"})",
         "field 'when': expected a date-time text of the form yyyy-MM-ddTHH:mm:ss, got string"},
        {R"({"flags":[true,0]})", "field 'flags[1]': expected a bool, got number"},
        {R"({"grid":[[1],[2,"x"]]})",
         "field 'grid[1][1]': expected a whole number in the int range, got string"},
        {R"({"inners":[{},{"name":[]}]})", "field 'inners[1].name': expected a string, got array"},
        {R"({"inner":[]})", "field 'inner': expected an object, got array"},
        {R"([1,2])", "expected an object, got array"},
        // A stored null is no record: it is set aside like any other damaged text.
        {"null", "expected an object, got null"},
        {"7", "expected an object, got number"},
    };
    for (const auto& c : cases) {
        // Written out instead of using EXPECT_THROW, because the message has to be checked as well
        // as the type.
        try {
            SaveJsonReader::Read<Sample>(c.text);
            ADD_FAILURE() << "read without complaint: " << c.text;
        } catch (const SaveFormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.text;
        }
    }
}

TEST_F(SaveReaderTest, TextThatIsNotJsonIsRefused) {
    // The last text is well formed apart from one byte that is not UTF-8, which is enough to
    // refuse it all.
    for (const char* text : {"", "{", "{\"count\":1,}", "not json", "{\"label\":\"\xFF\"}"}) {
        EXPECT_THROW(SaveJsonReader::Read<Sample>(text), SaveFormatError) << text;
    }
}

// --- The profile -----------------------------------------------------------------------------

class ProfileFormatTest : public DataTest {};

TEST_F(ProfileFormatTest, ANewProfileWritesItsDefaultsAsTheFormatSays) {
    const std::string text = SaveJsonWriter::Write(UserData{});
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this piece.
    EXPECT_EQ(
        text.rfind(R"({"IsFirstPlayStep":0,"FirstPlayTime":"0001-01-01T00:00:00","PlayerExp":0,)",
                   0),
        0u);
    EXPECT_NE(text.find(R"("AllResData":{"Coins":0.0,"Gems":0.0,"GalaxyTicket":0,"PlayEnergy":0,)"
                        R"("WarPoint":0,"SpinNum":60,"HeartNum":30,)"),
              std::string::npos);
    EXPECT_NE(text.find(R"("ShopInitTime":"0001-01-01T00:00:00")"), std::string::npos);
    // This date is not the default one: a new record takes it from the clock, which is pinned to
    // 14 March 2025.
    EXPECT_NE(
        text.find(
            R"("DailyQuestData":{"QuestResetTime":"2025-03-14T09:30:00+07:00","BigShipRewardID":-1,)"),
        std::string::npos);
    // Works as a test for stray white space because no default text in a new profile contains a
    // space.
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(text.back(), '}');

    DivaInfo diva;
    diva.ListDivaAbilities.push_back(DivaAbility{});
    EXPECT_EQ(
        SaveJsonWriter::Write(diva),
        R"({"DivaName":"Divas","IsNew":true,"SlotID":-1,"UniqueID":-1,"RareNum":0,"DivaID":-1,)"
        R"("CurrentExp":0,"Level":1,"StartWave":5,"UseSlot":-1,"IsUsed":false,"IsDel":false,)"
        R"("DamageBuff":0.02,"ListDivaAbilities":[{"RareLv":0,"isPercent":true,"AbType":0,)"
        R"("BuffValue":0.2,"AbilityDetail":"Detail"}]})");
    // The ability list of a new tower has no value yet, so it is written as null and not as [].
    EXPECT_EQ(
        SaveJsonWriter::Write(MyTowerInfo{}),
        R"({"TowerName":"sd","TowerListID":0,"TowerTD_ID":0,"TotalFlagment":0,"RankLevel":0,)"
        R"("CurrentTowerLevel":0,"TotalLevel":0,"IsUsed":false,"IsActive":false,"IsNew":false,)"
        R"("TowerAbilities":null})");
    EXPECT_EQ(
        SaveJsonWriter::Write(GoalMission{}),
        R"({"GoalName":"Goal","GoalTitle":"Title","GoalInfo":"Detail","_Type":2,"GoalID":-1,)"
        R"("CurrentGoalLevel":0,"MaxLevel":10,"CurrentExp":0,"TotalExp":0,"StepExp":10,)"
        R"("PowExp":1.1,"IsReady":false,"IsCollected":false,"AddrewardByLevel":1.5,)"
        R"("BattlePassScore":1,"GoalRewardItem":{"_Type1":4,"RewardValue":5.0,"RewardID":0}})");
}

TEST_F(ProfileFormatTest, TheUsageRecordListsItsCountersFlagsAndDate) {
    const std::string text = SaveJsonWriter::Write(UserTrackingData{});
    // Checks the beginning, two places in the middle and the end, so a counter added after the
    // last one fails here.
    EXPECT_EQ(text.rfind(
                  R"({"CurrentDateTime":"2025-03-14T09:30:00+07:00","PlayDay":0,"SpinTime":0,)", 0),
              0u);
    EXPECT_NE(text.find(R"("PurchaseGoldTime":0,"Play20m":false,)"), std::string::npos);
    EXPECT_NE(text.find(R"("CompleteLv9":false,"ShowOfferNum":0,)"), std::string::npos);
    EXPECT_TRUE(text.ends_with(R"("adsSpinTime":0,"AdsGoldMode":0,"AdsPirateMode":0})")) << text;
}

// A profile as full as play makes it: every list with entries, every kind of value off its
// default somewhere.
UserData FullProfile() {
    UserData u;
    u.IsFirstPlayStep = 4;
    u.FirstPlayTime = DateTime::Local(2024, 11, 2, 20, 15, 1, kOffset, 4560000);
    u.MyUID_ID = 123456;
    u.ListInviteReward = {true, false, true};
    // Quotes, a backslash and a line break in one text, so that escaping is tested inside a list
    // too.
    u.ListUidUsed = {"A1B2", "\"odd\"\\code\n"};
    u.FirstReachLv4 = true;
    u.ListPurchaseDailyinfo = {PurchaseDailyInfo{},
                               PurchaseDailyInfo{DateTime::Utc(2025, 1, 1, 0, 0, 0), true, 2}};
    u.AllResData.Coins = 123456789.25;
    u.AllResData.Gems = 0.1;
    u.AllResData.SpinNum = 3;
    u.AllTowerInfo.resize(6);
    for (int i = 0; i < 6; ++i) {
        u.AllTowerInfo[i].TowerListID = i;
        // The nullable list needs a value before the next line may reach into it.
        u.AllTowerInfo[i].TowerAbilities = std::vector<TowerAbility>(5);
        (*u.AllTowerInfo[i].TowerAbilities)[2].AbilityType = AbilityType::CritDmgBuff;
    }
    u.allSpaceShipInfos.resize(4);
    u.allSpaceShipInfos[1].AbilityLevel = std::vector<int>{1, 2, 3, 4};
    u.allDroneInfos.resize(4);
    u.allPilotInfos.resize(4);
    // Includes an empty slot, -1, between used ones.
    u.ListTowerUsed = {0, 1, 2, 3, -1, 5};
    u.ListTutDone = {true, true};
    for (int i = 0; i < 50; ++i) {
        DivaInfo diva;
        diva.UniqueID = i;
        diva.DamageBuff = 0.01f * static_cast<float>(i % 17);
        diva.ListDivaAbilities.resize(4);
        // Fractions such as 1/3, the first one, do not fit in seven digits and test the nine-digit
        // form.
        diva.ListDivaAbilities[3].BuffValue = 1.0f / static_cast<float>(i + 3);
        u.AllDivaInfos.push_back(diva);
    }
    u.AllChapRewardData.resize(60);
    for (int c = 0; c < 60; ++c) {
        u.AllChapRewardData[c].ChapID = c;
        u.AllChapRewardData[c].ListChestCollected = {c % 2 == 0, false, true};
        u.AllChapRewardData[c].LevelDatas.resize(10);
        for (int l = 0; l < 10; ++l) {
            SaveLevelData& level = u.AllChapRewardData[c].LevelDatas[l];
            level.LevelIDTo10 = l;
            level.ChapID = c;
            // Runs through 0 to 3, and the stars follow from it: chapter 1, level 1 gives 2 and so
            // the stars true, true, false.
            level.LvDifficulty = (c + l) % 4;
            level.ListStarCollected = {level.LvDifficulty > 0, level.LvDifficulty > 1,
                                       level.LvDifficulty > 2};
        }
    }
    u.AllShopFragmentItem.resize(6);
    u.ShopInitTime = DateTime::Local(2025, 3, 1, 0, 0, 0, kOffset);
    u.DailyQuestData.ListLevelID = {5, 17, 33, 48};
    u.GoalBattlePasses.resize(30);
    u.GoalMissions.resize(12);
    // Small enough to be written with an exponent.
    u.GoalMissions[3].GoalRewardItem.RewardValue = 2.5e-7;
    return u;
}

TEST_F(ProfileFormatTest, AFullProfileWrittenByThisCodeReadsBackEqual) {
    const UserData profile = FullProfile();
    const std::string text = SaveJsonWriter::Write(profile);
    const UserData back = SaveJsonReader::Read<UserData>(text);
    EXPECT_TRUE(back == profile);
    // A second write must give the same text, so loading and saving a profile without changes does
    // not alter the file's content.
    EXPECT_EQ(SaveJsonWriter::Write(back), text);
}

}  // namespace
