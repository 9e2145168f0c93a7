/*
 * Plays a battle by a fixed rule. The first think surveys the road once, turning the creeps' paths
 * into evenly spaced lane points and the platform nodes into a list of spots sorted by how many of
 * those points they see. Every think after that picks a tower, a spot for it and the best upgrade,
 * then tries one of the two actions. The counts of finished builds and upgrades decide whose turn
 * it is, so they change only when an action succeeds.
 */
#include "app/auto_player.h"

#include <algorithm>
#include <limits>

#include "battle/core/game_control.h"
#include "battle/core/rsc_manager.h"
#include "battle/ext/all_road_control.h"
#include "battle/field/build_platform.h"
#include "battle/field/path.h"
#include "battle/field/path_indicator.h"
#include "battle/field/road_collection.h"
#include "battle/field/select_info.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/core/world.h"

namespace app {

namespace {

constexpr float kReach = 3.5f;     // how far a node "sees" the lane
constexpr float kLaneStep = 0.5f;  // lane points every half unit
constexpr int kFirstTowers = 4;
constexpr int kMostGoldTowers = 2;

// The road the battle is on: the campaign's shown road, or a test road.
const engine::SceneObject* ShownRoad(const engine::World& world) {
    if (const engine::SceneObject* road = AllRoadControl::GetRoadAvaliable()) return road;
    const RoadCollection* roads = world.FindFirst<RoadCollection>();
    // Null when the world has no road collection; Survey then leaves the list of spots empty.
    return roads != nullptr ? roads->GetRoad(roads->roadIndex) : nullptr;
}

// Keeps the ship and the drones out of StandingTowers, so they are neither upgraded nor counted as
// neighbours of a support tower.
bool IsOwnUnit(const UnitTower& tower) {
    return tower.IsSpaceship || tower.IsDrone;
}

std::vector<UnitTower*> StandingTowers() {
    std::vector<UnitTower*> towers;
    for (const engine::Ref<UnitTower>& ref : TowerManager::GetActiveTowerList()) {
        if (UnitTower* tower = ref.Get(); tower != nullptr && !IsOwnUnit(*tower)) {
            towers.push_back(tower);
        }
    }
    return towers;
}

}  // namespace

void AutoPlayer::Tick() {
    const double now = world_.Clock().gameTime;
    // These returns come before nextThink_ is moved on, so the first think happens on the very
    // frame the game control appears.
    if (now < nextThink_ || GameControl::instance.Get() == nullptr || GameControl::IsGameOver()) {
        return;
    }
    // Counted from now and not from the time that was due, so a long frame is not followed by a
    // burst of thinks.
    nextThink_ = now + kThinkSeconds;
    if (!surveyed_) Survey();

    const UnitTower* next = NextTower();
    // Cost is left out on purpose of neither choice being skipped: a due build that cannot be paid
    // yet is waited for, and is not swapped for a cheaper upgrade.
    const bool canBuild = next != nullptr && FreeSpotFor(*next) != nullptr;
    UnitTower* upgrade = BestUpgrade();
    // After the first towers, builds and upgrades take turns: a new tower is due while there
    // are no more than kFirstTowers towers beyond the upgrades done.
    const bool buildDue = builds_ <= upgrades_ + kFirstTowers;
    // With 4 builds and no upgrade a fifth tower is due (4 <= 4); with 5 builds it is not, until
    // one upgrade makes it 5 <= 5 again.
    if (canBuild && (buildDue || upgrade == nullptr)) {
        TryBuild(*next);
    } else if (upgrade != nullptr) {
        TryUpgrade(*upgrade);
    }
}

void AutoPlayer::Survey() {
    // Set before anything is found: a road without platforms is not surveyed again, and the player
    // is then left with upgrades only.
    surveyed_ = true;
    lanePoints_.clear();
    for (Path* start : Path::GetAllStartingPath()) {
        const std::vector<glm::vec3> line = PathIndicator::LinePoints(*start);
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const float length = glm::distance(line[i], line[i + 1]);
            // A segment of 1.7 gives 3 steps, with points at 0, 1/3 and 2/3 of it; its end is the
            // start of the next segment and so is not added twice. A segment shorter than a step
            // still gives one point.
            const int steps = std::max(1, static_cast<int>(length / kLaneStep));
            for (int k = 0; k < steps; ++k) {
                lanePoints_.push_back(glm::mix(line[i], line[i + 1],
                                               static_cast<float>(k) / static_cast<float>(steps)));
            }
        }
        // The end of the last segment, which the loop above leaves out.
        if (!line.empty()) lanePoints_.push_back(line.back());
    }
    // Has to follow the lane points, since WorthAt reads them for each spot.
    spots_.clear();
    const engine::SceneObject* road = ShownRoad(world_);
    const engine::SceneObject* platforms = road != nullptr ? road->FindChild("Platforms") : nullptr;
    if (platforms == nullptr) return;
    for (size_t i = 0; i < platforms->ChildCount(); ++i) {
        engine::SceneObject* child = platforms->Child(i);
        BuildPlatform* platform = child->GetComponent<BuildPlatform>();
        // Decided once, at the survey: a platform that is inactive or disabled now gets no spots
        // later.
        if (platform == nullptr || !child->ActiveInHierarchy() || !platform->Enabled()) continue;
        for (int n = 0; n < platform->NodeCount(); ++n) {
            const glm::vec3 pos = platform->GetNode(n)->GetPos();
            spots_.push_back({platform, n, pos, WorthAt(pos)});
        }
    }
    // Equal worth goes to the spot nearer the ship's pad, where the ship fights as well.
    std::stable_sort(spots_.begin(), spots_.end(), [](const Spot& a, const Spot& b) {
        // Worths are whole counts, so comparing the floats exactly is sound.
        if (a.worth != b.worth) return a.worth > b.worth;
        return glm::length(a.pos) < glm::length(b.pos);
    });
}

