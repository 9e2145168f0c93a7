#pragma once

#include <cstdint>

#include "engine/services/date_time.h"

namespace engine {

// The local wall clock and its time zone; daily gifts, quest resets and recharge timers read
// it, so tests pin it.
class WallClock {
  public:
    virtual ~WallClock() = default;
    // Local date and time with the zone's current UTC offset (kind Local).
    virtual DateTime Now() const = 0;
    // The zone's UTC offset at an instant (UTC ticks since 0001-01-01). A zone with summer
    // time answers differently for a July and a January instant.
    virtual int OffsetMinutesAt(std::int64_t utcTicks) const = 0;

    // The instant of `value` as this zone's wall clock showed it then: with the offset of that
    // date, not today's. Throws std::out_of_range when that leaves years 1..9999.
    DateTime ToLocal(const DateTime& value) const {
        return value.ToOffset(OffsetMinutesAt(value.UtcTicks()));
    }
};

// The system's clock and zone (TZ). A zone whose offset lies beyond the 14 hours a saved date
// can carry is used clamped to 14 hours, with one warning a run: the instants stay right, the
// wall times are those of the nearest zone a save can name.
class SystemClock : public WallClock {
  public:
    DateTime Now() const override;
    int OffsetMinutesAt(std::int64_t utcTicks) const override;
};

// A clock that stands still until told, in a zone of one fixed offset (that of its date-time;
// 0 for one without a zone).
class FixedClock : public WallClock {
  public:
    explicit FixedClock(const DateTime& now) : now_(now) {}

    DateTime Now() const override { return now_; }
    int OffsetMinutesAt(std::int64_t) const override { return now_.OffsetMinutes(); }
    void Set(const DateTime& now) { now_ = now; }
    void AdvanceSeconds(double seconds) { now_ = now_.AddSeconds(seconds); }
    void AdvanceDays(double days) { now_ = now_.AddDays(days); }

  private:
    DateTime now_;
};

}  // namespace engine
