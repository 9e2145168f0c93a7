// The battle controller's loadout: the equipped ship, drone and pilot enter the battle and their
// unlocked ability slots become active skills, tower buffs, auras and on-hit effects; and the
// two random-tower skills.

#include <algorithm>
#include <string>

#include "battle/core/ability_db.h"
#include "battle/core/vornex.h"
#include "battle/ext/all_road_control.h"
#include "battle/ext/my_drone.h"
#include "battle/ext/my_game_control.h"
#include "battle/ext/my_support_tower_control.h"
#include "battle/ext/space_ship_move.h"
#include "battle/field/select_info.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

namespace {

// The first two IDs go into a support ship's effectOnHitIDList_Support, the next two into the
// ordinary effectOnHitIDList; SortSlots picks among them by slot type.
constexpr int kSupportDamageEffect = 13;
constexpr int kSupportSpeedEffect = 21;
constexpr int kOnHitSlowEffect = 20;
constexpr int kOnHitStunEffect = 19;
constexpr float kDroneScale = 0.28f;
const glm::vec3 kShipSpawn{0.0f, 0.0f, -17.0f};

// The position of the last owned record marked as used, or `none`.
template <class Record>
int LastUsed(const std::vector<Record>& records, int none) {
    int found = none;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].IsUsed) found = static_cast<int>(i);
    }
    return found;
}

template <class Record>
Record* At(std::vector<Record>& records, int idx) {
    if (idx < 0 || idx >= static_cast<int>(records.size())) return nullptr;
    return &records[static_cast<size_t>(idx)];
}

template <class Record>
const Record* At(const std::vector<Record>& records, int idx) {
    if (idx < 0 || idx >= static_cast<int>(records.size())) return nullptr;
    return &records[static_cast<size_t>(idx)];
}

// An owned record's ability levels; a slot the record does not list counts as level 0.
std::vector<int> LevelsOf(const std::optional<std::vector<int>>& levels) {
    return levels ? *levels : std::vector<int>{};
}

// The saved levels may be shorter than the designer's slot list: with levels {2, 1}, slot 1 gives
// 1 and slot 2 gives 0.
int LevelAt(const std::vector<int>& levels, size_t i) {
    return i < levels.size() ? levels[i] : 0;
}

UnitTower* SpawnTemplate(engine::World& world, const std::string& name, const glm::vec3& pos) {
    engine::SceneObject* source = engine::TemplateStore::Global().Find(name);
    // The UnitTower is checked on the template before copying, so the copy is made only from a
    // template that has one. The callers treat null as "this unit does not take part".
    if (source == nullptr || source->GetComponent<UnitTower>() == nullptr) {
        engine::Log::Error("no unit template named '" + name + "' for the loadout");
        return nullptr;
    }
    engine::SceneObject* copy = world.Instantiate(*source, pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return copy->GetComponent<UnitTower>();
}

}  // namespace

// The IDs are reset first, so they hold defined values even when the configuration or profile is
// absent and nothing is spawned. The ship must come before the drone, which takes its position,
// follow target and shot object from it. The order ship, drone, pilot is also the order in which
// their skills enter the lists.
void MyGameControl::InitSpaceShip() {
    AllUseSpaceshipAbility.clear();
    CurentPilotID = -1;
    CurrentSpaceShipID = 0;
    CurrentDroneID = -1;
    if (!MyLevelConfig::instance || !GameDataManager::Exists()) return;
    SpawnLoadoutShip();
    SpawnLoadoutDrone();
    ReadLoadoutPilot();
}

