#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/core/ability_db.h"
#include "battle/core/ability_manager.h"
#include "battle/ui/ui_ability_button.h"
#include "engine/ui/image.h"
#include "ext/campaign_test_util.h"

namespace {

using campaign_testing::CampaignTest;

// The ability bar of the shipped battle scene: the abilities every battle has, and the skills a
// loadout brings. The scene keeps every skill a ship, drone or pilot can equip out of its own
// list, so an equipped skill comes in once, through the loadout, and a locked one not at all.
class AbilityLoadoutTest : public CampaignTest {
  protected:
    // The skill of every slot of the shipped ships, drones and pilots.
    static std::set<int> LoadoutSkills() {
        std::set<int> skills;
        auto add = [&skills](const std::vector<SpaceshipAbilityInfo>& slots) {
            for (const SpaceshipAbilityInfo& slot : slots) {
                if (slot.ActiveSkillID >= 0) skills.insert(slot.ActiveSkillID);
            }
        };
        for (const UnitTemplateInfo& ship : Config().AllSpaceship) add(ship.ListAbilityUse);
        for (const UnitTemplateInfo& drone : Config().AllDrone) add(drone.ListAbilityUse);
        for (const PilotScriptableObj& pilot : Config().AllPillot) add(pilot.ListAbilityUse);
        return skills;
    }
    static const SpaceshipAbilityInfo* SkillSlot(int ship) {
        for (const SpaceshipAbilityInfo& slot :
             Config().AllSpaceship.at(static_cast<size_t>(ship)).ListAbilityUse) {
            if (slot._SpaceShipAbilityType == SpaceShipAbilityType::SkillActive) return &slot;
        }
        return nullptr;
    }
    static void Equip(int ship, int rank) {
        for (auto& record : Profile().allSpaceShipInfos) record.IsUsed = false;
        auto& record = Profile().allSpaceShipInfos.at(static_cast<size_t>(ship));
        record.IsUsed = true;
        record.IsActive = true;
        record.RankLevel = rank;
    }
    static std::vector<int> BattleAbilities() {
        std::vector<int> ids;
        for (const Ability& ability : AbilityManager::GetAbilityList()) {
            ids.push_back(ability.prefabID);
        }
        return ids;
    }
    // The abilities every battle of the scene has, in table order.
    static std::vector<int> SceneAbilities() { return {1, 3, 6, 8, 18}; }

    // Starts the battle and runs the frame that initialises the abilities and builds the bar.
    void Start() {
        RunStart();
        StepFrames(1);
    }
    // The bar's buttons, each with the icon it shows.
    static std::vector<std::string> BarIcons() {
        std::vector<std::string> icons;
        for (const UIButton& button : UIAbilityButton::instance->abilityButtons) {
            icons.push_back(button.image ? button.image->Sprite() : std::string());
        }
        return icons;
    }
};

TEST_F(AbilityLoadoutTest, TheSceneKeepsEveryLoadoutSkillOffItsOwnList) {
    const std::set<int> skills = LoadoutSkills();
    ASSERT_FALSE(skills.empty());
    Equip(0, 0);  // the first ship, its skill still locked
    LoadLevel(0, 0);
    Start();
    const std::vector<int> battle = BattleAbilities();
    EXPECT_EQ(battle, SceneAbilities());
    for (int skill : skills) {
        EXPECT_EQ(std::count(battle.begin(), battle.end(), skill), 0)
            << "skill " << skill << " would come in twice once equipped";
    }
}

// Each ship with its skill unlocked: the skill joins the scene's abilities once, after them,
// and the bar has a button with the skill's icon for it.
TEST_F(AbilityLoadoutTest, AnUnlockedSkillJoinsTheBarOnceAfterTheScenesAbilities) {
    const size_t ships = Config().AllSpaceship.size();
    ASSERT_GE(ships, 1u);
    for (size_t ship = 0; ship < ships; ++ship) {
        const SpaceshipAbilityInfo* slot = SkillSlot(static_cast<int>(ship));
        if (slot == nullptr || slot->ActiveSkillID < 0) continue;
        SCOPED_TRACE("ship " + std::to_string(ship));
        Equip(static_cast<int>(ship), slot->UnlockRank);
        LoadLevel(0, 0);
        Start();
        std::vector<int> expected = SceneAbilities();
        expected.push_back(slot->ActiveSkillID);
        EXPECT_EQ(BattleAbilities(), expected);
        const std::vector<std::string> icons = BarIcons();
        ASSERT_EQ(icons.size(), expected.size());
        EXPECT_EQ(icons.back(), Ability_DB::GetPrefab(slot->ActiveSkillID)->icon);
        for (const std::string& icon : icons) EXPECT_FALSE(icon.empty());
    }
}

// An aimed ability shows the scene's target marker, a copy kept under the manager, as wide as
// the ability's area; clearing the aim hides it again.
TEST_F(AbilityLoadoutTest, AnAimedAbilityShowsTheScenesMarkerAsWideAsItsArea) {
    LoadLevel(0, 0);
    Start();
    AbilityManager& manager = *AbilityManager::instance;
    ASSERT_TRUE(manager.tgtSelectIndicator);
    EXPECT_FALSE(manager.tgtSelectIndicator->ActiveSelf());
    EXPECT_EQ(manager.tgtSelectIndicator->Parent(), manager.Owner());
    AbilityManager::SelectAbility(0);  // Plasma Barrage
    engine::SceneObject* marker = manager.activeTgtSelectIndicator.Get();
    ASSERT_EQ(marker, manager.tgtSelectIndicator.Get());
    EXPECT_TRUE(marker->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(marker->LocalScale().x, AbilityManager::GetAbility(0)->GetAOERange());
    AbilityManager::ClearSelect();
    EXPECT_FALSE(marker->ActiveSelf());
}

}  // namespace
