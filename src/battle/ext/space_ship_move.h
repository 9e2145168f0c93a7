#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

class UnitTower;

// Moves the player's spaceship, its drone or a galaxy-run tower on the field. At start the unit
// flies in over 2 s; a tap on it (the input controller calls Setselect) shows a marker with a
// range ring and holds the field's taps, and the next press on the field sends it there in
// 0.65 s. A new selection waits out a block time that counts from the last selection: 1 s the
// first time, 0.65 s later. Everything runs on game time, so a paused battle holds it.
// `MyGameControl::IsSelectSpaceShip` is one flag for every such unit: set by a selection,
// cleared by the first move (or missed target press) to end.
class spaceShipMove : public engine::Component {
    ENGINE_COMPONENT(spaceShipMove)
  public:
    static constexpr float kFlyInSeconds = 2.0f;
    static constexpr float kMoveSeconds = 0.65f;
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kLaterBlockSeconds = 0.65f;

    bool IsSelected = false;
    engine::Ref<engine::SceneObject> SelectObject;  // template of the selection marker
    engine::Ref<engine::SceneObject> RangleObject;  // template of the range ring in the marker
    engine::Ref<engine::SceneObject> FxTower;       // template of an effect carried from start
    bool IsSpawnSelect = false;                     // marker and ring made
    engine::Ref<engine::SceneObject> CurrentSelect;
    bool IsMove = false;
    float AttackRangeRoot = 2.5f;  // the attack range at which the ring has scale 1 (x 3.6)
    engine::Ref<engine::SceneObject> DroneObjPos;  // where the drone is put at spawn
    float BlockTime = 1.0f;                        // seconds before the next selection
    bool ClickReady = true;

    // Selects the unit unless it is already selected or still blocked.
    void Setselect();
    // The unit's first-level attack range over AttackRangeRoot.
    float GetScaleMul() const;
    // Moves `objectToMove` to `target` over `duration` seconds of game time with smoothstep
    // easing, then ends the selection and lets the unit aim again.
    engine::Routine MoveToPosition(engine::Ref<engine::SceneObject> objectToMove, glm::vec3 target,
                                   float duration);
    // Takes this frame's press as the move target of a selected unit.
    void ClickPos();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnFrame() override;

  private:
    UnitTower* Tower() const;
    void CreateMarker();
    void EndSelection();

    // The frame of the last selection: its press selected the unit and is not a target too,
    // whichever of the input controller and this component looks at the frame first.
    uint64_t selectFrame_ = UINT64_MAX;
};
