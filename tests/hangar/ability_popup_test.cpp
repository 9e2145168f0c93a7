// The ability upgrade popup.

#include "battle/core/ability_db.h"
#include "data/my_level_config.h"
#include "hangar/ability_up_popup.h"
#include "hangar/spaceship_ability_item.h"
#include "hangar_test_support.h"

namespace {

using hangar_testing::HangarTest;

// Opens the popup from the hangar and hands back its component. Profile changes in these tests sit
// between BootWith and OpenGame, so the screens open on the changed values.
class AbilityPopupTest : public HangarTest {
  protected:
    AbilityUpPopup& Popup() { return *PopupHost().popupAbilityUp->GetComponent<AbilityUpPopup>(); }
    // The hangar's ability button k of the unit shown.
    void OpenAbility(int k) {
        // Inactive children are skipped without being counted, so k is a place among the visible
        // buttons and not a child index: with child 0 hidden, k = 0 taps child 1.
        engine::SceneObject* row = Hangar().WarpCurrentAbility.Get();
        int seen = 0;
        for (size_t i = 0; i < row->ChildCount(); ++i) {
            if (!row->Child(i)->ActiveSelf()) continue;
            if (seen++ == k) {
                Tap(row->Child(i)->GetComponent<SpaceshipAbilityItem>()->Btn.Get());
                return;
            }
        }
        // FAIL returns from this helper only. The calling test is marked failed but runs on, so
        // later failures in the same test may just follow from this one.
        FAIL() << "no ability button " << k;
    }
};

// The coins are plentiful on purpose: the refusal must come from the rank lock and not from the
// price.
TEST_F(AbilityPopupTest, LockedAbilityRefusesTheUpgrade) {
    BootWith();
    Profile().AllResData.Coins = 100000;
    OpenGame();
    OpenHangar();
    ListenToToasts();
    OpenAbility(1);  // attack speed opens at rank 1
    EXPECT_TRUE(Shown(Popup().WarpLock));
    EXPECT_FALSE(Shown(Popup().WarpCoin));
    EXPECT_EQ(TextOf(Popup().LockRankTxt), "Unlock Rank: 1");
    // Taken after the popup is open, so the comparison below covers the tap on the upgrade button
    // alone.
    const std::string before = StoredText();
    Tap(Popup().UpBtn.Get());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Ability Is Lock!"});
    EXPECT_EQ(StoredText(), before);
}

// ((1 + 5) x 550 + 550) x 1.13^0: an ability of unlock rank 1 at level 1 costs 3850.
TEST_F(AbilityPopupTest, PriceGrowsFromTheUnlockRank) {
    BootWith();
    Profile().allSpaceShipInfos[0].RankLevel = 1;
    // Only slot 1 has a level, and rank 1 meets its unlock rank, so the popup shows the coin price
    // here where the locked test sees the lock.
    Profile().allSpaceShipInfos[0].AbilityLevel = std::vector<int>{0, 1, 0, 0};
    OpenGame();
    OpenHangar();
    OpenAbility(1);
    EXPECT_NEAR(Popup().CurrentPrice, 3850.0, 0.01);
    EXPECT_EQ(TextOf(Popup().PriceTxt), "3.85k");
    EXPECT_EQ(TextOf(Popup().LevelTxt), "Level: 1");
    EXPECT_EQ(TextOf(Popup().EffectTxt), "Increases attack speed by 6%.");
    EXPECT_TRUE(Shown(Popup().WarpCoin));
}

// From level 39 one more level is bought; at 40 the price reads "Max" and nothing more sells.
// The hangar shows the new level once the popup closes.
TEST_F(AbilityPopupTest, UpgradeToMax) {
    BootWith();
    Profile().AllResData.Coins = 1e9;
    // Level 39 is one short of the top, so a single purchase crosses the limit.
    Profile().allSpaceShipInfos[0].AbilityLevel = std::vector<int>{39, 0, 0, 0};
    OpenGame();
    OpenHangar();
    ListenToToasts();
    OpenAbility(0);
    // Kept before the tap, because the coins left are checked against the price paid, and the
    // label reads "Max" afterwards.
    const double price = Popup().CurrentPrice;
    // The first slot has unlock rank 0, so the base is (0 + 5) x 550 + 550 = 3300, and level 39
    // gives the exponent 39 - 1 = 38. The tolerance is relative because the price has grown to
    // roughly 343 thousand.
    EXPECT_NEAR(price, 3300.0 * std::pow(1.13, 38), price * 1e-5);
    Tap(Popup().UpBtn.Get());
    const UserData stored = StoredProfile();
    EXPECT_EQ((*stored.allSpaceShipInfos[0].AbilityLevel)[0], 40);
    EXPECT_NEAR(stored.AllResData.Coins, 1e9 - price, 0.01);
    EXPECT_EQ(TextOf(Popup().PriceTxt), "Max");
    EXPECT_TRUE(Popup().IsMaxAb);
    Tap(Popup().UpBtn.Get());
    // The whole list of toasts is compared, so the purchase that succeeded must not have raised
    // one of its own.
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Ability Is Max!"});
    EXPECT_EQ((*StoredProfile().allSpaceShipInfos[0].AbilityLevel)[0], 40);
    Tap(Popup().CloseBtn.Get());
    EXPECT_FALSE(Shown(PopupHost().popupAbilityUp));
    engine::SceneObject* row = Hangar().WarpCurrentAbility.Get();
    std::string level;
    // The first active child is the button OpenAbility(0) tapped. If none is active, level stays
    // empty and the check after the loop fails.
    for (size_t i = 0; i < row->ChildCount(); ++i) {
        if (row->Child(i)->ActiveSelf()) {
            level = TextOf(row->Child(i)->GetComponent<SpaceshipAbilityItem>()->LevelAbility);
            break;
        }
    }
    EXPECT_EQ(level, "Lv:40");
}

// The first ability is open at this rank, so the refusal is about the coins. Both the toast and
// the unchanged store are checked, since a refused purchase must not write a partial result.
TEST_F(AbilityPopupTest, TooFewCoinsBuyNothing) {
    BootWith();
    Profile().AllResData.Coins = 100;
    OpenGame();
    OpenHangar();
    ListenToToasts();
    OpenAbility(0);
    const std::string before = StoredText();
    Tap(Popup().UpBtn.Get());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Not enough resources!"});
    EXPECT_EQ(StoredText(), before);
}

TEST_F(AbilityPopupTest, LinkedTowerAbilityShowsItsTower) {
    BootWith();
    Profile().allSpaceShipInfos[0].RankLevel = 3;
    OpenGame();
    OpenHangar();
    OpenAbility(3);
    // The config list is indexed by slot while OpenAbility counts visible buttons. The two agree
    // here only as long as none of the first four buttons is hidden. TowerBuffID in turn serves as
    // the index into AllTowerLv1.
    const SpaceshipAbilityInfo& link = MyLevelConfig::instance->AllSpaceship[0].ListAbilityUse[3];
    EXPECT_TRUE(Shown(Popup().ImageTowerSupport));
    EXPECT_EQ(Popup().ImageTowerSupport->Sprite(),
              MyLevelConfig::instance->AllTowerLv1[static_cast<size_t>(link.TowerBuffID)].icon);
    EXPECT_EQ(TextOf(Popup().EffectTxt), "Increases damage by 5% for linked towers.");
}

// One call of GetEffectTxtValue: the value is in the units of the sentence, so 5 stands for 5% and
// not 0.05.
struct EffectCase {
    SpaceShipAbilityType type;
    float value;
    const char* text;
};

TEST_F(AbilityPopupTest, EffectSentences) {
    BootWith();
    OpenGame();
    OpenHangar();
    // The ability opened does not matter to the sentences, as type and value are passed in by
    // hand; opening one brings up the popup they are asked from.
    OpenAbility(0);
    using T = SpaceShipAbilityType;
    const EffectCase cases[] = {
        {T::Atk, 5, "Increases damage by 5%."},
        {T::CritChance, 12.5f, "Increases critical hit chance by 12.5%."},
        {T::TowerAttSpd, 7, "Increases attack speed by 7% for linked towers."},
        {T::SlowMul, 10, "Increases slow effect duration by 10%."},
        {T::AddCoin50Kill, 30, "Grants 30 coins for every 50 enemies defeated."},
        {T::CoinPerTime, 50, "Generates 50 coins every 20 seconds."},
        {T::AddLife100kill, 100, "Restores 1 life for every 100 enemies defeated."},
        {T::BuffAttSpdInRange, 8, "Increases attack speed by 8% for nearby towers."},
    };
    for (const EffectCase& c : cases)
        EXPECT_EQ(Popup().GetEffectTxtValue(c.value, static_cast<int>(c.type), 100), c.text);
    EXPECT_EQ(Popup().GetEffectTxtValue(5, 20, 100), "");
}

// A CoinPerTime slot starting at 0.5 with 0.1 a level reads 50 coins at level 0.
TEST_F(AbilityPopupTest, CoinPerTimeAtLevelZero) {
    BootWith();
    // A reference into the shared config, so the two values set below are what the popup reads
    // when it opens.
    SpaceshipAbilityInfo& salvage = MyLevelConfig::instance->AllPillot[0].ListAbilityUse[2];
    // Stops the test if slot 2 of the first pilot is of another type, since the expected sentence
    // would then mean nothing.
    ASSERT_EQ(salvage._SpaceShipAbilityType, SpaceShipAbilityType::CoinPerTime);
    salvage.StartValue = 0.5f;
    salvage.Increment = 0.1f;
    OpenGame();
    OpenHangar();
    // The click handler is called directly with unit 0, slot 2 and the pilot type, matching the
    // config entry changed above. At level 0 the value is 0.5 + 0.1 x 0 = 0.5, which is scaled by
    // 100 to read 50 coins.
    Hangar().AbilityClick(0, 2, static_cast<int>(UnitType::Pilot));
    EXPECT_EQ(TextOf(Popup().EffectTxt), "Generates 50 coins every 20 seconds.");
}

// A summoning skill's sentence is its cooldown: 120 s less UpValue a level.
TEST_F(AbilityPopupTest, SkillSentences) {
    BootWith();
    OpenGame();
    OpenHangar();
    OpenAbility(0);
    Ability_DB::GetItem(20)->UpValue = 2.0f;
    // GetSkillUpString reads the skill and the level from these popup fields, so both are set
    // before the call. Here 120 - 2 x 5 = 110 seconds.
    Popup().ActiveSkillID = 20;
    Popup().abilityLevel = 5;
    EXPECT_EQ(Popup().GetSkillUpString(0), "Summon random turlet (Cooldown 110s)");
    Ability& strike = *Ability_DB::GetItem(0);
    // At level 2 the share is 1.5 + 0.1 x 2 = 1.7, shown as 170%.
    strike.UpValue = 0.1f;
    strike.PercentEffect = 1.5f;
    strike.IsSub = true;
    Popup().ActiveSkillID = 0;
    Popup().abilityLevel = 2;
    EXPECT_EQ(Popup().GetSkillUpString(0), "Deals damage equal to 170% of the main ship's power.");
    // An ID of -1 means no skill, and the text falls back to a fixed placeholder.
    Popup().ActiveSkillID = -1;
    EXPECT_EQ(Popup().GetSkillUpString(0), "None--");
}

}  // namespace
