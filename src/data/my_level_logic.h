#pragma once

#include <string>

// Level caps, rank-up fragments, ability upgrade prices and the short text of large amounts.
// A plain object that each screen makes for itself; it keeps nothing.
class MyLevelLogic {
  public:
    // Fragments needed to rank up from CurrentRank: 5, 11, 19, 28, 41, ... for ranks 0, 1, 2...
    int GetMaxFlagment(int CurrentRank) const;
    // The level cap of a rank: 4 below rank 1, then 3 more per rank, at most 20.
    int GetMaxLevel(int currentRank) const;
    // The price of the next upgrade of an ability at currentLevel; 0 below level 0.
    double GetAbUpgradePrice(int currentLevel, float PriceRank, float growthRate,
                             int startPrice) const;
    // 1234 -> "1.23k", 1000000 -> "1.00M", 999.6 -> "1000".
    std::string GetShortNumber(double number) const;
};
