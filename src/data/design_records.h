/*
 * Describes the design tables as plain value types that own their data, each with defaults, a
 * Visit that pairs keys with members, and a comparison. Records nest: a chapter holds levels, a
 * level holds reward rows, and pilots and unit templates hold ability slots. The loader reaches a
 * member through Visit, so one that is declared but not listed there would keep its default, and
 * its key would be refused. CorvelValue looks pilots and unit templates up by position, so the
 * order of the rows in those tables matters as much as their content.
 */
#pragma once

#include <string>
#include <vector>

#include "data/game_enums.h"
#include "engine/core/fields.h"

// The records of the game configuration's design tables (content/config/). They are design
// data, never saved in the profile; each lists its fields once in Visit, which the content
// loader uses (a key that names no field is refused). Pictures are sprite names.

// One wallet resource: its names and pictures; entry k of the table describes ResourceType k.
struct MyResourceInfo {
    std::string Name;
    ResourceType _type = ResourceType::Coins;
    // Both numbers start at -1, so a row that leaves them out differs from one that says 0.
    int ReourceID = -1;
    int Value = -1;
    std::string ResourceName;
    std::string ResourceImageOne;
    std::string ResourceImageTwo;
    std::string Detail1;
    std::string Detail2;

    // The keys repeat the member names letter for letter, odd spellings such as ReourceID
    // included. Correcting one here means correcting the content files in the same step.
    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "Name", Name);
        engine::Field(v, "_type", _type);
        engine::Field(v, "ReourceID", ReourceID);
        engine::Field(v, "Value", Value);
        engine::Field(v, "ResourceName", ResourceName);
        engine::Field(v, "ResourceImageOne", ResourceImageOne);
        engine::Field(v, "ResourceImageTwo", ResourceImageTwo);
        engine::Field(v, "Detail1", Detail1);
        engine::Field(v, "Detail2", Detail2);
    }
    // The defaulted comparison covers each member, so a new one joins it by itself, whereas Visit
    // has to be extended by hand.
    bool operator==(const MyResourceInfo&) const = default;
};

// The reward row of one star step of a campaign level.
struct ListLevelReward {
    bool IsCollected = false;
    // Amounts default to 0, so a row needs to name just what it grants: with GoldReward 200 alone,
    // diamonds, stars and fragments stay at 0.
    int GoldReward = 0;
    int DiamondReward = 0;
    int StarReward = 0;
    // There is no neutral default: a row without this key reads as Tower, so the type alone
    // doesn't show that the content chose one.
    WeaponType ItemType = WeaponType::Tower;
    int FragmentRewardNum = 0;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "IsCollected", IsCollected);
        engine::Field(v, "GoldReward", GoldReward);
        engine::Field(v, "DiamondReward", DiamondReward);
        engine::Field(v, "StarReward", StarReward);
        engine::Field(v, "ItemType", ItemType);
        engine::Field(v, "FragmentRewardNum", FragmentRewardNum);
    }
    bool operator==(const ListLevelReward&) const = default;
};

// One campaign level: its creeps' strength, road, background and the three reward rows.
struct CampainLevelInfo {
    int levelUniqueID = 0;
    int LevelOrderIDTo10 = 0;
    int ChapterOrderID = 0;
    int RoadID = 0;
    int GameBgID = 0;
    // The flags are separate from the ids below, whose default 0 can't be told from a row that
    // names 0. Test the flag, not the id.
    bool IsBoss = false;
    bool IsMidBoss = false;
    int BossID = 0;
    int MidBossID = 0;
    // The three start values and three increases default to 0, unlike TotalWave with its 10, so a
    // level row that omits them has no strength of its own.
    float StartHp = 0;
    float StartAtk = 0;
    float StartShield = 0;
    float HpIncrease = 0;
    float AtkIncrease = 0;
    float ShieldIncrease = 0;
    int TotalWave = 10;
    // The vector starts empty and nothing here enforces three rows, so check the size before
    // indexing by star step.
    std::vector<ListLevelReward> ListCampaignReward;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "levelUniqueID", levelUniqueID);
        engine::Field(v, "LevelOrderIDTo10", LevelOrderIDTo10);
        engine::Field(v, "ChapterOrderID", ChapterOrderID);
        engine::Field(v, "RoadID", RoadID);
        engine::Field(v, "GameBgID", GameBgID);
        engine::Field(v, "IsBoss", IsBoss);
        engine::Field(v, "IsMidBoss", IsMidBoss);
        engine::Field(v, "BossID", BossID);
        engine::Field(v, "MidBossID", MidBossID);
        engine::Field(v, "StartHp", StartHp);
        engine::Field(v, "StartAtk", StartAtk);
        engine::Field(v, "StartShield", StartShield);
        engine::Field(v, "HpIncrease", HpIncrease);
        engine::Field(v, "AtkIncrease", AtkIncrease);
        engine::Field(v, "ShieldIncrease", ShieldIncrease);
        engine::Field(v, "TotalWave", TotalWave);
        // The rows are records with a Visit of their own, so a new reward field is added there and
        // not in this list.
        engine::Field(v, "ListCampaignReward", ListCampaignReward);
    }
    bool operator==(const CampainLevelInfo&) const = default;
};

