/*
 * Runs a state machine over nine clip slots, tracking the current slot and the time spent in it.
 * Triggers enter a slot directly as a one-shot, while bools and speed are stored first and then
 * settled into a state by priority: destroyed, destination, running one-shot, base. Each frame
 * adds the world's delta time and settles again when a one-shot runs out. The free functions at
 * the end look the component up on an object and pass the call on.
 */
#include "engine/animation/animator.h"

#include "engine/core/component_registry.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// In the order of Animator::Slot.
constexpr std::array<const char*, Animator::kClipCount> kPlaceholders = {
    "DummyIdle",  "DummyHit",         "DummyAttack",    "DummyDestroyed",   "DummyMove",
    "DummySpawn", "DummyDestination", "DummyConstruct", "DummyDeconstruct",
};

struct TriggerBinding {
    std::string_view trigger;
    std::string_view placeholder;
};

// Each placeholder here must also stand in kPlaceholders, because SetTrigger uses the slot it
// finds as an index without checking for -1.
constexpr std::array<TriggerBinding, 5> kTriggers = {{
    {animation::kHitTrigger, animation::kHit},
    {animation::kAttackTrigger, animation::kAttack},
    {animation::kSpawnTrigger, animation::kSpawn},
    {animation::kConstructTrigger, animation::kConstruct},
    {animation::kDeconstructTrigger, animation::kDeconstruct},
}};

// A one-shot ends on the frame its length is reached, also when float sums land a hair short.
constexpr float kEndEpsilon = 1e-5f;

}  // namespace

Animator::Animator() {
    for (int slot = 0; slot < kClipCount; ++slot) clips_[slot].name = kPlaceholders[slot];
    clips_[kIdleSlot].loop = true;
    clips_[kMoveSlot].loop = true;
}

// Clips are keyed by placeholder, not by their own names. Speed, the two bools and the playing
// state are not visited.
void Animator::Visit(FieldVisitor& v) {
    Component::Visit(v);
    for (int slot = 0; slot < kClipCount; ++slot) Field(v, kPlaceholders[slot], clips_[slot]);
    Field(v, "moveThreshold", moveThreshold_);
}

int Animator::SlotOf(std::string_view placeholder) {
    for (int slot = 0; slot < kClipCount; ++slot) {
        if (placeholder == kPlaceholders[slot]) return slot;
    }
    return -1;
}

// ---- clips ---------------------------------------------------------------------------------

bool Animator::ReplaceClip(std::string_view placeholder, const AnimationClip& clip) {
    const int slot = SlotOf(placeholder);
    if (slot < 0) return false;
    // Copies the whole clip, loop flag included, so a new idle clip must bring its own loop
    // setting. If the slot is playing, its state time runs on and the new clip is sampled from
    // there.
    clips_[slot] = clip;
    if (clips_[slot].length < 0.0f) clips_[slot].length = 0.0f;
    return true;
}

const AnimationClip* Animator::FindClip(std::string_view placeholderOrName) const {
    if (const int slot = SlotOf(placeholderOrName); slot >= 0) return &clips_[slot];
    // Without this an empty name would match the first clip that has no name.
    if (placeholderOrName.empty()) return nullptr;
    // When two slots hold clips of the same name, the lower slot wins.
    for (const AnimationClip& clip : clips_) {
        if (clip.name == placeholderOrName) return &clip;
    }
    return nullptr;
}

float Animator::GetClipLength(std::string_view placeholderOrName) const {
    const AnimationClip* clip = FindClip(placeholderOrName);
    return clip != nullptr ? clip->length : 0.0f;
}

// ---- parameters ----------------------------------------------------------------------------

bool Animator::SetTrigger(std::string_view trigger) {
    for (const TriggerBinding& binding : kTriggers) {
        if (binding.trigger != trigger) continue;
        // True means the trigger is known, not that it plays: during a hold it is dropped.
        if (destroyed_ || destination_) return true;
        // Enter is called directly rather than through Settle, so a second "Hit" during a hit
        // restarts the clip from 0.
        Enter(static_cast<Slot>(SlotOf(binding.placeholder)));
        oneShot_ = true;
        return true;
    }
    return false;
}

