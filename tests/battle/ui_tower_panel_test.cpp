/*
 * Checks what the tower panel writes: the damage rate, its number formats, and the rows of text
 * and icon shown for a tower. The plain text functions are called with values alone. The row tests
 * need a started battle; they build an inactive preview tower, change its stats directly and ask
 * for the rows again, so each expected list follows from the values set just before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/field/unit_tower.h"
#include "battle/ui/ui_number_text.h"
#include "battle/ui/ui_tower_select.h"
#include "battle_input_util.h"

namespace {

using battle_testing::BattleInputTest;

// Just the maximum is halved: 10 and 20 over 2 s give (10 + 10) / 2 = 10, where the plain average
// would give 7.5.
TEST(TowerPanelText, DamagePerSecondIsMinPlusHalfMaxOverCooldownRoundedHalfToEven) {
    struct Case {
        float min, max, cooldown;
        const char* shown;
    };
    // The ties round to the even neighbour: (3 + 2) / 2 = 2.5 shows 2, while (5 + 2) / 2 = 3.5
    // shows 4.
    const Case cases[] = {
        {10, 20, 2, "10"},
        {10, 10, 4, "4"},  // 3.75
        {3, 4, 2, "2"},    // exactly 2.5
        {5, 4, 2, "4"},    // exactly 3.5
        // No cooldown: no rate to divide by, never an infinite one.
        {10, 20, 0, "N/a"},
        {10, 20, -1, "N/a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UITowerSelect::DpsText(c.min, c.max, c.cooldown), c.shown)
            << c.min << " " << c.max << " " << c.cooldown;
    }
}

// 0.125 is exact in binary, so it is a true tie and goes to the even 0.12, while 0.135f is stored
// slightly above its decimal value and goes up. Trailing zeros are dropped, -0.2 must not read
// "-0", and a damage type past the last name gives empty text.
TEST(TowerPanelText, NumbersReadAsThePanelWritesThem) {
    EXPECT_EQ(ui_number_text::General(3.5f), "3.5");
    EXPECT_EQ(ui_number_text::General(2.0f), "2");
    EXPECT_EQ(ui_number_text::General(100.0f - 0.3f * 100.0f), "70");
    EXPECT_EQ(ui_number_text::TwoDecimals(0.125f), "0.12");
    EXPECT_EQ(ui_number_text::TwoDecimals(0.135f), "0.14");
    EXPECT_EQ(ui_number_text::TwoDecimals(0.6f), "0.6");
    EXPECT_EQ(ui_number_text::NoDecimals(59.5f), "60");
    EXPECT_EQ(ui_number_text::NoDecimals(-0.2f), "0");
    EXPECT_EQ(UITowerSelect::DamageTypeName(4), "Mythic");
    EXPECT_EQ(UITowerSelect::DamageTypeName(5), "");
    EXPECT_EQ(UITowerSelect::TargetModeName(2), "Strongest");
}

// Towers made for the panel alone, in a battle (the stat getters ask the perk manager).
class TowerRowsTest : public BattleInputTest {
  protected:
    void SetUp() override {
        BattleInputTest::SetUp();
        StartBattle();
    }
    UnitTower* Tower(UnitTower::SelectTowerType kind) {
        engine::SceneObject* object = World().CreateObject("PanelTower");
        // Switched off before the tower component is added, so the tower is never started as a
        // working one.
        object->SetActive(false);
        UnitTower* tower = object->AddComponent<UnitTower>();
        tower->isPreview = true;
        tower->_myTowerType = kind;
        // Never started: its effect aggregates are made neutral by hand.
        tower->ClearAllEffect();
        Stats& s = tower->statsList[0];
        s.damageMin = 10;
        s.damageMax = 20;
        s.cooldown = 2;
        s.attackRange = 4.5f;
        return tower;
    }
    // The rows are built anew on each call, so a test can change a stat and read again without
    // refreshing anything.
    static std::vector<std::string> Texts(const UnitTower& tower) {
        std::vector<std::string> texts;
        for (const auto& row : UITowerSelect::StatRows(tower)) texts.push_back(row.text);
        return texts;
    }
    static std::vector<int> Icons(const UnitTower& tower) {
        std::vector<int> icons;
        for (const auto& row : UITowerSelect::StatRows(tower)) icons.push_back(row.icon);
        return icons;
    }
};

using Kind = UnitTower::SelectTowerType;

TEST_F(TowerRowsTest, ATurretShowsDamageSpeedRangeAndCrit) {
    UnitTower* tower = Tower(Kind::Nomal);
    EXPECT_EQ(Texts(*tower), (std::vector<std::string>{"Dps: 10", "AtkSpd: 2", "Range: 4.5"}));
    EXPECT_EQ(Icons(*tower), (std::vector<int>{0, 1, 2}));
    // The crit row appears once there is a chance to show, and it comes last: 0.125 reads 12.5%.
    tower->statsList[0].critChance = 0.125f;
    EXPECT_EQ(Texts(*tower).back(), "Critial\nChance: 12.5%");
}

TEST_F(TowerRowsTest, SlowAndAreaTowersAddTheirRow) {
    UnitTower* slow = Tower(Kind::Slow);
    // The multiplier is the speed that remains, so 0.3 is shown as 100 - 30 = 70% slow. The
    // special row stands second, after the damage rate.
    slow->MySlowMul = 0.3f;
    EXPECT_EQ(Texts(*slow)[1], "Slow: 70%");
    EXPECT_EQ(Icons(*slow)[1], 4);
    EXPECT_EQ(Texts(*Tower(Kind::NomalAoe))[1], "(AoeDmg)");
    EXPECT_EQ(Texts(*Tower(Kind::BigAoe))[1], "(SupperAoe)");
}

TEST_F(TowerRowsTest, AStunOnHitShowsItsChance) {
    UnitTower* tower = Tower(Kind::Nomal);
    // Effect 1 of the shipped table stuns; effect 0 slows.
    tower->statsList[0].effectOnHitIDList = {0};
    // The chance is already set while the list holds the slowing effect, so the row count of 3
    // shows that the kind of effect decides and not the chance.
    tower->statsList[0].effectOnHitChance = 0.25f;
    EXPECT_EQ(Texts(*tower).size(), 3u) << "a slow is no stun";
    tower->statsList[0].effectOnHitIDList = {1};
    EXPECT_EQ(Texts(*tower).back(), "Stun: 25%");
}

TEST_F(TowerRowsTest, GoldAndBuffTowersShowWhatTheyGive) {
    UnitTower* gold = Tower(Kind::Gold);
    gold->statsList[0].rscGain = {15};
    gold->statsList[0].cooldown_Rsc = 7.5f;
    // The gold row joins the gain and its own cooldown, 15 per 7.5 s; the turret cooldown of 2 set
    // by Tower() does not appear.
    EXPECT_EQ(Texts(*gold), (std::vector<std::string>{"Gold: 15/7.5s", "Time: 7.5", "Dmg: N/a"}));
    EXPECT_EQ(Icons(*gold), (std::vector<int>{6, 6, 0}));

    UnitTower* buff = Tower(Kind::Buff);
    buff->statsList[0].attackRange_Support = 2.5f;
    // The buff is a multiplier and the row shows what it adds: (1.25 - 1) * 100 = 25. The range
    // shown is the support range of 2.5, not the attack range of 4.5.
    buff->MyDamageBuff = 1.25f;
    EXPECT_EQ(Texts(*buff), (std::vector<std::string>{"Buff: +25%", "Range: 2.5", "DMG: N/a"}));
    // Without the game's tower data there is no extra damage to show, not a loss of all of it.
    buff->MyDamageBuff = 0.0f;
    EXPECT_EQ(Texts(*buff)[0], "Buff: +0%");
}

// An area tower has no turret values; the pulse it fires is what the rows describe.
TEST_F(TowerRowsTest, AnAreaTowerShowsItsPulse) {
    UnitTower* tower = Tower(Kind::BigAoe);
    // Tower() has filled in turret values that would read Dps 10 and Range 4.5, so these flags
    // must switch the source. The pulse gives (6 + 4) / 1.6 = 6.25, shown as 6.
    tower->isTurret = false;
    tower->isAOE = true;
    Stats& s = tower->statsList[0];
    s.damageMin_AOE = 6;
    s.damageMax_AOE = 8;
    s.cooldown_AOE = 1.6f;
    s.attackRange_AOE = 3.0f;
    EXPECT_EQ(Texts(*tower),
              (std::vector<std::string>{"Dps: 6", "(SupperAoe)", "AtkSpd: 1.6", "Range: 3"}));
}

}  // namespace
