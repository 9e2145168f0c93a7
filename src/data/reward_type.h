#pragma once

#include <vector>

// One reward: chests, gifts, galaxy runs, invites, the tutorial reward and daily packs hand
// these out. Never part of the profile; the granting Part decides what each kind does.
enum class ERewardType : int {
    Gold = 0,
    Gem = 1,
    TowerNFragment = 2,
    SpaceShipNFragment = 3,
    DroneNFragment = 4,
    PilotNFragment = 5,
    PowerUpItem = 6,
    ProTower = 7,
    ProSpaceShip = 8,
    ProDrone = 9,
    ProPilot = 10,
    Tower = 11,
    Spaceship = 12,
    Drone = 13,
    Pilot = 14,
    removeAds = 15,
    AllBooster = 16,
    AllProfrag = 17,
    DivaAngel = 18,
    Heart = 19,
};

struct RewardType {
    ERewardType _RewardType1 = ERewardType::TowerNFragment;
    double RewardValue = 0;
    int RewardID = 0;  // which unit or item, for the kinds that need one

    template <class V>
    void Fields(V& v) {
        v("_RewardType1", _RewardType1);
        v("RewardValue", RewardValue);
        v("RewardID", RewardID);
    }
    bool operator==(const RewardType&) const = default;
};

// A chest's contents.
struct ChestRewardPack {
    int ChestRality = 0;
    int TotalRewardNum = 2;
    std::vector<RewardType> ListReward;

    template <class V>
    void Fields(V& v) {
        v("ChestRality", ChestRality);
        v("TotalRewardNum", TotalRewardNum);
        v("ListReward", ListReward);
    }
    bool operator==(const ChestRewardPack&) const = default;
};
