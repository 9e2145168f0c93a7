#pragma once

#include <string>
#include <vector>

#include "data/design_records.h"

namespace engine {
class SceneObject;
}

namespace CorvelLib {

// The progression numbers shared by the battle, the menus and the hangar: buff values, ability
// levels and ranks of the owned units (the live profile of the save hub, by the design tables
// of the game configuration), the Diva heart cost, and lookups in ability catalogues. Every
// formula computes in single precision. A unit the profile or the tables do not have (or no
// save hub or configuration at all) answers the neutral value: 0 for values and levels.
class CorvelValue {
  public:
    static constexpr float RankBuffValue = 0.5f;
    static constexpr float LevelTowerBuff = 0.04f;
    static constexpr float LevelShipBuff = 0.04f;
    static constexpr float LevelDroneBuff = 0.04f;
    static constexpr float LevelPilotBuff = 0.04f;

    // The cooldown after an attack-speed bonus (0.25 = 25 %).
    static float GetBuffCooldown(float MainCD, float Buff);
    static float GetTowerBuff(int TowID, int abID);
    static int GetMaxHeart(int CurrentRarity, int CurrentLevel);
    static float GetShipBuff(int unitType, int UnitID, int abilityType);
    static float GetMainLvBuff(int unitType, int UnitID);
    static float GetPilotMainBuff(const PilotScriptableObj& PilotObj);
    static int GetLevelAb(int unitType, int TowID, int AbID);
    static int GetRankLevel(int unitType, int TowID);
    static int GetCurrentShipID(int type);
    static std::string GetSpriteByType(const std::vector<SpaceshipAbilityInfo>& list, int type);
    static std::string GetNameAbByType(const std::vector<SpaceshipAbilityInfo>& list, int type);
    static std::string GetinfoAbByType(const std::vector<SpaceshipAbilityInfo>& list, int type);
    // Swells a pressed button to (1 - ScaleNum) + 1 and back over two 0.09 s halves.
    static void ClickActionScaleDown(engine::SceneObject* object, float ScaleNum);
};

}  // namespace CorvelLib