void MyGameControl::SpawnLoadoutShip() {
    MyLevelConfig& config = *MyLevelConfig::instance;
    const UserData& profile = GameDataManager::_GlobalUserData();
    // With no ship marked as used the first one flies, so a ship is always looked for; the drone
    // and the pilot fall back to -1 and stay out instead.
    CurrentSpaceShipID = LastUsed(profile.allSpaceShipInfos, 0);
    UnitTemplateInfo* design = At(config.AllSpaceship, CurrentSpaceShipID);
    if (design == nullptr) return;
    UnitTower* ship = SpawnTemplate(*GetWorld(), design->templateName, kShipSpawn);
    if (ship == nullptr) return;
    CurrentSpaceShip = ship;
    // May be null, as the fallback index 0 is used even when the profile owns no ship. The ship
    // then enters with rank 0 and all slots at level 0.
    const MySpaceShipInfo* owned = At(profile.allSpaceShipInfos, CurrentSpaceShipID);
    SortSlots(ship, design->ListAbilityUse, design->SpaceShipID, UnitType::Spaceship,
              owned != nullptr ? owned->RankLevel : 0,
              owned != nullptr ? LevelsOf(owned->AbilityLevel) : std::vector<int>{},
              At(config.DataSpaceships, CurrentSpaceShipID));
    // The slots are the designer's records, shared by every battle: each wake writes their
    // levels anew.
    for (size_t i = 0; i < design->ListAbilityUse.size(); ++i) {
        design->ListAbilityUse[i].Level =
            owned != nullptr ? LevelAt(LevelsOf(owned->AbilityLevel), i) : 0;
    }
}

void MyGameControl::SpawnLoadoutDrone() {
    MyLevelConfig& config = *MyLevelConfig::instance;
    const UserData& profile = GameDataManager::_GlobalUserData();
    CurrentDroneID = LastUsed(profile.allDroneInfos, -1);
    // The saved choice must also exist in the designer's table; otherwise the ID goes back to -1,
    // the value for no drone.
    UnitTemplateInfo* design = At(config.AllDrone, CurrentDroneID);
    if (design == nullptr) {
        CurrentDroneID = -1;
        return;
    }
    UnitTower* ship = CurrentSpaceShip.Get();
    // The start position is chosen in three steps: the ship's marker for the drone if it has one,
    // else the ship's own position, else the fixed ship spawn point when there is no ship.
    glm::vec3 pos = ship != nullptr ? ship->Owner()->Position() : kShipSpawn;
    if (ship != nullptr) {
        if (const spaceShipMove* mover = ship->GetComponent<spaceShipMove>()) {
            if (mover->DroneObjPos) pos = mover->DroneObjPos->Position();
        }
    }
    UnitTower* drone = SpawnTemplate(*GetWorld(), design->templateName, pos);
    if (drone == nullptr) return;
    CurrentDrone = drone;
    if (MyDrone* follow = drone->GetComponent<MyDrone>(); follow != nullptr && ship != nullptr) {
        follow->PosFollow = ship->Owner();
    }
    drone->Owner()->SetLocalScale(glm::vec3(kDroneScale));
    // The drone fires the ship's shot object when the ship has one, and keeps the one from its own
    // template otherwise.
    if (ship != nullptr && ship->shootObject) drone->shootObject = ship->shootObject;
    const MyDroneInfo* owned = At(profile.allDroneInfos, CurrentDroneID);
    SortSlots(drone, design->ListAbilityUse, design->DroneID, UnitType::Drone,
              owned != nullptr ? owned->RankLevel : 0,
              owned != nullptr ? LevelsOf(owned->AbilityLevel) : std::vector<int>{},
              At(config.DataDrones, CurrentDroneID));
    for (size_t i = 0; i < design->ListAbilityUse.size(); ++i) {
        design->ListAbilityUse[i].Level =
            owned != nullptr ? LevelAt(LevelsOf(owned->AbilityLevel), i) : 0;
    }
}

// The pilot has no object in the scene. Its part in the battle is the copy in CurrentPilot, which
// feeds the ship's attack in InitSpaceShipPowerUp, and the slots it adds to the skill lists.
void MyGameControl::ReadLoadoutPilot() {
    MyLevelConfig& config = *MyLevelConfig::instance;
    const UserData& profile = GameDataManager::_GlobalUserData();
    CurentPilotID = LastUsed(profile.allPilotInfos, -1);
    PilotScriptableObj* pilot = At(config.AllPillot, CurentPilotID);
    if (pilot == nullptr) {
        CurentPilotID = -1;
        return;
    }
    engine::Log::Info("PilotID" + std::to_string(CurentPilotID));
    const MyPilotInfo* owned = At(profile.allPilotInfos, CurentPilotID);
    const std::vector<int> levels =
        owned != nullptr ? LevelsOf(owned->AbilityLevel) : std::vector<int>{};
    // The levels go into the record before it is copied to CurrentPilot below; the other way round
    // the copy would keep the levels of an earlier wake.
    for (size_t i = 0; i < pilot->ListAbilityUse.size(); ++i) {
        pilot->ListAbilityUse[i].Level = LevelAt(levels, i);
    }
    CurrentPilot = *pilot;
    // A null unit limits SortSlots to the skills and tower buffs, the two kinds that need no stats
    // to write to.
    SortSlots(nullptr, pilot->ListAbilityUse, pilot->PilotID, UnitType::Pilot,
              owned != nullptr ? owned->RankLevel : 0, levels, nullptr);
}

