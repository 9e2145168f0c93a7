/*
 * Checks how hearts are fed to a Diva and how the detail popup shows her. A feed moves one or five
 * hearts from the profile into her CurrentExp; once that reaches the need for her rarity and
 * level, the need is taken off, her level rises and a random bonus is added to DamageBuff. A test
 * that expects a level must therefore queue the draw before it feeds. Results are read from the
 * live profile, the stored one and the popup, cell and slot labels. The last tests need no screen:
 * they fill values into ability texts.
 */
#include <gtest/gtest.h>

#include "data/corvel_value.h"
#include "diva_test_support.h"

namespace {

using hangar_testing::DivaScreenTest;

// Diva 5 of the team fixture: Common, level 1, 5 of the 6 hearts she needs.
class DivaLevelTest : public DivaScreenTest {
  protected:
    void SetUp() override {
        DivaScreenTest::SetUp();
        Boot("divas_team");
        OpenDivas();
        OpenDetail(5);
    }
    int Hearts() { return Profile().AllResData.HeartNum; }
    // The need depends on the Diva's present level, so it has to be asked for after a test sets
    // the level and before a feed raises it.
    int Need(const DivaInfo& diva) {
        return CorvelLib::CorvelValue::GetMaxHeart(diva.RareNum, diva.Level);
    }
    // The button toggles between 1 and 5, so one press is enough to reach the other amount. Any
    // other number fails the assertion, which leaves only this helper and not the test.
    void SetFeed(int hearts) {
        if (Detail().CurrentxUp != hearts) Press(Detail().x1Btn.Get());
        ASSERT_EQ(Detail().CurrentxUp, hearts);
    }
    // A frame runs after the press, before a test reads the labels.
    void Feed() {
        Press(Detail().LevelGiftBtn.Get());
        Frames(1);
    }
};

// The bar goes from 5 to 6, exactly the need, so nothing is left over. The bonus of 4% takes
// DamageBuff from 0.03 to 0.07, and 40 hearts become 39.
TEST_F(DivaLevelTest, OneHeartThatFillsTheBarLevelsHerUp) {
    ScriptRandom().PushExact(4);  // the level's bonus: 4 %
    Feed();
    const DivaInfo& diva = *Diva(5);
    EXPECT_EQ(diva.Level, 2);
    EXPECT_EQ(diva.CurrentExp, 0);
    EXPECT_FLOAT_EQ(diva.DamageBuff, 0.07f);
    EXPECT_EQ(Hearts(), 39);
    EXPECT_EQ(LastToast(), "LevelUp!");
    // In this fixture Diva 5 also stands at index 5 of the list.
    EXPECT_EQ(StoredProfile().AllDivaInfos[5].Level, 2);
    EXPECT_EQ(TextOf(Detail().LvTxt), "Lv.2");
    EXPECT_EQ(TextOf(Cell(5)->LvlTxt), "Lv.2");
    EXPECT_EQ(TextOf(Cell(5)->PowerTxt), "+7%");
    EXPECT_TRUE(Shown(Detail().RankUpFx));
    Seconds(1.1f);
    EXPECT_FALSE(Shown(Detail().RankUpFx)) << "the flash goes after a second";
}

// Hearts fed are never lost: what a feed gives beyond the need counts toward the next level.
TEST_F(DivaLevelTest, FiveHeartsAcrossALevelUpKeepTheSurplus) {
    ScriptRandom().PushExact(3);
    SetFeed(5);
    Feed();
    const DivaInfo& diva = *Diva(5);
    EXPECT_EQ(diva.Level, 2);
    EXPECT_EQ(diva.CurrentExp, 4) << "5 + 5 hearts, 6 of them spent on level 2";
    EXPECT_EQ(Hearts(), 35);
    // The bar is measured against the need of the new level 2, not the 6 hearts just spent.
    EXPECT_FLOAT_EQ(Detail().ExpSlider->FillAmount(),
                    4.0f / static_cast<float>(CorvelLib::CorvelValue::GetMaxHeart(0, 2)));
}

TEST_F(DivaLevelTest, AFeedShortOfTheNeedOnlyFillsTheBar) {
    // Starting from 0, one heart makes 1 of 6. No level is gained, so no draw is queued.
    Diva(5)->CurrentExp = 0;
    Feed();
    EXPECT_EQ(Diva(5)->Level, 1);
    EXPECT_EQ(Diva(5)->CurrentExp, 1);
    EXPECT_FLOAT_EQ(Detail().ExpSlider->FillAmount(), 1.0f / 6.0f);
    EXPECT_EQ(TextOf(Detail().ExpTxt), "1 / 6");
}

// A profile stored by a build that let the bar stand full: her next feed levels her up and
// the heart it gave is kept.
TEST_F(DivaLevelTest, AStoredFullBarLevelsUpOnTheNextFeedKeepingItsHeart) {
    ScriptRandom().PushExact(3);
    // A full bar does not level by itself; the next heart makes 7, of which 6 are spent and 1
    // stays.
    Diva(5)->CurrentExp = 6;
    Feed();
    EXPECT_EQ(Diva(5)->Level, 2);
    EXPECT_EQ(Diva(5)->CurrentExp, 1);
}

TEST_F(DivaLevelTest, TooFewHeartsSpendNothing) {
    // One heart short of the chosen amount. A feed is all or nothing: the four hearts are not used
    // as a smaller feed.
    Profile().AllResData.HeartNum = 4;
    SetFeed(5);
    Feed();
    EXPECT_EQ(LastToast(), "Not enough Heart!");
    EXPECT_EQ(Hearts(), 4);
    EXPECT_EQ(Diva(5)->CurrentExp, 5);
    EXPECT_EQ(TextOf(Detail().HeartNumtxt), "x4");
}

TEST_F(DivaLevelTest, TheTopLevelTakesNoHearts) {
    OpenDetail(2);  // level 10
    Feed();
    EXPECT_EQ(LastToast(), "Max!");
    EXPECT_EQ(Hearts(), 40);
    EXPECT_EQ(TextOf(Detail().LvTxt), "Max");
}

// The feed that reaches level 10 gives back what it brought beyond the need.
TEST_F(DivaLevelTest, ReachingTheTopLevelReturnsTheSurplus) {
    DivaInfo& diva = *Diva(5);
    diva.Level = 9;
    // Need is asked after the level is set to 9, so the bar stands one heart below the step to 10.
    diva.CurrentExp = Need(diva) - 1;
    ScriptRandom().PushExact(4);
    SetFeed(5);
    Feed();
    EXPECT_EQ(diva.Level, 10);
    EXPECT_EQ(diva.CurrentExp, 0);
    // The feed takes five hearts, 40 - 5 = 35, and four come back because a Diva at the top level
    // has no next bar to carry them.
    EXPECT_EQ(Hearts(), 39) << "one heart spent, four back";
    EXPECT_EQ(TextOf(Cell(5)->LvlTxt), "Max");
}

TEST_F(DivaLevelTest, ACommonDivaLevelledOnceHasSixOrSevenPercent) {
    for (const int percent : {3, 4}) {
        // Level, bar and bonus are put back on each turn, because the feed of the turn before left
        // her at level 2 with a higher bonus.
        DivaInfo& diva = *Diva(5);
        diva.Level = 1;
        diva.CurrentExp = 5;
        diva.DamageBuff = 0.03f;
        ScriptRandom().PushExact(static_cast<float>(percent));
        Feed();
        EXPECT_FLOAT_EQ(diva.DamageBuff, 0.03f + static_cast<float>(percent) / 100.0f);
    }
}

TEST_F(DivaLevelTest, TheLevelledDivaShowsInHerSlot) {
    OpenDetail(0);  // Rare, level 3, 2 of 15, in slot 0
    // A Rare Diva at level 3 needs 15 hearts, so 14 plus the one fed is exactly enough.
    Diva(0)->CurrentExp = 14;
    ScriptRandom().PushExact(6);
    Feed();
    EXPECT_EQ(Diva(0)->Level, 4);
    EXPECT_EQ(TextOf(Slot(0).LevelTxt), "lv.4");
    // rfind with position 0 tests for a prefix, so the rest of the summary is left open.
    EXPECT_EQ(TextOf(Screen().TeamSummaryTxt).rfind("Team 3 / 4", 0), 0u);
}

// Every line of the popup, for a Rare Diva.
TEST_F(DivaLevelTest, TheDetailPopupShowsHerWhole) {
    OpenDetail(0);
    // Names are looked up by picture number, 12 for this Diva, and not by her unique ID 0.
    EXPECT_EQ(TextOf(Detail().NameAngel), Screen().DivaNames[12]);
    EXPECT_EQ(TextOf(Detail().RareTxt), "Rare");
    EXPECT_EQ(Detail().RareTxt->GetColor(), Slot(0).ListColorUse[1]);
    EXPECT_EQ(TextOf(Detail().DamageTxt), "Attack +12%");
    EXPECT_EQ(TextOf(Detail().UpTxt), "+5 - 7% each level");
    EXPECT_EQ(TextOf(Detail().WaveTxt), "Active wave: 3");
    EXPECT_EQ(TextOf(Detail().LvTxt), "Lv.3");
    EXPECT_EQ(TextOf(Detail().HeartNumtxt), "x40");
    EXPECT_EQ(Detail().DivaImage->Sprite(), "diva_12");
    EXPECT_EQ(Detail().FrameBg->Sprite(), "diva_frame_1");
    // One open ability, three behind locks; locked lines still read.
    EXPECT_FALSE(Shown(Detail().ListLockIcon[0]));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(Shown(Detail().ListLockIcon[i])) << i;
    EXPECT_EQ(TextOf(Detail().ListAbilitytxt[0]), "Every tower deals 9% more damage.")
        << "0.0875 is 8.75 %, shown as 9";
    EXPECT_EQ(TextOf(Detail().ListAbilitytxt[1]), "Grants 10 gold when she acts.");
    EXPECT_EQ(TextOf(Detail().ListAbilitytxt[2]), "Coins every day: 900.");
    EXPECT_EQ(TextOf(Detail().ListAbilitytxt[3]), "Builds 1 random tower when she acts.");
}

TEST_F(DivaLevelTest, TheAmountButtonTogglesOneAndFive) {
    EXPECT_EQ(TextOf(Detail().X1Txt), "x1");
    Press(Detail().x1Btn.Get());
    EXPECT_EQ(TextOf(Detail().X1Txt), "x5");
    // The second button runs the same toggle, so pressing it after the first returns the amount to
    // one.
    Press(Detail().AvataBtn.Get());
    EXPECT_EQ(TextOf(Detail().X1Txt), "x1");
}

// The value is already in the units of the text, so 9 with percent set reads 9% and not 900%.
struct TemplateCase {
    const char* text;
    float value;
    bool percent;
    const char* shown;
};

class ReplaceBuffValue : public ::testing::TestWithParam<TemplateCase> {};

// A placeholder is a number in square brackets, and the brackets go with it. With percent set, the
// sign must follow the digits directly: "[ 10% ]" is filled, while "[ 10 % ]" stays as it is.
// Several placeholders in one text all receive the same value.
TEST_P(ReplaceBuffValue, FillsEveryPlaceholder) {
    const TemplateCase& c = GetParam();
    EXPECT_EQ(DivasSceneControl::ReplaceBuffValue(c.text, c.value, c.percent), c.shown);
}

// The two halves show the rounding: 12.5 becomes 12 and 13.5 becomes 14, each going to the even
// neighbour.
INSTANTIATE_TEST_SUITE_P(
    Templates, ReplaceBuffValue,
    ::testing::Values(TemplateCase{"Deals [10%] more.", 9, true, "Deals 9% more."},
                      TemplateCase{"Deals [ 10 % ] more.", 12.5f, true, "Deals [ 10 % ] more."},
                      TemplateCase{"Deals [ 10% ] more.", 12.5f, true, "Deals 12% more."},
                      TemplateCase{"Gold [5] now", 13.5f, false, "Gold 14 now"},
                      TemplateCase{"[1] and [2]", 3, false, "3 and 3"},
                      TemplateCase{"no value", 3, false, "no value"}));

}  // namespace
