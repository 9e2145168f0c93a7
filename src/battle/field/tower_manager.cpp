/*
 * Keeps the registry of standing towers and turns a pointer position into a place to build one. A
 * tower comes in by drag and drop, by a direct build or by having been placed by hand; these paths
 * meet in AddTower, which files it in the live lists, the range index and the type counters, and
 * RemoveTower takes it out again. During a drag, DragLoop stores the answer of GetSelectInfo in
 * the static sInfo, where the move and drop steps read it. Static operations reach the manager
 * through Live and fall back to a default or do nothing without one. Init lays out the platforms
 * it finds, so they must exist before it runs.
 */
#include "battle/field/tower_manager.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include "battle/core/effect.h"
#include "battle/core/effect_db.h"
#include "battle/core/game_control.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/tower_db.h"
#include "battle/core/vornex.h"
#include "battle/field/build_platform.h"
#include "battle/field/camera_control.h"
#include "battle/field/select_control.h"
#include "battle/field/tower_buff_spot.h"
#include "battle/field/unit_tower.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/services/log.h"

engine::Ref<TowerManager> TowerManager::instance;
int TowerManager::dndInstanceID = 0;
// The latest answer of the drag query. It means something only while hasSInfo is true, so the two
// are set and reset together.
SelectInfo TowerManager::sInfo;
bool TowerManager::hasSInfo = false;
// No drag has started or dropped yet: the grace after one must not cover a program's first
// moments.
float TowerManager::dndCooldown = -std::numeric_limits<float>::infinity();
// Only IDs above 0 are compared with this, so -1 matches no drag.
int TowerManager::lastSelectID = -1;
engine::LayerMask TowerManager::mask = 0;
engine::LayerMask TowerManager::maskPlatform = 0;
engine::LayerMask TowerManager::maskTerrain = 0;
bool TowerManager::initMask = false;

namespace {

// Real seconds after a drag starts or a tower drops during which the release that started or
// ended it is not taken for a drop (or, by the input controller, for a tap).
constexpr float kDragGrace = 0.15f;
// How far in front of the camera a dragged tower floats while it has no place to stand.
constexpr float kFloatDepth = 15.0f;

constexpr const char* kNoFreePoint = "No valid build-point has been found";
constexpr const char* kFreePointTaken = "Invalid build-point!";
constexpr const char* kNoPlatform = "No platform has been found";

float RealTimeNow() {
    // Without a world the time reads 0.
    const engine::World* world = engine::World::Current();
    return world != nullptr ? static_cast<float>(world->Clock().realTime) : 0.0f;
}

// The build ray from the main camera through a screen point; none without a world or camera.
std::optional<engine::RaycastHit> CastFromCamera(const glm::vec3& pointer, engine::LayerMask mask) {
    // A missing world or camera gives the same empty result as a ray that hits nothing, so callers
    // need only one test.
    engine::World* world = engine::World::Current();
    const engine::Camera* cam = CameraControl::GetMainCam();
    if (world == nullptr || cam == nullptr) return std::nullopt;
    const engine::Ray ray = cam->ScreenPointToRay(glm::vec2(pointer.x, pointer.y));
    return world->Physics().Raycast(ray, engine::PhysicsWorld::kUnlimited, mask);
}

template <class T>
std::vector<engine::Ref<T>>& EmptyList() {
    // Handed out in place of a live list without a manager; emptied each time, so a caller that
    // filled it never leaks into the next one.
    static std::vector<engine::Ref<T>> none;
    // The list is shared by all callers asking for the same T: a reference kept from an earlier
    // call is emptied by the next one.
    none.clear();
    return none;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void TowerManager::ResetStatic() {
    // Brings the statics back to their initial values. Clearing initMask matters as much as
    // clearing the masks, since InitMask would otherwise return early and leave the queries with
    // masks of 0.
    instance = nullptr;
    dndInstanceID = 0;
    sInfo = SelectInfo();
    hasSInfo = false;
    dndCooldown = -std::numeric_limits<float>::infinity();
    lastSelectID = -1;
    mask = maskPlatform = maskTerrain = 0;
    initMask = false;
}

void TowerManager::OnCreated() {
    engine::StaticState::Register("TowerManager", &TowerManager::ResetStatic);
    // The manager created last takes over; DragLoop of an earlier one then stops at its Live()
    // test.
    instance = this;
    // An answer left by the previous battle names a platform of a scene that is gone.
    sInfo = SelectInfo();
    hasSInfo = false;

    buildableList.clear();
    for (const engine::Ref<UnitTower>& tower : Tower_DB::GetList(true)) {
        // Hidden templates and those barred for this battle never enter the build list here.
        // AddBuildable does not repeat these tests, so it can bring a barred tower in later.
        if (!tower || tower->hideInInspector) continue;
        if (Contains(unavailablePrefabIDList, tower->prefabID)) continue;
        buildableList.push_back(tower);
    }
    // Must follow the loop above, since it makes one preview for each entry of the finished build
    // list.
    BuildSampleList();
    towerCounterTypeID.clear();
    towerCounterList.clear();
}

void TowerManager::BuildSampleList() {
    // Made once here and only moved and shown while a build button is hovered.
    sampleList.clear();
    for (const engine::Ref<UnitTower>& tower : buildableList) {
        engine::SceneObject* copy = GetWorld()->Instantiate(*tower->Owner(), Owner());
        UnitTower* sample = copy->GetComponent<UnitTower>();
        // Marks the copy as not being a standing tower; AddTower is what clears the flag.
        sample->isPreview = true;
        // FreeFormSelectInfo leaves the terrain layer out of its overlap test, so an object on
        // this layer does not count as an obstacle there.
        copy->SetLayer(Vornex::GetLayerTerrain());
        copy->SetActive(false);
        sampleList.emplace_back(sample);
    }
}

void TowerManager::OnFrame() {
    DragLoop();
}

void TowerManager::OnTornDown() {
    TowerBuffSpot::ClearList();
}

void TowerManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "gridSize", gridSize);
    engine::Field(v, "autoAdjustTextureToGrid", autoAdjustTextureToGrid);
    engine::Field(v, "unavailablePrefabIDList", unavailablePrefabIDList);
    engine::Field(v, "freeFormMode", freeFormMode);
    engine::Field(v, "raycastForTerrain", raycastForTerrain);
}

