#pragma once

#include <cstdint>

#include "engine/tween/tween.h"

namespace engine {

class TweenSystem;

// Names one tween for setting it up and controlling it; every call is a no-op once the tween
// has ended, so a handle can be kept without care.
//   tweens.Scale(icon, glm::vec3(1.0f), 0.5f).SetEase(Ease::OutBack).SetRealTime();
class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle(TweenSystem* system, uint64_t id) : system_(system), id_(id) {}

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    // The end value is an offset from the value the tween starts at.
    TweenHandle& SetRelative(bool relative = true);
    // Real (unscaled) time: the tween runs at time scale 0.
    TweenHandle& SetRealTime(bool real = true);
    // The target jumps to the given value now and tweens back to where it was.
    TweenHandle& From(bool relative = false);
    TweenHandle& OnComplete(Tween::Callback callback);
    TweenHandle& OnStepComplete(Tween::Callback callback);
    TweenHandle& OnUpdate(Tween::Callback callback);
    TweenHandle& Pause();
    TweenHandle& Play();

    bool IsActive() const;
    void Kill(bool complete = false);
    uint64_t Id() const { return id_; }

  private:
    Tween* Get() const;

    TweenSystem* system_ = nullptr;
    uint64_t id_ = 0;
};

}  // namespace engine
