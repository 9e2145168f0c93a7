/*
 * Answers questions about a unit by tab and index, reading the design side from MyLevelConfig and
 * the owned side from the live user profile. Both sides are converted to one shape for all three
 * kinds, so callers need no switch of their own. Designs come back as values with a borrowed
 * ability list, while records and fragment counts come back as pointers into the profile, so
 * writing through them changes the player's data directly. A missing source or a bad index gives
 * an empty result, zero, -1 or null.
 */
#include "hangar/hangar_units.h"

#include "data/game_data_manager.h"
#include "data/my_level_config.h"

namespace hangar_units {

namespace {

// Null while no data manager exists; the lookups below test for that before they touch the
// profile.
UserData* Profile() {
    return GameDataManager::Exists() ? &GameDataManager::_GlobalUserData() : nullptr;
}

// Returns a pointer to the element in place, or null when the index is outside the list: with 3
// entries, 0 to 2 are valid and -1 and 3 give null. The pointer stops being valid once the vector
// reallocates.
template <class T>
T* At(std::vector<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

template <class Record>
UnitRecord ViewOf(Record* record) {
    if (record == nullptr) return {};
    // The order must match the field order of UnitRecord. The first four are all int pointers and
    // the next three all bool pointers, so swapping two of a kind would still compile and quietly
    // mix up the data.
    return {&record->RankLevel, &record->RankExp,  &record->TotalLevel, &record->TotalFlagment,
            &record->IsUsed,    &record->IsActive, &record->IsNew,      &record->AbilityLevel};
}

UnitDesign FromUnit(const UnitTemplateInfo& unit) {
    UnitDesign design;
    design.found = true;
    design.name = unit.unitName;
    design.picture = unit.icon;
    design.lockPicture = unit.LockSprite;
    design.gemPrice = unit.TowerPrice;
    design.unlockChapter = unit.UnLockChap;
    design.priceRank = unit.PriceRank;
    design.maxRank = unit.MaxRank;
    // Borrowed, not copied: the design points at the list inside the configuration entry. The
    // argument must therefore be the entry itself, since a temporary copy would leave this pointer
    // dangling.
    design.abilities = &unit.ListAbilityUse;
    return design;
}

UnitDesign FromPilot(const PilotScriptableObj& pilot) {
    UnitDesign design;
    design.found = true;
    design.name = pilot.PilotName;
    design.picture = pilot.ImageSprite;
    design.lockPicture = pilot.LockSprite;
    design.gemPrice = pilot.PilotPrice;
    design.unlockChapter = pilot.UnLockChap;
    design.priceRank = pilot.PriceRank;
    design.maxRank = pilot.MaxRank;
    design.abilities = &pilot.ListAbilityUse;
    return design;
}

// There is no early exit, so the last flagged record wins: flags true, false, true give 2. An
// empty list or one without a flag gives -1.
template <class Record>
int LastUsed(const std::vector<Record>& records) {
    int found = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].IsUsed) found = static_cast<int>(i);
    }
    return found;
}

}  // namespace

int DesignCount(int tab) {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr) return 0;
    switch (tab) {
        case 0:
            return static_cast<int>(config->AllSpaceship.size());
        case 1:
            return static_cast<int>(config->AllDrone.size());
        case 2:
            return static_cast<int>(config->AllPillot.size());
        default:
            return 0;
    }
}

UnitDesign DesignOf(int tab, int index) {
    // Not const, unlike in DesignCount, because At takes a non-const vector.
    MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr) return {};
    switch (tab) {
        case 0:
            if (const UnitTemplateInfo* unit = At(config->AllSpaceship, index))
                return FromUnit(*unit);
            return {};
        case 1:
            if (const UnitTemplateInfo* unit = At(config->AllDrone, index)) return FromUnit(*unit);
            return {};
        case 2:
            if (const PilotScriptableObj* pilot = At(config->AllPillot, index))
                return FromPilot(*pilot);
            return {};
        default:
            return {};
    }
}

UnitRecord RecordOf(int tab, int index) {
    UserData* profile = Profile();
    if (profile == nullptr) return {};
    switch (tab) {
        case 0:
            return ViewOf(At(profile->allSpaceShipInfos, index));
        case 1:
            return ViewOf(At(profile->allDroneInfos, index));
        case 2:
            return ViewOf(At(profile->allPilotInfos, index));
        default:
            return {};
    }
}

// Counts profile records, which are a separate list from the designs, so an index valid in one may
// be out of range in the other.
int RecordCount(int tab) {
    const UserData* profile = Profile();
    if (profile == nullptr) return 0;
    switch (tab) {
        case 0:
            return static_cast<int>(profile->allSpaceShipInfos.size());
        case 1:
            return static_cast<int>(profile->allDroneInfos.size());
        case 2:
            return static_cast<int>(profile->allPilotInfos.size());
        default:
            return 0;
    }
}

// The result points at the live balance, so spending through it takes effect at once.
int* ProFragments(int tab) {
    UserData* profile = Profile();
    if (profile == nullptr) return nullptr;
    AllResourceData& wallet = profile->AllResData;
    switch (tab) {
        case 0:
            return &wallet.ProFragmentSpaceShip;
        case 1:
            return &wallet.ProFragmentDrone;
        case 2:
            return &wallet.ProFragmentPilot;
        default:
            return nullptr;
    }
}

// Tab 0 is handled by the default branch, and so is any unknown tab: where ProFragments returns
// null, this returns the spaceship entry. The two event functions below fall back to ships in the
// same way.
ResourceType ProFragmentResource(int tab) {
    switch (tab) {
        case 1:
            return ResourceType::ProFragmentDrone;
        case 2:
            return ResourceType::ProFragmentPilot;
        default:
            return ResourceType::ProFragmentSpaceShip;
    }
}

TrackingEnum BuyEvent(int tab) {
    switch (tab) {
        case 1:
            return TrackingEnum::BuyDroneTime;
        case 2:
            return TrackingEnum::BuyPilotTime;
        default:
            return TrackingEnum::BuyShipTime;
    }
}

TrackingEnum RankUpEvent(int tab) {
    switch (tab) {
        case 1:
            return TrackingEnum::RankUpDroneTime;
        case 2:
            return TrackingEnum::RankUpPilotTime;
        default:
            return TrackingEnum::RankUpShipTime;
    }
}

int EquippedIndex(int tab) {
    const UserData* profile = Profile();
    if (profile == nullptr) return -1;
    switch (tab) {
        case 0:
            return LastUsed(profile->allSpaceShipInfos);
        case 1:
            return LastUsed(profile->allDroneInfos);
        case 2:
            return LastUsed(profile->allPilotInfos);
        default:
            return -1;
    }
}

int FurthestChapterReached(const UserData& profile) {
    int furthest = 0;
    for (size_t c = 0; c < profile.AllChapRewardData.size(); ++c) {
        for (const SaveLevelData& level : profile.AllChapRewardData[c].LevelDatas) {
            if (!level.isLocked) {
                furthest = static_cast<int>(c);
                // Leaves only the level loop; one open level is enough for this chapter, and later
                // chapters are still examined. With open levels in chapters 0, 1 and 3 the result
                // is 3. Nothing open gives 0, the same as chapter 0 alone.
                break;
            }
        }
    }
    return furthest;
}

}  // namespace hangar_units