// One campaign chapter with its ten levels.
struct CampaignChapterInfo {
    // Chapters whose row gives no name all carry this same text, so it can't serve as a unique
    // key.
    std::string ChapterName = "Chapter_0";
    int BgImageID = 0;
    int ChapterID = 0;
    int WarpLevelItemID = 0;
    int TotalStarNum = 0;
    int BossID = 0;
    int MidBossID = 0;
    int CreepID = 0;
    // Starts at -1 while CreepID starts at 0, so a chapter without a second creep differs from one
    // whose second creep is 0.
    int CreepID2 = -1;
    // A std::vector<bool> packs its elements into bits and hands out proxies: an element can't
    // bind to bool&, and a variable declared with plain auto still refers to the vector. Write
    // bool to get a copy.
    std::vector<bool> IsBoxCollected;
    // The count of ten is a rule of the content, matching kLevelsPerChapter; this type accepts any
    // length.
    std::vector<CampainLevelInfo> CampainLevelInfos;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "ChapterName", ChapterName);
        engine::Field(v, "BgImageID", BgImageID);
        engine::Field(v, "ChapterID", ChapterID);
        engine::Field(v, "WarpLevelItemID", WarpLevelItemID);
        engine::Field(v, "TotalStarNum", TotalStarNum);
        engine::Field(v, "BossID", BossID);
        engine::Field(v, "MidBossID", MidBossID);
        engine::Field(v, "CreepID", CreepID);
        engine::Field(v, "CreepID2", CreepID2);
        engine::Field(v, "IsBoxCollected", IsBoxCollected);
        engine::Field(v, "CampainLevelInfos", CampainLevelInfos);
    }
    bool operator==(const CampaignChapterInfo&) const = default;
};

// A tower ability description shown by the tower screen.
struct AbilityInfo {
    AbilityType _abilityType = AbilityType::Atk;
    std::string AbilityName;
    std::string AbilitySprite;
    // These defaults aren't zero, so an entry that omits them still describes an effect.
    // TowerAbilitySelect starts both of its values at 0.
    float StartValue = 0.05f;
    float Increment = 0.01f;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "_abilityType", _abilityType);
        engine::Field(v, "AbilityName", AbilityName);
        engine::Field(v, "AbilitySprite", AbilitySprite);
        engine::Field(v, "StartValue", StartValue);
        engine::Field(v, "Increment", Increment);
    }
    bool operator==(const AbilityInfo&) const = default;
};