// The one gate to the manager: a manager already destroyed counts as none, even if the reference
// still leads to it.
TowerManager* TowerManager::Live() {
    TowerManager* manager = instance.Get();
    return manager != nullptr && !manager->IsDestroyed() ? manager : nullptr;
}

// ---- switches and lists ------------------------------------------------------------------------

float TowerManager::GetGridSize() {
    const TowerManager* manager = Live();
    // TowerBuffSpot::ComparePos uses this too, so without a manager its half-width is 1 * 0.25 =
    // 0.25.
    return manager != nullptr ? manager->gridSize : 1.0f;
}

std::vector<engine::Ref<UnitTower>>& TowerManager::GetBuildableList() {
    TowerManager* manager = Live();
    return manager != nullptr ? manager->buildableList : EmptyList<UnitTower>();
}

std::vector<engine::Ref<UnitTower>>& TowerManager::GetActiveTowerList() {
    TowerManager* manager = Live();
    return manager != nullptr ? manager->activeTowerList : EmptyList<UnitTower>();
}

std::vector<Unit*> TowerManager::GetActiveUnitList() {
    // Builds a new list on each call, leaving out references that no longer lead to a tower.
    // Changing it does not touch the registry.
    std::vector<Unit*> units;
    for (const engine::Ref<UnitTower>& tower : GetActiveTowerList()) {
        if (tower) units.push_back(tower.Get());
    }
    return units;
}

std::vector<engine::Ref<UnitTower>>& TowerManager::GetSupportTowerList() {
    TowerManager* manager = Live();
    return manager != nullptr ? manager->supportTowerList : EmptyList<UnitTower>();
}

std::vector<UnitTower*> TowerManager::GetAllTowerOfType1(int prefabID) {
    std::vector<UnitTower*> towers;
    for (const engine::Ref<UnitTower>& tower : GetActiveTowerList()) {
        if (tower && tower->prefabID == prefabID) towers.push_back(tower.Get());
    }
    return towers;
}

void TowerManager::UpgradeAllTowerOfType(int prefabID) {
    // Works on a snapshot, because a branch upgrade registers a replacement tower and would change
    // the live list during the walk.
    const std::vector<UnitTower*> towers = GetAllTowerOfType1(prefabID);
    if (towers.empty()) return;
    // The first tower's upgrade cost stands for all of them in the check below.
    const std::vector<float> cost = towers.front()->GetUpgradeCost(0);
    for (UnitTower* tower : towers) {
        // Asked again before each tower; the first shortfall ends the run and leaves the remaining
        // towers as they are.
        if (!RscManager::HasSufficientRsc(cost)) return;
        if (tower->GetUpgradeType() == 0) tower->Upgrade(0);
    }
}

