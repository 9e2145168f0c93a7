/*
 * Turns usage events into counter changes, the goal they feed and the analytics reports they
 * cause. Count first looks the event up in a table of counters that need no report and otherwise
 * runs a switch, whose counting cases add through AddCount and build their texts from the returned
 * total. Nothing here sends a report, advances a goal or saves: the caller receives a
 * TrackingOutcome to act on. Play time goes through two steps, PlaytimeBucket turning a span into
 * a bucket and ReachPlayTime turning that bucket into an event. The only state changed is the
 * UserTrackingData passed in.
 */
#include "data/usage_tracking.h"

#include <array>
#include <climits>
#include <initializer_list>
#include <stdexcept>

namespace {

// Counters only ever grow; a counter at the top of the int range stays there instead of
// wrapping round to a negative count.
int AddCount(int& counter, int value) {
    // Added in the wider type because an overflowing int sum is undefined before it could be
    // compared: 2147483647 plus 1 is 2147483648 here and is then cut back to 2147483647.
    const long long sum = static_cast<long long>(counter) + value;
    counter = sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
    // Callers get the new total, not the amount added, and match their milestones against it.
    return counter;
}

bool IsOneOf(int n, std::initializer_list<int> values) {
    for (const int v : values) {
        if (n == v) return true;
    }
    return false;
}

// A milestone whose value text is its own name.
AnalyticsReport Named(const std::string& name) {
    return {name, name};
}

AnalyticsReport WithCount(const char* name, const char* before, int n, const char* after = "") {
    return {name, std::string(before) + std::to_string(n) + after};
}

// Here n is the total reached, and totals passed over are not looked at: going from 4 to 6 in one
// count gives no report for 5.
void SpinReports(int n, std::vector<AnalyticsReport>& out) {
    if (IsOneOf(n, {1, 3, 5, 7, 15})) out.push_back(WithCount("spin_game", "spin_time_", n));
    // The tenth spin is reported one spin late, as the eleventh.
    if (n == 11) out.push_back(Named("spin_10"));
    // The test for n > 0 is needed because 0 % 20 is also 0. A total of 40 gives spin_time_40 and
    // then spin_40, while 60 gives spin_time_60 alone. No multiple of 20 is in the first list, so
    // spin_time_N is never reported twice for one count.
    if (n > 0 && n % 20 == 0) {
        out.push_back(WithCount("spin_game", "spin_time_", n));
        if (IsOneOf(n, {20, 40, 200})) out.push_back(Named("spin_" + std::to_string(n)));
    }
}

// Reports of the counters that name the count in a plain event, with a few one-off events.
struct CountedRow {
    TrackingEnum kind;
    // A pointer to member names a counter without a record at hand; Count joins it to the record
    // it was given with data.*row.counter.
    int UserTrackingData::*counter;
    // Without a value the event feeds no goal.
    std::optional<EGoalType> goal;
};

// Both lose counters feed the TotalLose goal, so it gathers the losses of normal and quest play,
// while each keeps its own total in the record.
constexpr std::array kPlainRows = {
    CountedRow{TrackingEnum::TotalTowerBuild, &UserTrackingData::TotalTowerBuild,
               EGoalType::totalBuild},
    CountedRow{TrackingEnum::PlayNomal, &UserTrackingData::PlayNomal, std::nullopt},
    CountedRow{TrackingEnum::PlayQuest, &UserTrackingData::PlayQuest, std::nullopt},
    CountedRow{TrackingEnum::WinPerPlayTime, &UserTrackingData::WinPerPlayTime, std::nullopt},
    CountedRow{TrackingEnum::LoseNomalTime, &UserTrackingData::LoseNomalTime, EGoalType::TotalLose},
    CountedRow{TrackingEnum::LoseQuestTime, &UserTrackingData::LoseQuestTime, EGoalType::TotalLose},
    CountedRow{TrackingEnum::SelectBoosterTime, &UserTrackingData::SelectBoosterTime, std::nullopt},
    CountedRow{TrackingEnum::PlayTimePerday, &UserTrackingData::PlayTimePerday, std::nullopt},
};

}  // namespace