// An ability slot of a spaceship, drone or pilot (also the entries of the ability catalogue).
struct SpaceshipAbilityInfo {
    std::string StringNameAb;
    // The key of the ability lookups. Within one list a type should occur once, since GetShipBuff
    // takes the last match and the catalogue lookups take the first.
    SpaceShipAbilityType _SpaceShipAbilityType = SpaceShipAbilityType::Atk;
    std::string AbilityName;
    int AbilityID = 0;
    int TowerBuffID = -1;
    int ActiveSkillID = -1;
    std::string AbilitySprite;
    // GetShipBuff answers 0 while the unit's rank is below this number. The default 0 opens the
    // slot from rank 0 on.
    int UnlockRank = 0;
    // GetShipBuff multiplies the stored level as it is and doesn't read this cap.
    int MaxLevel = 100;
    // Prices are float here but int in TowerAbilitySelect, so code shared by both has to decide
    // where it rounds.
    float StartPrice = 500;
    float StepPrice = 350;
    bool IsLocked = false;
    // The buff is StartValue plus Increment times the owned level: with these defaults, level 7
    // gives 0.05 + 0.07 = 0.12.
    float StartValue = 0.05f;
    float Increment = 0.01f;
    bool UseForUpgrade = false;
    bool IsUp = true;
    // Handed out as it stands by GetinfoAbByType, even when empty; the word "Null" appears there
    // when no entry has the type.
    std::string DetailInfo;
    std::string DetailIncrement;
    // Part of the design row. The level that counts in GetShipBuff comes from the profile's
    // AbilityLevel list.
    int Level = -1;
    int ParrentType = -1;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "StringNameAb", StringNameAb);
        engine::Field(v, "_SpaceShipAbilityType", _SpaceShipAbilityType);
        engine::Field(v, "AbilityName", AbilityName);
        engine::Field(v, "AbilityID", AbilityID);
        engine::Field(v, "TowerBuffID", TowerBuffID);
        engine::Field(v, "ActiveSkillID", ActiveSkillID);
        engine::Field(v, "AbilitySprite", AbilitySprite);
        engine::Field(v, "UnlockRank", UnlockRank);
        engine::Field(v, "MaxLevel", MaxLevel);
        engine::Field(v, "StartPrice", StartPrice);
        engine::Field(v, "StepPrice", StepPrice);
        engine::Field(v, "IsLocked", IsLocked);
        engine::Field(v, "StartValue", StartValue);
        engine::Field(v, "Increment", Increment);
        engine::Field(v, "UseForUpgrade", UseForUpgrade);
        engine::Field(v, "IsUp", IsUp);
        engine::Field(v, "DetailInfo", DetailInfo);
        engine::Field(v, "DetailIncrement", DetailIncrement);
        engine::Field(v, "Level", Level);
        engine::Field(v, "ParrentType", ParrentType);
    }
    bool operator==(const SpaceshipAbilityInfo&) const = default;
};

// An ability slot of a designer tower.
struct TowerAbilitySelect {
    std::string NameAb;
    std::string AbSprite;
    // Atk is the default and also the one type to which GetTowerBuff adds the rank bonus, so a
    // slot that omits this key receives that bonus.
    AbilityType _ability = AbilityType::Atk;
    int UnlockRank = 0;
    int Maxlevel = 100;
    // With both values at 0 a slot adds nothing until the content fills them in, apart from the
    // rank bonus of an Atk slot.
    float StartValue = 0;
    float increment = 0;
    // GetTowerBuff returns the bare number without looking at this flag, so reading it as a
    // percentage is left to the code that uses the value.
    bool isPercent = true;
    bool IsUp = true;
    // When set, increment counts twice over, once per ability level and once per total level of
    // the tower: 0.1 with increment 0.02, ability level 5 and total level 10 gives 0.1 + 0.1 + 0.2
    // = 0.4.
    bool IsUseToUpgrade = false;
    int PriceRank = 0;
    int startPrice = 500;

    // Several keys differ from those of SpaceshipAbilityInfo, some just by case (Maxlevel,
    // increment, startPrice), so a row can't be moved between the two tables unchanged.
    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "NameAb", NameAb);
        engine::Field(v, "AbSprite", AbSprite);
        engine::Field(v, "_ability", _ability);
        engine::Field(v, "UnlockRank", UnlockRank);
        engine::Field(v, "Maxlevel", Maxlevel);
        engine::Field(v, "StartValue", StartValue);
        engine::Field(v, "increment", increment);
        engine::Field(v, "isPercent", isPercent);
        engine::Field(v, "IsUp", IsUp);
        engine::Field(v, "IsUseToUpgrade", IsUseToUpgrade);
        engine::Field(v, "PriceRank", PriceRank);
        engine::Field(v, "startPrice", startPrice);
    }
    bool operator==(const TowerAbilitySelect&) const = default;
};

