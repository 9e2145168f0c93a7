#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/game_enums.h"
#include "data/tracking_enum.h"
#include "data/user_tracking_data.h"
#include "engine/services/clock.h"
#include "engine/services/date_time.h"

// One analytics report: an event whose single text parameter is named like the event.
struct AnalyticsReport {
    std::string name;
    std::string value;

    bool operator==(const AnalyticsReport&) const = default;
};

// What one count asks the save hub to do besides changing the record.
struct TrackingOutcome {
    std::optional<EGoalType> goal;  // goal missions of this kind receive the added value
    std::vector<AnalyticsReport> reports;
};

// The rules of the usage counters, apart from the save hub that applies them: which counter a
// tracking event changes, which goal it mirrors and which analytics milestones it reports.
class UsageTracking {
  public:
    // Applies the counter row of `kind` (changing nothing for a kind without a row) and says
    // which goal and reports follow. N in the report texts is the counter after the count.
    static TrackingOutcome Count(UserTrackingData& data, TrackingEnum kind, int value,
                                 const engine::DateTime& now);

    // The play-time bucket (1, 3, 5, 7, 10, 15, 20, 25, 30, 40, 50, 60, 90, 120 minutes) that
    // a span reaches: the largest not above its whole minutes, 0 below one minute.
    static int PlaytimeBucket(std::int64_t spanTicks);

    // For a bucket of 20, 30, 60 or 90 whose flag is still false: sets the flag and names the
    // milestone event ("play20m", ...); otherwise nothing.
    static std::optional<std::string> ReachPlayTime(UserTrackingData& data, int bucket);

    // A play day is a calendar date in the device's zone `zone`: true when `now` falls on
    // another date than `last` (also in another month or year with the same day number). Each
    // is seen with the offset the zone had at its own instant, so the night of a summer-time
    // change still has one date before midnight and one after.
    static bool IsAnotherPlayDay(const engine::DateTime& last, const engine::DateTime& now,
                                 const engine::WallClock& zone);
};
