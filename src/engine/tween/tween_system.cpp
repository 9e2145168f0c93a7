/*
 * Owns a world's tweens and steps them in the tween phase. The factory methods wrap a getter and a
 * setter in a channel; Add stores the tween, indexes it by id and returns a handle that reaches it
 * again through Find. Advance steps the tweens first and then erases the finished ones from both
 * the list and the index. Killed tweens stay stored until that sweep, so KillTarget, IsTweening
 * and ActiveCount skip finished ones.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/math.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace engine {

namespace {

// Callers name V explicitly, because it cannot be deduced from a lambda passed as a std::function.
template <class V>
std::unique_ptr<TweenChannel> MakeChannel(std::function<V()> get, std::function<void(const V&)> set,
                                          V end) {
    return std::make_unique<ValueChannel<V>>(std::move(get), std::move(set), end);
}

}  // namespace

TweenSystem& TweenSystem::Install(World& world) {
    if (TweenSystem* existing = world.GetSystem<TweenSystem>()) return *existing;
    auto system = std::make_unique<TweenSystem>();
    // Taken before the move, which leaves the unique_ptr null.
    TweenSystem* raw = system.get();
    world.AddSystem(std::move(system));
    return *raw;
}

void TweenSystem::OnTweenPhase(World& world) {
    Advance(world.Clock().deltaTime, world.Clock().realDeltaTime);
}

void TweenSystem::Advance(float gameSeconds, float realSeconds) {
    // Tweens made by callbacks during this pass start with the next one; removal waits until
    // the pass is over, so callbacks may kill anything.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Fetched by index because a callback may add a tween and reallocate the vector; the Tween
        // itself stays where it is.
        Tween* tween = tweens_[i].get();
        tween->Advance(tween->RealTime() ? realSeconds : gameSeconds);
    }
    std::erase_if(tweens_, [this](const std::unique_ptr<Tween>& tween) {
        if (!tween->Finished()) return false;
        // The index entry must go with the tween, or Find would return a dangling pointer.
        byId_.erase(tween->Id());
        return true;
    });
}

TweenHandle TweenSystem::Add(const Object* target, std::unique_ptr<TweenChannel> channel,
                             float duration) {
    const Object* owner = target;
    // For a component the owner is its scene object, which lets KillTarget on the object reach
    // this tween too. A null target gives a null owner.
    if (auto* component = dynamic_cast<const Component*>(target)) owner = component->Owner();
    auto tween = std::make_unique<Tween>(++nextId_, target, owner, std::move(channel), duration);
    // This pointer survives growth of tweens_, since the vector moves the owning pointers and not
    // the tweens.
    byId_[tween->Id()] = tween.get();
    tweens_.push_back(std::move(tween));
    return TweenHandle(this, nextId_);
}

Tween* TweenSystem::Find(uint64_t id) const {
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

TweenHandle TweenSystem::Move(SceneObject* object, const glm::vec3& to, float duration) {
    // The empty handle makes chained calls do nothing, so callers need no null check.
    if (object == nullptr) return {};
    // The lambdas hold a bare pointer. Tween checks the target's life token before it uses the
    // channel, which keeps them from running on a destroyed object.
    return Add(object,
               MakeChannel<glm::vec3>([object] { return object->Position(); },
                                      [object](const glm::vec3& v) { object->SetPosition(v); }, to),
               duration);
}

TweenHandle TweenSystem::LocalMove(SceneObject* object, const glm::vec3& to, float duration) {
    if (object == nullptr) return {};
    return Add(
        object,
        MakeChannel<glm::vec3>([object] { return object->LocalPosition(); },
                               [object](const glm::vec3& v) { object->SetLocalPosition(v); }, to),
        duration);
}

TweenHandle TweenSystem::MoveAxis(SceneObject* object, int axis, float to, float duration) {
    if (object == nullptr || axis < 0 || axis > 2) return {};
    return Add(object,
               MakeChannel<float>([object, axis] { return object->Position()[axis]; },
                                  [object, axis](const float& v) {
                                      // The position is read again at each write and one axis
                                      // replaced, so an x tween and a y tween can run on the same
                                      // object together.
                                      glm::vec3 position = object->Position();
                                      position[axis] = v;
                                      object->SetPosition(position);
                                  },
                                  to),
               duration);
}

TweenHandle TweenSystem::LocalMoveAxis(SceneObject* object, int axis, float to, float duration) {
    if (object == nullptr || axis < 0 || axis > 2) return {};
    return Add(object,
               MakeChannel<float>([object, axis] { return object->LocalPosition()[axis]; },
                                  [object, axis](const float& v) {
                                      glm::vec3 position = object->LocalPosition();
                                      position[axis] = v;
                                      object->SetLocalPosition(position);
                                  },
                                  to),
               duration);
}

// Going from 0 to 270 degrees about z turns 90 degrees the other way, as the arc is the shortest
// one.
TweenHandle TweenSystem::Rotate(SceneObject* object, const glm::quat& to, float duration) {
    if (object == nullptr) return {};
    return Add(object,
               std::make_unique<RotationChannel>(
                   [object] { return object->Rotation(); },
                   [object](const glm::quat& q) { object->SetRotation(q); }, to),
               duration);
}

TweenHandle TweenSystem::LocalRotate(SceneObject* object, const glm::quat& to, float duration) {
    if (object == nullptr) return {};
    return Add(object,
               std::make_unique<RotationChannel>(
                   [object] { return object->LocalRotation(); },
                   [object](const glm::quat& q) { object->SetLocalRotation(q); }, to),
               duration);
}

// Interpolates three plain angles instead of a quaternion, so going from 0 to 360 degrees about z
// makes a full turn, where LocalRotate would see no change.
TweenHandle TweenSystem::LocalRotateEuler(SceneObject* object, const glm::vec3& toDegrees,
                                          float duration) {
    if (object == nullptr) return {};
    return Add(object,
               MakeChannel<glm::vec3>(
                   [object] { return EulerAngles(object->LocalRotation()); },
                   [object](const glm::vec3& v) { object->SetLocalRotation(Euler(v)); }, toDegrees),
               duration);
}

TweenHandle TweenSystem::Scale(SceneObject* object, const glm::vec3& to, float duration) {
    if (object == nullptr) return {};
    return Add(
        object,
        MakeChannel<glm::vec3>([object] { return object->LocalScale(); },
                               [object](const glm::vec3& v) { object->SetLocalScale(v); }, to),
        duration);
}

TweenHandle TweenSystem::Scale(SceneObject* object, float to, float duration) {
    return Scale(object, glm::vec3(to), duration);
}

TweenHandle TweenSystem::Fade(ui::CanvasGroup* group, float to, float duration) {
    if (group == nullptr) return {};
    return Add(group,
               MakeChannel<float>([group] { return group->Alpha(); },
                                  [group](const float& v) { group->SetAlpha(v); }, to),
               duration);
}

TweenHandle TweenSystem::Fade(ui::Graphic* graphic, float to, float duration) {
    if (graphic == nullptr) return {};
    return Add(graphic,
               MakeChannel<float>([graphic] { return graphic->Alpha(); },
                                  [graphic](const float& v) { graphic->SetAlpha(v); }, to),
               duration);
}

TweenHandle TweenSystem::Fill(ui::Image* image, float to, float duration) {
    if (image == nullptr) return {};
    return Add(image,
               MakeChannel<float>([image] { return image->FillAmount(); },
                                  [image](const float& v) { image->SetFillAmount(v); }, to),
               duration);
}

// Without a target the tween counts as alive until it ends, so the caller must keep whatever get
// and set touch valid that long.
TweenHandle TweenSystem::To(std::function<float()> get, std::function<void(float)> set, float to,
                            float duration, const Object* target) {
    // Calling an empty std::function would throw in the middle of a pass, so it is refused here.
    if (!get || !set) return {};
    return Add(target,
               MakeChannel<float>(
                   std::move(get), [set = std::move(set)](const float& v) { set(v); }, to),
               duration);
}

int TweenSystem::KillTarget(const Object* target, bool complete) {
    int killed = 0;
    for (const auto& tween : tweens_) {
        // Targets rejects null, so a null target kills nothing and returns 0.
        if (tween->Finished() || !tween->Targets(target)) continue;
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

void TweenSystem::KillAll() {
    // Without completion no final value is written and no callback runs; targets stay where they
    // are.
    for (const auto& tween : tweens_) tween->Kill(false);
}

bool TweenSystem::IsTweening(const Object* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [target](const auto& tween) {
        return !tween->Finished() && tween->Targets(target);
    });
}

// The size of tweens_ would also count finished tweens awaiting the sweep. Paused and delayed
// tweens count as active.
size_t TweenSystem::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const auto& tween) { return !tween->Finished(); }));
}

}  // namespace engine