// One pilot's design asset; its PilotID equals its position in the pilot table.
struct PilotScriptableObj {
    std::string PilotName = "Pilot";
    // GetPilotMainBuff uses this as the index into the profile's pilot records, so a wrong number
    // would read the levels of another pilot.
    int PilotID = 0;
    std::string ImageSprite;
    std::string LockSprite;
    // GetPilotMainBuff doesn't use this level; it takes TotalLevel from the owned record.
    int Level = 0;
    float UniqueRank = 0;
    int StartUpPrice = 1250;
    int PriceRank = 0;
    int MaxRank = 8;
    int UnLockChap = 0;
    int PilotPrice = 2500;
    float StattValue = 5;
    float increment = 2;
    // GetCurrentShipID finds the pilot in use by the IsUsed of the profile records, not by this
    // one.
    bool IsUsed = false;
    bool IsActive = false;
    // Slot k pairs with entry k of the AbilityLevel list in the owned record. Inserting or
    // reordering slots would hand saved levels to other abilities, so add new ones at the end.
    std::vector<SpaceshipAbilityInfo> ListAbilityUse;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "PilotName", PilotName);
        engine::Field(v, "PilotID", PilotID);
        engine::Field(v, "ImageSprite", ImageSprite);
        engine::Field(v, "LockSprite", LockSprite);
        engine::Field(v, "Level", Level);
        engine::Field(v, "UniqueRank", UniqueRank);
        engine::Field(v, "StartUpPrice", StartUpPrice);
        engine::Field(v, "PriceRank", PriceRank);
        engine::Field(v, "MaxRank", MaxRank);
        engine::Field(v, "UnLockChap", UnLockChap);
        engine::Field(v, "PilotPrice", PilotPrice);
        engine::Field(v, "StattValue", StattValue);
        engine::Field(v, "increment", increment);
        engine::Field(v, "IsUsed", IsUsed);
        engine::Field(v, "IsActive", IsActive);
        engine::Field(v, "ListAbilityUse", ListAbilityUse);
    }
    bool operator==(const PilotScriptableObj&) const = default;
};

// The designer base stats of one tower, spaceship or drone; every battle buff is recomputed
// from these.
struct TowerScriptAbleObj {
    int TowerType = 0;
    std::string TowerName;
    int TowerID = 0;
    int TowerLevel = 0;
    float Hp = 0;
    float BuyPrice = 0;
    float SellPrice = 0;
    float BuildTime = 0;
    // Nothing here keeps the minimum below the maximum; the content has to.
    float DamageMin = 0;
    float DamageMax = 0;
    float AttackRange = 0;
    float AoeExplosionRange = 0;
    // Stays 0 for a unit whose row gives none, so test it before dividing by it.
    float Cooldown = 0;
    float CritChance = 0;
    float CritDamage = 0;
    float AoeDamageMin = 0;
    float AoeDamageMax = 0;
    float AoeShootRange = 0;
    float AoeCooldown = 0;
    float AoeCritChance = 0;
    float AoeCritDmg = 0;
    float CoinGain = 0;
    float CoinCooldown = 0;
    float SupportAttackRange = 0;
    float StunChance = 0;
    float StunTime = 0;
    float SlowChance = 0;
    float SlowTime = 0;
    float SlowMul = 0;
    float DamageBuff = 0;
    float CritBuff = 0;
    // From here on some defaults aren't 0: a row that omits them still gets speed 2,
    // DamageOverTime 5, one target, and a factor of 1 for LightingDmgMul, which leaves a product
    // unchanged.
    float MoveSpeed = 2;
    float DamageOverTime = 5;
    float DamageOverTimePercent = 0;
    int TargetCount = 1;
    float LightingChance = 0;
    float LightingDmgMul = 1;
    float CoinChance = 0;
    float CoinValue = 1;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "TowerType", TowerType);
        engine::Field(v, "TowerName", TowerName);
        engine::Field(v, "TowerID", TowerID);
        engine::Field(v, "TowerLevel", TowerLevel);
        engine::Field(v, "Hp", Hp);
        engine::Field(v, "BuyPrice", BuyPrice);
        engine::Field(v, "SellPrice", SellPrice);
        engine::Field(v, "BuildTime", BuildTime);
        engine::Field(v, "DamageMin", DamageMin);
        engine::Field(v, "DamageMax", DamageMax);
        engine::Field(v, "AttackRange", AttackRange);
        engine::Field(v, "AoeExplosionRange", AoeExplosionRange);
        engine::Field(v, "Cooldown", Cooldown);
        engine::Field(v, "CritChance", CritChance);
        engine::Field(v, "CritDamage", CritDamage);
        engine::Field(v, "AoeDamageMin", AoeDamageMin);
        engine::Field(v, "AoeDamageMax", AoeDamageMax);
        engine::Field(v, "AoeShootRange", AoeShootRange);
        engine::Field(v, "AoeCooldown", AoeCooldown);
        engine::Field(v, "AoeCritChance", AoeCritChance);
        engine::Field(v, "AoeCritDmg", AoeCritDmg);
        engine::Field(v, "CoinGain", CoinGain);
        engine::Field(v, "CoinCooldown", CoinCooldown);
        engine::Field(v, "SupportAttackRange", SupportAttackRange);
        engine::Field(v, "StunChance", StunChance);
        engine::Field(v, "StunTime", StunTime);
        engine::Field(v, "SlowChance", SlowChance);
        engine::Field(v, "SlowTime", SlowTime);
        engine::Field(v, "SlowMul", SlowMul);
        engine::Field(v, "DamageBuff", DamageBuff);
        engine::Field(v, "CritBuff", CritBuff);
        engine::Field(v, "MoveSpeed", MoveSpeed);
        engine::Field(v, "DamageOverTime", DamageOverTime);
        engine::Field(v, "DamageOverTimePercent", DamageOverTimePercent);
        engine::Field(v, "TargetCount", TargetCount);
        engine::Field(v, "LightingChance", LightingChance);
        engine::Field(v, "LightingDmgMul", LightingDmgMul);
        engine::Field(v, "CoinChance", CoinChance);
        engine::Field(v, "CoinValue", CoinValue);
    }
    // Floats are compared exactly, so a value that was recomputed may differ from its base in the
    // last bit, and a NaN makes a record unequal even to itself.
    bool operator==(const TowerScriptAbleObj&) const = default;
};

