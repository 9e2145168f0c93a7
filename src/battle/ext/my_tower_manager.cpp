/*
 * Keeps running buff totals and turns them into stats by recomputing each one from its designer
 * record, never from the stat's current value. A tower buff passes through SetBuffToTower, which
 * gets the total from GetTowerBuffValue and hands it to WriteTowerStat; a ship or drone buff takes
 * the parallel path through SetBuffShip. Templates must take a buff before placed towers are
 * refreshed, because the placed path only reads the ledger. The entries have to exist beforehand:
 * a buff without a matching entry is not stored, and its total counts as 0.
 */
#include "battle/ext/my_tower_manager.h"

#include <algorithm>
#include <cmath>

#include "battle/core/tower_db.h"
#include "battle/field/unit_tower.h"
#include "data/corvel_value.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/core/fields.h"
#include "engine/services/log.h"

namespace {

// Lower bound for the cooldown of towers, ships and drones, applied however large the total grows.
constexpr float kCooldownFloor = 0.15f;
// Lower bound for a tower's slow multiplier; a smaller multiplier is a stronger slow, so this caps
// the effect.
constexpr float kSlowMulFloor = 0.15f;

const MyLevelConfig* Config() {
    return MyLevelConfig::instance.Get();
}

// The tower's position in the tower table: the key of its base record and its ledger record.
int TableIndex(const UnitTower& tower) {
    return Tower_DB::GetPrefabIndex(tower.prefabID);
}

// The record of TowerID `id` and TowerLevel `level`; the last one when several match.
const TowerScriptAbleObj* LevelRecord(const std::vector<TowerScriptAbleObj>& data, int id,
                                      int level) {
    // Walking backwards makes the first hit the last match. The returned pointer refers into the
    // configuration's own vector and is valid only while that vector stays unchanged.
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
        if (it->TowerID == id && it->TowerLevel == level) return &*it;
    }
    return nullptr;
}

float Cooldown(float base, float t) {
    return std::max(CorvelLib::CorvelValue::GetBuffCooldown(base, t), kCooldownFloor);
}

}  // namespace

const std::vector<AbilityType>& MyTowerManager::TowerLedgerOrder() {
    using A = AbilityType;
    static const std::vector<AbilityType> order = {
        A::Atk,      A::Cooldown,   A::CritChance, A::CritDmg,        A::Range,     A::BuildTime,
        A::SlowTime, A::SlowMul,    A::PowerBuff,  A::CritDmgBuff,    A::GoldValue, A::GoldTime,
        A::StunTime, A::StunChance, A::NumTarget,  A::DamageOverTime, A::DoubleCoin};
    return order;
}

const std::vector<SpaceShipAbilityType>& MyTowerManager::ShipLedgerOrder() {
    using S = SpaceShipAbilityType;
    static const std::vector<SpaceShipAbilityType> order = {S::Atk,
                                                            S::AtkSpd,
                                                            S::Range,
                                                            S::CritDmg,
                                                            S::CritChance,
                                                            S::StunTime,
                                                            S::StunChance,
                                                            S::SlowChance,
                                                            S::SlowMul,
                                                            S::BuffDmgInRange,
                                                            S::BuffAttSpdInRange};
    return order;
}

// ---- bases -----------------------------------------------------------------------------------

const TowerScriptAbleObj* MyTowerManager::TowerBase(const UnitTower& tower, int level) {
    const MyLevelConfig* config = Config();
    if (config == nullptr) return nullptr;
    const std::vector<TowerScriptAbleObj>& data = config->DataTowers;
    if (level == 0) {
        // Level 0 goes by table position instead of TowerID and TowerLevel, so a template of a
        // higher tier finds its own record too. A position outside the records gives no base.
        const int index = TableIndex(tower);
        if (index < 0 || index >= static_cast<int>(data.size())) return nullptr;
        return &data[static_cast<size_t>(index)];
    }
    // Only a tower's first tier upgrades by level; the records of its further levels follow
    // the table's own records.
    if (tower.TowerLevel != 1) return nullptr;
    // `level` counts from 0 and TowerLevel from 1: level 1 of a first-tier tower looks for the
    // record with TowerLevel 2.
    return LevelRecord(data, tower.TowerID, level + 1);
}

