#pragma once

#include "data/design_records.h"
#include "data/game_enums.h"

// One unlocked skill or tower buff of the player's loadout, made at the battle's wake from an
// ability slot of the equipped ship, drone or pilot.
struct MyActiveSkillInfo {
    int SkillID = -1;    // the slot's position in its unit's ability list
    int TowBuffID = -1;  // a tower buff: the TowerID of the tower kind it strengthens
    int ParrentID = -1;  // SpaceShipID, DroneID or PilotID of the owning unit
    UnitType _ParrentType = UnitType::Spaceship;
    int AbLevel = 0;          // the slot's ability level in the profile
    bool IsDmgBuff = false;   // slot type TowerDmg
    bool IsSpdBuff = false;   // slot type TowerAttSpd
    bool IsCritBuff = false;  // never set
    SpaceshipAbilityInfo AbInfo;
};
