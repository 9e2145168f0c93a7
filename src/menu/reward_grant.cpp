/*
 * Applies a reward list to the player's profile and describes such a list in words.
 * SaveCollectChest walks the list once and writes straight into the wallet and the unit records;
 * the unit kinds go through small templates that share one range check, and what the caller must
 * still act on comes back in the Outcome. Summary walks the list with a switch of its own and
 * never sees a profile, so its text says what the list offers, not what was credited. A new reward
 * kind needs a decision in both switches.
 */
#include "menu/reward_grant.h"

#include <cmath>

#include "data/user_data.h"

namespace {

// The id is the record's index in its vector, so the order of the records must not change. The
// pointer aims into the vector and holds only until the vector grows or shrinks.
template <class Record>
Record* Entry(std::vector<Record>& records, int id) {
    // The sign is tested first, because a negative id cast to size_t would become a huge index.
    // With 12 records, ids 0 to 11 pass and -1 and 12 give null.
    if (id < 0 || id >= static_cast<int>(records.size())) return nullptr;
    return &records[static_cast<size_t>(id)];
}

// Adds to the count without looking at IsActive, so fragments also gather for a unit that is still
// locked. An id without a record is passed over silently.
template <class Record>
void AddFragments(std::vector<Record>& records, int id, int amount) {
    if (Record* record = Entry(records, id)) record->TotalFlagment += amount;
}

// The answer means that the record exists. A unit that is already active is marked new again and
// also answers true.
template <class Record>
bool Unlock(std::vector<Record>& records, int id) {
    Record* record = Entry(records, id);
    if (record == nullptr) return false;
    record->IsNew = true;
    record->IsActive = true;
    return true;
}

}  // namespace

// Returns the address of the counter inside the wallet, so callers add to it in place; the pointer
// lives no longer than the wallet does.
int* RewardGrant::BoosterStock(AllResourceData& wallet, int id) {
    switch (id) {
        case 0:
            return &wallet.StartPowerUp1;
        case 1:
            return &wallet.StartPowerUp2;
        case 2:
            return &wallet.StartPowerUp3;
        case 3:
            return &wallet.StartPowerUp4;
        default:
            return nullptr;
    }
}

// Each call pays the whole list again, as nothing here remembers an earlier payment. Rewards are
// independent: one that finds no record does not stop those after it.
RewardGrant::Outcome RewardGrant::SaveCollectChest(UserData& profile,
                                                   const std::vector<RewardType>& rewards) {
    Outcome outcome;
    AllResourceData& wallet = profile.AllResData;
    for (const RewardType& reward : rewards) {
        const double value = reward.RewardValue;
        // Counters take whole numbers; a fraction is cut off.
        const int count = static_cast<int>(value);
        // There is no default, so a compiler that checks enum switches can point out a kind that
        // has no case.
        switch (reward._RewardType1) {
            case ERewardType::Gold:
                wallet.Coins += value;
                break;
            case ERewardType::Gem:
                wallet.Gems += value;
                break;
            case ERewardType::TowerNFragment:
                AddFragments(profile.AllTowerInfo, reward.RewardID, count);
                break;
            case ERewardType::SpaceShipNFragment:
                AddFragments(profile.allSpaceShipInfos, reward.RewardID, count);
                break;
            case ERewardType::DroneNFragment:
                AddFragments(profile.allDroneInfos, reward.RewardID, count);
                break;
            case ERewardType::PilotNFragment:
                AddFragments(profile.allPilotInfos, reward.RewardID, count);
                break;
            case ERewardType::PowerUpItem:
                // An id outside 0 to 3 has no counter, and the reward is dropped.
                if (int* stock = BoosterStock(wallet, reward.RewardID)) *stock += count;
                break;
            case ERewardType::ProTower:
                wallet.ProFragmentTower += count;
                break;
            case ERewardType::ProSpaceShip:
                wallet.ProFragmentSpaceShip += count;
                break;
            case ERewardType::ProDrone:
                wallet.ProFragmentDrone += count;
                break;
            case ERewardType::ProPilot:
                wallet.ProFragmentPilot += count;
                break;
            case ERewardType::Tower:
                // The |= keeps an earlier true when a later reward names no record. It does not
                // short-circuit either, so Unlock runs for every such reward.
                outcome.newTower |= Unlock(profile.AllTowerInfo, reward.RewardID);
                break;
            case ERewardType::Spaceship:
                outcome.newShip |= Unlock(profile.allSpaceShipInfos, reward.RewardID);
                break;
            case ERewardType::Drone:
                outcome.newShip |= Unlock(profile.allDroneInfos, reward.RewardID);
                break;
            case ERewardType::Pilot:
                outcome.newShip |= Unlock(profile.allPilotInfos, reward.RewardID);
                break;
            case ERewardType::AllBooster:
                // Ids 0 to 3 are exactly those with a counter, so the pointer needs no null check.
                // A count of 2 adds 2 to each of the four, 8 in all.
                for (int id = 0; id < 4; ++id) *BoosterStock(wallet, id) += count;
                break;
            case ERewardType::AllProfrag:
                wallet.ProFragmentTower += count;
                wallet.ProFragmentSpaceShip += count;
                wallet.ProFragmentDrone += count;
                wallet.ProFragmentPilot += count;
                break;
            case ERewardType::Heart:
                wallet.HeartNum += count;
                break;
            case ERewardType::DivaAngel:
                // Only counted here; the profile stays as it is.
                outcome.divasWaiting += count;
                break;
            case ERewardType::removeAds:
                break;
        }
    }
    return outcome;
}

