#pragma once

#include "battle/field/range_indicator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class BuildPlatform;
class Unit;

// The battle's one selection holder: it keeps the unit the player has selected (a tower under
// the pointer, a preview while a build button is hovered, the tower being dragged), shows the
// selected tower's range through the scene's range indicator and puts the node marker on the
// build cell under consideration. The static calls work without a holder in the scene: the
// selection is still kept, there is just nothing to draw it with.
class SelectControl : public engine::Component {
    ENGINE_COMPONENT(SelectControl)
  public:
    static engine::Ref<Unit> selectedUnit;
    engine::Ref<RangeIndicator> rIndicator;
    engine::Ref<engine::SceneObject> nIndicator;
    engine::Ref<engine::SceneObject> nIndicatorT;  // taken from nIndicator at the start
    // Set when a tower is selected, cleared with the selection; kept for callers outside.
    static bool IsSelect;
    static engine::Ref<SelectControl> instance;

    static void SelectUnit(Unit* unit);
    // Selects the selected unit again, so its range follows a changed target direction.
    static void RefreshUnit();
    static void ClearUnit();
    // Puts the node marker on node nodeID of the platform, turned as the platform.
    static void SelectNode(BuildPlatform* platform, int nodeID);
    static void ClearNode();
    static void ClearAll();
    // None when nothing is selected or the selected unit is gone.
    static Unit* GetSelectedUnit();
    static Unit* GetSelectUnit() { return GetSelectedUnit(); }

    void _SelectUnit(Unit* unit);
    void _ClearUnit();
    void _SelectNode(BuildPlatform* platform, int nodeID);
    void _ClearNode();
    void _ClearAll();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;

  private:
    static SelectControl* Live();
    static void StoreSelection(Unit* unit);
    engine::SceneObject* NodeMarker() const;
};