const TowerScriptAbleObj* MyTowerManager::ShipBase(const UnitTower& unit) {
    const MyLevelConfig* config = Config();
    if (config == nullptr) return nullptr;
    const std::vector<TowerScriptAbleObj>& data =
        unit.IsDrone ? config->DataDrones : config->DataSpaceships;
    const int id = unit.IsDrone ? unit.DroneID : unit.SpaceShipID;
    // The ID is used directly as a position in the list, so the records must stand in ID order; an
    // ID outside the list gives no base.
    if (id < 0 || id >= static_cast<int>(data.size())) return nullptr;
    return &data[static_cast<size_t>(id)];
}

// ---- formulas --------------------------------------------------------------------------------

void MyTowerManager::WriteTowerStat(UnitTower& tower, AbilityType type, float t, bool firstFill) {
    using A = AbilityType;
    // Stats of the unit as a whole come from its first level's record.
    if (const TowerScriptAbleObj* base = TowerBase(tower, 0)) {
        // The cases here return once handled, as they write fields of the unit and not of a level.
        // The other types fall through to the loop over the levels below.
        switch (type) {
            case A::SlowMul: {
                // A larger total lowers the multiplier. With a base of 0.5 and t = 0.8 the result
                // is 0.1: the first fill stores 0.1, while a later buff raises it to the floor of
                // 0.15.
                float value = (1.0f - t) * base->SlowMul;
                // A tower that does not slow keeps 0: a floor would turn every effect of its
                // hits (a burn, a shred) into a short slow.
                if (!firstFill && base->SlowMul > 0.0f) value = std::max(value, kSlowMulFloor);
                tower.MySlowMul = value;
                return;
            }
            case A::PowerBuff:
                tower.MyDamageBuff = (1.0f + t) * base->DamageBuff;
                return;
            // From here to NumTarget a call outside the first fill leaves the field as it is, but
            // still returns.
            case A::SlowTime:
                if (firstFill) tower.MySlowTime = (1.0f + t) * base->SlowTime;
                return;
            case A::CritDmgBuff:
                if (firstFill) tower.MyCritDmgBuff = (1.0f + t) * base->CritBuff;
                return;
            case A::StunTime:
                if (firstFill) tower.MyStunTime = (1.0f + t) * base->StunTime;
                return;
            case A::StunChance:
                // Added as plain points, not scaled: a base of 0.1 with t = 0.05 gives 0.15.
                if (firstFill) tower.MyStunChance = base->StunChance + t;
                return;
            case A::NumTarget:
                if (firstFill) {
                    // The fraction is dropped, so only whole steps add a target: 2 + 0.9 stays at
                    // 2, and 2 + 1 gives 3.
                    tower.targetCountPerAttack =
                        static_cast<int>(std::trunc(static_cast<float>(base->TargetCount) + t));
                }
                return;
            default:
                break;
        }
    }
    for (size_t level = 0; level < tower.statsList.size(); ++level) {
        const TowerScriptAbleObj* base = TowerBase(tower, static_cast<int>(level));
        // A level without a record keeps the stats it already has, and the levels after it are
        // still handled.
        if (base == nullptr) continue;
        Stats& stats = tower.statsList[level];
        switch (type) {
            case A::Atk:
                // Both ends scale alike, so the spread grows with the damage: 10 to 20 with t =
                // 0.25 becomes 12.5 to 25.
                stats.damageMin = (1.0f + t) * base->DamageMin;
                stats.damageMax = (1.0f + t) * base->DamageMax;
                break;
            case A::Cooldown:
                stats.cooldown = Cooldown(base->Cooldown, t);
                break;
            case A::CritChance:
                // Added as points, so a tower with a base of 0 can still gain a chance, which
                // scaling would not allow.
                stats.critChance = base->CritChance + t;
                break;
            case A::CritDmg:
                stats.critMultiplier = (1.0f + t) * base->CritDamage;
                break;
            case A::Range:
                stats.attackRange = (1.0f + t) * base->AttackRange;
                break;
            case A::BuildTime:
                // Here t shortens the time: a base of 10 with t = 0.2 gives 8.
                if (firstFill) stats.buildDuration = (1.0f - t) * base->BuildTime;
                break;
            case A::GoldValue:
                if (firstFill) {
                    const float gain = base->CoinGain + t;
                    // A tower with no gain list gets a slot only when there is something to gain,
                    // so towers that yield nothing keep an empty list. An existing list has its
                    // first entry overwritten, even with 0.
                    if (stats.rscGain.empty() && gain != 0.0f) stats.rscGain.resize(1, 0.0f);
                    if (!stats.rscGain.empty()) stats.rscGain[0] = gain;
                }
                break;
            case A::GoldTime:
                if (firstFill) stats.cooldown_Rsc = (1.0f - t) * base->CoinCooldown;
                break;
            default:
                // AtkSpd, DamageOverTime and DoubleCoin change no stat.
                break;
        }
    }
}