// One unit's slots, in order: skills, tower buffs and, for a ship or a drone, the on-hit slow
// and stun (a locked slot still adds the effect, with the designer's chance alone; with both
// kinds the later slot's chance stands) and a support ship's auras, which need no unlock.
void MyGameControl::SortSlots(UnitTower* unit, const std::vector<SpaceshipAbilityInfo>& slots,
                              int ownerID, UnitType ownerType, int rank,
                              const std::vector<int>& levels, const TowerScriptAbleObj* base) {
    using S = SpaceShipAbilityType;
    const bool isPilot = ownerType == UnitType::Pilot;
    for (size_t i = 0; i < slots.size(); ++i) {
        // Works on a copy, so the level from the profile is set without touching the designer's
        // record passed in.
        SpaceshipAbilityInfo slot = slots[i];
        slot.Level = LevelAt(levels, i);
        // Every slot is listed here, locked ones included; only the skill and tower-buff lists
        // below ask for the unlock.
        AllUseSpaceshipAbility.push_back(slot);
        // The slot's own rank counts as enough: a slot with UnlockRank 2 is open at rank 2 and
        // locked at rank 1.
        const bool unlocked = rank >= slot.UnlockRank;
        MyActiveSkillInfo record;
        record.AbInfo = slot;
        record.AbLevel = slot.Level;
        // The slot's position within its owner, so it repeats between ship, drone and pilot; only
        // together with the owner's type and ID does it point to one slot.
        record.SkillID = static_cast<int>(i);
        record.ParrentID = ownerID;
        record._ParrentType = ownerType;

        const S type = slot._SpaceShipAbilityType;
        if (type == S::SkillActive) {
            if (unlocked) {
                allActiveSkillInfos.push_back(record);
                AllActiveSkillID.push_back(slot.ActiveSkillID);
            } else {
                engine::Log::Info("CHua Mo Ab");
            }
        } else if (type == S::TowerDmg || type == S::TowerAttSpd) {
            if (unlocked) {
                // InitSpaceshipBuffTower reads these later: TowBuffID picks the tower, and
                // IsDmgBuff decides between attack and cooldown.
                record.TowBuffID = slot.TowerBuffID;
                record.IsDmgBuff = type == S::TowerDmg;
                record.IsSpdBuff = type == S::TowerAttSpd;
                allTowerUpSkillInfos.push_back(record);
            } else if (ownerType != UnitType::Spaceship) {
                engine::Log::Info("CHua Mo Ab");
            }
        }
        // From here on the slot writes to the unit's first stats entry, so a pilot, a missing unit
        // or a unit without stats stops at this point, after its skills and buffs have been
        // recorded.
        if (isPilot || unit == nullptr || unit->statsList.empty()) continue;
        Stats& stats = unit->statsList.front();
        if (ownerType == UnitType::Spaceship && unit->isSupport) {
            if (type == S::BuffDmgInRange || type == S::BuffAttSpdInRange) {
                // A ship with both aura slots comes through here twice; the check keeps it to one
                // support component, while each slot still adds its own effect ID.
                if (unit->GetComponent<MySupportTowerControl>() == nullptr) {
                    unit->Owner()->AddComponent<MySupportTowerControl>();
                }
                const bool damage = type == S::BuffDmgInRange;
                engine::Log::Info(damage ? "addd thuoc tinh support dmg"
                                         : "addd thuoc tinh support spd");
                stats.effectOnHitIDList_Support.push_back(damage ? kSupportDamageEffect
                                                                 : kSupportSpeedEffect);
            }
        }
        // A start of 0.05 with an increment of 0.01 at level 3 gives 0.08; with a designer's
        // chance of 0.10 the unit ends at 0.18. Locked, the same slot adds 0 and leaves 0.10.
        const float value =
            unlocked ? slot.StartValue + slot.Increment * static_cast<float>(slot.Level) : 0.0f;
        if (type == S::SlowChance) {
            stats.effectOnHitChance = value + (base != nullptr ? base->SlowChance : 0.0f);
            stats.effectOnHitIDList.push_back(kOnHitSlowEffect);
        } else if (type == S::StunChance) {
            stats.effectOnHitChance = value + (base != nullptr ? base->StunChance : 0.0f);
            stats.effectOnHitIDList.push_back(kOnHitStunEffect);
        }
    }
}

