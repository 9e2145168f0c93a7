/*
 * Drives a unit through select, aim and move. Setselect marks it and records the frame, OnFrame
 * runs the block time and hands presses to ClickPos, and ClickPos turns a later press into a
 * target for the MoveToPosition routine. IsSelected and IsMove together hold the state: a press
 * counts only when the unit is selected and not yet under way, and EndSelection resets both. The
 * UnitTower on the same object supplies the range for the ring and is kept from aiming during a
 * move.
 */
#include "battle/ext/space_ship_move.h"

#include <algorithm>
#include <cmath>

#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/camera_control.h"
#include "battle/field/unit_tower.h"
#include "data/key_audio.h"
#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"

namespace {

constexpr float kRingScale = 3.6f;
constexpr float kRingGrowSeconds = 0.6f;
constexpr float kRingTurnDegrees = 45.0f;
constexpr float kRingTurnSeconds = 2.0f;
const glm::vec3 kMarkerOffset{0.0f, 0.45f, -0.17f};

void SetShipSelected(bool selected) {
    if (MyGameControl* control = MyGameControl::instance.Get()) {
        control->IsSelectSpaceShip = selected;
    }
}

}  // namespace

UnitTower* spaceShipMove::Tower() const {
    return GetComponent<UnitTower>();
}

// A range of 5 against a root of 2.5 gives 2, which makes the ring 7.2 wide in scale. Without a
// tower, without stats or with a zero root the factor is 1, which also avoids dividing by zero.
float spaceShipMove::GetScaleMul() const {
    const UnitTower* tower = Tower();
    if (tower == nullptr || tower->statsList.empty() || AttackRangeRoot == 0.0f) return 1.0f;
    return tower->statsList.front().attackRange / AttackRangeRoot;
}

void spaceShipMove::OnStarted() {
    engine::World& world = *GetWorld();
    if (engine::SceneObject* fx = FxTower.Get()) {
        engine::SceneObject* copy = world.Instantiate(*fx, Owner()->Position(), fx->Rotation());
        copy->SetParent(Owner(), false);
        copy->SetLocalPosition(glm::vec3(0.0f));
    }
    // The unit keeps its x and flies to zero on the other two axes. It uses the same routine as a
    // later move, so arriving here also sets the tower's aimed flag.
    const glm::vec3 pos = Owner()->Position();
    StartRoutine(MoveToPosition(engine::Ref<engine::SceneObject>(Owner()),
                                glm::vec3(pos.x, 0.0f, 0.0f), kFlyInSeconds));
}

void spaceShipMove::Setselect() {
    // ClickReady goes false on success only, so a refused tap does not start a new block time.
    if (IsSelected || !ClickReady) return;
    ClickReady = false;
    if (!IsSpawnSelect) CreateMarker();
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_touch);
    if (engine::SceneObject* marker = CurrentSelect.Get()) marker->SetActive(true);
    IsSelected = true;
    // The tap that selects is still down when ClickPos looks at this frame; without the recorded
    // number it could be taken as the target at once.
    selectFrame_ = GetWorld()->Clock().frameCount;
    SetShipSelected(true);
}

// The ring is sized once, from the range at the first selection: range bought later leaves it.
void spaceShipMove::CreateMarker() {
    // Set before the template is checked, so a unit without a marker template does not try again
    // at each selection.
    IsSpawnSelect = true;
    engine::SceneObject* markerTemplate = SelectObject.Get();
    if (markerTemplate == nullptr) return;
    engine::World& world = *GetWorld();
    engine::SceneObject* marker =
        world.Instantiate(*markerTemplate, Owner()->Position(), markerTemplate->Rotation());
    marker->SetParent(Owner(), true);
    marker->SetLocalPosition(kMarkerOffset);
    // A quarter turn about x lays the marker's x-y plane on the field, which is why the ring below
    // is scaled in x and y and keeps 1 in z.
    marker->SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
    CurrentSelect = marker;
    engine::SceneObject* ringTemplate = RangleObject.Get();
    if (ringTemplate == nullptr) return;
    engine::SceneObject* ring =
        world.Instantiate(*ringTemplate, marker->Position(), ringTemplate->Rotation());
    ring->SetParent(marker, false);
    ring->SetLocalPosition(glm::vec3(0.0f));
    const float k = GetScaleMul();
    engine::TweenSystem& tweens = engine::TweenSystem::Install(world);
    tweens.Scale(ring, glm::vec3(kRingScale * k, kRingScale * k, 1.0f), kRingGrowSeconds);
    // Each loop adds 45 degrees to where the last one ended. At 2 s a loop and without easing this
    // is a steady spin, one full turn in 16 s.
    tweens.LocalRotateEuler(ring, glm::vec3(0.0f, 0.0f, kRingTurnDegrees), kRingTurnSeconds)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(engine::Tween::kInfiniteLoops, engine::LoopType::Incremental);
}

