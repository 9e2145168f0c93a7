/*
 * Plays one tween from its delay to its end. Advance uses up the delay, has the channel capture
 * the start, then turns elapsed time into eased progress that ApplyAt writes; Kill ends it early.
 * Once finished_ is set, Advance and Kill do nothing more. The target's life token is checked
 * before the channel is used and again after step callbacks.
 */
#include "engine/tween/tween.h"

#include <algorithm>

namespace engine {

Tween::Tween(uint64_t id, const Object* target, const Object* targetOwner,
             std::unique_ptr<TweenChannel> channel, float duration)
    : id_(id),
      target_(target),
      targetOwner_(targetOwner),
      channel_(std::move(channel)),
      duration_(std::max(0.0f, duration)) {
    if (target_ != nullptr) targetToken_ = target_->Token();
}

bool Tween::Targets(const Object* object) const {
    return object != nullptr && (object == target_ || object == targetOwner_);
}

void Tween::SetLoops(int count, LoopType type) {
    // Any negative count loops endlessly, and 0 is raised to 1.
    loops_ = count < 0 ? kInfiniteLoops : std::max(1, count);
    loopType_ = type;
}

bool Tween::TargetAlive() const {
    if (target_ == nullptr) return true;
    auto token = targetToken_.lock();
    // An object whose destruction is requested is left alone for the rest of its last frame.
    return token && token->target != nullptr && !token->target->IsDestroyed();
}

void Tween::MakeFrom(bool relative) {
    if (started_ || !TargetAlive()) return;
    channel_->MakeFrom(relative);
    from_ = true;
}

void Tween::Start() {
    started_ = true;
    // The start is read when the delay is over, so a delayed tween begins from wherever its
    // target is by then.
    if (!from_) channel_->Capture(relative_);
}

void Tween::ApplyAt(float t, int loop) {
    switch (loopType_) {
        case LoopType::Restart:
            channel_->Apply(Evaluate(ease_, t), 0);
            break;
        case LoopType::Yoyo:
            // Odd loops run backwards: in loop 1, t = 0.25 is eased as 0.75.
            channel_->Apply(Evaluate(ease_, (loop % 2 == 0) ? t : 1.0f - t), 0);
            break;
        case LoopType::Incremental:
            channel_->Apply(Evaluate(ease_, t), loop);
            break;
    }
}

void Tween::ApplyFinal() {
    // Two yoyo loops give index 1, so the final value is the start.
    ApplyAt(1.0f, loops_ == kInfiniteLoops ? completedLoops_ : loops_ - 1);
}

void Tween::Finish(bool callComplete) {
    finished_ = true;
    if (!callComplete || !onComplete_) return;
    // Moved out first, so completion runs at most once and the callback may replace onComplete_
    // while it runs.
    Callback complete = std::move(onComplete_);
    onComplete_ = nullptr;
    complete();
}

bool Tween::Advance(float seconds) {
    if (finished_) return false;
    if (!TargetAlive()) {
        finished_ = true;
        return false;
    }
    if (paused_) return true;
    if (!started_) {
        delayElapsed_ += seconds;
        if (delayElapsed_ < delay_) return true;
        // Time beyond the delay is played: 0.6 s elapsed of a 0.5 s delay leaves 0.1 s.
        seconds = delayElapsed_ - delay_;
        Start();
    }
    if (duration_ <= 0.0f) {
        // With zero duration the loop below would never end, so an endless tween just holds its
        // end value.
        if (loops_ == kInfiniteLoops) {
            ApplyAt(1.0f, 0);
            return true;
        }
        completedLoops_ = loops_;
        ApplyFinal();
        Finish(true);
        return false;
    }
    elapsed_ += seconds;
    // One step can end several loops: 2.5 s at duration 1 ends two and leaves 0.5 s.
    while (elapsed_ >= duration_) {
        const bool last = loops_ != kInfiniteLoops && completedLoops_ + 1 >= loops_;
        elapsed_ -= duration_;
        ApplyAt(1.0f, completedLoops_);
        ++completedLoops_;
        if (last && onUpdate_) onUpdate_();
        if (onStepComplete_) onStepComplete_();
        // A callback may have killed the tween or destroyed its target.
        if (finished_ || !TargetAlive()) {
            finished_ = true;
            return false;
        }
        if (last) {
            Finish(true);
            return false;
        }
    }
    ApplyAt(elapsed_ / duration_, completedLoops_);
    if (onUpdate_) onUpdate_();
    return !finished_;
}

void Tween::Kill(bool complete) {
    if (finished_) return;
    if (!complete || !TargetAlive()) {
        finished_ = true;
        return;
    }
    if (!started_) Start();
    ApplyFinal();
    Finish(true);
}

}  // namespace engine
