/*
 * Forwards chained set-up and control calls to a tween known by its id. Each call looks the tween
 * up afresh through Get, so no Tween pointer is kept that could dangle once the system erases it.
 * Setters return the handle itself, so a chain carries on even when the tween is gone.
 */
#include "engine/tween/tween_handle.h"

#include "engine/tween/tween_system.h"

namespace engine {

Tween* TweenHandle::Get() const {
    // TweenSystem numbers tweens from 1, so 0 marks an empty handle.
    if (system_ == nullptr || id_ == 0) return nullptr;
    Tween* tween = system_->Find(id_);
    // A finished tween can still be found until the system's next sweep, so it is filtered out
    // here.
    return (tween != nullptr && !tween->Finished()) ? tween : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Tween* tween = Get()) tween->SetEase(ease);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Tween* tween = Get()) tween->SetDelay(seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (Tween* tween = Get()) tween->SetLoops(count, type);
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (Tween* tween = Get()) tween->SetRelative(relative);
    return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool real) {
    if (Tween* tween = Get()) tween->SetRealTime(real);
    return *this;
}

TweenHandle& TweenHandle::From(bool relative) {
    // Works only before the tween starts; after it, SetRelative has no effect.
    if (Tween* tween = Get()) tween->MakeFrom(relative);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(Tween::Callback callback) {
    if (Tween* tween = Get()) tween->OnComplete(std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(Tween::Callback callback) {
    if (Tween* tween = Get()) tween->OnStepComplete(std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(Tween::Callback callback) {
    if (Tween* tween = Get()) tween->OnUpdate(std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::Pause() {
    if (Tween* tween = Get()) tween->SetPaused(true);
    return *this;
}

TweenHandle& TweenHandle::Play() {
    if (Tween* tween = Get()) tween->SetPaused(false);
    return *this;
}

bool TweenHandle::IsActive() const {
    return Get() != nullptr;
}

void TweenHandle::Kill(bool complete) {
    if (Tween* tween = Get()) tween->Kill(complete);
}

}  // namespace engine