bool TowerManager::CheckTowerCounterLimit(int typeID, int limit) {
    // A negative type or a limit of 0 or less means no limit at all.
    if (typeID < 0 || limit <= 0) return true;
    const TowerManager* manager = Live();
    if (manager == nullptr) return true;
    const int idx = manager->CounterIndex(typeID);
    // A type never registered has no entry and passes. With a limit of 3, a count of 2 allows one
    // more tower and a count of 3 refuses it.
    return idx < 0 || manager->towerCounterList[static_cast<size_t>(idx)] < limit;
}

bool TowerManager::UseFreeFormMode() {
    const TowerManager* manager = Live();
    return manager != nullptr && manager->freeFormMode;
}

bool TowerManager::RaycastForTerrain() {
    const TowerManager* manager = Live();
    // Unlike free-form mode, this is on when there is no manager.
    return manager == nullptr || manager->raycastForTerrain;
}

// ---- platforms ---------------------------------------------------------------------------------

void TowerManager::Init() {
    // A manager that is already registered is kept; the search is only for the case where none is.
    // If the search fails too, the platforms are not laid out.
    if (Live() == nullptr) {
        engine::World* world = engine::World::Current();
        if (world == nullptr) return;
        TowerManager* found = world->FindFirst<TowerManager>();
        if (found == nullptr) return;
        instance = found;
    }
    InitPlatform();
}

void TowerManager::InitPlatform() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    for (BuildPlatform* platform : world->FindAll<BuildPlatform>()) FormatPlatform(*platform);
}

void TowerManager::FormatPlatform(BuildPlatform& platform) {
    const TowerManager* manager = Live();
    if (manager != nullptr) {
        platform.Format(manager->gridSize, manager->autoAdjustTextureToGrid);
    } else {
        platform.Format();
    }
}

BuildPlatform* TowerManager::AddPlatform(const engine::SceneObject& platformTemplate,
                                         const glm::vec3& pos, const glm::quat& rot) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    engine::SceneObject* copy = world->Instantiate(platformTemplate, pos, rot);
    BuildPlatform* platform = copy->GetComponent<BuildPlatform>();
    // Formatted right away, because InitPlatform reaches only the platforms present when it runs.
    if (platform != nullptr) FormatPlatform(*platform);
    return platform;
}

// ---- the build list ----------------------------------------------------------------------------

void TowerManager::AddBuildable(int prefabID, int replacePID) {
    TowerManager* manager = Live();
    if (manager == nullptr) return;
    UnitTower* towerTemplate = Tower_DB::GetPrefab(prefabID);
    if (towerTemplate == nullptr) {
        engine::Log::Warning("Invalid prefabID?");
        return;
    }
    auto& list = manager->buildableList;
    int slot = -1;
    // For a list with prefab IDs 4, 7, 9 and a replacePID of 7, slot becomes 1. A negative
    // replacePID, or one that is not in the list, leaves slot at -1 and the tower is appended
    // instead.
    if (replacePID >= 0) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && list[i]->prefabID == replacePID) {
                slot = static_cast<int>(i);
                break;
            }
        }
    }

    engine::SceneObject* copy = manager->GetWorld()->Instantiate(*towerTemplate->Owner());
    // The preview stays switched off until ShowSampleTower needs it. The build list itself gets
    // the template, not this copy.
    copy->SetActive(false);
    UnitTower* sample = copy->GetComponent<UnitTower>();
    sample->isPreview = true;

    if (slot >= 0) {
        const auto index = static_cast<size_t>(slot);
        list[index] = towerTemplate;
        // The build list may have been replaced wholesale since the previews were made.
        if (manager->sampleList.size() <= index) manager->sampleList.resize(index + 1);
        manager->sampleList[index] = sample;
        Vornex::OnReplaceBuildable(slot, towerTemplate);
    } else {
        list.emplace_back(towerTemplate);
        manager->sampleList.emplace_back(sample);
        Vornex::OnNewBuildable(towerTemplate);
    }
}