// Makes the given skills usable: each matching ability leaves the manager's unavailable list and a
// clone joins its ability list. An ID with no match in the database changes nothing, and an ID
// listed twice is added twice.
void MyGameControl::InitActiveSkill(const std::vector<int>& ListSkill) {
    AbilityManager* manager =
        _AbilityManager ? _AbilityManager.Get() : AbilityManager::instance.Get();
    if (manager == nullptr) return;
    for (int id : ListSkill) {
        for (const Ability& ability : Ability_DB::GetList()) {
            if (ability.prefabID != id) continue;
            std::erase(manager->unavailablePrefabIDList, id);
            // The list gets a clone because InitSkillActivePowerUp later writes this battle's
            // damage, effect and cooldown into the entries.
            manager->abilityList.push_back(ability.Clone());
        }
    }
}

// Scales the loadout's skills by their level and the ship's damage. It needs the abilities already
// in the manager's list, and the ship's stats in their final state, since a later change to the
// ship's damage does not reach the skills. Results are assigned and not added, so a repeated run
// with the same inputs gives the same numbers.
void MyGameControl::InitSkillActivePowerUp() {
    AbilityManager* manager =
        _AbilityManager ? _AbilityManager.Get() : AbilityManager::instance.Get();
    const UnitTower* ship = CurrentSpaceShip.Get();
    if (manager == nullptr || ship == nullptr || ship->statsList.empty()) return;
    const Stats& shipStats = ship->statsList.front();
    const float mean = (shipStats.damageMax + shipStats.damageMin) * 0.5f;
    for (const MyActiveSkillInfo& skill : allActiveSkillInfos) {
        for (Ability& ability : manager->abilityList) {
            if (ability.prefabID != skill.AbInfo.ActiveSkillID) continue;
            const float u = ability.UpValue * static_cast<float>(skill.AbLevel);
            // With ship damage 80 to 120 the mean is 100. An UpValue of 0.1 at level 2 gives u =
            // 0.2, and with a PercentEffect of 1.5 d becomes 170; the damage cases below spread
            // that by a tenth each way, to 153 and 187.
            const float d = mean * (u + ability.PercentEffect);
            switch (ability.prefabID) {
                case 0:
                case 1:
                case 2:
                case 3:
                case 6:
                    ability.stats.damageMin = 0.9f * d;
                    ability.stats.damageMax = 1.1f * d;
                    break;
                case 4:
                case 5:
                case 11:
                    ability.stats.damageMin = 0.9f * d;
                    ability.stats.damageMax = 1.1f * d;
                    // These abilities have a damage and an effect part: both grow by the same u,
                    // but the effect starts from PercentEffect2 because PercentEffect is already
                    // the damage base.
                    ability.EffectValue = u + ability.PercentEffect2;
                    break;
                case 18:
                case 19:
                case 20:
                case 21:
                    // Here u is taken straight off a base of 120 and is no fraction: an UpValue of
                    // 5 at level 3 gives a cooldown of 105. The ship's damage plays no part.
                    ability.stats.cooldown = 120.0f - u;
                    if (ability.prefabID == 19) {
                        engine::Log::Info("Coolll" + std::to_string(ability.stats.cooldown));
                    }
                    break;
                default:
                    // Of this range 11 never arrives here, as it has its own case above. The
                    // others get an effect value only, and IDs without a rule keep the values they
                    // were cloned with.
                    if (ability.prefabID >= 7 && ability.prefabID <= 17) {
                        ability.EffectValue = u + ability.PercentEffect;
                    }
                    break;
            }
        }
    }
}

// ---- the random-tower skills -----------------------------------------------------------------

