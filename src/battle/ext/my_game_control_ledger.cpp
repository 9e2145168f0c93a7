// The battle controller's entries into the buff ledger: the first fill for the line-up, the
// ship and the drone at start, the loadout's tower buffs, and the battle buffs that wave
// power-ups and Divas give later.

#include <string>

#include "battle/core/tower_db.h"
#include "battle/ext/my_game_control.h"
#include "battle/ext/my_tower_manager.h"
#include "data/corvel_value.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/services/log.h"

namespace {

using CorvelLib::CorvelValue;

// The 18 ability values the first fill reads, AtkSpd among them though it changes no stat.
const std::vector<AbilityType>& FirstFillReads() {
    using A = AbilityType;
    // The order here fixes the order of the values in InitTowerPowerUp, which finds a value again
    // by its type's position in this list.
    static const std::vector<AbilityType> reads = {
        A::Atk,      A::Cooldown, A::CritChance, A::CritDmg,     A::Range,          A::BuildTime,
        A::SlowTime, A::SlowMul,  A::PowerBuff,  A::CritDmgBuff, A::GoldValue,      A::GoldTime,
        A::AtkSpd,   A::StunTime, A::StunChance, A::NumTarget,   A::DamageOverTime, A::DoubleCoin};
    return reads;
}

}  // namespace

// Works on two levels: the ledger takes the buff for the tower kind, then the towers already
// standing get it one by one. Without a ledger neither happens.
void MyGameControl::BuffTower(AbilityType type, float Buff, int TowID) {
    MyTowerManager* ledger = Ledger();
    if (ledger == nullptr) return;
    // A negative TowID, whatever its size, becomes -1 and means all tower kinds; 0 is a real kind
    // and buffs only towers with TowerID 0.
    const int kind = TowID < 0 ? -1 : TowID;
    ledger->PowerUpAllTower(type, Buff, kind);
    for (const engine::Ref<UnitTower>& ref : TowerManager::GetActiveTowerList()) {
        UnitTower* tower = ref.Get();
        if (tower == nullptr || !tower->IsTower() || tower->TowerDBID < 0) continue;
        // The ship and the drone can stand in the active list too, but their buffs are kept apart
        // in MainShipBuffs and MainDroneBuffs.
        if (tower->IsSpaceship || tower->IsDrone) continue;
        if (kind >= 0 && tower->TowerID != kind) continue;
        ledger->BuffActiveTower(*tower, type, Buff);
    }
}

float MyGameControl::GetAbilityUp(int TowerID, const UnitTower& unitTower,
                                  AbilityType ability) const {
    if (const MyTowerManager* ledger = Ledger()) {
        return ledger->GetAbilityUp(TowerID, unitTower, ability);
    }
    // With no ledger in the scene a temporary, freshly constructed one answers, so callers get a
    // value without having to check.
    return MyTowerManager().GetAbilityUp(TowerID, unitTower, ability);
}

// Appends and never merges: two calls with the same ability type leave two entries. Unit types
// other than ship and drone are ignored.
void MyGameControl::addShipBuffValue(UnitType type, SpaceShipAbilityType AbType, float BuffValue) {
    MyTowerManager* ledger = Ledger();
    if (ledger == nullptr) return;
    if (type == UnitType::Spaceship) {
        ledger->MainShipBuffs.push_back({AbType, BuffValue});
    } else if (type == UnitType::Drone) {
        ledger->MainDroneBuffs.push_back({AbType, BuffValue});
    }
}