void TowerManager::ShowSampleTower(int prefabID, const SelectInfo& info) {
    TowerManager* manager = Live();
    if (manager == nullptr) return;
    const auto& samples = manager->sampleList;
    // Searches by prefab ID rather than by position in the build list, since the two lists can
    // differ in length. The first match wins; without a match nothing is shown and the selection
    // stays as it was.
    for (size_t i = 0; i < samples.size(); ++i) {
        UnitTower* sample = samples[i].Get();
        if (sample == nullptr || sample->prefabID != prefabID) continue;
        sample->Owner()->SetPose(info.GetPos(), info.GetRot());
        sample->Owner()->SetActive(true);
        // Remembered so that HideSampleTower knows which preview to switch off. Only one index is
        // kept, so showing a second preview without hiding the first leaves the first one visible.
        manager->activeSampleTowerIdx = static_cast<int>(i);
        SelectControl::SelectUnit(sample);
        return;
    }
}

void TowerManager::HideSampleTower() {
    // The selection is cleared even when there is no manager or no preview to hide.
    SelectControl::ClearUnit();
    const TowerManager* manager = Live();
    if (manager == nullptr) return;
    const int idx = manager->activeSampleTowerIdx;
    // The index outlives changes to the sample list, so it is checked against the current size
    // before use.
    if (idx < 0 || idx >= static_cast<int>(manager->sampleList.size())) return;
    if (UnitTower* sample = manager->sampleList[static_cast<size_t>(idx)].Get()) {
        sample->Owner()->SetActive(false);
    }
}

// ---- the build-point query ---------------------------------------------------------------------

void TowerManager::InitMask() {
    // Computed once and kept until ResetStatic, so the query methods can call this first each time
    // at little cost.
    if (initMask) return;
    // The query may run before any manager exists; what it leaves behind is reset all the same.
    engine::StaticState::Register("TowerManager", &TowerManager::ResetStatic);
    maskPlatform = engine::LayerBit(Vornex::GetLayerPlatform());
    maskTerrain = engine::LayerBit(Vornex::GetLayerTerrain());
    mask = maskPlatform | maskTerrain;
    initMask = true;
}

SelectInfo TowerManager::GetSelectInfo(const glm::vec3& pointer, int ID, float towerSize) {
    InitMask();
    const TowerManager* manager = Live();
    // Free-form placement needs the dragged tower, because its own collider must be told apart
    // from obstacles. Without a drag the query goes on to the platforms even in free-form mode.
    if (manager != nullptr && manager->freeFormMode && manager->dndTower) {
        return FreeFormSelectInfo(pointer, towerSize, *manager->dndTower);
    }

    const bool terrainToo = RaycastForTerrain();
    const std::optional<engine::RaycastHit> hit =
        CastFromCamera(pointer, terrainToo ? mask : maskPlatform);
    if (!hit) return SelectInfo::Invalid(kNoPlatform);
    // The ray returns a single hit, so terrain in front of a platform hides it when terrain is
    // part of the mask.
    if (hit->object->Layer() == Vornex::GetLayerPlatform()) {
        BuildPlatform* platform = hit->object->GetComponent<BuildPlatform>();
        if (platform == nullptr) return SelectInfo::Invalid(kNoPlatform);
        return GridSelectInfo(*hit, *platform, ID);
    }
    // An answer with a world point lets MoveDraggedTower rest the tower on the terrain even though
    // it cannot be built there.
    return terrainToo ? SelectInfo::InvalidAt(kNoPlatform, hit->point)
                      : SelectInfo::Invalid(kNoPlatform);
}

bool TowerManager::GetPointedNode(const glm::vec3& pointer, BuildPlatform*& platform, int& nodeID) {
    InitMask();
    // Terrain in front of a platform hides it, as it does for the build query.
    const std::optional<engine::RaycastHit> hit =
        CastFromCamera(pointer, RaycastForTerrain() ? mask : maskPlatform);
    // On every false return the two output arguments keep the values the caller gave them.
    if (!hit || hit->object->Layer() != Vornex::GetLayerPlatform()) return false;
    BuildPlatform* hitPlatform = hit->object->GetComponent<BuildPlatform>();
    if (hitPlatform == nullptr) return false;
    const NodeTD* node =
        hitPlatform->GetNearestNode(hitPlatform->GetTilePos(hit->point, GetGridSize()), 0);
    if (node == nullptr) return false;
    platform = hitPlatform;
    nodeID = node->ID;
    return true;
}

