/*
 * Holds the player's progress as a tree of plain value records, with UserData at the root and
 * resources, units, chapters, Divas, shop items, quests and goals below it. A visitor is handed
 * each stored key together with the member itself, so one list of fields can serve both for
 * writing a record and for filling it. The member initialisers are the state of a new record and
 * of whatever a reader leaves untouched. The defaulted comparisons go through the nested records
 * and lists, so two profiles are equal only if all their members are.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/game_enums.h"
#include "engine/services/date_time.h"

// The player profile and every record nested in it. Each record lists its stored fields once,
// in Fields(), in the order they appear in the saved text; the save writer and reader both walk
// that list, so a field is declared in exactly one place:
//   template <class V> void Fields(V& v) { v("Coins", Coins); v("Gems", Gems); ... }

// A list that the stored text may hold as null: it stays without a value until the code that
// owns it creates it, and is written back as null.
template <class T>
using NullableList = std::optional<std::vector<T>>;

// The local date and time now, from the services' wall clock; records stamped "when created"
// take it as their default, so a record read from text starts from it like a new one does.
engine::DateTime CreationTime();

// A new player starts with 60 in SpinNum and 30 in HeartNum, and with zero in all the rest. Coins
// and Gems are doubles while the others are ints, so a visitor has to accept both types.
struct AllResourceData {
    double Coins = 0;
    double Gems = 0;
    int GalaxyTicket = 0;
    int PlayEnergy = 0;
    int WarPoint = 0;
    int SpinNum = 60;
    int HeartNum = 30;
    int ProFragmentTower = 0;
    int ProFragmentSpaceShip = 0;
    int ProFragmentDrone = 0;
    int ProFragmentPilot = 0;
    int AbilityUpPoint = 0;
    int StartPowerUp1 = 0;
    int StartPowerUp2 = 0;
    int StartPowerUp3 = 0;
    int StartPowerUp4 = 0;

    // The members are passed as themselves, not as copies, which lets a reader assign to them. As
    // the method is not const, a writer needs a non-const record as well.
    template <class V>
    void Fields(V& v) {
        v("Coins", Coins);
        v("Gems", Gems);
        v("GalaxyTicket", GalaxyTicket);
        v("PlayEnergy", PlayEnergy);
        v("WarPoint", WarPoint);
        v("SpinNum", SpinNum);
        v("HeartNum", HeartNum);
        v("ProFragmentTower", ProFragmentTower);
        v("ProFragmentSpaceShip", ProFragmentSpaceShip);
        v("ProFragmentDrone", ProFragmentDrone);
        v("ProFragmentPilot", ProFragmentPilot);
        v("AbilityUpPoint", AbilityUpPoint);
        v("StartPowerUp1", StartPowerUp1);
        v("StartPowerUp2", StartPowerUp2);
        v("StartPowerUp3", StartPowerUp3);
        v("StartPowerUp4", StartPowerUp4);
    }
    // Coins and Gems are compared exactly, so a text that drops digits of a double gives back a
    // record that is not equal to the one saved.
    bool operator==(const AllResourceData&) const = default;
};

// A level starts locked, with no win booked. Unlocking it and marking it as selected or last
// played are separate flags, and setting one does not change the others.
struct SaveLevelData {
    bool IsFirstWin = false;
    bool isSelected = false;
    bool isLastPlay = false;
    bool isLocked = true;
    bool isFullComplete = false;
    int LevelUniqueID = 0;
    int LevelIDTo10 = 0;
    int ChapID = 0;
    int LvDifficulty = 0;  // wins booked so far, also the index of the next star to earn
    // Starts empty, so it must be given its size before LvDifficulty is used as an index into it.
    // The elements of a std::vector<bool> are packed bits without bool references, so a visitor
    // has to move them through a bool of its own.
    std::vector<bool> ListStarCollected;

    template <class V>
    void Fields(V& v) {
        v("IsFirstWin", IsFirstWin);
        v("isSelected", isSelected);
        v("isLastPlay", isLastPlay);
        v("isLocked", isLocked);
        v("isFullComplete", isFullComplete);
        v("LevelUniqueID", LevelUniqueID);
        v("LevelIDTo10", LevelIDTo10);
        v("ChapID", ChapID);
        v("LvDifficulty", LvDifficulty);
        v("ListStarCollected", ListStarCollected);
    }
    bool operator==(const SaveLevelData&) const = default;
};

// Owns its levels by value: copying a chapter copies them all, and adding to LevelDatas can move
// them, which invalidates references to a level taken earlier.
struct SaveChapterData {
    bool isChapSelected = false;
    int ChapID = 0;
    int ChapStarPoint = 0;
    std::vector<bool> ListChestCollected;
    int CurrentChestNum = 0;
    std::vector<SaveLevelData> LevelDatas;

    template <class V>
    void Fields(V& v) {
        v("isChapSelected", isChapSelected);
        // The levels inside store a ChapID of their own under the same key, one depth further
        // down; the two are separate values.
        v("ChapID", ChapID);
        v("ChapStarPoint", ChapStarPoint);
        v("ListChestCollected", ListChestCollected);
        v("CurrentChestNum", CurrentChestNum);
        v("LevelDatas", LevelDatas);
    }
    bool operator==(const SaveChapterData&) const = default;
};

struct TowerAbility {
    std::string AbilityName;
    int AbilityLevel = 0;
    int TowerListID = 0;
    ::AbilityType AbilityType = ::AbilityType::Atk;
    // Saved with each ability, so a limit read from the text replaces this default, and changing
    // the number here leaves such abilities as they are.
    int MaxLevel = 100;
    int UnlockRank = 0;
    bool IsLocked = false;

    template <class V>
    void Fields(V& v) {
        v("AbilityName", AbilityName);
        v("AbilityLevel", AbilityLevel);
        v("TowerListID", TowerListID);
        // Inside this record the plain name means the member, which hides the enum of the same
        // name; the type has to be written ::AbilityType.
        v("AbilityType", AbilityType);
        v("MaxLevel", MaxLevel);
        v("UnlockRank", UnlockRank);
        v("IsLocked", IsLocked);
    }
    bool operator==(const TowerAbility&) const = default;
};

struct MyTowerInfo {
    // An ordinary stored default: a tower keeps this name until code or a saved text sets another.
    std::string TowerName = "sd";
    int TowerListID = 0;
    int TowerTD_ID = 0;
    int TotalFlagment = 0;
    int RankLevel = 0;
    int CurrentTowerLevel = 0;
    int TotalLevel = 0;
    bool IsUsed = false;
    bool IsActive = false;
    bool IsNew = false;
    // Having no value differs from having an empty list, and the comparison below tells them
    // apart. Check that a value is present before reading the abilities.
    NullableList<TowerAbility> TowerAbilities;

    template <class V>
    void Fields(V& v) {
        v("TowerName", TowerName);
        v("TowerListID", TowerListID);
        v("TowerTD_ID", TowerTD_ID);
        // The spelling is part of the saved text. Correcting the key would leave the fragment
        // count of existing saves unread, and the other unit records use the same one.
        v("TotalFlagment", TotalFlagment);
        v("RankLevel", RankLevel);
        v("CurrentTowerLevel", CurrentTowerLevel);
        v("TotalLevel", TotalLevel);
        v("IsUsed", IsUsed);
        v("IsActive", IsActive);
        v("IsNew", IsNew);
        v("TowerAbilities", TowerAbilities);
    }
    bool operator==(const MyTowerInfo&) const = default;
};

// Spaceships, drones and pilots share one shape; only the first two keys and the name differ.
struct MySpaceShipInfo {
    std::string SpaceShipName = "NoneShip";
    int SpaceShipList_ID = 0;
    int TotalFlagment = 0;
    int RankLevel = 0;
    int RankExp = 0;
    int TotalLevel = 0;
    bool IsUsed = false;
    bool IsActive = false;
    bool IsNew = false;
    // Holds bare level numbers, where a tower keeps whole TowerAbility records; like the tower's
    // list, it may have no value.
    NullableList<int> AbilityLevel;

    template <class V>
    void Fields(V& v) {
        v("SpaceShipName", SpaceShipName);
        // Ships, drones and pilots write their list ID with an underscore, while a tower's key is
        // TowerListID. The keys cannot be made alike without losing the stored IDs.
        v("SpaceShipList_ID", SpaceShipList_ID);
        v("TotalFlagment", TotalFlagment);
        v("RankLevel", RankLevel);
        v("RankExp", RankExp);
        v("TotalLevel", TotalLevel);
        v("IsUsed", IsUsed);
        v("IsActive", IsActive);
        v("IsNew", IsNew);
        v("AbilityLevel", AbilityLevel);
    }
    bool operator==(const MySpaceShipInfo&) const = default;
};

// A type apart from MySpaceShipInfo, which lets the name and the list ID have their own keys. A
// field meant for all three of these unit records has to be added to each, both as a member and in
// Fields().
struct MyDroneInfo {
    std::string DroneName = "DroneTx1";
    int DroneList_ID = 0;
    int TotalFlagment = 0;
    int RankLevel = 0;
    int RankExp = 0;
    int TotalLevel = 0;
    bool IsUsed = false;
    bool IsActive = false;
    bool IsNew = false;
    NullableList<int> AbilityLevel;

    template <class V>
    void Fields(V& v) {
        v("DroneName", DroneName);
        v("DroneList_ID", DroneList_ID);
        v("TotalFlagment", TotalFlagment);
        v("RankLevel", RankLevel);
        v("RankExp", RankExp);
        v("TotalLevel", TotalLevel);
        v("IsUsed", IsUsed);
        v("IsActive", IsActive);
        v("IsNew", IsNew);
        v("AbilityLevel", AbilityLevel);
    }
    bool operator==(const MyDroneInfo&) const = default;
};

// PilotList_ID starts at 0, the same number a real first entry could have, so the ID alone does
// not show that a pilot record was never filled in.
struct MyPilotInfo {
    std::string PilotName = "Pipi";
    int PilotList_ID = 0;
    int TotalFlagment = 0;
    int RankLevel = 0;
    int RankExp = 0;
    int TotalLevel = 0;
    bool IsUsed = false;
    bool IsActive = false;
    bool IsNew = false;
    NullableList<int> AbilityLevel;

    template <class V>
    void Fields(V& v) {
        v("PilotName", PilotName);
        v("PilotList_ID", PilotList_ID);
        v("TotalFlagment", TotalFlagment);
        v("RankLevel", RankLevel);
        v("RankExp", RankExp);
        v("TotalLevel", TotalLevel);
        v("IsUsed", IsUsed);
        v("IsActive", IsActive);
        v("IsNew", IsNew);
        v("AbilityLevel", AbilityLevel);
    }
    bool operator==(const MyPilotInfo&) const = default;
};

struct DailyQuestData {
    // Runs for each new record, so two records built at different moments are unequal by this
    // member alone. UserData contains this record by value, which means that creating a profile
    // also reads the clock, and the services must be ready by then.
    engine::DateTime QuestResetTime = CreationTime();
    int BigShipRewardID = -1;
    bool FirstClearTotal = false;
    int TotalStarDaily = 0;
    int TotalStarNotReset = 0;
    int TotalQuestCollected = 0;
    int CurrentChapter = 0;
    // The four lists start empty and nothing in the record ties their lengths together, so an
    // index valid for one need not be valid for the next.
    std::vector<bool> ListTotalQuestCollect;
    std::vector<bool> ListQuestClear;
    std::vector<bool> ListQuestCollect;
    std::vector<int> ListLevelID;

    template <class V>
    void Fields(V& v) {
        v("QuestResetTime", QuestResetTime);
        v("BigShipRewardID", BigShipRewardID);
        v("FirstClearTotal", FirstClearTotal);
        v("TotalStarDaily", TotalStarDaily);
        v("TotalStarNotReset", TotalStarNotReset);
        v("TotalQuestCollected", TotalQuestCollected);
        v("CurrentChapter", CurrentChapter);
        v("ListTotalQuestCollect", ListTotalQuestCollect);
        v("ListQuestClear", ListQuestClear);
        v("ListQuestCollect", ListQuestCollect);
        v("ListLevelID", ListLevelID);
    }
    bool operator==(const DailyQuestData&) const = default;
};

// Describes one item on offer. The two IDs and Value start at -1, which sets an unfilled item
// apart from one that refers to ID 0, whereas Price already starts at 10.
struct ShopFragment {
    bool IsPro = false;
    UnitType _type = UnitType::Tower;
    int OrderID = -1;
    int FragmentID = -1;
    int Value = -1;
    int Price = 10;
    bool IsPurchase = false;

    template <class V>
    void Fields(V& v) {
        v("IsPro", IsPro);
        v("_type", _type);
        v("OrderID", OrderID);
        v("FragmentID", FragmentID);
        v("Value", Value);
        v("Price", Price);
        v("IsPurchase", IsPurchase);
    }
    bool operator==(const ShopFragment&) const = default;
};

struct PurchaseDailyInfo {
    // A text without a StartTime leaves the moment at which the record was built, not a fixed
    // early date.
    engine::DateTime StartTime = CreationTime();
    bool isPurchase = false;
    int ID = 0;

    template <class V>
    void Fields(V& v) {
        v("StartTime", StartTime);
        // Begins with a small letter here and with a capital in ShopFragment; each key has to stay
        // as the saved text has it.
        v("isPurchase", isPurchase);
        v("ID", ID);
    }
    bool operator==(const PurchaseDailyInfo&) const = default;
};

struct DivaAbility {
    int RareLv = 0;
    bool isPercent = true;
    EnumDivaAb AbType = EnumDivaAb::Damage;
    // 0.2 has no exact float form, so a text needs up to nine significant digits for the value to
    // come back identical and the comparison to hold.
    float BuffValue = 0.2f;
    std::string AbilityDetail = "Detail";

    template <class V>
    void Fields(V& v) {
        v("RareLv", RareLv);
        v("isPercent", isPercent);
        v("AbType", AbType);
        v("BuffValue", BuffValue);
        v("AbilityDetail", AbilityDetail);
    }
    bool operator==(const DivaAbility&) const = default;
};

struct DivaInfo {
    std::string DivaName = "Divas";
    // True from the start, unlike in the tower, ship, drone and pilot records, where the flag of
    // this name has to be set.
    bool IsNew = true;
    // SlotID, UniqueID, DivaID and UseSlot start at -1, so 0 remains usable as a real slot or ID.
    int SlotID = -1;
    int UniqueID = -1;
    int RareNum = 0;
    int DivaID = -1;
    int CurrentExp = 0;
    int Level = 1;
    int StartWave = 5;
    int UseSlot = -1;
    bool IsUsed = false;
    bool IsDel = false;
    float DamageBuff = 0.02f;
    // A plain list, unlike a tower's abilities: a Diva without abilities has an empty list, and no
    // check for a missing value is needed.
    std::vector<DivaAbility> ListDivaAbilities;

    template <class V>
    void Fields(V& v) {
        v("DivaName", DivaName);
        v("IsNew", IsNew);
        v("SlotID", SlotID);
        v("UniqueID", UniqueID);
        v("RareNum", RareNum);
        v("DivaID", DivaID);
        v("CurrentExp", CurrentExp);
        v("Level", Level);
        v("StartWave", StartWave);
        v("UseSlot", UseSlot);
        v("IsUsed", IsUsed);
        v("IsDel", IsDel);
        v("DamageBuff", DamageBuff);
        v("ListDivaAbilities", ListDivaAbilities);
    }
    bool operator==(const DivaInfo&) const = default;
};

struct GoalRewardItem {
    EGoalRewardType _Type1 = EGoalRewardType::TowerNFragment;
    // A double like Coins and Gems, so an amount can be added to either without narrowing; an int
    // resource needs a conversion.
    double RewardValue = 5;
    int RewardID = 0;

    template <class V>
    void Fields(V& v) {
        v("_Type1", _Type1);
        v("RewardValue", RewardValue);
        v("RewardID", RewardID);
    }
    bool operator==(const GoalRewardItem&) const = default;
};

// One step holds two rewards. IsReady is shared by both, while each has its own collected flag, so
// taking GoalNomalItem can be recorded without marking GoalVipItem as taken.
struct GoalBattlePass {
    int GoalID = -1;
    int BattlePassScore = 20;
    GoalRewardItem GoalNomalItem;
    GoalRewardItem GoalVipItem;
    bool IsReady = false;
    bool IsNomalCollected = false;
    bool IsVipCollected = false;

    template <class V>
    void Fields(V& v) {
        v("GoalID", GoalID);
        v("BattlePassScore", BattlePassScore);
        v("GoalNomalItem", GoalNomalItem);
        v("GoalVipItem", GoalVipItem);
        v("IsReady", IsReady);
        v("IsNomalCollected", IsNomalCollected);
        v("IsVipCollected", IsVipCollected);
    }
    bool operator==(const GoalBattlePass&) const = default;
};

struct GoalMission {
    std::string GoalName = "Goal";
    std::string GoalTitle = "Title";
    std::string GoalInfo = "Detail";
    EGoalType _Type = EGoalType::TotalKill;
    int GoalID = -1;
    int CurrentGoalLevel = 0;
    int MaxLevel = 10;
    int CurrentExp = 0;
    int TotalExp = 0;
    int StepExp = 10;
    // StepExp, PowExp and AddrewardByLevel are saved with each mission. New defaults therefore
    // reach newly built missions, while a mission read from a save keeps the numbers stored in it.
    float PowExp = 1.1f;
    bool IsReady = false;
    bool IsCollected = false;
    float AddrewardByLevel = 1.5f;
    int BattlePassScore = 1;
    ::GoalRewardItem GoalRewardItem;

    template <class V>
    void Fields(V& v) {
        v("GoalName", GoalName);
        v("GoalTitle", GoalTitle);
        v("GoalInfo", GoalInfo);
        v("_Type", _Type);
        v("GoalID", GoalID);
        v("CurrentGoalLevel", CurrentGoalLevel);
        v("MaxLevel", MaxLevel);
        v("CurrentExp", CurrentExp);
        v("TotalExp", TotalExp);
        v("StepExp", StepExp);
        v("PowExp", PowExp);
        v("IsReady", IsReady);
        v("IsCollected", IsCollected);
        v("AddrewardByLevel", AddrewardByLevel);
        v("BattlePassScore", BattlePassScore);
        // The member hides its type here as well, so the record type must be named
        // ::GoalRewardItem within GoalMission.
        v("GoalRewardItem", GoalRewardItem);
    }
    bool operator==(const GoalMission&) const = default;
};

// The whole player profile, saved under "UserData".
struct UserData {
    int IsFirstPlayStep = 0;
    // Takes DateTime's own default and does not ask CreationTime(), unlike QuestResetTime, so the
    // moment of first play has to be set by code. ShopInitTime below works the same way.
    engine::DateTime FirstPlayTime;
    int PlayerExp = 0;
    int PlayerRank = 0;
    int PlayerLevel = 0;
    int LastPlayLevel = 0;
    int StartHomeNum = 0;
    int PlayQuestTime = 0;
    int PlayNomalModeTime = 0;
    int MyUID_ID = -1;
    std::vector<bool> ListInviteReward;
    std::vector<std::string> ListUidUsed;
    int CurrentInviteNum = 0;
    bool FirstReachLv4 = false;
    bool FirstReachLv7 = false;
    bool FirstOpenDiva = false;
    bool FirstOpenGalaxy = false;
    std::vector<PurchaseDailyInfo> ListPurchaseDailyinfo;
    AllResourceData AllResData;
    // These lists own their units by value. Adding to one can move its elements, so keep an ID or
    // an index across such a change, not a pointer.
    std::vector<MyTowerInfo> AllTowerInfo;
    std::vector<MySpaceShipInfo> allSpaceShipInfos;
    std::vector<MyDroneInfo> allDroneInfos;
    std::vector<MyPilotInfo> allPilotInfos;
    std::vector<int> ListTowerUsed;
    std::vector<bool> ListTutDone;
    int SttDivaID = 0;
    std::vector<bool> ListDivaSlotUnlock;
    std::vector<int> ListIDDivaUsed;
    std::vector<DivaInfo> AllDivaInfos;
    bool IsCompleteTut = false;
    bool IsCollectTutReward = false;
    // TestInstantPlay writes this pair from its ChapID and LevelID and saves it before loading the
    // battle scene.
    int currentSelectChapter = 0;
    int currentSelectLevel = 0;
    int TotalStarCollect = 0;
    int LastLevelComplete = 0;
    std::vector<SaveChapterData> AllChapRewardData;
    std::vector<ShopFragment> AllShopFragmentItem;
    engine::DateTime ShopInitTime;
    int SpaceShipUsedID = 0;
    // Drone and pilot start at -1, the number other records here give an ID that is not set, while
    // the ship starts at 0.
    int DroneUsedID = -1;
    int PilotUsedID = -1;
    bool IsRemoveads = false;
    ::DailyQuestData DailyQuestData;
    int CurrentBattlePassScore = 0;
    std::vector<GoalBattlePass> GoalBattlePasses;
    std::vector<GoalMission> GoalMissions;

    // A member left out of this list would still take part in the comparison but would not be
    // stored, and so would return to its default after a save and a load. A nested record is
    // passed as one field and lists its own members in its own Fields().
    template <class V>
    void Fields(V& v) {
        v("IsFirstPlayStep", IsFirstPlayStep);
        v("FirstPlayTime", FirstPlayTime);
        v("PlayerExp", PlayerExp);
        v("PlayerRank", PlayerRank);
        v("PlayerLevel", PlayerLevel);
        v("LastPlayLevel", LastPlayLevel);
        v("StartHomeNum", StartHomeNum);
        v("PlayQuestTime", PlayQuestTime);
        v("PlayNomalModeTime", PlayNomalModeTime);
        v("MyUID_ID", MyUID_ID);
        v("ListInviteReward", ListInviteReward);
        v("ListUidUsed", ListUidUsed);
        v("CurrentInviteNum", CurrentInviteNum);
        v("FirstReachLv4", FirstReachLv4);
        v("FirstReachLv7", FirstReachLv7);
        v("FirstOpenDiva", FirstOpenDiva);
        v("FirstOpenGalaxy", FirstOpenGalaxy);
        v("ListPurchaseDailyinfo", ListPurchaseDailyinfo);
        v("AllResData", AllResData);
        v("AllTowerInfo", AllTowerInfo);
        v("allSpaceShipInfos", allSpaceShipInfos);
        v("allDroneInfos", allDroneInfos);
        v("allPilotInfos", allPilotInfos);
        v("ListTowerUsed", ListTowerUsed);
        v("ListTutDone", ListTutDone);
        v("SttDivaID", SttDivaID);
        v("ListDivaSlotUnlock", ListDivaSlotUnlock);
        v("ListIDDivaUsed", ListIDDivaUsed);
        v("AllDivaInfos", AllDivaInfos);
        v("IsCompleteTut", IsCompleteTut);
        v("IsCollectTutReward", IsCollectTutReward);
        v("currentSelectChapter", currentSelectChapter);
        v("currentSelectLevel", currentSelectLevel);
        v("TotalStarCollect", TotalStarCollect);
        v("LastLevelComplete", LastLevelComplete);
        v("AllChapRewardData", AllChapRewardData);
        v("AllShopFragmentItem", AllShopFragmentItem);
        v("ShopInitTime", ShopInitTime);
        v("SpaceShipUsedID", SpaceShipUsedID);
        v("DroneUsedID", DroneUsedID);
        v("PilotUsedID", PilotUsedID);
        v("IsRemoveads", IsRemoveads);
        // Names the member; the type behind it is ::DailyQuestData, which this name hides inside
        // UserData.
        v("DailyQuestData", DailyQuestData);
        v("CurrentBattlePassScore", CurrentBattlePassScore);
        v("GoalBattlePasses", GoalBattlePasses);
        v("GoalMissions", GoalMissions);
    }
    bool operator==(const UserData&) const = default;
};