void spaceShipMove::OnFrame() {
    // BlockTime runs only while a block is on. It is refilled the moment it runs out, ready for
    // the next selection.
    if (!ClickReady) {
        BlockTime -= GetWorld()->Clock().deltaTime;
        if (BlockTime <= 0.0f) {
            ClickReady = true;
            BlockTime = kLaterBlockSeconds;
        }
    }
    ClickPos();
}

void spaceShipMove::ClickPos() {
    engine::World& world = *GetWorld();
    const engine::Input& input = world.GetInput();
    const bool pressed =
        input.PrimaryDown() || std::any_of(input.Touches().begin(), input.Touches().end(),
                                           [](const engine::Touch& touch) { return touch.began; });
    if (!pressed || !IsSelected || IsMove) return;
    if (world.Clock().frameCount == selectFrame_) return;
    // Set before the target is known, so further presses are ignored from here on; when the ray
    // finds nothing, EndSelection takes it back.
    IsMove = true;
    if (engine::SceneObject* marker = CurrentSelect.Get()) marker->SetActive(false);

    const engine::Camera* camera = CameraControl::GetMainCam();
    std::optional<engine::RaycastHit> hit;
    if (camera != nullptr) {
        const engine::Ray ray = camera->ScreenPointToRay(input.PointerPosition());
        // The UI layer is masked out so the ray passes through it to the field. Without a camera
        // hit stays empty and is handled as a miss.
        hit = world.Physics().Raycast(ray, engine::PhysicsWorld::kUnlimited,
                                      ~engine::LayerBit(Vornex::GetLayerUi()));
    }
    // A press on nothing must not leave the unit selected with the field's taps held.
    if (!hit) {
        EndSelection();
        return;
    }
    const glm::vec3 target = hit->point;
    const glm::vec3 direction = engine::SafeNormalize(target - Owner()->Position());
    // Yaw is measured from +z toward +x: a target along +x gives 90, and one along -x gives -90,
    // which becomes 270.
    float yaw = glm::degrees(std::atan2(direction.x, direction.z));
    if (yaw < 0.0f) yaw += 360.0f;
    engine::TweenSystem& tweens = engine::TweenSystem::Install(world);
    tweens.LocalRotate(Owner(), engine::Euler(0.0f, yaw, 0.0f), kTurnSeconds);
    if (UnitTower* tower = Tower()) {
        // Aiming stays off until MoveToPosition ends. Meanwhile the turret returns to its neutral
        // rotation along with the body, in 0.5 s, before the 0.65 s move is over.
        tower->aimed = false;
        if (engine::SceneObject* pivot = tower->turretPivot.Get()) {
            tweens.LocalRotate(pivot, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), kTurnSeconds);
        }
    }
    StartRoutine(MoveToPosition(engine::Ref<engine::SceneObject>(Owner()), target, kMoveSeconds));
}

engine::Routine spaceShipMove::MoveToPosition(engine::Ref<engine::SceneObject> objectToMove,
                                              glm::vec3 target, float duration) {
    engine::SceneObject* object = objectToMove.Get();
    if (object == nullptr) co_return;
    const glm::vec3 start = object->Position();
    float elapsed = 0.0f;
    // At a quarter of the time s is 0.15625, at half 0.5. The loop ends before s reaches 1, so the
    // exact target is set afterwards; a duration of zero skips the loop and jumps there.
    while (elapsed < duration) {
        float s = std::clamp(elapsed / duration, 0.0f, 1.0f);
        s = 3.0f * s * s - 2.0f * s * s * s;
        // Resolved again in each round, because the object may have been destroyed while the
        // routine waited for the next frame.
        if (engine::SceneObject* moving = objectToMove.Get()) {
            moving->SetPosition(start + (target - start) * s);
        }
        elapsed += GetWorld()->Clock().deltaTime;
        co_await engine::NextFrame{};
    }
    EndSelection();
    if (engine::SceneObject* moved = objectToMove.Get()) {
        if (UnitTower* unit = moved->GetComponent<UnitTower>()) unit->aimed = true;
        moved->SetPosition(target);
    }
}

// Leaves ClickReady and BlockTime alone, so a block still running goes on, and keeps CurrentSelect
// for the next selection.
void spaceShipMove::EndSelection() {
    IsMove = false;
    IsSelected = false;
    SetShipSelected(false);
}

void spaceShipMove::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    Field(v, "IsSelected", IsSelected);
    Field(v, "SelectObject", SelectObject);
    Field(v, "RangleObject", RangleObject);
    Field(v, "FxTower", FxTower);
    Field(v, "IsSpawnSelect", IsSpawnSelect);
    Field(v, "CurrentSelect", CurrentSelect);
    Field(v, "IsMove", IsMove);
    Field(v, "AttackRangeRoot", AttackRangeRoot);
    Field(v, "DroneObjPos", DroneObjPos);
    Field(v, "BlockTime", BlockTime);
    Field(v, "ClickReady", ClickReady);
}
