#pragma once

#include <array>
#include <string_view>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"
#include "engine/render/visual_source.h"

namespace engine {

class ComponentRegistry;

// The names every unit template's state machine shares.
namespace animation {
inline constexpr std::string_view kIdle = "DummyIdle";
inline constexpr std::string_view kHit = "DummyHit";
inline constexpr std::string_view kAttack = "DummyAttack";
inline constexpr std::string_view kDestroyed = "DummyDestroyed";
inline constexpr std::string_view kMove = "DummyMove";
inline constexpr std::string_view kSpawn = "DummySpawn";
inline constexpr std::string_view kDestination = "DummyDestination";
inline constexpr std::string_view kConstruct = "DummyConstruct";
inline constexpr std::string_view kDeconstruct = "DummyDeconstruct";

inline constexpr std::string_view kHitTrigger = "Hit";
inline constexpr std::string_view kAttackTrigger = "Attack";
inline constexpr std::string_view kSpawnTrigger = "Spawn";
inline constexpr std::string_view kConstructTrigger = "Construct";
inline constexpr std::string_view kDeconstructTrigger = "Deconstruct";

inline constexpr std::string_view kDestroyedParameter = "Destroyed";
inline constexpr std::string_view kDestinationParameter = "Destination";
inline constexpr std::string_view kSpeedParameter = "Speed";
}  // namespace animation

// A unit's animation state machine. Its states are fixed, one per placeholder clip:
//   base      DummyIdle, or DummyMove while "Speed" is above the move threshold;
//   one-shot  a trigger plays its clip ("Hit" DummyHit, "Attack" DummyAttack, "Spawn"
//             DummySpawn, "Construct" DummyConstruct, "Deconstruct" DummyDeconstruct) from the
//             start, then returns to the base state once the clip's length has passed;
//   held      while the bool "Destroyed" (DummyDestroyed) or "Destination" (DummyDestination)
//             is true its clip plays and stays, Destroyed first when both are; the base state
//             follows when the bool is cleared. Triggers during a hold are dropped, so a dead
//             unit does not twitch.
// Placeholders hold empty clips of no length until a unit puts its own clips in with
// ReplaceClip; the copy a unit is made from keeps its own clips.
// Time is game time, advanced every frame: nothing moves at time scale 0. Switching the
// component off freezes it where it stands; parameters still change, and it goes on from there
// when switched on again.
class Animator final : public Component, public VisualSource {
    ENGINE_COMPONENT(Animator)

  public:
    static constexpr int kClipCount = 9;
    static constexpr float kDefaultMoveThreshold = 0.0001f;

    Animator();

    void Visit(FieldVisitor& v) override;

    // --- Clips. False (and nothing changes) for a name that is no placeholder.
    bool ReplaceClip(std::string_view placeholder, const AnimationClip& clip);
    // By placeholder first, then by the name of a clip put in; null when neither matches.
    const AnimationClip* FindClip(std::string_view placeholderOrName) const;
    // 0 when nothing matches.
    float GetClipLength(std::string_view placeholderOrName) const;

    // --- Parameters. False for a name the state machine does not know (nothing changes).
    bool SetTrigger(std::string_view trigger);
    bool SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;
    bool SetFloat(std::string_view parameter, float value);
    float GetFloat(std::string_view parameter) const;
    float MoveThreshold() const { return moveThreshold_; }
    void SetMoveThreshold(float threshold) { moveThreshold_ = threshold; }

    // --- What plays now.
    // The placeholder name of the current state ("DummyIdle", "DummyHit", ...).
    std::string_view CurrentState() const;
    const AnimationClip& CurrentClip() const { return clips_[state_]; }
    float StateTime() const { return stateTime_; }
    bool IsPlayingOneShot() const { return oneShot_; }
    AnimationVisual CurrentVisual() const override { return CurrentClip().Sample(stateTime_); }

  protected:
    void OnFrame() override;

  private:
    enum Slot : int {
        kIdleSlot,
        kHitSlot,
        kAttackSlot,
        kDestroyedSlot,
        kMoveSlot,
        kSpawnSlot,
        kDestinationSlot,
        kConstructSlot,
        kDeconstructSlot,
    };

    static int SlotOf(std::string_view placeholder);
    Slot BaseSlot() const;
    void Enter(Slot slot);
    void Settle();
    void Advance(float seconds);

    std::array<AnimationClip, kClipCount> clips_;
    float moveThreshold_ = kDefaultMoveThreshold;

    bool destroyed_ = false;
    bool destination_ = false;
    float speed_ = 0.0f;
    Slot state_ = kIdleSlot;
    bool oneShot_ = false;
    float stateTime_ = 0.0f;
};

// Makes "Animator" known to template files.
void RegisterAnimationComponents(ComponentRegistry& registry);

// --- Calls for units that may have no animator: each does nothing (and answers false, 0 or
// the plain look) when `object` is null or carries no Animator.
Animator* FindAnimator(const SceneObject* object);
bool AnimatorTrigger(const SceneObject* object, std::string_view trigger);
bool AnimatorSetBool(const SceneObject* object, std::string_view parameter, bool value);
bool AnimatorSetFloat(const SceneObject* object, std::string_view parameter, float value);
bool AnimatorReplaceClip(const SceneObject* object, std::string_view placeholder,
                         const AnimationClip& clip);
float AnimatorClipLength(const SceneObject* object, std::string_view placeholderOrName);
void AnimatorSetEnabled(const SceneObject* object, bool enabled);
AnimationVisual AnimatorVisual(const SceneObject* object);

}  // namespace engine
