#pragma once

#include "engine/services/date_time.h"

namespace engine {

// The local wall clock; daily gifts, quest resets and recharge timers read it, so tests pin it.
class WallClock {
  public:
    virtual ~WallClock() = default;
    // Local date and time with the zone's current UTC offset (kind Local).
    virtual DateTime Now() const = 0;
};

class SystemClock : public WallClock {
  public:
    DateTime Now() const override;
};

class FixedClock : public WallClock {
  public:
    explicit FixedClock(const DateTime& now) : now_(now) {}

    DateTime Now() const override { return now_; }
    void Set(const DateTime& now) { now_ = now; }
    void AdvanceSeconds(double seconds) { now_ = now_.AddSeconds(seconds); }
    void AdvanceDays(double days) { now_ = now_.AddDays(days); }

  private:
    DateTime now_;
};

}  // namespace engine
