#pragma once

#include "data/reward_type.h"

// The chapter star chest: one per 10 star points a chapter earns, three a chapter, of rarity
// 0, 1 and 2 in turn.
class ChapterChest {
  public:
    static constexpr int kPointsPerChest = 10;
    static constexpr int kChestsPerChapter = 3;

    // The roll of a chest of rarity `ChestRality` (0 to 2) whose coin base is `CoinNum`: gold
    // (rarity + 6) x CoinNum, gems, unit fragments, one start booster x4, hearts and a Diva.
    static ChestRewardPack GetRewardPack(int ChestRality, int CoinNum);

    // Pays chapter `chapter`'s next chest: the roll goes into the profile and the chapter gives
    // up the chest's 10 points and counts it, in one step and one save, so a chest pays once
    // whatever screen is up when it is collected. Then the wallet, unit and chest events.
    // False (nothing changed) when the chapter has no chest ready.
    static bool Collect(int chapter, const ChestRewardPack& pack);
    // The coin base of a chapter's chests: the gold of the third reward row of its last level.
    static int CoinBase(int chapter);
};