void MyGameControl::ActiveSkillBuildTower() {
    engine::SceneObject* road = AllRoadControl::GetRoadAvaliable();
    const engine::SceneObject* platforms = AllRoadControl::PlatformRoot(road);
    if (platforms == nullptr) return;
    struct Candidate {
        BuildPlatform* platform;
        int nodeID;
    };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < platforms->ChildCount(); ++i) {
        engine::SceneObject* child = platforms->Child(i);
        // The layer test passes over other children of the root, and the active test keeps the
        // tower off platforms that HideBuildPoint has hidden.
        if (child->Layer() != Vornex::GetLayerPlatform() || !child->ActiveInHierarchy()) continue;
        BuildPlatform* platform = child->GetComponent<BuildPlatform>();
        if (platform == nullptr || !platform->Enabled() || platform->NodeCount() == 0) continue;
        // Each platform offers just the node nearest its own position, so every platform has the
        // same chance however many nodes it has.
        const NodeTD* node = platform->GetNearestNode(platform->GetPos(), 0);
        if (node == nullptr || node->IsBlocked()) {
            engine::Log::Info("Node này đã bị chặn hoặc không thể xây tower.");
            continue;
        }
        candidates.push_back({platform, node->ID});
    }
    engine::Log::Info("allbuild:" + std::to_string(candidates.size()));
    const std::vector<engine::Ref<UnitTower>>& buildable = TowerManager::GetBuildableList();
    // Both lists must hold something before the draws below, which use the list size as the upper
    // bound of the index.
    if (candidates.empty() || buildable.empty()) {
        engine::Log::Info("Het cho build -> cancel");
        return;
    }
    auto& random = engine::Services::Random();
    // The tower is drawn before the places are filtered for it. If it fits nowhere the skill ends
    // without trying another tower, even if that one would have had room.
    const UnitTower* tower =
        buildable[static_cast<size_t>(random.Range(0, static_cast<int>(buildable.size())))].Get();
    // The summoned tower goes only where the player could have built it: no node that would
    // cut every route, none holding a mine, none on no-build ground, none over its type limit.
    std::erase_if(candidates, [tower](const Candidate& c) {
        // An empty tower reference rejects every candidate, so the check after this also guards
        // the dereference in BuildTower.
        return tower == nullptr ||
               !SelectInfo::Node(c.platform, c.nodeID).CanBuildTower(tower->prefabID);
    });
    if (candidates.empty()) {
        engine::Log::Info("Het cho build -> cancel");
        return;
    }
    const Candidate& chosen =
        candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    TowerManager::BuildTower(*tower, chosen.platform, chosen.nodeID, false, false, -1);
}

// Collects the towers that can really take an upgrade and raises one of them, each with the same
// chance. With no such tower the call ends and nothing changes.
void MyGameControl::ActiveSkillUpgradeTower() {
    const std::vector<engine::Ref<UnitTower>>& active = TowerManager::GetActiveTowerList();
    std::vector<UnitTower*> candidates;
    for (const engine::Ref<UnitTower>& ref : active) {
        UnitTower* tower = ref.Get();
        // The ship and the drone share the active list with the towers, so they are sorted out
        // here. Levels up to 3 stay in; a tower at level 4 or above is left alone.
        if (tower == nullptr || tower->IsSpaceship || tower->IsDrone || tower->TowerLevel > 3) {
            continue;
        }
        // Levels live inside one template here: a tower with no level or branch left, or one
        // still building, would swallow the skill and change nothing.
        if (tower->GetUpgradeType() < 0 || tower->InConstruction()) continue;
        candidates.push_back(tower);
    }
    // The first count is the whole active list, ship and drone included, so it can be larger than
    // the second even when every tower is ready.
    engine::Log::Info("active: " + std::to_string(active.size()));
    engine::Log::Info("--Readyup: " + std::to_string(candidates.size()));
    if (candidates.empty()) {
        engine::Log::Info("khong co tower nao de nang cap!");
        return;
    }
    UnitTower* chosen = candidates[static_cast<size_t>(
        engine::Services::Random().Range(0, static_cast<int>(candidates.size())))];
    // The upgrade can still be refused, so success is logged only when the call reports it; no
    // second tower is tried after a refusal.
    if (chosen->UpgradeBySkill(0, false)) engine::Log::Info("nang cap thanh cong!");
}
