#pragma once

#include <string>
#include <vector>

#include "data/design_records.h"
#include "data/game_enums.h"
#include "data/tracking_enum.h"
#include "data/user_data.h"

// The hangar's three kinds of unit (tab 0 spaceships, 1 drones, 2 pilots) seen through one
// shape: ships and drones are design units with an icon and a gem price, pilots are pilot
// assets with a picture and a pilot price, and their owned records are three record types of
// the same fields. The screens ask here instead of switching on the kind at every step. Unit
// i of a tab is entry i of its design list and record i of its profile list.
namespace hangar_units {

inline constexpr int kTabCount = 3;
// Rank-ups and levels stop here in the hangar, whatever a unit's design says.
inline constexpr int kLastHangarRank = 8;

inline UnitType TypeOfTab(int tab) {
    return static_cast<UnitType>(tab + 1);
}
inline bool IsTab(int tab) {
    return tab >= 0 && tab < kTabCount;
}

// What the screens show and charge of one design entry.
struct UnitDesign {
    bool found = false;
    std::string name;
    std::string picture;      // the owned picture
    std::string lockPicture;  // the picture while not owned
    int gemPrice = 0;
    int unlockChapter = 0;
    int priceRank = 0;
    int maxRank = 8;
    const std::vector<SpaceshipAbilityInfo>* abilities = nullptr;
};

// The fields of one owned record, in place in the live profile; empty when there is none.
struct UnitRecord {
    int* RankLevel = nullptr;
    int* RankExp = nullptr;
    int* TotalLevel = nullptr;
    int* TotalFlagment = nullptr;
    bool* IsUsed = nullptr;
    bool* IsActive = nullptr;
    bool* IsNew = nullptr;
    NullableList<int>* AbilityLevel = nullptr;

    explicit operator bool() const { return RankLevel != nullptr; }
};

// Units in the tab's design list; 0 without a configuration or for another tab.
int DesignCount(int tab);
UnitDesign DesignOf(int tab, int index);
UnitRecord RecordOf(int tab, int index);
// Records of the tab in the live profile.
int RecordCount(int tab);
// The kind's pro fragments in the live wallet; null for another tab or without a profile.
int* ProFragments(int tab);
// The pro fragments' entry of the resource table (7, 8, 9).
ResourceType ProFragmentResource(int tab);
TrackingEnum BuyEvent(int tab);
TrackingEnum RankUpEvent(int tab);
// Index of the last record of the tab with IsUsed; -1 when none.
int EquippedIndex(int tab);

// The furthest campaign chapter the player has reached: the last chapter with an open level.
// Unlike the chapter chosen last in the level select, it never goes back when an early
// chapter is replayed.
int FurthestChapterReached(const UserData& profile);

}  // namespace hangar_units
