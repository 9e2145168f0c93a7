#pragma once

#include <string>

// The enumerations the profile and the design tables keep. Each is stored as its integer, so
// the numbers are part of the save format and must never be renumbered.

enum class UnitType : int { Tower = 0, Spaceship = 1, Drone = 2, Pilot = 3 };

// The abilities of a tower slot.
enum class AbilityType : int {
    Atk = 0,
    CritDmg = 1,
    CritChance = 2,
    Range = 3,
    GoldValue = 4,
    GoldTime = 5,
    Cooldown = 6,
    AtkSpd = 7,
    StunTime = 8,
    StunChance = 9,
    NumTarget = 10,
    SlowTime = 11,
    SlowMul = 12,
    DamageOverTime = 13,
    BuildTime = 14,
    DoubleCoin = 15,
    PowerBuff = 16,
    CritDmgBuff = 17,
};
inline constexpr int kAbilityTypeCount = 18;

// The name of an ability kind as the profile stores it, e.g. "Atk"; a number outside the
// enumeration is named by its digits, so an ability added by a later build still gets a name.
std::string AbilityTypeName(AbilityType type);

enum class EnumDivaAb : int {
    Damage = 0,
    AttackSpeed = 1,
    CritDamage = 2,
    CritChance = 3,
    Range = 4,
    StartGold = 5,
    CoinPerDay = 6,
    GemPerDay = 7,
    ResPerDay = 8,
    HeartPerDay = 9,
    TowerBuild = 10,
};

enum class EGoalType : int {
    totalBuild = 0,
    TotalUpgrade = 1,
    TotalKill = 2,
    TotalWin = 3,
    TotalLose = 4,
    SpinTime = 5,
    UseSkill = 6,
    ResetSkill = 7,
    TotalQuestWin = 8,
    OpenChestTime = 9,
    CollectDailyGirt = 10,
    BuyTower = 11,
    BuyShip = 12,
    BuyDrone = 13,
    CollectAngel = 14,
    AngelSlot = 15,
    EpicAngelNum = 16,
    LegendAngelNum = 17,
    DiviAngelNum = 18,
    PlayDay = 19,
    PlayMinute = 20,
    ReachChapter = 21,
};

enum class EGoalRewardType : int {
    Gold = 0,
    Gem = 1,
    Heart = 2,
    GalaxyTicket = 3,
    TowerNFragment = 4,
    SpaceShipNFragment = 5,
    DroneNFragment = 6,
    PilotNFragment = 7,
    PowerUpItem = 8,
    ProTower = 9,
    ProSpaceShip = 10,
    ProDrone = 11,
    ProPilot = 12,
    Tower = 13,
    Spaceship = 14,
    Drone = 15,
    Pilot = 16,
    AllBooster = 17,
    AllProfrag = 18,
    RandomAngel = 19,
    EpicAngel = 20,
    ChestKey = 21,
};

enum class WeaponType : int { Tower = 0, Spaceship = 1, drone = 2, Pilot = 3 };

enum class ResourceType : int {
    Coins = 0,
    Gems = 1,
    GalaxyTicket = 2,
    PlayEnergy = 3,
    WarPoint = 4,
    SpinNum = 5,
    ProFragmentTower = 6,
    ProFragmentSpaceShip = 7,
    ProFragmentDrone = 8,
    ProFragmentPilot = 9,
    AbilityUpPoint = 10,
    StartPowerUp1 = 11,
    StartPowerUp2 = 12,
    StartPowerUp3 = 13,
    StartPowerUp4 = 14,
    DivaAngel = 15,
    Heart = 16,
};
inline constexpr int kResourceTypeCount = 17;

enum class SpaceShipAbilityType : int {
    Atk = 0,
    CritDmg = 1,
    CritChance = 2,
    Range = 3,
    AtkSpd = 4,
    TowerAttSpd = 5,
    TowerDmg = 6,
    StunChance = 7,
    StunTime = 8,
    SlowChance = 9,
    SlowMul = 10,
    AddCoin50Kill = 11,
    moveSpd = 12,
    CoinPerTime = 13,
    AddLife100kill = 14,
    SkillActive = 15,
    HpUp = 16,
    AoeRange = 17,
    BuffDmgInRange = 18,
    BuffAttSpdInRange = 19,
};