// What the configuration knows of one tower, spaceship or drone template: the design fields
// the menus, the hangar and the save hub read. The unit itself (its object, stats and looks)
// is the battle's template of the name `templateName`; the player data never needs the battle
// to read these, so the configuration can be built and tested without one.
struct UnitTemplateInfo {
    std::string templateName;  // the battle template ("TowerGold"); empty while there is none
    // The default -1 marks a template without an identifier, as 0 could be a real one.
    int prefabID = -1;         // the unit's item identifier in the tower-defence layer
    std::string unitName;
    std::string icon;
    std::string desp;
    // GetTowerBuff finds the template by its position in AllTowerLv1 and doesn't check this
    // number, so the content has to keep the two in step.
    int TowerID = 0;
    int TowerDBID = -1;
    // Starts at 1, while TowerLevel in TowerScriptAbleObj starts at 0.
    int TowerLevel = 1;
    int MaxRank = 8;
    int TowerPrice = 500;
    int PriceRank = 0;
    int UnLockChap = 0;
    std::string LockSprite;
    // The slots GetTowerBuff reads. Position k pairs with entry k of the owned record's
    // TowerAbilities, so the order must stay stable once profiles exist.
    std::vector<TowerAbilitySelect> AllAbilityType;
    // The slots for spaceships and drones, read through FindUnitSlots and paired by position with
    // the record's AbilityLevel list.
    std::vector<SpaceshipAbilityInfo> ListAbilityUse;
    // Independent flags that all start false; the type doesn't stop a row from setting several at
    // once.
    bool IsPrebuild = false;
    bool IsSpaceship = false;
    bool IsDrone = false;
    bool IsGalaxyTower = false;
    bool isSupport = false;
    // Both ids default to 0, which is also the first position of a table, so neither tells by
    // itself which kind of unit this is.
    int SpaceShipID = 0;
    int DroneID = 0;

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "templateName", templateName);
        engine::Field(v, "prefabID", prefabID);
        engine::Field(v, "unitName", unitName);
        engine::Field(v, "icon", icon);
        engine::Field(v, "desp", desp);
        engine::Field(v, "TowerID", TowerID);
        engine::Field(v, "TowerDBID", TowerDBID);
        engine::Field(v, "TowerLevel", TowerLevel);
        engine::Field(v, "MaxRank", MaxRank);
        engine::Field(v, "TowerPrice", TowerPrice);
        engine::Field(v, "PriceRank", PriceRank);
        engine::Field(v, "UnLockChap", UnLockChap);
        engine::Field(v, "LockSprite", LockSprite);
        engine::Field(v, "AllAbilityType", AllAbilityType);
        engine::Field(v, "ListAbilityUse", ListAbilityUse);
        engine::Field(v, "IsPrebuild", IsPrebuild);
        engine::Field(v, "IsSpaceship", IsSpaceship);
        engine::Field(v, "IsDrone", IsDrone);
        engine::Field(v, "IsGalaxyTower", IsGalaxyTower);
        engine::Field(v, "isSupport", isSupport);
        engine::Field(v, "SpaceShipID", SpaceShipID);
        engine::Field(v, "DroneID", DroneID);
    }
    bool operator==(const UnitTemplateInfo&) const = default;
};
