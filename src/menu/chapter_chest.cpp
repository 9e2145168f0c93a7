/*
 * Rolls the rewards of a star chest and pays them into the profile. CoinBase reads a gold figure
 * from the level tables, GetRewardPack turns it and a rarity into a reward list without touching
 * the profile, and Collect stores such a list and charges the chapter for it. Roll first and
 * collect second: LevelSelectManager takes the rarity from the count of chests already opened, and
 * Collect raises that count.
 */
#include "menu/chapter_chest.h"

#include <cmath>

#include "data/game_data_manager.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "engine/services/random.h"
#include "engine/services/services.h"
#include "menu/reward_grant.h"

namespace {

// Range(0, 4) in GetRewardPack indexes this array, so that bound has to follow the number of kinds
// listed here.
constexpr ERewardType kFragmentKinds[] = {ERewardType::TowerNFragment,
                                          ERewardType::SpaceShipNFragment,
                                          ERewardType::DroneNFragment, ERewardType::PilotNFragment};

int UnitCount(ERewardType kind) {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr) return 0;
    switch (kind) {
        case ERewardType::TowerNFragment:
            return static_cast<int>(config->AllTowerLv1.size());
        case ERewardType::SpaceShipNFragment:
            return static_cast<int>(config->AllSpaceship.size());
        case ERewardType::DroneNFragment:
            return static_cast<int>(config->AllDrone.size());
        default:
            return static_cast<int>(config->AllPillot.size());
    }
}

int ByRarity(int rarity, int a, int b, int c) {
    return rarity <= 0 ? a : rarity == 1 ? b : c;
}

}  // namespace

ChestRewardPack ChapterChest::GetRewardPack(int ChestRality, int CoinNum) {
    const int r = ChestRality;
    engine::RandomSource& random = engine::Services::Random();
    ChestRewardPack pack;
    pack.ChestRality = r;
    // Rarities 0, 1 and 2 give 7, 9 and 11 rewards. Five are fixed (gold, gems, booster, hearts,
    // Diva), which leaves 2, 4 and 6 unit fragments in slots 2 to n - 4.
    pack.TotalRewardNum = 2 * r + 7;
    const int n = pack.TotalRewardNum;
    RewardType gold;
    gold._RewardType1 = ERewardType::Gold;
    gold.RewardValue = std::nearbyint(static_cast<float>(r + 6) * static_cast<float>(CoinNum));
    pack.ListReward = {gold};
    for (int i = 1; i < n; ++i) {
        // Every later reward first draws a unit fragment; the fixed slots below replace it.
        RewardType reward;
        // Both draws run even for the slots that are then replaced, so moving them into a branch
        // would shift the sequence of the draws that follow.
        reward._RewardType1 = kFragmentKinds[random.Range(0, 4)];
        reward.RewardID = random.Range(0, UnitCount(reward._RewardType1));
        reward.RewardValue = ByRarity(r, 5, 8, 10);
        if (i == 1) {
            reward = RewardType{ERewardType::Gem, static_cast<double>(ByRarity(r, 30, 60, 90)), 0};
        } else if (i == n - 3) {
            reward = RewardType{ERewardType::PowerUpItem, 4, random.Range(0, 4)};
        } else if (i == n - 2) {
            reward =
                RewardType{ERewardType::Heart, static_cast<double>(ByRarity(r, 10, 20, 30)), 0};
        } else if (i == n - 1) {
            reward = RewardType{ERewardType::DivaAngel, 1, 0};
        }
        pack.ListReward.push_back(reward);
    }
    return pack;
}

int ChapterChest::CoinBase(int chapter) {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr || chapter < 0 ||
        chapter >= static_cast<int>(config->CampaignChapterInfo.size())) {
        return 0;
    }
    const auto& levels =
        config->CampaignChapterInfo[static_cast<size_t>(chapter)].CampainLevelInfos;
    // Row index 2 is read below, so a last level with fewer than three rows gives a base of 0, and
    // the chest's gold is then 0 too.
    if (levels.empty() || levels.back().ListCampaignReward.size() < 3) return 0;
    return levels.back().ListCampaignReward[2].GoldReward;
}

bool ChapterChest::Collect(int chapter, const ChestRewardPack& pack) {
    if (!GameDataManager::Exists()) return false;
    UserData& profile = GameDataManager::_GlobalUserData();
    if (chapter < 0 || chapter >= static_cast<int>(profile.AllChapRewardData.size())) return false;
    SaveChapterData& chest = profile.AllChapRewardData[static_cast<size_t>(chapter)];
    if (chest.ChapStarPoint < kPointsPerChest || chest.CurrentChestNum >= kChestsPerChapter) {
        return false;
    }
    const RewardGrant::Outcome outcome = RewardGrant::SaveCollectChest(profile, pack.ListReward);
    for (int i = 0; i < outcome.divasWaiting; ++i) {
        GameDataManager::GameDataInstance->NewDivaAngel(-1, -1);
    }
    // Points above the price stay with the chapter: 23 points with 1 chest opened become 13 points
    // with 2 opened, so the next chest is ready at once.
    chest.ChapStarPoint -= kPointsPerChest;
    chest.CurrentChestNum += 1;
    GameDataManager::GameDataInstance->SaveGame();
    // The events follow the new count and the save because a listener such as
    // LevelSelectManager::CheckChestComplete redraws from the profile.
    if (outcome.newTower) MyEventControl::TriggerNewTower();
    if (outcome.newShip) MyEventControl::TriggerNewShip();
    MyEventControl::TriggerOpenChapChest();
    MyEventControl::TriggerChangeCoinAndRes();
    return true;
}
