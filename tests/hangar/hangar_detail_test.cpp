// The hangar's detail panel and its ability buttons.

#include "battle/core/ability_db.h"
#include "data/corvel_value.h"
#include "data/my_level_config.h"
#include "hangar/ability_up_popup.h"
#include "hangar/spaceship_ability_item.h"
#include "hangar_test_support.h"
#include "menu/menu_text.h"

namespace {

using hangar_testing::HangarTest;

// Tab numbers, as SelectTap() and Row() take them.
constexpr int kShips = 0;
constexpr int kPilots = 2;

class HangarDetailTest : public HangarTest {
  protected:
    // The ability buttons in the order of the row's children, which the tests rely on: entry i is
    // the unit's ability slot i. Redrawing leaves the old buttons in the row for a while,
    // inactive, and counting them would shift the numbers. The pointers hold only until the next
    // redraw, so fetch them again after one.
    std::vector<SpaceshipAbilityItem*> AbilityButtons() {
        std::vector<SpaceshipAbilityItem*> out;
        engine::SceneObject* row = Hangar().WarpCurrentAbility.Get();
        for (size_t i = 0; i < row->ChildCount(); ++i) {
            if (!row->Child(i)->ActiveSelf()) continue;  // the last redraw's, on their way out
            if (auto* item = row->Child(i)->GetComponent<SpaceshipAbilityItem>())
                out.push_back(item);
        }
        return out;
    }
    // The button's background is an Image on the same object as the button. Its colour is what
    // tells the lock, rank-up and ordinary looks apart.
    engine::Color LevelButtonColour() {
        return Hangar().CurentUpgradeBtn->Owner()->GetComponent<engine::ui::Image>()->GetColor();
    }
};

// The Aurora Wing deals (12 + 18) / 2 per 0.8 s; its attack slot adds 5 %, an equipped pilot
// adds its main buff.
TEST_F(HangarDetailTest, DpsTakesThePilotsMainBuff) {
    BootWith();
    OpenGame();
    OpenHangar();
    EXPECT_EQ(TextOf(Hangar().DpsTxt), "Dps: 20");  // 1.05 x 18.75 = 19.69
    Seconds(0.6f);
    // Leaves the hangar before the pilot is equipped, so that opening it again draws the panel
    // from the changed profile. The pauses before and after let the bottom bar accept the next
    // change of tab.
    Nav().GoToNav(2);
    Profile().allPilotInfos[1].IsActive = true;
    Profile().allPilotInfos[1].IsUsed = true;
    const float pilot =
        CorvelLib::CorvelValue::GetPilotMainBuff(MyLevelConfig::instance->AllPillot[1]);
    // With a buff of 0 the expected text would be the same as without a pilot, and the test would
    // prove nothing.
    ASSERT_GT(pilot, 0.0f);
    Seconds(0.3f);
    OpenHangar();
    MyLevelLogic logic;
    // The bonuses are added together before they multiply the base: (1 + 0.05 + pilot) x 18.75.
    // Multiplying them one after the other would give a higher figure.
    EXPECT_EQ(TextOf(Hangar().DpsTxt),
              std::string("Dps: ").append(logic.GetShortNumber((1.05f + pilot) * 18.75f)));
}

TEST_F(HangarDetailTest, PilotTabShowsTheAttackBuff) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    Hangar().SelectTap(kPilots);
    const PilotScriptableObj& kaia = MyLevelConfig::instance->AllPillot[0];
    const float buff = CorvelLib::CorvelValue::GetPilotMainBuff(kaia);
    // Both numbers are stored as fractions and shown as percentages, so 0.05 would read as 5. The
    // first is the pilot's main buff, the second what each level adds to it.
    EXPECT_EQ(TextOf(Hangar().DpsTxt), std::string("Buff Atk: ")
                                           .append(menu_text::FloatText(buff * 100.0f))
                                           .append("%\n+")
                                           .append(menu_text::FloatText(kaia.increment * 100.0f))
                                           .append("% each level"));
    EXPECT_EQ(TextOf(Hangar().CurrenrRankexp), "2/4");
    EXPECT_EQ(Hangar().CurrentSelectImage->Sprite(), "pilot_0");
    EXPECT_EQ(AbilityButtons().size(), 3u);
}

