/*
 * Exercises the play statistics kept by the data hub: event counters, play-time milestones,
 * achievements that combine several conditions, and calendar play days. Tests feed events through
 * AddTrackingEvent or AddPlayPerDay, move the clock by hand, and compare the live record, the JSON
 * copy read back from the store and the analytics reports in their order. Record, clock, store and
 * report log are shared within a test, so a step that expects only its own reports clears the log
 * first. The fixture makes the hub and the configuration and steps one frame before any event,
 * because play time is measured from that point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/key_save.h"
#include "data/save_json_reader.h"
#include "data/usage_tracking.h"
#include "data_test_support.h"
#include "support/scoped_zone.h"

namespace {

using data_testing::DataTest;
using data_testing::LocalTime;
using data_testing::Mission;

class UsageTrackingTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        hub = MakeHub();
        config = MakeConfig();
        StepFrames(1);  // the configuration starts: the run's clock starts now
        Analytics().Clear();
    }
    // Returns a reference into the hub, so a test can set counters and flags directly and reach a
    // situation such as "nineteen spins done" without sending the events that lead there.
    UserTrackingData& T() { return hub->_userTrackingData; }
    // Parses the stored text afresh on each call, so it shows what was really saved and not what
    // the hub holds in memory. With nothing stored it reads an empty JSON object instead of
    // failing.
    UserTrackingData StoredTracking() {
        return SaveJsonReader::Read<UserTrackingData>(
            Store().ReadString(KeySave::UserTrackingData).value_or("{}"));
    }
    // Reports of `count` events of one kind, one list per event.
    std::vector<std::vector<std::string>> ReportsOf(TrackingEnum kind, int count) {
        std::vector<std::vector<std::string>> out;
        for (int i = 0; i < count; ++i) {
            Analytics().Clear();
            hub->AddTrackingEvent(kind, 1);
            out.push_back(Reports());
        }
        return out;
    }

    GameDataManager* hub = nullptr;
    MyLevelConfig* config = nullptr;
};

// Runs forty spins and checks each one, so the silent counts are covered as well as the reporting
// ones. The report named spin_10 comes with the eleventh spin, and the tenth sends nothing. Spins
// 20 and 40 send two reports, and since whole vectors are compared, their order matters too.
TEST_F(UsageTrackingTest, SpinMilestonesFireAtTheirCounts) {
    const auto reports = ReportsOf(TrackingEnum::SpinTime, 40);
    using V = std::vector<std::string>;
    const V none;
    for (int n = 1; n <= 40; ++n) {
        V expected;
        if (n == 1 || n == 3 || n == 5 || n == 7 || n == 15)
            expected = {"spin_game=spin_time_" + std::to_string(n)};
        if (n == 11) expected = {"spin_10=spin_10"};
        if (n == 20) expected = {"spin_game=spin_time_20", "spin_20=spin_20"};
        if (n == 40) expected = {"spin_game=spin_time_40", "spin_40=spin_40"};
        EXPECT_EQ(reports[n - 1], expected) << "spin " << n;
    }
    EXPECT_EQ(T().SpinTime, 40);
    EXPECT_EQ(StoredTracking().SpinTime, 40) << "every count is saved";
}

// One row of the counter table: which event to send, which field of the record it must raise,
// which goal it must feed and what it reports at chosen counts.
struct CounterCase {
    TrackingEnum kind;
    // A pointer to member, so the same loop can read the field from the live record and from the
    // stored one.
    int UserTrackingData::*counter;
    EGoalType goal;  // TotalKill where no goal is fed
    // The counts must rise from entry to entry, because the test only ever sends more events to
    // reach the next one. An empty list states that nothing may be reported at that count.
    std::vector<std::pair<int, std::vector<std::string>>> reportsAt;  // N -> reports
};

// Walks each row from a fresh record. The row for useSkillTime, for example, sends four events and
// expects silence, a fifth and expects Skill_time_5, a sixth with silence again, then four more up
// to Skill_time_10. At the end the live counter, the stored counter and the UseSkill mission must
// all read 10, while the other missions still read 0.
TEST_F(UsageTrackingTest, EveryCounterCountsMirrorsItsGoalAndReports) {
    const CounterCase cases[] = {
        {TrackingEnum::PlayDay,
         &UserTrackingData::PlayDay,
         EGoalType::PlayDay,
         {{1, {"PlayDay=play_day_1"}},
          {3, {"PlayDay=play_day_3", "PlayDay3=PlayDay3"}},
          {7, {"PlayDay=play_day_7", "PlayDay7=PlayDay7"}}}},
        {TrackingEnum::useSkillTime,
         &UserTrackingData::useSkillTime,
         EGoalType::UseSkill,
         {{4, {}}, {5, {"use_skill=Skill_time_5"}}, {6, {}}, {10, {"use_skill=Skill_time_10"}}}},
        {TrackingEnum::ResetSkillTime,
         &UserTrackingData::ResetSkillTime,
         EGoalType::ResetSkill,
         {{5, {"reset_skill=reset_time_5"}}, {7, {}}}},
        {TrackingEnum::TotalTowerBuild,
         &UserTrackingData::TotalTowerBuild,
         EGoalType::totalBuild,
         {{1, {}}}},
        {TrackingEnum::PlayNomal, &UserTrackingData::PlayNomal, EGoalType::TotalKill, {{1, {}}}},
        {TrackingEnum::PlayQuest, &UserTrackingData::PlayQuest, EGoalType::TotalKill, {{1, {}}}},
        {TrackingEnum::WinNomalTime,
         &UserTrackingData::WinNomalTime,
         EGoalType::TotalWin,
         {{2, {}}, {3, {"win_x3=win_x3"}}, {5, {"win_x5=win_x5"}}, {10, {"win_x10=win_x10"}}}},
        {TrackingEnum::WinPerPlayTime,
         &UserTrackingData::WinPerPlayTime,
         EGoalType::TotalKill,
         {{1, {}}}},
        {TrackingEnum::WinQuestTime,
         &UserTrackingData::WinQuestTime,
         EGoalType::TotalQuestWin,
         {{1, {"winQuest_x1=winQuest_x1"}},
          {3, {"winQuest_x3=winQuest_x3"}},
          {7, {"winQuest_x7=winQuest_x7"}}}},
        {TrackingEnum::LoseNomalTime,
         &UserTrackingData::LoseNomalTime,
         EGoalType::TotalLose,
         {{1, {}}}},
        {TrackingEnum::LoseQuestTime,
         &UserTrackingData::LoseQuestTime,
         EGoalType::TotalLose,
         {{1, {}}}},
        {TrackingEnum::OpenChestTime,
         &UserTrackingData::OpenChestTime,
         EGoalType::OpenChestTime,
         {{1, {"open_lv_chest=open_1_time", "x1_chest=x1_chest"}},
          {2, {"open_lv_chest=open_2_time"}},
          {3, {"open_lv_chest=open_3_time", "x3_chest=x3_chest"}}}},
        {TrackingEnum::SelectBoosterTime,
         &UserTrackingData::SelectBoosterTime,
         EGoalType::TotalKill,
         {{1, {}}}},
        {TrackingEnum::PlayTimePerday,
         &UserTrackingData::PlayTimePerday,
         EGoalType::TotalKill,
         {{1, {}}}},
        {TrackingEnum::AddFriendTime,
         &UserTrackingData::AddFriendTime,
         EGoalType::TotalKill,
         {{1, {"add_friend=add_1_time", "add_friend_x1=add_friend_x1"}},
          {2, {"add_friend=add_2_time"}},
          {7, {"add_friend=add_7_time", "add_friend_x7=add_friend_x7"}}}},
        {TrackingEnum::CollectDailyGiftTime,
         &UserTrackingData::CollectDailyGiftTime,
         EGoalType::CollectDailyGirt,
         {{2, {"collect_daily=get_2_time"}}}},
        {TrackingEnum::BuyTowerTime,
         &UserTrackingData::BuyTowerTime,
         EGoalType::BuyTower,
         {{1, {"buy_tower=buy_tower_time_1"}}}},
        {TrackingEnum::BuyShipTime,
         &UserTrackingData::BuyShipTime,
         EGoalType::BuyShip,
         {{1, {"buy_ship=buy_ship_time_1"}}}},
        {TrackingEnum::BuyDroneTime,
         &UserTrackingData::BuyDroneTime,
         EGoalType::BuyDrone,
         {{2, {"buy_drone=buy_drone_time_2"}}}},
        {TrackingEnum::BuyPilotTime,
         &UserTrackingData::BuyPilotTime,
         EGoalType::TotalKill,
         {{1, {"buy_pilot=buy_pilot_time_1"}}}},
        {TrackingEnum::RankUpTowerTime,
         &UserTrackingData::RankUpTowerTime,
         EGoalType::TotalKill,
         {{1, {"rank_up_tower=rank_up_1"}}}},
        {TrackingEnum::RankUpShipTime,
         &UserTrackingData::RankUpShipTime,
         EGoalType::TotalKill,
         {{1, {"rank_up_ship=rank_up_1"}}}},
        {TrackingEnum::RankUpDroneTime,
         &UserTrackingData::RankUpDroneTime,
         EGoalType::TotalKill,
         {{1, {"rank_up_drone=rank_up_1"}}}},
        {TrackingEnum::RankUpPilotTime,
         &UserTrackingData::RankUpPilotTime,
         EGoalType::TotalKill,
         {{1, {"rank_up_pilot=rank_up_1"}}}},
        {TrackingEnum::PurchaseGoldTime,
         &UserTrackingData::PurchaseGoldTime,
         EGoalType::TotalKill,
         {{1, {"purchase_gold=BuyG_1_time"}}}},
        {TrackingEnum::ShowOfferNum,
         &UserTrackingData::ShowOfferNum,
         EGoalType::TotalKill,
         {{1, {"show_offer_num=show_1_time"}}}},
        {TrackingEnum::PlayGoldMode,
         &UserTrackingData::GoldModeTime,
         EGoalType::TotalKill,
         {{3, {"GoldModeTime=Play_3_time"}}}},
        {TrackingEnum::PlayPirateMode,
         &UserTrackingData::PirateModeTime,
         EGoalType::TotalKill,
         {{1, {"PirateModeTime=Play_1_time"}}}},
        {TrackingEnum::AdsSpinTime,
         &UserTrackingData::adsSpinTime,
         EGoalType::TotalKill,
         {{1, {"AdsSpin=ads_1_time"}}}},
        {TrackingEnum::AdsGoldMode,
         &UserTrackingData::AdsGoldMode,
         EGoalType::TotalKill,
         {{1, {"AdsGold=ads_1_time"}}}},
        {TrackingEnum::AdsPirateMode,
         &UserTrackingData::AdsPirateMode,
         EGoalType::TotalKill,
         {{1, {"AdsPirate=ads_1_time"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Without this reset a count left by an earlier row could carry over, and the expected
        // totals would no longer equal the events sent in this row.
        T() = UserTrackingData{};
        // One mission of every goal kind; the one of this counter's kind must move, no other.
        hub->userData.GoalMissions.clear();
        for (int g = 0; g <= static_cast<int>(EGoalType::ReachChapter); ++g) {
            // PlayMinute is left out because it is fed by elapsed play time at events of other
            // kinds too, so it does not follow the one-counter, one-goal rule checked here.
            if (g != static_cast<int>(EGoalType::PlayMinute)) {
                hub->userData.GoalMissions.push_back(Mission(static_cast<EGoalType>(g)));
            }
        }
        int n = 0;
        for (const auto& [at, expected] : c.reportsAt) {
            // Clearing inside the loop leaves only the reports of the event that reaches `at`;
            // those of the counts skipped on the way are dropped unchecked.
            while (n < at) {
                Analytics().Clear();
                hub->AddTrackingEvent(c.kind, 1);
                ++n;
            }
            EXPECT_EQ(Reports(), expected) << "at " << at;
        }
        EXPECT_EQ(T().*c.counter, n);
        EXPECT_EQ(StoredTracking().*c.counter, n);
        for (const GoalMission& mission : hub->userData.GoalMissions) {
            // TotalKill doubles as the "no goal" mark, so a row carrying it expects every mission
            // to stay at 0, the TotalKill mission included.
            const bool fed = mission._Type == c.goal && c.goal != EGoalType::TotalKill;
            EXPECT_EQ(mission.CurrentExp, fed ? n : 0)
                << "goal " << static_cast<int>(mission._Type);
        }
    }
}

// These kinds raise no counter through AddTrackingEvent, so the whole record is compared with a
// copy taken beforehand, and nothing may be reported. CurrentDateTime is the odd one: its event
// stamps the clock's present time into the record, and the amount of 1 is not added to anything.
TEST_F(UsageTrackingTest, KindsWithoutARowOnlySaveAndCheck) {
    const UserTrackingData before = T();
    for (TrackingEnum kind :
         {TrackingEnum::TowerInGameUpgrade, TrackingEnum::Play20m, TrackingEnum::AngelCollect,
          TrackingEnum::TotalKill, TrackingEnum::ReachChapter, TrackingEnum::AngelSlot}) {
        hub->AddTrackingEvent(kind, 1);
    }
    EXPECT_TRUE(T() == before);
    EXPECT_TRUE(Analytics().Events().empty());
    Clock().AdvanceSeconds(3600);
    hub->AddTrackingEvent(TrackingEnum::CurrentDateTime, 1);
    EXPECT_EQ(T().CurrentDateTime, LocalTime(2025, 3, 14, 10, 30));
}

// Play time is rounded down to the largest listed mark, in minutes: 179 seconds give 1, 180 give
// 3, and 599 still give 7. Negative time gives 0 and anything from two hours on gives 120. The hub
// and the level configuration each have such a function, and both must agree on every row.
TEST_F(UsageTrackingTest, PlayTimeBucketsAreTheLargestReached) {
    const std::pair<double, int> cases[] = {
        {-60, 0},   {0, 0},     {30, 0},    {59.9, 0},   {60, 1},     {179, 1},
        {180, 3},   {599, 7},   {1199, 15}, {1200, 20},  {1500, 25},  {3599, 50},
        {3600, 60}, {5399, 60}, {5400, 90}, {7200, 120}, {99999, 120}};
    for (const auto& [seconds, bucket] : cases) {
        // The product is cut to whole ticks after the multiplication, so a fraction such as 59.9
        // seconds keeps its tenths and stays just below the one-minute mark.
        const auto ticks = static_cast<std::int64_t>(seconds * engine::DateTime::kTicksPerSecond);
        EXPECT_EQ(GameDataManager::GetPlaytimeMinute(ticks), bucket) << seconds;
        EXPECT_EQ(MyLevelConfig::GetPlaytimeMinute(ticks), bucket) << seconds;
    }
}

// Each event adds the whole bucket reached so far, not the minutes since the event before. The
// events fall at 0.5, 19, 22 and 24 minutes, with buckets 0, 15, 20 and 20, so progress runs 0,
// 15, 35, 55. The fourth event is in the 20 bucket again and feeds the goal, but the flag already
// set keeps the report from being sent twice.
TEST_F(UsageTrackingTest, PlayMinutesFeedTheGoalAtEveryEventAndMilestonesFireOnce) {
    hub->userData.GoalMissions = {Mission(EGoalType::PlayMinute)};
    // This reference points into the mission vector, so the list must not be replaced or grown
    // while the test still reads it.
    int& progress = hub->userData.GoalMissions[0].CurrentExp;
    Clock().AdvanceSeconds(30);
    hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);
    EXPECT_EQ(progress, 0);
    Clock().AdvanceSeconds(19 * 60 - 30);
    hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);
    EXPECT_EQ(progress, 15);
    EXPECT_FALSE(T().Play20m);
    EXPECT_TRUE(Reports().empty());
    Clock().AdvanceSeconds(3 * 60);
    hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);
    EXPECT_EQ(progress, 35);
    EXPECT_TRUE(T().Play20m);
    EXPECT_EQ(Reports(), std::vector<std::string>{"play20m=play20m"});
    EXPECT_TRUE(StoredTracking().Play20m);
    Clock().AdvanceSeconds(2 * 60);
    hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);
    EXPECT_EQ(progress, 55);
    EXPECT_EQ(Reports().size(), 1u) << "the milestone fired twice";
}

// A milestone needs an event while its own bucket is current; later buckets do not make up for it.
// The first event comes at 26 minutes, in bucket 25, so Play20m stays false. The following ones at
// 31, 61 and 91 minutes land in buckets 30, 60 and 90 and report one milestone each.
TEST_F(UsageTrackingTest, AMilestoneIsMissedWhenNoEventFallsInItsBucket) {
    Clock().AdvanceSeconds(26 * 60);
    hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);
    EXPECT_FALSE(T().Play20m);
    Clock().AdvanceSeconds(5 * 60);
    hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);
    EXPECT_TRUE(T().Play30m);
    Clock().AdvanceSeconds(30 * 60);
    hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);
    Clock().AdvanceSeconds(30 * 60);
    hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{"play30m=play30m", "play60m=play60m", "play90m=play90m"}));
}

// The record is set so that only the spin count is short. The chain is checked after events of any
// kind, but the PlayNomal event finds ten spins and does nothing; the next spin makes eleven and
// completes it. The counter's own report goes out before the chain's, and the twelfth spin reports
// nothing because the flag is already set.
TEST_F(UsageTrackingTest, TheFirstChainFiresOnceWhenAllItsConditionsHold) {
    T().SpinTime = 10;
    T().useSkillTime = 6;
    T().ResetSkillTime = 6;
    T().Play20m = true;
    T().CompleteLv2 = true;
    hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);  // ten spins: not yet
    EXPECT_FALSE(T().CompleteChain1);
    hub->AddTrackingEvent(TrackingEnum::SpinTime, 1);
    EXPECT_TRUE(T().CompleteChain1);
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{"spin_10=spin_10", "complete_chain1=complete_chain1"}));
    EXPECT_TRUE(StoredTracking().CompleteChain1);
    Analytics().Clear();
    hub->AddTrackingEvent(TrackingEnum::SpinTime, 1);
    EXPECT_TRUE(Reports().empty());
}

// The twentieth spin completes chain 2 while chain 1 stays open, as every other value it needs is
// set and only CompleteLv2 is missing. The combo in turn waits for IsCompleteTut. PlayQuest is
// used to trigger that check because it has no report of its own, which leaves the combo's report
// alone in the log.
TEST_F(UsageTrackingTest, TheSecondChainAndTheComboNeedTheirOwnConditions) {
    T().SpinTime = 19;
    T().useSkillTime = 16;
    T().ResetSkillTime = 16;
    T().CompleteLv6 = true;
    T().Play30m = true;
    T().Play20m = true;
    hub->AddTrackingEvent(TrackingEnum::SpinTime, 1);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"spin_game=spin_time_20", "spin_20=spin_20",
                                                   "complete_chain2=complete_chain2"}));
    EXPECT_FALSE(T().CompleteChain1) << "chain 1 also needs the level-2 win";
    EXPECT_FALSE(T().DoneNewCombo);
    hub->userData.IsCompleteTut = true;
    Analytics().Clear();
    hub->AddTrackingEvent(TrackingEnum::PlayQuest, 1);
    EXPECT_EQ(Reports(), std::vector<std::string>{"done_new_combo=done_new_combo"});
    EXPECT_TRUE(StoredTracking().DoneNewCombo);
    EXPECT_FALSE(T().CompleteChain3);
    EXPECT_FALSE(T().CompleteChain4);
}

// The counter starts at the largest 32-bit int, where adding 1 would overflow, which is undefined
// for signed integers in C++. The expected result is that it stays at that value.
TEST_F(UsageTrackingTest, AMilestoneAtTheTopOfTheCounterDoesNotWrapAround) {
    T().PlayDay = 2147483647;
    hub->AddTrackingEvent(TrackingEnum::PlayDay, 1);
    EXPECT_EQ(T().PlayDay, 2147483647);
}

// Two moments and whether the second falls on a new play day compared with the first.
struct DayCase {
    const char* what;
    engine::DateTime last;
    engine::DateTime now;
    bool newDay;
};

// The full date decides, not the day of the month or the hours gone by: two minutes across
// midnight make a new day, almost 24 hours within one date do not. Both moments are compared in
// the clock's zone. 20:00 on 13 March at five hours behind UTC is 01:00 UTC on the 14th, so it
// counts as the 14th. A default DateTime, meaning no play yet, gives a new day.
TEST_F(UsageTrackingTest, APlayDayIsACalendarDate) {
    const DayCase cases[] = {
        {"same day", LocalTime(2025, 3, 14, 0, 0, 1), LocalTime(2025, 3, 14, 23, 59, 59), false},
        {"next day", LocalTime(2025, 3, 14, 23, 59), LocalTime(2025, 3, 15, 0, 1), true},
        {"same day number a month later", LocalTime(2025, 2, 14, 9, 0),
         LocalTime(2025, 3, 14, 9, 0), true},
        {"same day number a year later", LocalTime(2024, 3, 14, 9, 0), LocalTime(2025, 3, 14, 9, 0),
         true},
        {"same instant seen from another zone",
         engine::DateTime::Local(2025, 3, 13, 20, 0, 0, -5 * 60), LocalTime(2025, 3, 14, 9, 0),
         false},
        {"never played", engine::DateTime(), LocalTime(2025, 3, 14, 9, 0), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsageTracking::IsAnotherPlayDay(c.last, c.now, Clock()), c.newDay) << c.what;
    }
}

// A call on the stored date raises PlayTimePerday; a call on another date raises PlayDay, sets
// PlayTimePerday back to 0 and moves the stored date to now. The game that opens the new day is
// thus not counted in PlayTimePerday, which reads 0 after it and not 1.
TEST_F(UsageTrackingTest, ABattleEndCountsTheDayOrTheGameOfTheDay) {
    hub->AddPlayPerDay();
    EXPECT_EQ(T().PlayTimePerday, 1);
    EXPECT_EQ(T().PlayDay, 0);
    hub->AddPlayPerDay();
    EXPECT_EQ(T().PlayTimePerday, 2);
    // A month later on the same day number is still a new play day.
    Clock().Set(LocalTime(2025, 4, 14, 8, 0));
    hub->AddPlayPerDay();
    EXPECT_EQ(T().PlayDay, 1);
    EXPECT_EQ(T().PlayTimePerday, 0);
    EXPECT_EQ(T().CurrentDateTime, LocalTime(2025, 4, 14, 8, 0));
    EXPECT_EQ(StoredTracking().PlayDay, 1);
    EXPECT_EQ(Reports(), std::vector<std::string>{"PlayDay=play_day_1"});
}

// A clock that stands at a given instant and shows it in the system's zone (TZ), summer time
// and all.
class PinnedInSystemZone : public engine::WallClock {
  public:
    explicit PinnedInSystemZone(const engine::DateTime& instant) : instant_(instant) {}
    engine::DateTime Now() const override { return zone_.ToLocal(instant_); }
    int OffsetMinutesAt(std::int64_t utcTicks) const override {
        return zone_.OffsetMinutesAt(utcTicks);
    }
    void Set(const engine::DateTime& instant) { instant_ = instant; }

  private:
    // Used only for its zone rules, to turn instants into local time; its own current time is not
    // read, so the shown time moves only through Set.
    engine::SystemClock zone_;
    engine::DateTime instant_;
};

// A pair of wall times in a named zone. Both are written with their offsets, so each one names a
// single instant even in the hour that an autumn change repeats.
struct ZoneDayCase {
    const char* what;
    const char* zone;
    const char* last;  // wall times with the offset the zone has then
    const char* now;
    bool newDay;
};

// The night of a summer-time change has a date before midnight and one after, like any other;
// the morning after the autumn change is still the day that began before it.
TEST_F(UsageTrackingTest, PlayDaysFollowTheWallClockAcrossSummerTimeChanges) {
    using test_support::kBerlin;
    using test_support::kNewYork;
    // The rows around a change fail if one offset is used for both times. Berlin autumn: 00:30 at
    // +02:00 is 22:30 UTC, which read at the later +01:00 would be 23:30 of the day before and
    // look like a new day. Berlin spring is the reverse: 23:30 at +01:00 read at +02:00 would be
    // 00:30 of the next date and hide the new day.
    const ZoneDayCase cases[] = {
        {"Berlin spring", kBerlin, "2024-03-30T23:30:00+01:00", "2024-03-31T03:30:00+02:00", true},
        {"Berlin autumn", kBerlin, "2024-10-27T00:30:00+02:00", "2024-10-27T10:00:00+01:00", false},
        {"Berlin summer midnight", kBerlin, "2024-07-01T23:59:00+02:00",
         "2024-07-02T00:01:00+02:00", true},
        {"Berlin winter evening", kBerlin, "2024-01-15T00:10:00+01:00", "2024-01-15T23:50:00+01:00",
         false},
        {"New York spring", kNewYork, "2024-03-09T23:30:00-05:00", "2024-03-10T03:30:00-04:00",
         true},
        {"New York autumn", kNewYork, "2024-11-03T00:30:00-04:00", "2024-11-03T10:00:00-05:00",
         false},
    };
    for (const ZoneDayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The zone has to be in place before the clock is built and read, since the clock shows
        // its instant in the system's zone. It lasts for this pass of the loop only.
        const test_support::ScopedZone zone(c.zone);
        auto& clock = engine::Services::Set(
            std::make_unique<PinnedInSystemZone>(*engine::DateTime::Parse(c.last)));
        // Checks the setup itself: if the system's zone rules gave another offset than the row
        // states, the test stops here instead of blaming the day logic.
        ASSERT_EQ(clock.Now().Format(), c.last);
        T() = UserTrackingData{};
        T().CurrentDateTime = clock.Now();
        hub->SaveTrackingData();
        // The date goes through the store, as it does between two sessions.
        hub->InitTrackingData();
        EXPECT_EQ(T().CurrentDateTime.Format(), c.last);
        clock.Set(*engine::DateTime::Parse(c.now));
        ASSERT_EQ(clock.Now().Format(), c.now);
        hub->AddPlayPerDay();
        // Exactly one of the two counters moves, so a day miscounted in either direction fails
        // both checks.
        EXPECT_EQ(T().PlayDay, c.newDay ? 1 : 0);
        EXPECT_EQ(T().PlayTimePerday, c.newDay ? 0 : 1);
        // Asks the rule directly with the parsed times as well, so a failure here points to the
        // comparison and not to saving or loading.
        EXPECT_EQ(UsageTracking::IsAnotherPlayDay(*engine::DateTime::Parse(c.last),
                                                  *engine::DateTime::Parse(c.now), clock),
                  c.newDay);
    }
}

}  // namespace
