#include "engine/services/clock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

constexpr std::int64_t kTicksFrom0001ToUnixEpoch = 719'162 * DateTime::kTicksPerDay;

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
    const std::time_t seconds = static_cast<std::time_t>((utcTicks - kTicksFrom0001ToUnixEpoch) /
                                                         DateTime::kTicksPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    return DateTime::FromTicks(utcTicks + offsetMinutes * DateTime::kTicksPerMinute,
                               DateTimeKind::Local, offsetMinutes);
}

}  // namespace engine
