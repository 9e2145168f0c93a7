#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_channel.h"

namespace engine {

// What a loop does when it ends: start over, run back (yoyo), or go on from where it is by
// the same change again (incremental).
enum class LoopType : int { Restart = 0, Yoyo = 1, Incremental = 2 };

// One running tween: a value moved over `duration` seconds after a delay, eased, looped. It
// runs on game (scaled) time unless set to real time. When its target is destroyed it ends
// without calling anything.
class Tween {
  public:
    using Callback = std::function<void()>;
    static constexpr int kInfiniteLoops = -1;

    Tween(uint64_t id, const Object* target, const Object* targetOwner,
          std::unique_ptr<TweenChannel> channel, float duration);

    uint64_t Id() const { return id_; }
    const Object* Target() const { return target_; }
    // Whether the tween drives `object` or a component on it.
    bool Targets(const Object* object) const;

    void SetEase(Ease ease) { ease_ = ease; }
    void SetDelay(float seconds) { delay_ = seconds; }
    // `count` loops in all (1: play once), or kInfiniteLoops.
    void SetLoops(int count, LoopType type);
    void SetRelative(bool relative) { relative_ = relative; }
    void SetRealTime(bool real) { realTime_ = real; }
    bool RealTime() const { return realTime_; }
    // Jumps the target to the tween's end value now (offset from the current value when
    // `relative`) and runs from there back to the current value.
    void MakeFrom(bool relative);
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }
    void OnComplete(Callback callback) { onComplete_ = std::move(callback); }
    void OnStepComplete(Callback callback) { onStepComplete_ = std::move(callback); }
    void OnUpdate(Callback callback) { onUpdate_ = std::move(callback); }

    // Moves the tween on by `seconds`; false once it has finished or was killed.
    bool Advance(float seconds);
    // Ends the tween now; with `complete` it first jumps to its final value and calls its
    // completion (once, as ever).
    void Kill(bool complete);
    bool Finished() const { return finished_; }
    int CompletedLoops() const { return completedLoops_; }

  private:
    bool TargetAlive() const;
    void Start();
    void ApplyAt(float t, int loop);
    void ApplyFinal();
    void Finish(bool callComplete);

    uint64_t id_;
    const Object* target_;
    const Object* targetOwner_;
    std::weak_ptr<LifeToken> targetToken_;
    std::unique_ptr<TweenChannel> channel_;
    float duration_;
    float delay_ = 0.0f;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool relative_ = false;
    bool realTime_ = false;
    bool from_ = false;
    bool paused_ = false;

    bool started_ = false;
    bool finished_ = false;
    float delayElapsed_ = 0.0f;
    float elapsed_ = 0.0f;
    int completedLoops_ = 0;
    Callback onComplete_;
    Callback onStepComplete_;
    Callback onUpdate_;
};

}  // namespace engine
