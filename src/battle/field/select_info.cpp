/*
 * Builds the answers of build-point queries and reads them back. Node() starts from the tower
 * build list and narrows it by scene limits, by the platform's exclusions and by route blocking,
 * while the other factories only set the point and the flags. The read methods look the node up
 * again through platform and nodeID, so occupancy is current, but buildableList stays as it was
 * when the query was made. Free-form mode bypasses the node in the build checks, the position and
 * the rotation.
 */
#include "battle/field/select_info.h"

#include <algorithm>
#include <utility>

#include "battle/field/build_platform.h"
#include "battle/field/node_td.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/math/math.h"

namespace {

NodeTD* NodeOf(const engine::Ref<BuildPlatform>& platform, int nodeID) {
    BuildPlatform* p = platform.Get();
    return p != nullptr ? p->GetNode(nodeID) : nullptr;
}

// Types whose per-scene limit is reached are not offered.
void RemoveTypesAtLimit(std::vector<engine::Ref<UnitTower>>& list) {
    // Empty references go too, which lets RemoveExcludedTypes read prefabID without a check; the
    // two must run in this order.
    std::erase_if(list, [](const engine::Ref<UnitTower>& tower) {
        return !tower ||
               !TowerManager::CheckTowerCounterLimit(tower->GetTypeID(), tower->limitInScene);
    });
}

// One entry per listing: a type listed twice removes two entries, never all of them.
void RemoveExcludedTypes(std::vector<engine::Ref<UnitTower>>& list,
                         const std::vector<int>& excluded) {
    // With types 3, 3, 5 listed and 3 excluded once, the first 3 goes and 3, 5 remain. An excluded
    // type that is not listed changes nothing.
    for (int prefabID : excluded) {
        auto it = std::find_if(
            list.begin(), list.end(),
            [prefabID](const engine::Ref<UnitTower>& t) { return t->prefabID == prefabID; });
        if (it != list.end()) list.erase(it);
    }
}

}  // namespace

SelectInfo SelectInfo::Invalid(std::string text) {
    SelectInfo info;
    info.invalidPoint = true;
    info.invalidText = std::move(text);
    return info;
}

SelectInfo SelectInfo::InvalidAt(std::string text, const glm::vec3& point) {
    SelectInfo info = Invalid(std::move(text));
    // This flag marks buildPoint as a real hit; after plain Invalid() the point is still the zero
    // default.
    info.hasWorldPoint = true;
    info.buildPoint = point;
    return info;
}

SelectInfo SelectInfo::FreePoint(const glm::vec3& point) {
    SelectInfo info;
    info.buildPoint = point;
    return info;
}

SelectInfo SelectInfo::Node(BuildPlatform* platform, int nodeID) {
    SelectInfo info;
    info.platform = platform;
    info.nodeID = nodeID;
    // An unavailable node offers nothing, yet it is not an invalid point: the pointer is on a
    // platform and the dragged tower stands on the node.
    if (!info.AvailableForBuild()) return info;
    info.buildableList = TowerManager::GetBuildableList();
    RemoveTypesAtLimit(info.buildableList);
    RemoveExcludedTypes(info.buildableList, platform->unavailablePrefabIDList);
    // Mines never block creeps, so a node whose tower would cut a route still takes a mine.
    if (info.PathBlocked()) {
        std::erase_if(info.buildableList,
                      [](const engine::Ref<UnitTower>& tower) { return !tower->isMine; });
    }
    return info;
}

bool SelectInfo::AvailableForBuild() const {
    if (TowerManager::UseFreeFormMode()) return !invalidPoint;
    const NodeTD* node = NodeOf(platform, nodeID);
    return node != nullptr && !node->IsBlockedForTower() && !node->IsOccupied();
}

// FreePoint() fills no list, so in free-form mode the list is not asked. On the grid an occupied
// or blocked node has an empty list, and the answer is false.
bool SelectInfo::CanBuildTower(int towerPID) const {
    if (TowerManager::UseFreeFormMode()) return true;
    return std::any_of(buildableList.begin(), buildableList.end(),
                       [towerPID](const engine::Ref<UnitTower>& tower) {
                           return tower && tower->prefabID == towerPID;
                       });
}

bool SelectInfo::IsOccupied() const {
    const NodeTD* node = NodeOf(platform, nodeID);
    return node != nullptr && node->IsOccupied();
}

glm::vec3 SelectInfo::GetPos() const {
    // An invalid answer gives buildPoint, and so does a node that cannot be found below.
    if (TowerManager::UseFreeFormMode() || invalidPoint) return buildPoint;
    const NodeTD* node = NodeOf(platform, nodeID);
    return node != nullptr ? node->GetPos() : buildPoint;
}

glm::quat SelectInfo::GetRot() const {
    if (TowerManager::UseFreeFormMode() || !platform) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return engine::Euler(0.0f, platform->GetYaw(), 0.0f);
}

UnitTower* SelectInfo::GetTower() const {
    const NodeTD* node = NodeOf(platform, nodeID);
    return node != nullptr ? node->GetTower() : nullptr;
}

// Without a platform there is no route to cut, so the answer is false.
bool SelectInfo::PathBlocked() const {
    BuildPlatform* p = platform.Get();
    return p != nullptr && !p->CheckForNode(nodeID);
}
