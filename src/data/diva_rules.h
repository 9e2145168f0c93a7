#pragma once

#include <array>
#include <string>

// The fixed numbers of the Diva collection, shared by the factory (save hub), the Diva screens
// and the battle panel.
namespace diva_rules {

// Pictures and names are indexed by DivaID 0..69.
inline constexpr int kPictureCount = 70;
inline constexpr int kRarityCount = 5;  // Common, Rare, Epic, Legendary, Divine
inline constexpr int kAbilityCount = 4;
inline constexpr int kMaxLevel = 10;
inline constexpr int kTeamSlots = 8;
// Slots 0 and 1 are always open; slot i >= 2 opens when the current chapter index (0-based)
// reaches entry i - 2.
inline constexpr std::array<int, kTeamSlots - 2> kSlotGateChapters = {1, 2, 4, 6, 9, 14};
// The last battle wave a fused Diva may be given: every campaign battle has at least ten waves
// (the first level of a chapter has exactly ten), so she acts in whichever battle she joins.
inline constexpr int kFusionLastStartWave = 10;

// The attack-bonus draw of a rarity: a whole number of percent, both ends included.
struct PercentRange {
    int low;
    int high;
};
inline constexpr std::array<PercentRange, kRarityCount> kAttackBonusPercent = {
    {{3, 4}, {5, 7}, {8, 10}, {11, 13}, {14, 16}}};

// How many team slots are open at a chapter index.
inline constexpr int OpenSlotsAtChapter(int chapter) {
    int open = 2;
    for (int gate : kSlotGateChapters) open += chapter >= gate ? 1 : 0;
    return open;
}

// The picture of a DivaID ("diva_12"), the frame of a rarity ("diva_frame_2"): drawn by
// scripts/gen_divas.py. A number outside the range names the plain Diva mark instead, so a
// damaged save never asks for a picture that does not exist.
inline std::string PictureName(int divaID) {
    if (divaID < 0 || divaID >= kPictureCount) return "res_divaangel";
    return std::string("diva_").append(std::to_string(divaID));
}
inline std::string FrameName(int rarity) {
    if (rarity < 0 || rarity >= kRarityCount) rarity = 0;
    return std::string("diva_frame_").append(std::to_string(rarity));
}
// Rarity 0..4, for indexing the per-rarity lists of the screens.
inline int ClampRarity(int rarity) {
    return rarity < 0 ? 0 : (rarity >= kRarityCount ? kRarityCount - 1 : rarity);
}

}  // namespace diva_rules
