#pragma once

#include <vector>

#include "data/design_records.h"
#include "data/game_enums.h"
#include "engine/core/component.h"

class UnitTower;

// One ledger entry: the sum of every buff of one stat given so far.
struct TowerBuffValue {
    AbilityType _type = AbilityType::Atk;
    float BuffValue = 0.0f;
};

struct ShipBuffValue {
    SpaceShipAbilityType _type = SpaceShipAbilityType::Atk;
    float BuffValue = 0.0f;
};

// An empty record kept with the ledger's types; nothing uses it.
struct BuffValue {};

// The ledger of one tower kind of the line-up, keyed by TowerDBID; 17 entries after the first
// fill, in the order of kTowerLedgerOrder.
struct AllTowerBuff {
    UnitType _Type = UnitType::Tower;
    int TowerID = -1;
    int TowerDBID = -1;
    std::vector<TowerBuffValue> ListBuff;
};

// The battle's buff ledger. Every buff the game gives towers, the ship or the drone (owned
// levels and ranks, loadout tower buffs, start boosters, wave power-ups, Divas) is added to a
// total per tower kind and stat, or per ship ability type, and the stat is rewritten from the
// designer's base (the game configuration's DataTowers, DataSpaceships, DataDrones) and that
// total. Buffs therefore add up linearly and their order does not matter. Tower templates take
// a buff and add it to the ledger, so towers built later start with it; towers already on the
// field read the total without adding to it. Filled at the battle controller's start (towers,
// ship, drone, loadout tower buffs) and gone with the battle scene.
//
// A tower's base is the DataTowers record at the tower's position in the tower table (for the
// line-up's towers that position is their TowerDBID), and each further level of a template
// takes the record of its TowerID and that TowerLevel, so an upgraded tower keeps its buffs.
class MyTowerManager : public engine::Component {
    ENGINE_COMPONENT(MyTowerManager)
  public:
    // The 17 entries of a tower record, in the first fill's order.
    static const std::vector<AbilityType>& TowerLedgerOrder();
    // The 11 entries of the ship's and the drone's record.
    static const std::vector<SpaceShipAbilityType>& ShipLedgerOrder();

    std::vector<ShipBuffValue> MainShipBuffs;
    std::vector<ShipBuffValue> MainDroneBuffs;
    std::vector<AllTowerBuff> _AllTowerBuff;

    // Rewrites one stat of `tower` for the types a battle buff may change (Atk, CritDmg,
    // CritChance, Range, Cooldown, SlowMul, PowerBuff); every other type is ignored and not
    // recorded. A template (IsActive false) adds `value` to the ledger first.
    void SetBuffToTower(UnitTower& tower, AbilityType type, float value, bool IsActive);
    // The ledger total of the tower's kind for `type`, after adding `value` unless IsActive; 0
    // when the kind has no record or the record no such entry.
    float GetTowerBuffValue(const UnitTower& tower, AbilityType type, float value, bool IsActive);
    // The template path: every line-up template (TowID < 0), or every template of TowerID
    // TowID, takes the buff. Nothing without a game configuration.
    void PowerUpAllTower(AbilityType type, float value, int TowID);
    // A placed tower reads the ledger's total.
    void BuffActiveTower(UnitTower& unitTower, AbilityType BuffType, float BuffValue);
    // Adds to the ship's or drone's entries of the type and rewrites the stat.
    void SetBuffShip(UnitTower& tower, SpaceShipAbilityType BuffType, float BuffValue);
    float GetShipBuffByType(const UnitTower& Tower, SpaceShipAbilityType type, float BuffValue);
    // Same as MyGameControl::GetAbilityUp.
    float GetAbilityUp(int TowerID, const UnitTower& unitTower, AbilityType ability) const;

    // --- The formulas, shared with the first fill.
    // Writes the stat of `type` on every level of `tower` from its base records and total t.
    // `firstFill` also writes the stats only the first fill sets, and leaves SlowMul without
    // its floor.
    static void WriteTowerStat(UnitTower& tower, AbilityType type, float t, bool firstFill);
    // Writes the stat of `type` on the ship's or drone's first level from its record and t.
    static void WriteShipStat(UnitTower& unit, const TowerScriptAbleObj& base,
                              SpaceShipAbilityType type, float t);
    // The designer base of a tower template's level (0-based); none without a configuration
    // or record.
    static const TowerScriptAbleObj* TowerBase(const UnitTower& tower, int level);
    // The ship's record (DataSpaceships by SpaceShipID) or the drone's (DataDrones by DroneID).
    static const TowerScriptAbleObj* ShipBase(const UnitTower& unit);

    void Visit(engine::FieldVisitor& v) override;
};