TrackingOutcome UsageTracking::Count(UserTrackingData& data, TrackingEnum kind, int value,
                                     const engine::DateTime& now) {
    TrackingOutcome out;
    auto& reports = out.reports;
    // A match returns at once, so a kind with a row here never reaches its case in the switch; an
    // event that needs a report belongs there instead.
    for (const CountedRow& row : kPlainRows) {
        if (row.kind == kind) {
            AddCount(data.*row.counter, value);
            out.goal = row.goal;
            return out;
        }
    }
    switch (kind) {
        case TrackingEnum::CurrentDateTime:
            // Stores the moment the caller passed in; value plays no part, and neither goal nor
            // report follows.
            data.CurrentDateTime = now;
            break;
        case TrackingEnum::PlayDay: {
            const int n = AddCount(data.PlayDay, value);
            out.goal = EGoalType::PlayDay;
            // Reported at each count, with the milestones on top: day 3 gives play_day_3 under
            // PlayDay, then the separate event PlayDay3.
            reports.push_back(WithCount("PlayDay", "play_day_", n));
            if (n == 3) reports.push_back(Named("PlayDay3"));
            if (n == 7) reports.push_back(Named("PlayDay7"));
            break;
        }
        case TrackingEnum::SpinTime:
            out.goal = EGoalType::SpinTime;
            // The addition runs while the argument is evaluated, so the milestones see the total
            // with this spin included.
            SpinReports(AddCount(data.SpinTime, value), reports);
            break;
        case TrackingEnum::useSkillTime: {
            const int n = AddCount(data.useSkillTime, value);
            out.goal = EGoalType::UseSkill;
            // Reports at 5, 10, 15 and so on. A total of 0 would also divide evenly, hence the
            // test for n > 0.
            if (n > 0 && n % 5 == 0) reports.push_back(WithCount("use_skill", "Skill_time_", n));
            break;
        }
        case TrackingEnum::ResetSkillTime: {
            const int n = AddCount(data.ResetSkillTime, value);
            out.goal = EGoalType::ResetSkill;
            if (n > 0 && n % 5 == 0) reports.push_back(WithCount("reset_skill", "reset_time_", n));
            break;
        }
        case TrackingEnum::WinNomalTime: {
            const int n = AddCount(data.WinNomalTime, value);
            out.goal = EGoalType::TotalWin;
            if (IsOneOf(n, {3, 5, 10})) reports.push_back(Named("win_x" + std::to_string(n)));
            break;
        }
        case TrackingEnum::WinQuestTime: {
            const int n = AddCount(data.WinQuestTime, value);
            out.goal = EGoalType::TotalQuestWin;
            if (IsOneOf(n, {1, 3, 7})) reports.push_back(Named("winQuest_x" + std::to_string(n)));
            break;
        }
        case TrackingEnum::OpenChestTime: {
            const int n = AddCount(data.OpenChestTime, value);
            out.goal = EGoalType::OpenChestTime;
            // A total of 3 gives open_3_time under open_lv_chest and then the event x3_chest; a
            // total of 2 gives only the first.
            reports.push_back(WithCount("open_lv_chest", "open_", n, "_time"));
            if (IsOneOf(n, {1, 3}))
                reports.push_back(
                    Named(std::string("x").append(std::to_string(n)).append("_chest")));
            break;
        }
        case TrackingEnum::AddFriendTime: {
            const int n = AddCount(data.AddFriendTime, value);
            // The goal is left empty, so adding friends changes the counter and the reports alone.
            reports.push_back(WithCount("add_friend", "add_", n, "_time"));
            if (IsOneOf(n, {1, 3, 7})) reports.push_back(Named("add_friend_x" + std::to_string(n)));
            break;
        }
        case TrackingEnum::CollectDailyGiftTime:
            out.goal = EGoalType::CollectDailyGirt;
            reports.push_back(WithCount("collect_daily", "get_",
                                        AddCount(data.CollectDailyGiftTime, value), "_time"));
            break;
        case TrackingEnum::BuyTowerTime:
            out.goal = EGoalType::BuyTower;
            reports.push_back(
                WithCount("buy_tower", "buy_tower_time_", AddCount(data.BuyTowerTime, value)));
            break;
        case TrackingEnum::BuyShipTime:
            out.goal = EGoalType::BuyShip;
            reports.push_back(
                WithCount("buy_ship", "buy_ship_time_", AddCount(data.BuyShipTime, value)));
            break;
        case TrackingEnum::BuyDroneTime:
            out.goal = EGoalType::BuyDrone;
            reports.push_back(
                WithCount("buy_drone", "buy_drone_time_", AddCount(data.BuyDroneTime, value)));
            break;
        // Unlike the tower, ship and drone purchases above, this one sets no goal.
        case TrackingEnum::BuyPilotTime:
            reports.push_back(
                WithCount("buy_pilot", "buy_pilot_time_", AddCount(data.BuyPilotTime, value)));
            break;
        // The four rank-up kinds share the value text: rank_up_4 is the same for a tower and a
        // ship, and only the event name tells them apart.
        case TrackingEnum::RankUpTowerTime:
            reports.push_back(
                WithCount("rank_up_tower", "rank_up_", AddCount(data.RankUpTowerTime, value)));
            break;
        case TrackingEnum::RankUpShipTime:
            reports.push_back(
                WithCount("rank_up_ship", "rank_up_", AddCount(data.RankUpShipTime, value)));
            break;
        case TrackingEnum::RankUpDroneTime:
            reports.push_back(
                WithCount("rank_up_drone", "rank_up_", AddCount(data.RankUpDroneTime, value)));
            break;
        case TrackingEnum::RankUpPilotTime:
            reports.push_back(
                WithCount("rank_up_pilot", "rank_up_", AddCount(data.RankUpPilotTime, value)));
            break;
        case TrackingEnum::PurchaseGoldTime:
            reports.push_back(WithCount("purchase_gold", "BuyG_",
                                        AddCount(data.PurchaseGoldTime, value), "_time"));
            break;
        case TrackingEnum::ShowOfferNum:
            reports.push_back(
                WithCount("show_offer_num", "show_", AddCount(data.ShowOfferNum, value), "_time"));
            break;
        // The counter and the event are both called GoldModeTime, unlike the kind; PlayPirateMode
        // below follows the same pattern.
        case TrackingEnum::PlayGoldMode:
            reports.push_back(
                WithCount("GoldModeTime", "Play_", AddCount(data.GoldModeTime, value), "_time"));
            break;
        case TrackingEnum::PlayPirateMode:
            reports.push_back(WithCount("PirateModeTime", "Play_",
                                        AddCount(data.PirateModeTime, value), "_time"));
            break;
        case TrackingEnum::AdsSpinTime:
            reports.push_back(
                WithCount("AdsSpin", "ads_", AddCount(data.adsSpinTime, value), "_time"));
            break;
        case TrackingEnum::AdsGoldMode:
            reports.push_back(
                WithCount("AdsGold", "ads_", AddCount(data.AdsGoldMode, value), "_time"));
            break;
        case TrackingEnum::AdsPirateMode:
            reports.push_back(
                WithCount("AdsPirate", "ads_", AddCount(data.AdsPirateMode, value), "_time"));
            break;
        default:
            // The play-time flags are set by the minute check, the Diva, kill and chapter goals
            // are fed straight to the goals: nothing to count here.
            break;
    }
    return out;
}

