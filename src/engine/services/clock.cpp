#include "engine/services/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/core/static_state.h"
#include "engine/services/log.h"

namespace engine {
namespace {

constexpr std::int64_t kTicksFrom0001ToUnixEpoch = 719'162 * DateTime::kTicksPerDay;

std::string OffsetText(long minutes) {
    char text[32];
    const long magnitude = minutes < 0 ? -minutes : minutes;
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return text;
}

// Whether this run has said that the zone's offset is clamped. One flag for the process, not
// one per clock: the log stamps its lines through clocks of its own, and a warning from each of
// those would stamp another line.
bool& WarnedClamp() {
    static bool warned = [] {
        StaticState::Register("SystemClock.warnedClamp", [] { WarnedClamp() = false; });
        return false;
    }();
    return warned;
}

}  // namespace

DateTime SystemClock::Now() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // 100 ns ticks, the resolution the saved dates keep.
    const std::int64_t utcTicks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
            sinceEpoch)
            .count() +
        kTicksFrom0001ToUnixEpoch;
    // The offset is asked for this very instant, so a daylight-saving change is picked up.
    const int offsetMinutes = OffsetMinutesAt(utcTicks);
    return DateTime::FromTicks(utcTicks + offsetMinutes * DateTime::kTicksPerMinute,
                               DateTimeKind::Local, offsetMinutes);
}

int SystemClock::OffsetMinutesAt(std::int64_t utcTicks) const {
    // Floor division, so an instant before 1970 asks for the second it lies in.
    std::int64_t seconds = utcTicks - kTicksFrom0001ToUnixEpoch;
    seconds = seconds >= 0
                  ? seconds / DateTime::kTicksPerSecond
                  : -((-seconds + DateTime::kTicksPerSecond - 1) / DateTime::kTicksPerSecond);
    const std::time_t instant = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) return 0;
    const long offset = local.tm_gmtoff / 60;
    constexpr long kLimit = DateTime::kMaxOffsetMinutes;
    if (offset >= -kLimit && offset <= kLimit) return static_cast<int>(offset);
    const long clamped = offset < 0 ? -kLimit : kLimit;
    if (!WarnedClamp()) {
        WarnedClamp() = true;  // before the line, whose time stamp asks this again
        std::string line = "the time zone's UTC offset ";
        line += OffsetText(offset);
        line += " is beyond the 14 hours a saved date can carry; dates are kept at ";
        line += OffsetText(clamped);
        Log::Warning(line);
    }
    return static_cast<int>(clamped);
}

}  // namespace engine
