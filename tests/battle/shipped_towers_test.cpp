#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>

#include "battle/core/tower_db.h"
#include "battle_test_util.h"

namespace {

// The tower table the game ships: what the build list, the upgrades and the prices rely on.
class ShippedTowersTest : public battle_testing::ShippedDataTest {
  protected:
    static const std::vector<engine::Ref<UnitTower>>& Towers() { return Tower_DB::GetList(true); }
};

TEST_F(ShippedTowersTest, BuiltTowersComeFirstAndBranchTowersAreHiddenAfterThem) {
    bool hiddenSeen = false;
    for (const auto& tower : Towers()) {
        SCOPED_TRACE(tower->unitName);
        if (tower->hideInInspector) {
            hiddenSeen = true;
            EXPECT_GE(tower->TowerLevel, 2);
        } else {
            EXPECT_FALSE(hiddenSeen) << "a built tower after a hidden one";
            EXPECT_EQ(tower->TowerLevel, 1);
            EXPECT_EQ(tower->TowerID, tower->prefabID);
        }
    }
    EXPECT_TRUE(hiddenSeen);
}

TEST_F(ShippedTowersTest, EveryRoleHasATowerOfTwoOrThreeLevels) {
    std::set<std::string> roles;
    for (const auto& tower : Towers()) {
        if (tower->hideInInspector) continue;
        const size_t levels = tower->statsList.size();
        if (levels < 2 || levels > 3) continue;
        if (tower->isTurret) roles.insert("turret");
        if (tower->isAOE) roles.insert("area");
        if (tower->isSupport) roles.insert("support");
        if (tower->isResource) roles.insert("resource");
        if (tower->isMine) roles.insert("mine");
    }
    EXPECT_EQ(roles, (std::set<std::string>{"area", "mine", "resource", "support", "turret"}));
}

TEST_F(ShippedTowersTest, BranchUpgradesLeadToHiddenTowersOfTheTable) {
    int branching = 0;
    std::set<int> targets;
    for (const auto& tower : Towers()) {
        if (tower->upgradeTowerList.empty()) continue;
        ++branching;
        EXPECT_FALSE(tower->hideInInspector) << tower->unitName;
        for (const auto& branch : tower->upgradeTowerList) {
            ASSERT_TRUE(branch) << tower->unitName;
            EXPECT_TRUE(branch->hideInInspector) << branch->unitName;
            EXPECT_EQ(Tower_DB::GetPrefab(branch->prefabID), branch.Get()) << branch->unitName;
            // The branch keeps the hangar identity of the tower it grows from.
            EXPECT_EQ(branch->TowerID, tower->TowerID) << branch->unitName;
            targets.insert(branch->prefabID);
        }
    }
    EXPECT_GE(branching, 2);
    // Every hidden tower is reachable.
    for (const auto& tower : Towers()) {
        if (tower->hideInInspector) {
            EXPECT_TRUE(targets.count(tower->prefabID)) << tower->unitName;
        }
    }
}

// Building and selling at once must never pay: at every level a tower sells for less than was
// spent on it. A branch tower sells for less than its own price, so even one put into the build
// list (a perk can) is no money machine.
TEST_F(ShippedTowersTest, SellingNeverPaysMoreThanTheTowerCost) {
    auto spentUpTo = [](const UnitTower& tower, size_t level) {
        float spent = 0.0f;
        for (size_t i = 0; i <= level; ++i) spent += tower.statsList[i].cost.at(0);
        return spent;
    };
    for (const auto& tower : Towers()) {
        for (size_t level = 0; level < tower->statsList.size(); ++level) {
            EXPECT_LT(tower->statsList[level].sellValue.at(0), spentUpTo(*tower, level))
                << tower->unitName << " level " << level;
        }
        for (const auto& branch : tower->upgradeTowerList) {
            const float spent =
                spentUpTo(*tower, tower->statsList.size() - 1) + branch->statsList[0].cost.at(0);
            EXPECT_LT(branch->statsList[0].sellValue.at(0), spent) << branch->unitName;
        }
    }
}

TEST_F(ShippedTowersTest, OneTowerTypeIsLimitedInABattle) {
    int limited = 0;
    for (const auto& tower : Towers()) limited += tower->limitInScene > 0 ? 1 : 0;
    EXPECT_GE(limited, 1);
}

}  // namespace