bool Animator::SetBool(std::string_view parameter, bool value) {
    if (parameter == animation::kDestroyedParameter) {
        destroyed_ = value;
    } else if (parameter == animation::kDestinationParameter) {
        destination_ = value;
    } else {
        return false;
    }
    Settle();
    return true;
}

bool Animator::GetBool(std::string_view parameter) const {
    if (parameter == animation::kDestroyedParameter) return destroyed_;
    if (parameter == animation::kDestinationParameter) return destination_;
    return false;
}

bool Animator::SetFloat(std::string_view parameter, float value) {
    if (parameter != animation::kSpeedParameter) return false;
    speed_ = value;
    Settle();
    return true;
}

float Animator::GetFloat(std::string_view parameter) const {
    return parameter == animation::kSpeedParameter ? speed_ : 0.0f;
}

// ---- state ---------------------------------------------------------------------------------

std::string_view Animator::CurrentState() const {
    return kPlaceholders[state_];
}

Animator::Slot Animator::BaseSlot() const {
    return speed_ > moveThreshold_ ? kMoveSlot : kIdleSlot;
}

void Animator::Enter(Slot slot) {
    state_ = slot;
    stateTime_ = 0.0f;
}

// Moves to the state the parameters ask for; a state that already plays keeps its time, so
// idle does not restart each time the speed is set.
void Animator::Settle() {
    Slot wanted;
    if (destroyed_) {
        wanted = kDestroyedSlot;
    } else if (destination_) {
        wanted = kDestinationSlot;
    } else if (oneShot_) {
        // A speed change during a one-shot is only stored; it takes effect when the one-shot ends
        // and settles.
        return;
    } else {
        wanted = BaseSlot();
    }
    // A hold cancels the one-shot for good, so clearing the bool leads to the base state and not
    // back into the interrupted clip.
    if (destroyed_ || destination_) oneShot_ = false;
    if (wanted != state_) Enter(wanted);
}

void Animator::Advance(float seconds) {
    if (seconds <= 0.0f) return;
    stateTime_ += seconds;
    // Time past the end is not carried over: a 0.5 second clip reaching 0.6 starts the base state
    // at 0. A one-shot of no length ends on the first advance above 0.
    if (oneShot_ && stateTime_ + kEndEpsilon >= clips_[state_].length) {
        // Must be cleared before Settle, which would otherwise return early and leave the finished
        // clip in place.
        oneShot_ = false;
        Settle();
    }
}

void Animator::OnFrame() {
    if (World* world = GetWorld()) Advance(world->Clock().deltaTime);
}

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
}

// ---- calls for units that may have no animator ---------------------------------------------

Animator* FindAnimator(const SceneObject* object) {
    return object != nullptr ? object->GetComponent<Animator>() : nullptr;
}

// False covers both a missing animator and an unknown trigger, so the caller cannot tell them
// apart.
bool AnimatorTrigger(const SceneObject* object, std::string_view trigger) {
    Animator* animator = FindAnimator(object);
    return animator != nullptr && animator->SetTrigger(trigger);
}

bool AnimatorSetBool(const SceneObject* object, std::string_view parameter, bool value) {
    Animator* animator = FindAnimator(object);
    return animator != nullptr && animator->SetBool(parameter, value);
}

bool AnimatorSetFloat(const SceneObject* object, std::string_view parameter, float value) {
    Animator* animator = FindAnimator(object);
    return animator != nullptr && animator->SetFloat(parameter, value);
}

bool AnimatorReplaceClip(const SceneObject* object, std::string_view placeholder,
                         const AnimationClip& clip) {
    Animator* animator = FindAnimator(object);
    return animator != nullptr && animator->ReplaceClip(placeholder, clip);
}

float AnimatorClipLength(const SceneObject* object, std::string_view placeholderOrName) {
    Animator* animator = FindAnimator(object);
    return animator != nullptr ? animator->GetClipLength(placeholderOrName) : 0.0f;
}

void AnimatorSetEnabled(const SceneObject* object, bool enabled) {
    if (Animator* animator = FindAnimator(object)) animator->SetEnabled(enabled);
}

AnimationVisual AnimatorVisual(const SceneObject* object) {
    Animator* animator = FindAnimator(object);
    return animator != nullptr ? animator->CurrentVisual() : AnimationVisual{};
}

}  // namespace engine