std::string RewardGrant::Summary(const std::vector<RewardType>& rewards) {
    double coins = 0, gems = 0;
    long long fragments = 0, boosters = 0, hearts = 0, units = 0;
    for (const RewardType& reward : rewards) {
        // Cut per reward before summing, as the payment does: two entries of 1.5 hearts make 2,
        // not 3.
        const auto count = static_cast<long long>(reward.RewardValue);
        switch (reward._RewardType1) {
            case ERewardType::Gold:
                coins += reward.RewardValue;
                break;
            case ERewardType::Gem:
                gems += reward.RewardValue;
                break;
            case ERewardType::TowerNFragment:
            case ERewardType::SpaceShipNFragment:
            case ERewardType::DroneNFragment:
            case ERewardType::PilotNFragment:
            case ERewardType::ProTower:
            case ERewardType::ProSpaceShip:
            case ERewardType::ProDrone:
            case ERewardType::ProPilot:
                fragments += count;
                break;
            case ERewardType::AllProfrag:
                // Each of the four pro fragment counters receives the count, so a count of 5 reads
                // as 20 fragments.
                fragments += 4 * count;
                break;
            case ERewardType::PowerUpItem:
                boosters += count;
                break;
            case ERewardType::AllBooster:
                boosters += 4 * count;
                break;
            case ERewardType::Heart:
                hearts += count;
                break;
            case ERewardType::Tower:
            case ERewardType::Spaceship:
            case ERewardType::Drone:
            case ERewardType::Pilot:
                // A unit entry counts as one whatever its RewardValue, and its id is not checked.
                ++units;
                break;
            default:
                break;
        }
    }
    std::string text;
    // Skips totals of zero or less and puts the comma before every part but the first: 3500 coins
    // and 4 boosters give "3500 coins, 4 boosters". When no total is positive, the text stays
    // empty.
    auto add = [&text](long long amount, const char* what) {
        if (amount <= 0) return;
        if (!text.empty()) text += ", ";
        text += std::to_string(amount);
        text += ' ';
        text += what;
    };
    // Coins and gems are summed with their fractions and rounded once, halves away from zero: 2.5
    // reads 3, and 0.4 becomes 0 and is left out.
    add(std::llround(coins), "coins");
    add(std::llround(gems), "gems");
    add(fragments, "fragments");
    add(boosters, "boosters");
    add(hearts, "hearts");
    add(units, "new units");
    return text;
}