void MyTowerManager::WriteShipStat(UnitTower& unit, const TowerScriptAbleObj& base,
                                   SpaceShipAbilityType type, float t) {
    using S = SpaceShipAbilityType;
    // Without a level there is nowhere to write, and the unit-wide fields below are then left
    // alone as well.
    if (unit.statsList.empty()) return;
    Stats& stats = unit.statsList.front();
    switch (type) {
        case S::Atk:
            stats.damageMin = (1.0f + t) * base.DamageMin;
            stats.damageMax = (1.0f + t) * base.DamageMax;
            break;
        case S::AtkSpd:
            stats.cooldown = Cooldown(base.Cooldown, t);
            break;
        case S::Range:
            stats.attackRange = (1.0f + t) * base.AttackRange;
            break;
        case S::CritDmg:
            stats.critMultiplier = (1.0f + t) * base.CritDamage;
            break;
        case S::CritChance:
            // Multiplied, unlike a tower's.
            stats.critChance = (1.0f + t) * base.CritChance;
            break;
        case S::StunTime:
            unit.MyStunTime = (1.0f + t) * base.StunTime;
            break;
        case S::StunChance:
            // Scaled like the ship's critical chance: 0.1 with t = 0.5 gives 0.15, and a base of 0
            // stays 0 whatever the total.
            unit.MyStunChance = (1.0f + t) * base.StunChance;
            break;
        case S::SlowChance:
            // The ship's slow lasts by its slow-chance base.
            unit.MySlowTime = (1.0f + t) * base.SlowChance;
            break;
        case S::SlowMul:
            unit.MySlowMul = (1.0f + t) * base.SlowMul;
            break;
        case S::BuffDmgInRange:
            unit.MyDamageBuff = (1.0f + t) * base.DamageBuff;
            break;
        case S::BuffAttSpdInRange:
            // The aura's attack-speed factor comes from the critical-buff base.
            unit.MyAtkSpdBuff = (1.0f + t) * base.CritBuff;
            break;
        default:
            break;
    }
}

// ---- the ledger ------------------------------------------------------------------------------

float MyTowerManager::GetTowerBuffValue(const UnitTower& tower, AbilityType type, float value,
                                        bool IsActive) {
    // The key is the table position, not the instance, so a template and the towers placed from it
    // share one record.
    const int key = TableIndex(tower);
    auto record = std::find_if(_AllTowerBuff.begin(), _AllTowerBuff.end(),
                               [key](const AllTowerBuff& r) { return r.TowerDBID == key; });
    // With a total of 0 the caller still rewrites the stat, which puts it back to its base value.
    if (record == _AllTowerBuff.end()) return 0.0f;
    float total = 0.0f;
    for (TowerBuffValue& entry : record->ListBuff) {
        if (entry._type != type) continue;
        // The value is added before the total is read, so the result includes the new buff. If a
        // type had several entries, each would grow and the last one's total would be returned.
        if (!IsActive) entry.BuffValue += value;
        total = entry.BuffValue;
    }
    return total;
}