TEST_F(HangarDetailTest, UnitNotOwnedShowsTheLockLook) {
    BootWith();
    OpenGame();
    OpenHangar();
    // A new profile does not own ship 3, so selecting it shows the lock in place of a price.
    Tap(Row(kShips, 3).Btn.Get());
    EXPECT_EQ(TextOf(Hangar().CurentPriceTxt), "Lock");
    EXPECT_TRUE(Shown(Hangar().LockIcon));
    EXPECT_FALSE(Shown(Hangar().CoinObj));
    EXPECT_FALSE(Shown(Hangar().RankUpObj));
    EXPECT_EQ(LevelButtonColour(), Hangar().LockBtnSprite.color);
    // The ability locks follow the rank alone; a unit not owned shows no levels.
    const std::vector<SpaceshipAbilityItem*> buttons = AbilityButtons();
    // Two separate rules meet here. The lock icon depends on the rank, so the first slot shows
    // none even on a ship the player lacks. The level depends on ownership as well, so it is
    // hidden on all four.
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_FALSE(Shown(buttons[0]->LockIcon));
    EXPECT_TRUE(Shown(buttons[1]->LockIcon));
    for (SpaceshipAbilityItem* button : buttons) EXPECT_FALSE(Shown(button->LevelAbility));
}

TEST_F(HangarDetailTest, FullBarShowsTheRankUpLook) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    // The bar is full at 7/7, so the level button offers the rank-up: the price and its coin give
    // way to the rank-up mark, and the colour changes with them.
    EXPECT_TRUE(Shown(Hangar().RankUpObj));
    EXPECT_FALSE(Shown(Hangar().CoinObj));
    EXPECT_FALSE(Shown(Hangar().CurentPriceTxt));
    EXPECT_EQ(LevelButtonColour(), Hangar().RankUpBtnSprite.color);
    EXPECT_EQ(TextOf(Hangar().CurrenrRankTxt), "Rank 1");
    EXPECT_EQ(TextOf(Hangar().CurrenrRankexp), "7/7");
}

// At rank 0 only the attack slot is open: the others are locked, grey and without a level; the
// active skill shows its skill's icon, the tower buff its tower's.
TEST_F(HangarDetailTest, AbilityButtonsShowLocksSkillsAndLinkedTowers) {
    BootWith();
    // Set before the game opens, so the panel is drawn from these levels. Slot 1 gets a level
    // although it is locked at rank 0, which shows that the lock and not a level of zero hides the
    // text.
    Profile().allSpaceShipInfos[0].AbilityLevel = std::vector<int>{3, 2, 0, 0};
    OpenGame();
    OpenHangar();
    const std::vector<SpaceshipAbilityItem*> buttons = AbilityButtons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_FALSE(Shown(buttons[0]->LockIcon));
    EXPECT_TRUE(Shown(buttons[0]->LevelAbility));
    EXPECT_EQ(TextOf(buttons[0]->LevelAbility), "Lv:3");
    EXPECT_EQ(TextOf(buttons[0]->A_Name), "Attack");
    EXPECT_TRUE(Shown(buttons[1]->LockIcon));
    EXPECT_FALSE(Shown(buttons[1]->LevelAbility)) << "locked: no level, though it has one";
    // A locked picture is drawn at an alpha of 170 out of 255, about 0.67. The tolerance allows
    // for rounding in the division.
    EXPECT_NEAR(buttons[1]->ImageAbility->GetColor().a, 170 / 255.0f, 1e-4f);
    EXPECT_EQ(buttons[1]->FrameBg->GetColor(), buttons[1]->LockSprite.color);
    const SpaceshipAbilityInfo& skill = MyLevelConfig::instance->AllSpaceship[0].ListAbilityUse[2];
    // The picture comes from the skill's own entry in the ability database, found by
    // ActiveSkillID, and not from the ability type.
    EXPECT_EQ(buttons[2]->ImageAbility->Sprite(), Ability_DB::GetPrefab(skill.ActiveSkillID)->icon);
    const SpaceshipAbilityInfo& link = MyLevelConfig::instance->AllSpaceship[0].ListAbilityUse[3];
    // TowerBuffID is an index into AllTowerLv1, and the button borrows that tower's lock picture.
    EXPECT_EQ(
        buttons[3]->ImageAbility->Sprite(),
        MyLevelConfig::instance->AllTowerLv1[static_cast<size_t>(link.TowerBuffID)].LockSprite);
    EXPECT_FLOAT_EQ(buttons[3]->ImageAbility->Owner()->LocalScale().x, 1.6f);
    // A locked ability still opens its popup, which explains the lock.
    Tap(buttons[1]->Btn.Get());
    ASSERT_TRUE(Shown(PopupHost().popupAbilityUp));
    auto* popup = PopupHost().popupAbilityUp->GetComponent<AbilityUpPopup>();
    EXPECT_TRUE(popup->IsLock);
    // The popup is told which slot was pressed by its index, here 1, and learns separately that
    // the slot is locked.
    EXPECT_EQ(popup->CurrentAbID, 1);
}

}  // namespace