SelectInfo TowerManager::FreeFormSelectInfo(const glm::vec3& pointer, float towerSize,
                                            const UnitTower& dragged) {
    const std::optional<engine::RaycastHit> hit = CastFromCamera(pointer, maskTerrain);
    if (!hit) return SelectInfo::Invalid(kNoFreePoint);
    // The world is known to exist here: without one CastFromCamera would have given no hit.
    // Terrain is left out of the overlap because the tested point lies on it and would always be
    // blocked.
    std::vector<engine::Collider*> near = engine::World::Current()->Physics().OverlapSphere(
        hit->point, towerSize, engine::kAllLayers & ~maskTerrain);
    // The dragged copy stands where the pointer was a moment ago and must not block itself.
    if (near.size() == 1 && near.front()->Owner()->IsDescendantOf(dragged.Owner())) near.clear();
    // Two or more colliders mean the point is taken, even if one of them belongs to the dragged
    // tower. The hit point still goes with the refusal, so the tower can be shown there.
    if (!near.empty()) return SelectInfo::InvalidAt(kFreePointTaken, hit->point);
    return SelectInfo::FreePoint(hit->point);
}

SelectInfo TowerManager::GridSelectInfo(const engine::RaycastHit& hit, BuildPlatform& platform,
                                        int ID) {
    const glm::vec3 tile = platform.GetTilePos(hit.point, GetGridSize());
    const NodeTD* node = platform.GetNearestNode(tile, 0);
    if (node == nullptr) return SelectInfo::Invalid(kNoPlatform);
    // An ID of 0 or less skips the stored answer and always gets a fresh one. Drags pass
    // dndInstanceID, which is raised for each new drag, so the first query of a drag does not
    // reuse the answer of the one before.
    if (ID > 0) {
        // The drag loop asks every time the pointer moves; within one node the answer (with its
        // route test) stays the same. The platform is part of the key: node numbers repeat on
        // every platform, and an answer for another platform would build there.
        if (ID == lastSelectID && hasSInfo && sInfo.nodeID == node->ID &&
            sInfo.platform.Get() == &platform) {
            return sInfo;
        }
        lastSelectID = ID;
    }
    return SelectInfo::Node(&platform, node->ID);
}

// ---- drag and drop -----------------------------------------------------------------------------

