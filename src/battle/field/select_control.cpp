/*
 * Keeps the battle's selection in static state and draws it through the holder component when
 * there is one. The static calls ask Live() for the holder and forward to its underscore methods;
 * without a holder, unit calls still update selectedUnit and IsSelect, while node calls do
 * nothing. The reset registered here empties selectedUnit, IsSelect and instance together. At its
 * start the holder prepares the node marker and then clears whatever was selected before.
 */
#include "battle/field/select_control.h"

#include <glm/vec3.hpp>

#include "battle/core/unit.h"
#include "battle/field/build_platform.h"
#include "battle/field/range_indicator.h"
#include "battle/field/tower_manager.h"
#include "engine/core/static_state.h"

engine::Ref<Unit> SelectControl::selectedUnit;
bool SelectControl::IsSelect = false;
engine::Ref<SelectControl> SelectControl::instance;

namespace {

// The function-local static makes the registration happen once, however often this is called.
// StoreSelection and OnCreated both come through here, so the reset exists whichever of them runs
// first.
void RegisterStaticReset() {
    static const bool registered = [] {
        engine::StaticState::Register("SelectControl", [] {
            SelectControl::selectedUnit = nullptr;
            SelectControl::IsSelect = false;
            SelectControl::instance = nullptr;
        });
        return true;
    }();
    (void)registered;
}

bool HasRangeRole(const Unit& unit) {
    return unit.IsTurret() || unit.IsAOE() || unit.IsSupport() || unit.IsMine();
}

}  // namespace

// ---- static face ----------------------------------------------------------------------------

SelectControl* SelectControl::Live() {
    return instance.Get();
}

// IsSelect is only raised here, and only for a tower: storing null or a creep leaves its value as
// it was, and ClearUnit lowers it.
void SelectControl::StoreSelection(Unit* unit) {
    RegisterStaticReset();
    selectedUnit = unit;
    if (unit != nullptr && unit->IsTower()) IsSelect = true;
}

void SelectControl::SelectUnit(Unit* unit) {
    if (SelectControl* holder = Live()) {
        holder->_SelectUnit(unit);
    } else {
        StoreSelection(unit);
    }
}

void SelectControl::RefreshUnit() {
    SelectUnit(selectedUnit.Get());
}

void SelectControl::ClearUnit() {
    if (SelectControl* holder = Live()) {
        holder->_ClearUnit();
        return;
    }
    selectedUnit = nullptr;
    IsSelect = false;
}

void SelectControl::SelectNode(BuildPlatform* platform, int nodeID) {
    if (SelectControl* holder = Live()) holder->_SelectNode(platform, nodeID);
}

void SelectControl::ClearNode() {
    if (SelectControl* holder = Live()) holder->_ClearNode();
}

void SelectControl::ClearAll() {
    ClearUnit();
    ClearNode();
}

Unit* SelectControl::GetSelectedUnit() {
    return selectedUnit.Get();
}

// ---- the holder -----------------------------------------------------------------------------

void SelectControl::_SelectUnit(Unit* unit) {
    StoreSelection(unit);
    RangeIndicator* indicator = rIndicator.Get();
    if (indicator == nullptr) return;
    // A unit without a range to show (a resource-only tower, a creep) leaves the ring as it
    // was until the selection is cleared.
    if (unit != nullptr && unit->IsTower() && HasRangeRole(*unit)) indicator->Show(unit);
}

void SelectControl::_ClearUnit() {
    selectedUnit = nullptr;
    if (RangeIndicator* indicator = rIndicator.Get()) indicator->Hide();
    IsSelect = false;
}

void SelectControl::_SelectNode(BuildPlatform* platform, int nodeID) {
    engine::SceneObject* marker = NodeMarker();
    if (marker == nullptr) return;
    // The platform may be null; the node is then null too, so the method returns before
    // platform->GetRot() is reached.
    const NodeTD* node = platform != nullptr ? platform->GetNode(nodeID) : nullptr;
    // A node that does not exist has no cell to mark; the marker must not stay on an old one.
    if (node == nullptr) {
        _ClearNode();
        return;
    }
    marker->SetPose(node->GetPos(), platform->GetRot());
    marker->SetActive(true);
}

void SelectControl::_ClearNode() {
    if (engine::SceneObject* marker = NodeMarker()) marker->SetActive(false);
}

void SelectControl::_ClearAll() {
    _ClearUnit();
    _ClearNode();
}

// Until OnStarted has copied nIndicator, the fallback lets earlier node calls find the marker.
engine::SceneObject* SelectControl::NodeMarker() const {
    if (engine::SceneObject* marker = nIndicatorT.Get()) return marker;
    return nIndicator.Get();
}

void SelectControl::OnCreated() {
    RegisterStaticReset();
    instance = this;
}

void SelectControl::OnStarted() {
    nIndicatorT = nIndicator;
    if (engine::SceneObject* marker = nIndicatorT.Get()) {
        // The scale is the grid size on all three axes, so a grid of 2 gives (2, 2, 2).
        const float grid = TowerManager::GetGridSize();
        marker->SetLocalScale(glm::vec3(grid, grid, grid));
    }
    // A unit stored before the start is dropped here, and the ring and the marker begin hidden.
    _ClearAll();
}

void SelectControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "rIndicator", rIndicator);
    engine::Field(v, "nIndicator", nIndicator);
}
