/*
 * Checks the texts the unit info popup shows for towers, ships and pilots, and how its host and
 * the home line-up open and close screens. Tests boot a profile, load the menu scene, and most
 * then overwrite design data or player data before showing a unit. A row combines a base stat from
 * the design data with the bonus from the unit's ability and the player's progress. The order
 * matters: the host and the design data are reached through static instances, and changes are made
 * before the popup is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/key_audio.h"
#include "engine/ui/text.h"
#include "hangar/hangar_scenes.h"
#include "hangar/tower_popup_manager.h"
#include "hangar/tower_upgrade_control.h"
#include "hangar/warp_popup_manager.h"
#include "menu/check_off_particle.h"
#include "menu/home_control.h"
#include "menu/list_tower_item_home.h"
#include "menu/menu_golden.h"
#include "menu/menu_test_support.h"

namespace {

using menu_testing::MenuTest;

// A stat row as it reads: name, value and (when shown) the bonus.
struct RowText {
    std::string name;
    std::string value;
    // Holds \"-\" when the row's bonus text is hidden, so a missing bonus and an empty text
    // compare as different.
    std::string bonus;
    bool operator==(const RowText&) const = default;
};

// Lets gtest print the rows as text when a comparison fails. It stays in the namespace of RowText
// so that the lookup finds it.
std::ostream& operator<<(std::ostream& out, const RowText& row) {
    return out << "{" << row.name << ", " << row.value << ", " << row.bonus << "}";
}

// The default name shows which rows bring their own title: an Atk slot named \"Slot\" reads
// \"Damage\", while Range, Build Time, Targets and Power Buff are given the title they are
// expected to show.
TowerAbilitySelect Slot(AbilityType type, float value, const char* name = "Slot") {
    TowerAbilitySelect slot;
    slot.NameAb = name;
    slot._ability = type;
    slot.StartValue = value;
    return slot;
}

// Host and Info dereference live objects, so OpenFullMenu has to run before either is used.
class UnitInfoTest : public MenuTest {
  protected:
    // The whole menu scene as the game runs it, with the hangar's popup host.
    void OpenFullMenu() {
        // The scene is registered before it is loaded because LoadScene finds it by name.
        RegisterMenuScene(World());
        World().LoadScene(kMenuSceneName);
        Frames(3);
    }
    warpPopupManager& Host() { return *warpPopupManager::instance; }
    TowerPopupManager& Info() { return *Host().popupTowerInfo->GetComponent<TowerPopupManager>(); }
    MyLevelConfig& Config() { return *MyLevelConfig::instance; }

    // Shows a unit the way the hangar's info buttons do.
    void Show(int id, int level, bool tower, bool ship = false, bool drone = false,
              bool pilot = false) {
        // The popup object is switched on before it is filled. Level -1 asks for no particular
        // level, and a tower then shows its first.
        Host().popupTowerInfo->SetActive(true);
        Info().ShowTowerInfo(id, level, tower, ship, drone, pilot);
    }
    // Reads the texts from the live rows in the popup's order, so comparing the vectors checks the
    // order and the number of rows as well.
    std::vector<RowText> Rows() {
        std::vector<RowText> rows;
        for (PopupAbilityTower* row : Info().Rows()) {
            const bool bonus = row->BuffPercentTxt->Owner()->ActiveSelf();
            rows.push_back({row->NameAb->GetText(), row->MainAbTxt->GetText(),
                            bonus ? row->BuffPercentTxt->GetText() : "-"});
        }
        return rows;
    }
    // Tower 1 with one ability slot per given entry (both tables the formulas read) and the base
    // stats `stats` at its first level.
    void SetTower(const std::vector<TowerAbilitySelect>& slots, const TowerScriptAbleObj& stats) {
        Config().AllTowerLv1[1].AllAbilityType = slots;
        Config().AllTowerLv1_4[1].AllAbilityType = slots;
        TowerScriptAbleObj record = stats;
        // The id and level are set here on a copy, so a caller fills in only the stats it cares
        // about.
        record.TowerID = 1;
        record.TowerLevel = 1;
        Config().DataTowers[1] = record;
        // One entry for each slot, so each ability the popup looks up has a level beside it.
        std::vector<TowerAbility> levels(slots.size());
        Profile().AllTowerInfo[1].TowerAbilities = levels;
    }
};

TEST_F(UnitInfoTest, ATowersDamageIsItsMinimumPlusHalfItsMaximum) {
    Boot();
    OpenFullMenu();
    TowerScriptAbleObj stats;
    stats.DamageMin = 10;
    stats.DamageMax = 20;
    SetTower({Slot(AbilityType::Atk, 0.25f)}, stats);
    Show(1, -1, true);
    // The base is 10 + 20 / 2 = 20, and the slot's 25% brings it to 25.
    EXPECT_EQ(Rows(), (std::vector<RowText>{{"Damage", "25", "(+25%)"}}));
    EXPECT_EQ(Info().TowerName->GetText(), Config().AllTowerLv1_4[1].unitName);
    EXPECT_TRUE(Info().WarpBtnLev->ActiveSelf());
    EXPECT_FALSE(Info().WarpPilot->ActiveSelf());
}

TEST_F(UnitInfoTest, EachTowerStatHasItsOwnForm) {
    Boot();
    OpenFullMenu();
    TowerScriptAbleObj stats;
    stats.CritChance = 0.1f;
    stats.AttackRange = 4;
    stats.CoinGain = 10;
    stats.CoinCooldown = 5;
    stats.Cooldown = 2;
    stats.BuildTime = 5;
    stats.TargetCount = 1;
    stats.DamageBuff = 0.2f;
    SetTower({Slot(AbilityType::CritChance, 0.05f), Slot(AbilityType::CritDmg, 0.5f),
              Slot(AbilityType::Range, 0.25f, "Range"), Slot(AbilityType::GoldValue, 2),
              Slot(AbilityType::GoldTime, -0.2f), Slot(AbilityType::Cooldown, -0.1f),
              Slot(AbilityType::BuildTime, -0.2f, "Build Time"),
              Slot(AbilityType::NumTarget, 2, "Targets"),
              Slot(AbilityType::PowerBuff, 0.5f, "Power Buff")},
             stats);
    Show(1, -1, true);
    // Shares of a stat multiply it: range 4 x 1.25 = 5, mining time 5 x 0.8 = 4, cooldown 2 x 0.9
    // = 1.8, power buff 0.2 x 1.5 = 30%. Critical chance, coin value and targets add instead: 10%
    // + 5%, 10 + 2 and 1 + 2. Critical damage counts from 100%, so a 50% bonus reads 150%.
    EXPECT_EQ(Rows(), (std::vector<RowText>{{"Critical Chance", "15%", "(+5%)"},
                                            {"Critical Damage", "150%", "(+50%)"},
                                            {"Range", "5m", "(+25%)"},
                                            {"Coin Value", "12", "(+2)"},
                                            {"Mining Time", "4s", "(-20%)"},
                                            {"Shooting Cooldown", "1.8s", "(-10%)"},
                                            {"Build Time", "4s", "(-20%)"},
                                            {"Targets", "3", "(+2)"},
                                            {"Power Buff", "30%", "(+50%)"}}));
}

// The level buttons show a level's own template and base stats with the player's bonuses;
// the stars and the level text stay the player's.
TEST_F(UnitInfoTest, ALevelButtonShowsThatLevelWithThePlayersBonus) {
    Boot();
    OpenFullMenu();
    TowerScriptAbleObj stats;
    stats.DamageMin = 10;
    stats.DamageMax = 20;
    SetTower({Slot(AbilityType::Atk, 0.25f)}, stats);
    // Copied after SetTower, so the level 3 template carries the same damage slot and the player's
    // bonus applies to it too.
    UnitTemplateInfo third = Config().AllTowerLv1_4[1];
    third.TowerLevel = 3;
    third.unitName = "Blaster Turret III";
    // Added at the end of the table and not at an index equal to its level, so the popup has to
    // find it by its contents.
    Config().AllTowerLv1_4.push_back(third);
    TowerScriptAbleObj thirdStats = stats;
    thirdStats.TowerID = 1;
    thirdStats.TowerLevel = 3;
    thirdStats.DamageMin = 30;
    thirdStats.DamageMax = 40;
    Config().DataTowers.push_back(thirdStats);
    Profile().AllTowerInfo[1].RankLevel = 2;
    Profile().AllTowerInfo[1].TotalLevel = 7;
    Show(1, -1, true);
    Frames(1);
    // The buttons count from zero, so index 2 asks for level 3.
    Press(Info().LevelButtons[2].Get());
    EXPECT_EQ(Info().TowerName->GetText(), "Blaster Turret III");
    // 30 + 40 / 2 with the slot's 0.25 and 0.5 a rank on damage: 50 x (1 + 1.25) = 112.5,
    // which rounds to the even 112.
    EXPECT_EQ(Rows(), (std::vector<RowText>{{"Damage", "112", "(+125%)"}}));
    // This is the player's TotalLevel of 7, not the level 3 chosen by the button.
    EXPECT_EQ(Info().LevelTxt->GetText(), "Level:\n7");
    int light = 0;
    int dark = 0;
    for (const auto& star : Info().ListStarLight) light += star->ActiveSelf();
    for (const auto& slot : Info().ListStarDark) dark += slot->ActiveSelf();
    // The lit stars follow the player's rank of 2, while the dark ones below show how many ranks
    // the design allows.
    EXPECT_EQ(light, 2);
    EXPECT_EQ(dark, Config().AllTowerLv1_4[1].MaxRank);
    // A level beyond the buttons leaves the popup as it was.
    Info().showTowerByLevel(5);
    EXPECT_EQ(Info().TowerName->GetText(), "Blaster Turret III") << "no fifth level button";
}

TEST_F(UnitInfoTest, ALevelWithoutDesignDataSaysSo) {
    Boot();
    OpenFullMenu();
    Show(1, 2, true);
    EXPECT_TRUE(Info().NoDataTxt->Owner()->ActiveSelf());
    EXPECT_EQ(Info().NoDataTxt->GetText(), "No data for level 2 yet");
    EXPECT_TRUE(Rows().empty());
    // Showing a level that has data must also take the message down again, as the same popup
    // object is used.
    Show(1, -1, true);
    EXPECT_FALSE(Info().NoDataTxt->Owner()->ActiveSelf());
}

TEST_F(UnitInfoTest, AShipShowsItsRowsAndHidesEmptyOnes) {
    Boot();
    OpenFullMenu();
    SpaceshipAbilityInfo attack;
    attack._SpaceShipAbilityType = SpaceShipAbilityType::Atk;
    attack.StartValue = 0.25f;
    // With no increment the bonus is the start value alone, 0.25.
    attack.Increment = 0;
    Config().AllSpaceship[0].ListAbilityUse = {attack};
    Profile().allSpaceShipInfos[0].AbilityLevel = std::vector<int>{0};
    TowerScriptAbleObj stats;
    stats.DamageMin = 10;
    stats.DamageMax = 20;
    stats.Cooldown = 1;
    stats.AttackRange = 3;
    stats.CritDamage = 0.5f;
    Config().DataSpaceships[0] = stats;
    Show(0, -1, false, true);
    // A ship's damage is the mean of its bounds, unlike a tower's: (10 + 20) / 2 = 15, and 15 x
    // 1.25 = 18.75. The other three stats have no ability behind them, so their bonus stays
    // hidden, and stats left unset get no row.
    EXPECT_EQ(Rows(), (std::vector<RowText>{{"Damage", "18.75", "(+25%)"},
                                            {"Shooting Cooldown", "1s", "-"},
                                            {"Range", "3m", "-"},
                                            {"Critical Damage", "150%", "-"}}));
    EXPECT_FALSE(Info().WarpBtnLev->ActiveSelf());
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "buff:0.25"));
}

TEST_F(UnitInfoTest, APilotWithoutAbilitiesHasOnlyItsMainBuff) {
    Boot();
    OpenFullMenu();
    Config().AllPillot[1].ListAbilityUse.clear();
    Show(1, -1, false, false, false, true);
    // Asserted rather than expected, because the next line reads the first row.
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].name, "Main Buff");
    EXPECT_TRUE(Info().WarpPilot->ActiveSelf());
    EXPECT_EQ(Info().TowerName->GetText(), Config().AllPillot[1].PilotName);
}

TEST_F(UnitInfoTest, AskingForNoKindOrNoUnitShowsNothing) {
    Boot();
    OpenFullMenu();
    Show(1, -1, true);
    const size_t rows = Rows().size();
    const int before = PlayedCount(KeyAudio::MenuUi_game_popup);
    // With no kind chosen the call ends early: the current id stays 1 and no sound plays.
    Info().ShowTowerInfo(2, -1, false, false, false, false);
    EXPECT_EQ(Info().CurrentTowerID, 1);
    EXPECT_EQ(PlayedCount(KeyAudio::MenuUi_game_popup), before);
    // A kind with the id -1 gets further: the id is taken over and the sound plays, but the rows
    // of the last unit stay.
    Info().ShowTowerInfo(-1, -1, true, false, false, false);
    EXPECT_EQ(Info().CurrentTowerID, -1);
    EXPECT_EQ(PlayedCount(KeyAudio::MenuUi_game_popup), before + 1);
    EXPECT_EQ(Rows().size(), rows);
}

// ---- the host --------------------------------------------------------------------------------

TEST_F(UnitInfoTest, TheGemShopClosesEveryPopup) {
    Boot();
    OpenFullMenu();
    EXPECT_FALSE(Host().IsPopupShow);
    Show(1, -1, true);
    HomeControl::Instant->PremiumClick();
    // The host's flag and the home particles are checked only after frames have run, not straight
    // after the click.
    Frames(2);
    EXPECT_TRUE(Host().IsPopupShow);
    engine::SceneObject* particles = World().FindFirst<CheckOffParticle>()->ParObj.Get();
    EXPECT_FALSE(particles->ActiveSelf()) << "the home particles wait while a popup is up";
    MyEventControl::TriggerOnOpenGemShop();
    EXPECT_FALSE(Host().popupTowerInfo->ActiveSelf());
    EXPECT_FALSE(HomeControl::Instant->_PopupCollect->Owner()->ActiveSelf());
    // The popups are inactive as soon as the event returns, but the flag is read a frame later.
    Frames(1);
    EXPECT_FALSE(Host().IsPopupShow);
    // The host's list has as many entries as the host has children, so a popup added to one and
    // not the other fails here.
    EXPECT_EQ(Host().AllPopup.size(), Host().Owner()->ChildCount());
}

// The line-up opens the tower screen on the tower of the slot pressed; an empty slot opens it
// on the tower it showed last.
TEST_F(UnitInfoTest, TheLineUpOpensTheTowerScreen) {
    Boot();
    OpenFullMenu();
    std::vector<ListTowerItemHome*> slots;
    engine::SceneObject* list = HomeControl::Instant->WarpList.Get();
    for (size_t i = 0; i < list->ChildCount(); ++i) {
        // Collected in child order, so the index is the place in the line-up.
        slots.push_back(list->Child(i)->GetComponent<ListTowerItemHome>());
    }
    Press(slots[2]);
    Frames(1);
    ASSERT_TRUE(TowerUpgradeControl::Instance);
    TowerUpgradeControl& screen = *TowerUpgradeControl::Instance;
    EXPECT_TRUE(screen.Owner()->ActiveSelf());
    EXPECT_EQ(screen.CurrentTowerID, 2);
    EXPECT_EQ(screen.MainTowerName->GetText(), Config().AllTowerLv1[2].unitName);
    EXPECT_FALSE(Host().popupTowerInfo->ActiveSelf());
    // Closed first, so that finding the screen active below shows that the empty slot opened it
    // again.
    screen.Close();
    slots[5]->BtnClick();
    Frames(1);
    EXPECT_TRUE(screen.Owner()->ActiveSelf());
    EXPECT_EQ(screen.CurrentTowerID, 2);
}

TEST_F(UnitInfoTest, TheInfoPopupOfATowerLooksAsBefore) {
    Boot();
    OpenFullMenu();
    // Fixed rank and level, so the stars and the level text are the same in each picture.
    Profile().AllTowerInfo[1].RankLevel = 3;
    Profile().AllTowerInfo[1].TotalLevel = 9;
    // The home behind the shade as it settles, past its pop-ins.
    Seconds(2.0f);
    Show(1, -1, true);
    // Gives the popup time to settle before the frame is drawn; a picture taken in mid-animation
    // would not match.
    Seconds(1.0f);
    menu_testing::ExpectLooksAsBefore(menu_testing::RenderFrame(World(), UI()), "unit_info_tower");
}

}  // namespace