void MyTowerManager::SetBuffToTower(UnitTower& tower, AbilityType type, float value,
                                    bool IsActive) {
    using A = AbilityType;
    // This gate stands before the ledger call, so a rejected type changes neither the total nor
    // the stat.
    switch (type) {
        case A::Atk:
        case A::CritDmg:
        case A::CritChance:
        case A::Range:
        case A::Cooldown:
        case A::SlowMul:
        case A::PowerBuff:
            break;
        default:
            return;
    }
    const float total = GetTowerBuffValue(tower, type, value, IsActive);
    // The whole total is applied to the base: with 0.1 stored and 0.2 added, a base damage of 10
    // becomes 13, not 10 * 1.1 * 1.2 = 13.2.
    WriteTowerStat(tower, type, total, false);
    if (type == A::SlowMul) {
        engine::Log::Info(tower.unitName + " " + std::to_string(tower.MySlowMul));
    }
}

void MyTowerManager::PowerUpAllTower(AbilityType type, float value, int TowID) {
    if (Config() == nullptr || !GameDataManager::Exists()) return;
    const std::vector<int>& lineUp = GameDataManager::_GlobalUserData().ListTowerUsed;
    for (const engine::Ref<UnitTower>& ref : Tower_DB::GetList(true)) {
        UnitTower* tower = ref.Get();
        if (tower == nullptr) continue;
        if (TowID < 0) {
            // The loop does not stop at a match, so an ID that stood twice in the line-up would
            // take the value twice.
            for (int used : lineUp) {
                if (used == tower->TowerID) SetBuffToTower(*tower, type, value, false);
            }
        } else if (tower->TowerID == TowID) {
            // A tower named by its ID takes the buff without a look at the line-up.
            SetBuffToTower(*tower, type, value, false);
        }
    }
}

void MyTowerManager::BuffActiveTower(UnitTower& unitTower, AbilityType BuffType, float BuffValue) {
    // Passing true makes the ledger read-only, so BuffValue has no effect on the result. The total
    // must already hold the buff, which PowerUpAllTower sees to. Repeated calls give the same
    // stat.
    SetBuffToTower(unitTower, BuffType, BuffValue, true);
}

float MyTowerManager::GetShipBuffByType(const UnitTower& Tower, SpaceShipAbilityType type,
                                        float BuffValue) {
    std::vector<ShipBuffValue>* entries = nullptr;
    // The drone flag is tested first, as in ShipBase, so a unit with both flags uses the drone's
    // entries and the drone's record together.
    if (Tower.IsDrone) {
        entries = &MainDroneBuffs;
    } else if (Tower.IsSpaceship) {
        entries = &MainShipBuffs;
    }
    if (entries == nullptr) return 0.0f;
    float total = 0.0f;
    for (ShipBuffValue& entry : *entries) {
        if (entry._type != type) continue;
        // There is no read-only mode here, unlike for towers: each call adds to the total, so a
        // buff must be given once only.
        entry.BuffValue += BuffValue;
        total = entry.BuffValue;
    }
    return total;
}

void MyTowerManager::SetBuffShip(UnitTower& tower, SpaceShipAbilityType BuffType, float BuffValue) {
    // The total is updated before the base is looked up, so the ledger keeps the buff even when no
    // record is found and no stat is written.
    const float total = GetShipBuffByType(tower, BuffType, BuffValue);
    if (const TowerScriptAbleObj* base = ShipBase(tower)) {
        WriteShipStat(tower, *base, BuffType, total);
    }
}

float MyTowerManager::GetAbilityUp(int TowerID, const UnitTower& /*unitTower*/,
                                   AbilityType ability) const {
    const MyLevelConfig* config = Config();
    if (config == nullptr || TowerID < 0 ||
        TowerID >= static_cast<int>(config->AllTowerLv1.size())) {
        return 0.0f;
    }
    const auto& slots = config->AllTowerLv1[static_cast<size_t>(TowerID)].AllAbilityType;
    int slot = -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        // The search runs to the end, so the last slot with the ability wins. Its position, not
        // the ability, is what GetTowerBuff is asked for.
        if (slots[i]._ability == ability) slot = static_cast<int>(i);
    }
    if (slot < 0) return 0.0f;
    return CorvelLib::CorvelValue::GetTowerBuff(TowerID, slot);
}

void MyTowerManager::Visit(engine::FieldVisitor& v) {
    // Only the base component's fields are visited; the ledger lists are not passed on.
    engine::Component::Visit(v);
}