UnitTower* TowerManager::CreateDragNDropTower(const UnitTower& towerTemplate) {
    TowerManager* manager = Live();
    if (manager == nullptr) return nullptr;
    engine::World* world = manager->GetWorld();
    // Only one tower can be dragged at a time: starting a new drag discards the copy of an
    // unfinished one.
    if (UnitTower* previous = manager->dndTower.Get()) world->Destroy(previous->Owner());

    engine::SceneObject* copy = world->Instantiate(
        *towerTemplate.Owner(), glm::vec3(0.0f, 999.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    UnitTower* tower = copy->GetComponent<UnitTower>();
    tower->isPreview = true;
    manager->dndTower = tower;
    SelectControl::SelectUnit(tower);
    // Starts the grace during which DragLoop neither moves nor drops the tower, so it stays at its
    // starting height of 999 until the grace has passed.
    dndCooldown = RealTimeNow();
    dndInstanceID += 1;
    // Paired with the enabling call in _ExitDragNDropPhase and in DropDraggedTower; every way a
    // drag can end must reach one of them or cursor scrolling stays off.
    CameraControl::DisableScrollCursorDrag();
    return tower;
}

void TowerManager::SetDragNDropOffset(const glm::vec2& v) {
    // The offset is in screen units and is added to the pointer before the query, so the tested
    // point and the shown tower move together. Its z stays 0, which keeps the floating depth
    // unchanged.
    if (TowerManager* manager = Live()) manager->dndOffset = glm::vec3(v.x, v.y, 0.0f);
}

bool TowerManager::InDragNDropPhase() {
    if (GetDragNDropTower() != nullptr) return true;
    // Stays true for a short time after a successful drop. Cancelling does not renew the time
    // stamp, so after a cancel this turns false at once unless the drag began less than 0.15
    // seconds ago.
    return RealTimeNow() - dndCooldown < kDragGrace;
}

UnitTower* TowerManager::GetDragNDropTower() {
    const TowerManager* manager = Live();
    return manager != nullptr ? manager->dndTower.Get() : nullptr;
}

bool TowerManager::DnDHasValidPos() {
    const UnitTower* tower = GetDragNDropTower();
    // Reads the answer of the last pointer move and casts no ray of its own.
    if (!hasSInfo || sInfo.invalidPoint || tower == nullptr) return false;
    return sInfo.CanBuildTower(tower->prefabID);
}

void TowerManager::ExitDragNDropPhase() {
    if (TowerManager* manager = Live()) manager->_ExitDragNDropPhase();
}

void TowerManager::_ExitDragNDropPhase() {
    UnitTower* tower = dndTower.Get();
    // Leaving here without a drag keeps a call at any other time from clearing the player's
    // selection.
    if (tower == nullptr) return;
    GetWorld()->Destroy(tower->Owner());
    SelectControl::ClearUnit();
    // Cleared so that a second call finds no tower and does nothing.
    dndTower = nullptr;
    CameraControl::EnableScrollCursorDrag();
}

void TowerManager::DragLoop() {
    UnitTower* tower = dndTower.Get();
    if (tower == nullptr || Live() != this) return;
    // At 0.10 seconds after the start a release is ignored; at 0.20 seconds it counts as a drop.
    if (RealTimeNow() - dndCooldown <= kDragGrace) return;

    const engine::Input& input = GetWorld()->GetInput();
    const glm::vec3 pointer = glm::vec3(input.PointerPosition(), 0.0f) + dndOffset;
    // The query (type filter, route test) runs only when the pointer moved.
    if (glm::distance2(pointer, lastDnDCursorPos) >= 1e-10f) {
        lastDnDCursorPos = pointer;
        // Runs before the release is handled, so a pointer that moves and lets go in the same
        // frame drops at its final position.
        sInfo = GetSelectInfo(pointer, dndInstanceID, tower->radius);
        hasSInfo = true;
        MoveDraggedTower(pointer);
    }
    if (input.PrimaryUp()) {
        // Let go over a panel, the tower goes back: nothing is built or spent, and the drag
        // ends, so nothing that waits for the drag to finish waits for good.
        const int pointerId = input.TouchCount() > 0 ? input.GetTouch(0).id : -1;
        if (input.IsPointerOverInterface(pointerId)) {
            _ExitDragNDropPhase();
        } else {
            DropDraggedTower();
        }
        return;
    }
    if (input.ButtonDown(engine::PointerButton::Secondary)) _ExitDragNDropPhase();
}

void TowerManager::MoveDraggedTower(const glm::vec3& pointer) {
    engine::SceneObject* object = dndTower->Owner();
    // An invalid answer that has a world point does not float: the tower is shown at that point,
    // where a drop would still be refused.
    if ((sInfo.invalidPoint && !sInfo.hasWorldPoint) || sInfo.IsOccupied()) {
        // Nowhere to stand: it floats under the pointer.
        if (const engine::Camera* cam = CameraControl::GetMainCam()) {
            // The pointer's z is 0 here, so the depth passed on is 0 + 15 = 15.
            object->SetPosition(
                cam->ScreenToWorld(glm::vec3(pointer.x, pointer.y, pointer.z + kFloatDepth)));
        }
        return;
    }
    object->SetPosition(sInfo.GetPos());
}

void TowerManager::DropDraggedTower() {
    // Turns the dragged copy itself into the standing tower rather than making another. Both
    // refusals destroy the copy through _ExitDragNDropPhase and come before any resource is spent.
    UnitTower* tower = dndTower.Get();
    // Without any answer yet there is no point to build on.
    if (!hasSInfo || sInfo.invalidPoint || !sInfo.AvailableForBuild() ||
        !sInfo.CanBuildTower(tower->prefabID)) {
        GameControl::InvalidAction("Invalid Build Point");
        _ExitDragNDropPhase();
        return;
    }
    const std::vector<float> cost = tower->GetCost(-1);
    if (!RscManager::HasSufficientRsc(cost)) {
        GameControl::InvalidAction("Insufficient Resources");
        _ExitDragNDropPhase();
        return;
    }
    // Paid only after the place and the funds have both been checked, since nothing below gives
    // the cost back.
    RscManager::SpendRsc(cost);
    SelectControl::ClearUnit();
    if (freeFormMode) {
        // In free-form mode there is no platform under the point, so the tower gets one of its own
        // and stands on node 0 of it.
        AddTower(tower, CreatePlatformForTower(tower, gridSize), 0, true);
    } else {
        AddTower(tower, sInfo.platform.Get(), sInfo.nodeID, true);
    }
    tower->Build(false);
    // The reference is dropped without destroying the object, which is now a registered tower.
    // Going through _ExitDragNDropPhase here would destroy it.
    dndTower = nullptr;
    dndCooldown = RealTimeNow();
    CameraControl::EnableScrollCursorDrag();
}

// ---- building and registration -----------------------------------------------------------------

UnitTower* TowerManager::BuildTower(const UnitTower& towerTemplate, BuildPlatform* platform,
                                    int nodeID, bool useRsc, bool isUpgrade, int typeID) {
    // Makes and registers a tower at a node, for free when useRsc is false. It does not call Build
    // on the result, unlike the drop path. The rotation undoes the platform's tilt: a platform
    // turned by exactly 90 degrees about x gives 90 - 90 = 0, an upright tower.
    TowerManager* manager = Live();
    const NodeTD* node = platform != nullptr ? platform->GetNode(nodeID) : nullptr;
    // Refused before anything is paid: there is nowhere to put the tower.
    if (manager == nullptr || node == nullptr) return nullptr;
    if (useRsc) {
        const std::vector<float> cost = towerTemplate.GetCost(-1);
        if (!RscManager::HasSufficientRsc(cost)) {
            engine::Log::Info("Insufficient resources");
            return nullptr;
        }
        RscManager::SpendRsc(cost);
    }
    // The platform lies at +90 degrees about x; the tower stands upright on it.
    const glm::quat rot = platform->GetRot() * engine::Euler(-90.0f, 0.0f, 0.0f);
    engine::SceneObject* copy =
        manager->GetWorld()->Instantiate(*towerTemplate.Owner(), node->GetPos(), rot);
    UnitTower* tower = copy->GetComponent<UnitTower>();
    // As a child of the new tower, the platform moves with it and is no longer tied to whatever
    // held it before.
    if (manager->freeFormMode) platform->Owner()->SetParent(copy);
    // Must come before AddTower, which counts the tower under the type it has at that moment.
    if (typeID >= 0) tower->SetTypeID(typeID);
    // A branch upgrade takes over the node of the tower it replaces: the routes stay as they are.
    AddTower(tower, platform, nodeID, !isUpgrade);
    return tower;
}

void TowerManager::PreBuildTower(UnitTower* tower) {
    // Registers a tower that already stands in the scene. It looks for a platform within one grid
    // cell and takes its nearest node; failing that, the tower gets a platform of its own.
    const TowerManager* manager = Live();
    if (manager == nullptr || tower == nullptr) return;
    const float g = manager->gridSize;
    const glm::vec3 pos = tower->Owner()->Position();
    const std::vector<engine::Collider*> found = manager->GetWorld()->Physics().OverlapSphere(
        pos, g, engine::LayerBit(Vornex::GetLayerPlatform()));
    BuildPlatform* platform =
        found.empty() ? nullptr : found.front()->Owner()->GetComponent<BuildPlatform>();
    if (platform != nullptr) {
        const NodeTD* node = platform->GetNearestNode(pos, 0);
        // With a grid size of 2, a node 1.9 away is taken and the tower is moved onto it; a node
        // exactly 2 away is not.
        if (node != nullptr && glm::distance(node->GetPos(), pos) < g) {
            const glm::vec3 nodePos = node->GetPos();
            AddTower(tower, platform, node->ID, true);
            tower->Owner()->SetPosition(nodePos);
            return;
        }
    }
    AddTower(tower, CreatePlatformForTower(tower, g), 0, true);
}

BuildPlatform* TowerManager::CreatePlatformForTower(UnitTower* tower, float size) {
    // Without a tower there is nothing to attach the platform to; AddTower accepts the null result
    // and skips the build point.
    if (tower == nullptr) return nullptr;
    engine::SceneObject* object = tower->GetWorld()->CreateObject("platform", tower->Owner());
    object->SetLocalPosition(glm::vec3(0.0f));
    // Gives the platform the same tilt that BuildTower expects when it works out a tower's
    // rotation.
    object->SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
    object->SetLayer(Vornex::GetLayerPlatform());
    // The collider on the platform layer lets the pointer ray find this platform like any other. A
    // size of 2 gives a radius of 1, so the sphere is one cell wide.
    object->AddComponent<engine::SphereCollider>()->SetRadius(size * 0.5f);
    BuildPlatform* platform = object->AddComponent<BuildPlatform>();
    platform->SingleNodePlatform();
    // Switched off before it starts, so it never lays out a grid over its single node.
    platform->SetEnabled(false);
    return platform;
}

void TowerManager::AddTower(UnitTower* tower, BuildPlatform* platform, int nodeID,
                            bool updatePath) {
    TowerManager* manager = Live();
    if (manager == nullptr || tower == nullptr) return;
    tower->isPreview = false;
    // Takes the current number and then raises the counter. RemoveTower never lowers it, so a
    // number is not handed out again.
    tower->instanceID = manager->towerCounter++;
    // Brings the index in line with the list before both gain the new tower, so that they stay in
    // step.
    manager->Grid();
    manager->activeTowerList.emplace_back(tower);
    manager->grid_.Add(tower);
    if (tower->IsSupport()) manager->supportTowerList.emplace_back(tower);
    if (nodeID >= 0 && platform != nullptr) {
        // The tower learns its node even when the node already holds it; only the platform's side
        // is skipped in that case.
        tower->SetBuildPoint(platform, nodeID);
        // A tower put on its node by hand already holds it (and the routes already know).
        const NodeTD* node = platform->GetNode(nodeID);
        if (node == nullptr || node->GetTower() != tower) {
            platform->BuildTower(nodeID, tower, updatePath);
        }
    }
    manager->CountType(tower->GetTypeID(), 1);
    UnitTower::NewTower(tower);

    for (int effectID : TowerBuffSpot::GetBuffPIDList(tower->Owner()->Position())) {
        const Effect* effect = Effect_DB::GetPrefab(effectID);
        if (effect == nullptr) continue;
        // The duration is changed on a clone, so the effect's database entry keeps its own.
        Effect buff = effect->Clone();
        // A build spot's gift lasts as long as the tower stands there.
        buff.duration = std::numeric_limits<float>::infinity();
        tower->ApplyEffect(std::move(buff));
    }
    Vornex::OnNewTower(tower);
}

void TowerManager::RemoveTower(UnitTower* tower) {
    TowerManager* manager = Live();
    if (manager == nullptr || tower == nullptr) return;
    // The index is brought up to date first, then the tower leaves the list and the index
    // together. A tower that was not in the list is not removed from the index either. The object
    // itself is not destroyed here.
    manager->Grid();
    if (std::erase(manager->activeTowerList, engine::Ref<UnitTower>(tower)) > 0) {
        manager->grid_.Remove(tower, true);
    }
    if (tower->IsSupport()) std::erase(manager->supportTowerList, engine::Ref<UnitTower>(tower));
    UnitTower::RemoveTower(tower);
    // Uses the type the tower has now, so changing its type while it is registered would lower the
    // wrong counter.
    manager->CountType(tower->GetTypeID(), -1);
    // Removal is told through the same call as a new tower, with null in place of the tower.
    Vornex::OnNewTower(nullptr);
}

int TowerManager::CounterIndex(int typeID) const {
    const auto it = std::find(towerCounterTypeID.begin(), towerCounterTypeID.end(), typeID);
    return it != towerCounterTypeID.end() ? static_cast<int>(it - towerCounterTypeID.begin()) : -1;
}

void TowerManager::CountType(int typeID, int delta) {
    // Two towers added and one removed take a type's count through 1, 2, 1. A decrease for a type
    // without an entry is ignored, so no entry starts below zero.
    const int idx = CounterIndex(typeID);
    if (idx >= 0) {
        towerCounterList[static_cast<size_t>(idx)] += delta;
    } else if (delta > 0) {
        // A type gets its entry the first time one is registered and keeps it, even at 0.
        towerCounterTypeID.push_back(typeID);
        towerCounterList.push_back(delta);
    }
}

std::vector<Unit*> TowerManager::GetUnitsWithinRange(const Unit* unit, float range) {
    if (unit == nullptr) return {};
    return GetUnitsWithinRange(unit->GetPos(), range);
}

std::vector<Unit*> TowerManager::GetUnitsWithinRange(const glm::vec3& pos, float range) {
    std::vector<Unit*> found;
    GetUnitsWithinRange(pos, range, found);
    return found;
}

UnitGrid& TowerManager::Grid() {
    // Done on each access, so that a query does not run on an index that lags behind the list.
    grid_.Follow(activeTowerList);
    return grid_;
}

void TowerManager::GetUnitsWithinRange(const glm::vec3& pos, float range,
                                       std::vector<Unit*>& found) {
    found.clear();
    const auto inReach = [&pos, range](const Unit* unit) {
        // With a range of 5 and a radius of 0.5, a tower 5.4 away is in reach and one 5.5 away is
        // not. The distance includes height, unlike the match of a buff spot.
        return glm::distance(unit->GetPos(), pos) < range + unit->GetRadius();
    };
    if (TowerManager* manager = Live(); manager != nullptr) {
        // When the index does not answer the query, the whole list is walked below with the same
        // test. Without a manager that list is empty, and so is the result.
        if (manager->Grid().Query(pos, range, true, inReach, found)) return;
    }
    for (const engine::Ref<UnitTower>& tower : GetActiveTowerList()) {
        UnitTower* unit = tower.Get();
        if (unit != nullptr && inReach(unit)) found.push_back(unit);
    }
}