int UsageTracking::PlaytimeBucket(std::int64_t spanTicks) {
    // Must stay in ascending order, since the search runs from the back and takes the first entry
    // that fits.
    static constexpr std::array<int, 14> kBuckets = {1,  3,  5,  7,  10, 15, 20,
                                                     25, 30, 40, 50, 60, 90, 120};
    // Whole-number division drops the minute in progress: 4 minutes 59 seconds count as 4, which
    // lands in bucket 3.
    const std::int64_t minutes = spanTicks / engine::DateTime::kTicksPerMinute;
    for (auto bucket = kBuckets.rbegin(); bucket != kBuckets.rend(); ++bucket) {
        // For 45 minutes the entries 120, 90, 60 and 50 are too large and 40 is returned; 500
        // minutes give 120.
        if (*bucket <= minutes) return *bucket;
    }
    // Negative spans end here too, as no bucket is at or below zero.
    return 0;
}

// Only the flag of the given bucket is touched: a call with 60 leaves Play20m and Play30m as they
// were.
std::optional<std::string> UsageTracking::ReachPlayTime(UserTrackingData& data, int bucket) {
    bool* flag = nullptr;
    switch (bucket) {
        case 20:
            flag = &data.Play20m;
            break;
        case 30:
            flag = &data.Play30m;
            break;
        case 60:
            flag = &data.Play60m;
            break;
        case 90:
            flag = &data.Play90m;
            break;
        // PlaytimeBucket also returns values without a flag, such as 40 or 120; they change
        // nothing.
        default:
            return std::nullopt;
    }
    // The flag makes the event a single one: later calls with the same bucket return nothing for
    // as long as it stays set.
    if (*flag) return std::nullopt;
    *flag = true;
    return "play" + std::to_string(bucket) + "m";
}

bool UsageTracking::IsAnotherPlayDay(const engine::DateTime& last, const engine::DateTime& now,
                                     const engine::WallClock& zone) {
    // A date stored under another offset (a trip, a summer-time change) is seen as the zone's
    // wall clock showed its instant, the offset of its own date and not today's.
    const auto wallDate = [&zone](const engine::DateTime& value) {
        // An unspecified value has no known offset to convert from, so its date is taken as it
        // stands.
        return value.Kind() == engine::DateTimeKind::Unspecified ? value : zone.ToLocal(value);
    };
    try {
        const engine::DateTime lastHere = wallDate(last);
        const engine::DateTime nowHere = wallDate(now);
        // Compares dates, not elapsed time: 23:59 and 00:01 two minutes later are different days,
        // 00:01 and 23:59 of one date are the same. A now that lies on an earlier date than last
        // also counts as another day.
        return lastHere.Year() != nowHere.Year() || lastHere.Month() != nowHere.Month() ||
               lastHere.Day() != nowHere.Day();
    } catch (const std::out_of_range&) {
        // If reading or converting a date throws out_of_range, there is nothing to compare and the
        // answer is a new day.
        return true;
    }
}
