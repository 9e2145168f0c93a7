/*
 * Works out progression values by joining two sources at the same index: the design tables of
 * MyLevelConfig and the owned records of the live profile. FindUnitSlots joins both sides for
 * ability buffs, while FindLevels needs just the profile for ranks and total levels. Both use
 * bounds-checked lookups, so a missing unit ends in a fallback value and not in a bad read.
 * Nothing is cached, so each call sees the profile as it is at that moment. ClickActionScaleDown
 * stands apart and starts a tween on a scene object.
 */
#include "data/corvel_value.h"

#include <cmath>

#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"

namespace CorvelLib {

namespace {

const UserData* Profile() {
    // Existence is tested before the profile is touched, so callers get null when there is no save
    // hub and must check for it.
    return GameDataManager::Exists() ? &GameDataManager::_GlobalUserData() : nullptr;
}

template <class T>
const T* At(const std::vector<T>& list, int index) {
    // The sign is tested before the cast to an unsigned size. The pointer returned leads into the
    // list itself and is good until the list is resized.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

int At(const NullableList<int>& list, int index) {
    // A null list and an index beyond its end both read as 0, so an ability without a stored level
    // counts as level 0.
    if (!list) return 0;
    const int* value = At(*list, index);
    return value ? *value : 0;
}

// The pow of the formulas: taken in double and narrowed, as the designers' tools did.
float Pow(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

int RoundHalfEven(float value) {
    // Under the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int>(std::nearbyint(value));
}

// The ability slots of a ship, drone or pilot design entry and its owned record's levels and
// rank; false for another type or a unit that is missing on either side.
struct UnitSlots {
    // Both pointers lead into the configuration and the profile, not to copies, so use them at
    // once. Entry k of levels belongs to entry k of slots.
    const std::vector<SpaceshipAbilityInfo>* slots = nullptr;
    const NullableList<int>* levels = nullptr;
    int rank = 0;
};

bool FindUnitSlots(int unitType, int unitId, UnitSlots& out) {
    const UserData* profile = Profile();
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (profile == nullptr || config == nullptr) return false;
    switch (static_cast<UnitType>(unitType)) {
        case UnitType::Spaceship: {
            // The unit id is the position in both tables; the design's own id fields are not
            // consulted.
            const auto* design = At(config->AllSpaceship, unitId);
            const auto* record = At(profile->allSpaceShipInfos, unitId);
            if (!design || !record) return false;
            out = {&design->ListAbilityUse, &record->AbilityLevel, record->RankLevel};
            return true;
        }
        case UnitType::Drone: {
            const auto* design = At(config->AllDrone, unitId);
            const auto* record = At(profile->allDroneInfos, unitId);
            if (!design || !record) return false;
            out = {&design->ListAbilityUse, &record->AbilityLevel, record->RankLevel};
            return true;
        }
        case UnitType::Pilot: {
            const auto* design = At(config->AllPillot, unitId);
            const auto* record = At(profile->allPilotInfos, unitId);
            if (!design || !record) return false;
            out = {&design->ListAbilityUse, &record->AbilityLevel, record->RankLevel};
            return true;
        }
        // Towers end here too: their slots are of another type, which GetTowerBuff reads by
        // itself.
        default:
            return false;
    }
}

// Rank and total level of an owned unit; false for another type or a missing record.
bool FindLevels(int unitType, int unitId, int& totalLevel, int& rankLevel) {
    const UserData* profile = Profile();
    if (profile == nullptr) return false;
    auto take = [&](const auto* record) {
        // The outputs stay untouched on failure, so a caller that ignores the result keeps the
        // values it set beforehand.
        if (record == nullptr) return false;
        totalLevel = record->TotalLevel;
        rankLevel = record->RankLevel;
        return true;
    };
    switch (static_cast<UnitType>(unitType)) {
        case UnitType::Tower:
            return take(At(profile->AllTowerInfo, unitId));
        case UnitType::Spaceship:
            return take(At(profile->allSpaceShipInfos, unitId));
        case UnitType::Drone:
            return take(At(profile->allDroneInfos, unitId));
        case UnitType::Pilot:
            return take(At(profile->allPilotInfos, unitId));
    }
    return false;
}

const SpaceshipAbilityInfo* FirstOfType(const std::vector<SpaceshipAbilityInfo>& list, int type) {
    // The first match wins here, whereas GetShipBuff keeps the last one when a type occurs twice.
    for (const auto& entry : list) {
        if (static_cast<int>(entry._SpaceShipAbilityType) == type) return &entry;
    }
    return nullptr;
}

}  // namespace

float CorvelValue::GetBuffCooldown(float MainCD, float Buff) {
    // The bonus scales the attack rate, not the time: 2 s is 0.5 attacks per second, times 1.25 is
    // 0.625, which gives 1.6 s rather than 1.5 s.
    return 1.0f / ((1.0f / MainCD) * (Buff + 1.0f));
}

float CorvelValue::GetTowerBuff(int TowID, int abID) {
    const UserData* profile = Profile();
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (profile == nullptr || config == nullptr) return 0.0f;
    const UnitTemplateInfo* design = At(config->AllTowerLv1, TowID);
    const MyTowerInfo* owned = At(profile->AllTowerInfo, TowID);
    if (design == nullptr || owned == nullptr) return 0.0f;
    const TowerAbilitySelect* slot = At(design->AllAbilityType, abID);
    if (slot == nullptr) return 0.0f;
    // Stays 0 when the record has no ability list or a shorter one, which leaves the slot at its
    // StartValue.
    int level = 0;
    if (owned->TowerAbilities) {
        if (const TowerAbility* ability = At(*owned->TowerAbilities, abID))
            level = ability->AbilityLevel;
    }
    float value = slot->StartValue + slot->increment * static_cast<float>(level);
    // Such a slot also grows with the tower's total level. With StartValue 5, increment 2, ability
    // level 3 and total level 4 the value is 5 + 6 + 8 = 19.
    if (slot->IsUseToUpgrade)
        value = slot->increment * static_cast<float>(owned->TotalLevel) + value;
    // Attack slots alone gain from the rank: rank 2 adds 1.0.
    if (slot->_ability == AbilityType::Atk)
        value = value + RankBuffValue * static_cast<float>(owned->RankLevel);
    return value;
}

int CorvelValue::GetMaxHeart(int CurrentRarity, int CurrentLevel) {
    static constexpr float kPowers[] = {0.7f, 0.85f, 1.05f, 1.25f, 1.5f};
    // A rarity outside 0 to 4 falls back to the power 0.5.
    const float power = CurrentRarity >= 0 && CurrentRarity < 5 ? kPowers[CurrentRarity] : 0.5f;
    // Level 1 costs 6 at every rarity, as 1 to any power is 1. Level 100 costs 6000 at rarity 4
    // (1000 * 6), but 151 at rarity 0 (about 25.12 * 6, rounded).
    const float value = Pow(static_cast<float>(CurrentLevel), power) * 6.0f;
    return RoundHalfEven(value);
}

float CorvelValue::GetShipBuff(int unitType, int UnitID, int abilityType) {
    UnitSlots unit;
    if (!FindUnitSlots(unitType, UnitID, unit)) return 0.0f;
    // The loop has no early exit, so with two slots of one type the later one counts.
    int k = -1;
    for (size_t i = 0; i < unit.slots->size(); ++i) {
        if (static_cast<int>((*unit.slots)[i]._SpaceShipAbilityType) == abilityType)
            k = static_cast<int>(i);
    }
    if (k < 0) return 0.0f;
    const SpaceshipAbilityInfo& slot = (*unit.slots)[static_cast<size_t>(k)];
    // A slot above the unit's rank gives nothing, even when the profile already holds a level for
    // it.
    if (unit.rank < slot.UnlockRank) return 0.0f;
    return slot.StartValue + slot.Increment * static_cast<float>(At(*unit.levels, k));
}

float CorvelValue::GetMainLvBuff(int unitType, int UnitID) {
    int totalLevel = -1;
    int rankLevel = -1;
    const auto type = static_cast<UnitType>(unitType);
    const bool levelled =
        type == UnitType::Tower || type == UnitType::Spaceship || type == UnitType::Drone;
    if (levelled && !FindLevels(unitType, UnitID, totalLevel, rankLevel)) return 0.0f;
    // LevelShipBuff is the factor for towers and drones as well, so changing LevelTowerBuff or
    // LevelDroneBuff has no effect here. Total level 10 at rank 2 gives 0.4 + 1.0 = 1.4.
    return LevelShipBuff * static_cast<float>(totalLevel) +
           RankBuffValue * static_cast<float>(rankLevel);
}

float CorvelValue::GetPilotMainBuff(const PilotScriptableObj& PilotObj) {
    int totalLevel = 0;
    int rankLevel = 0;
    // The result is ignored on purpose of the zeros above: a pilot without a record gets its bare
    // StattValue. With the default 5 and 2, level 3 and rank 2 give 5 + 6 + 1 = 12.
    FindLevels(static_cast<int>(UnitType::Pilot), PilotObj.PilotID, totalLevel, rankLevel);
    return PilotObj.StattValue + PilotObj.increment * static_cast<float>(totalLevel) +
           RankBuffValue * static_cast<float>(rankLevel);
}

int CorvelValue::GetLevelAb(int unitType, int TowID, int AbID) {
    const UserData* profile = Profile();
    const auto type = static_cast<UnitType>(unitType);
    // Tested before the profile, so an unknown type answers -1 while a known type with no record
    // answers 0.
    if (type != UnitType::Tower && type != UnitType::Spaceship && type != UnitType::Drone &&
        type != UnitType::Pilot) {
        return -1;
    }
    if (profile == nullptr) return 0;
    switch (type) {
        case UnitType::Tower: {
            const MyTowerInfo* record = At(profile->AllTowerInfo, TowID);
            if (record == nullptr || !record->TowerAbilities) return 0;
            const TowerAbility* ability = At(*record->TowerAbilities, AbID);
            return ability ? ability->AbilityLevel : 0;
        }
        case UnitType::Spaceship: {
            const auto* record = At(profile->allSpaceShipInfos, TowID);
            return record ? At(record->AbilityLevel, AbID) : 0;
        }
        case UnitType::Drone: {
            const auto* record = At(profile->allDroneInfos, TowID);
            return record ? At(record->AbilityLevel, AbID) : 0;
        }
        case UnitType::Pilot: {
            const auto* record = At(profile->allPilotInfos, TowID);
            return record ? At(record->AbilityLevel, AbID) : 0;
        }
    }
    return -1;
}

int CorvelValue::GetRankLevel(int unitType, int TowID) {
    const auto type = static_cast<UnitType>(unitType);
    if (type != UnitType::Tower && type != UnitType::Spaceship && type != UnitType::Drone &&
        type != UnitType::Pilot) {
        return -1;
    }
    int totalLevel = 0;
    int rankLevel = 0;
    FindLevels(unitType, TowID, totalLevel, rankLevel);
    return rankLevel;
}

int CorvelValue::GetCurrentShipID(int type) {
    const UserData* profile = Profile();
    if (profile == nullptr) return -1;
    auto lastUsed = [](const auto& records) {
        int found = -1;
        for (size_t i = 0; i < records.size(); ++i) {
            // No early exit: if several records are marked as used, the highest index is returned,
            // and -1 if none is.
            if (records[i].IsUsed) found = static_cast<int>(i);
        }
        return found;
    };
    switch (static_cast<UnitType>(type)) {
        case UnitType::Spaceship:
            return lastUsed(profile->allSpaceShipInfos);
        case UnitType::Drone:
            return lastUsed(profile->allDroneInfos);
        case UnitType::Pilot:
            return lastUsed(profile->allPilotInfos);
        default:
            return -1;
    }
}

std::string CorvelValue::GetSpriteByType(const std::vector<SpaceshipAbilityInfo>& list, int type) {
    // An unknown type borrows the picture of the first entry, unlike the two text lookups below,
    // which answer the word "Null".
    if (const SpaceshipAbilityInfo* entry = FirstOfType(list, type)) return entry->AbilitySprite;
    return list.empty() ? std::string() : list.front().AbilitySprite;
}

std::string CorvelValue::GetNameAbByType(const std::vector<SpaceshipAbilityInfo>& list, int type) {
    const SpaceshipAbilityInfo* entry = FirstOfType(list, type);
    return entry ? entry->AbilityName : "Null";
}

std::string CorvelValue::GetinfoAbByType(const std::vector<SpaceshipAbilityInfo>& list, int type) {
    const SpaceshipAbilityInfo* entry = FirstOfType(list, type);
    return entry ? entry->DetailInfo : "Null";
}

void CorvelValue::ClickActionScaleDown(engine::SceneObject* object, float ScaleNum) {
    engine::World* world = engine::World::Current();
    if (object == nullptr || world == nullptr) return;
    // A ScaleNum of 0.9 gives a target of 1.1, while one above 1 shrinks the button first. The
    // second yoyo loop brings the scale back to where it began.
    engine::TweenSystem::Install(*world)
        .Scale(object, (1.0f - ScaleNum) + 1.0f, 0.09f)
        .SetLoops(2, engine::LoopType::Yoyo);
}

}  // namespace CorvelLib
