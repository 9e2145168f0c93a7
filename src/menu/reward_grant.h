#pragma once

#include <string>
#include <vector>

#include "data/reward_type.h"

struct AllResourceData;
struct UserData;

// Puts a list of rewards into the profile, the one way every chest, pack and gift pays: coins,
// gems, unit fragments, start boosters, pro fragments, hearts and units. A reward that names a
// unit or booster the profile does not have gives nothing. The caller saves and announces.
class RewardGrant {
  public:
    struct Outcome {
        bool newTower = false;  // a tower was unlocked
        bool newShip = false;   // a spaceship, drone or pilot was unlocked
        int divasWaiting = 0;   // Divas the list asked for; the Diva factory makes them
    };

    static Outcome SaveCollectChest(UserData& profile, const std::vector<RewardType>& rewards);
    // The stock of start booster `id` (0 to 3, StartPowerUp1 to 4); null for other ids.
    static int* BoosterStock(AllResourceData& wallet, int id);
    // "3500 coins, 60 gems, 32 fragments, 4 boosters, 20 hearts": what a list pays, for a toast.
    static std::string Summary(const std::vector<RewardType>& rewards);
};