// Counts the lane points within kReach on the ground plane; height is ignored. A straight lane
// through the position gives about 15 points: 7 units of lane at one point per half unit.
float AutoPlayer::WorthAt(const glm::vec3& pos) const {
    float worth = 0.0f;
    for (const glm::vec3& point : lanePoints_) {
        const float dx = point.x - pos.x;
        const float dz = point.z - pos.z;
        if (dx * dx + dz * dz <= kReach * kReach) worth += 1.0f;
    }
    return worth;
}

const UnitTower* AutoPlayer::NextTower() {
    const std::vector<engine::Ref<UnitTower>>& lineUp = TowerManager::GetBuildableList();
    if (lineUp.empty()) return nullptr;
    size_t others = 0;
    for (const UnitTower* tower : StandingTowers()) others += tower->isSupport ? 0 : 1;
    for (size_t tried = 0; tried < lineUp.size(); ++tried) {
        // The remainder wraps the search round the line-up: with 4 towers and cycle_ at 3 it tries
        // 3, 0, 1, 2. It also keeps the index valid after cycle_ has been raised past the end.
        const UnitTower* tower = lineUp[(cycle_ + tried) % lineUp.size()].Get();
        if (tower == nullptr) continue;
        // goldBuilt_ counts towers ever built, so losing one does not allow another.
        if (tower->isResource && goldBuilt_ >= kMostGoldTowers) continue;
        if (tower->isSupport && others < 2) continue;
        // The turn passes to the tower found, so a skipped one waits its next round.
        cycle_ = (cycle_ + tried) % lineUp.size();
        return tower;
    }
    return nullptr;
}

const AutoPlayer::Spot* AutoPlayer::FreeSpotFor(const UnitTower& tower) const {
    // The survey keeps only what stays fixed; whether a node is free and takes this tower is asked
    // anew each time.
    auto usable = [&tower](const Spot& spot) {
        const NodeTD* node = spot.platform->GetNode(spot.nodeID);
        if (node == nullptr || node->IsOccupied() || node->IsBlockedForTower()) return false;
        return SelectInfo::Node(spot.platform, spot.nodeID).CanBuildTower(tower.prefabID);
    };
    if (tower.isResource) {
        // A gold tower earns the same anywhere: it takes the spot worth least.
        for (auto it = spots_.rbegin(); it != spots_.rend(); ++it) {
            if (!it->platform->walkable && usable(*it)) return &*it;
        }
        return nullptr;
    }
    if (tower.isSupport) {
        // The range at the first entry of the stats. Without stats it is 0, no tower counts as
        // reached and no spot is returned.
        const float range = tower.statsList.empty() ? 0.0f : tower.statsList[0].attackRange_Support;
        const std::vector<UnitTower*> standing = StandingTowers();
        const Spot* best = nullptr;
        int bestCount = 0;
        for (const Spot& spot : spots_) {
            if (spot.platform->walkable) continue;
            int count = 0;
            for (const UnitTower* other : standing) {
                if (!other->isSupport &&
                    glm::distance(other->Owner()->Position(), spot.pos) < range)
                    ++count;
            }
            // The strict comparison refuses a spot that reaches nobody, and leaves ties with the
            // earlier spot, which sees more of the lane.
            if (count > bestCount && usable(spot)) {
                best = &spot;
                bestCount = count;
            }
        }
        return best;
    }
    for (const Spot& spot : spots_) {
        // The list is sorted by worth, so from the first spot that sees no lane on, none does.
        if (spot.worth <= 0.0f) break;
        if (usable(spot)) return &spot;
    }
    return nullptr;
}

bool AutoPlayer::TryBuild(const UnitTower& tower) {
    const Spot* spot = FreeSpotFor(tower);
    if (spot == nullptr || !RscManager::HasSufficientRsc(tower.GetCost(-1))) return false;
    if (TowerManager::BuildTower(tower, spot->platform, spot->nodeID, true) == nullptr) {
        return false;
    }
    builds_ += 1;
    if (tower.isResource) goldBuilt_ += 1;
    // Passed on only after a success: a tower that could not be paid or placed is tried again at
    // the next think.
    cycle_ += 1;
    return true;
}

UnitTower* AutoPlayer::BestUpgrade() const {
    UnitTower* best = nullptr;
    // Below any real worth, so a tower that sees no lane, such as a gold tower, can still be
    // chosen.
    float bestWorth = -1.0f;
    for (UnitTower* tower : StandingTowers()) {
        if (tower->InConstruction()) continue;
        const int type = tower->GetUpgradeType();
        if (type < 0 || !tower->ReadyForUpgrade(0)) continue;
        // This type puts another tower in the place of the old one, so the limit on how many of
        // that tower may stand has to be checked as well.
        if (type == 1) {
            const UnitTower* branch = tower->GetUpgradeTower(0);
            if (branch == nullptr ||
                !TowerManager::CheckTowerCounterLimit(branch->GetTypeID(), branch->limitInScene)) {
                continue;
            }
        }
        const float worth = WorthAt(tower->Owner()->Position());
        if (worth > bestWorth) {
            best = tower;
            bestWorth = worth;
        }
    }
    return best;
}

bool AutoPlayer::TryUpgrade(UnitTower& tower) {
    // BestUpgrade does not look at the cost, so the player saves up for the best tower and does
    // not settle for a lesser one.
    if (!RscManager::HasSufficientRsc(tower.GetUpgradeCost(0))) return false;
    if (!tower.Upgrade(0)) return false;
    upgrades_ += 1;
    return true;
}

}  // namespace app