// Fills one ledger record for each match between the tower table and the profile's line-up, and
// writes the same values into the table's tower. It appends to _AllTowerBuff, so a second run
// would add a second set of records.
void MyGameControl::InitTowerPowerUp() {
    MyTowerManager* ledger = Ledger();
    if (!MyLevelConfig::instance || !GameDataManager::Exists() || ledger == nullptr) return;
    const std::vector<int>& lineUp = GameDataManager::_GlobalUserData().ListTowerUsed;
    const std::vector<engine::Ref<UnitTower>>& table = Tower_DB::GetList(true);
    for (size_t position = 0; position < table.size(); ++position) {
        UnitTower* tower = table[position].Get();
        if (tower == nullptr) continue;
        for (int used : lineUp) {
            if (used != tower->TowerID) continue;
            // All values are read before the first stat is written, so no read can see a tower
            // that this fill has half changed.
            std::vector<float> values;
            for (AbilityType type : FirstFillReads()) {
                values.push_back(GetAbilityUp(tower->TowerID, *tower, type));
            }
            AllTowerBuff record;
            record._Type = UnitType::Tower;
            record.TowerID = tower->TowerID;
            // Towers find their record by their position in the tower table, which is the
            // line-up tower's TowerDBID; a branch tower has its own.
            record.TowerDBID = static_cast<int>(position);
            const std::vector<AbilityType>& reads = FirstFillReads();
            for (AbilityType type : MyTowerManager::TowerLedgerOrder()) {
                // Translates from ledger order to read order: Range, for example, is the fifth
                // entry of the read list, so its value is values[4]. A type added to
                // TowerLedgerOrder must also be in FirstFillReads, or the index would be 18, one
                // past the last value.
                const size_t at = static_cast<size_t>(std::find(reads.begin(), reads.end(), type) -
                                                      reads.begin());
                const float value = values[at];
                MyTowerManager::WriteTowerStat(*tower, type, value, true);
                record.ListBuff.push_back({type, value});
            }
            ledger->_AllTowerBuff.push_back(std::move(record));
        }
    }
}

// TowID serves both as the index into the unit's base data and as the ID for the buff look-ups. An
// empty unit, such as a drone that is not equipped, or an ID outside the data ends the call with
// no ledger entry.
void MyGameControl::InitSpaceShipPowerUp(UnitType unitType, int TowID) {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    UnitTower* unit = unitType == UnitType::Spaceship ? CurrentSpaceShip.Get() : CurrentDrone.Get();
    if (config == nullptr || unit == nullptr) return;
    const std::vector<TowerScriptAbleObj>& data =
        unitType == UnitType::Spaceship ? config->DataSpaceships : config->DataDrones;
    if (TowID < 0 || TowID >= static_cast<int>(data.size())) return;
    const TowerScriptAbleObj& base = data[static_cast<size_t>(TowID)];
    const int typeCode = static_cast<int>(unitType);
    for (SpaceShipAbilityType type : MyTowerManager::ShipLedgerOrder()) {
        float total = CorvelValue::GetShipBuff(typeCode, TowID, static_cast<int>(type));
        // Attack alone collects several parts: the unit's own ability buff, its main level buff
        // and, for a ship with a pilot, two pilot parts. Parts of 0.10, 0.20, 0.05 and 0.05 would
        // give a total of 0.40; the other types use the first part only.
        if (type == SpaceShipAbilityType::Atk) {
            total += CorvelValue::GetMainLvBuff(typeCode, TowID);
            // The pilot flies the ship: the drone's attack never takes the pilot's part.
            if (unitType == UnitType::Spaceship && CurrentPilot) {
                total += CorvelValue::GetPilotMainBuff(*CurrentPilot);
                total += CorvelValue::GetShipBuff(static_cast<int>(UnitType::Pilot), CurentPilotID,
                                                  static_cast<int>(type));
            }
        }
        // The ledger entry and the stat get the same total, which keeps the two in step.
        addShipBuffValue(unitType, type, total);
        MyTowerManager::WriteShipStat(*unit, base, type, total);
    }
}

void MyGameControl::InitSpaceshipBuffTower() {
    MyTowerManager* ledger = Ledger();
    if (ledger == nullptr || allTowerUpSkillInfos.empty()) return;
    engine::Log::Info("AllCountUpTower" + std::to_string(allTowerUpSkillInfos.size()));
    for (const MyActiveSkillInfo& skill : allTowerUpSkillInfos) {
        // The value grows linearly with the skill level: a start of 0.10 and an increment of 0.02
        // at level 3 give 0.16, and level 0 gives the start value alone.
        const float value =
            skill.AbInfo.StartValue + skill.AbInfo.Increment * static_cast<float>(skill.AbLevel);
        for (const engine::Ref<UnitTower>& tower : TowerManager::GetBuildableList()) {
            // Only towers in the build list are matched, so the build list must be filled before
            // this runs; a skill for a tower outside the line-up adds nothing.
            if (!tower || tower->TowerID != skill.TowBuffID) continue;
            ledger->PowerUpAllTower(skill.IsDmgBuff ? AbilityType::Atk : AbilityType::Cooldown,
                                    value, tower->TowerID);
        }
    }
}
