/*
 * Checks how three Divas of one picture and rarity are fused into one of the next rarity. The
 * fixture boots a profile, opens the Diva screen and enters fusion mode; picks then go through the
 * list cells into the fusion panel, which covers the cells that no longer match. Pressing the fuse
 * button swaps the materials for the result in the profile and leaves the mode. Some tests call
 * the screen's methods directly to show that the rules hold without the cells and covers in front
 * of them. Random draws must be queued before the fusion that uses them.
 */
#include <gtest/gtest.h>

#include "diva_test_support.h"

namespace {

using hangar_testing::DivaScreenTest;

// The fusion fixture: Rare Divas 10, 11, 12 of picture 7 out of the team, 13 (same) in it, 14 of
// another picture, 15 Epic, 16 Divine and 17 Common, all of picture 7.
class DivaFusionTest : public DivaScreenTest {
  protected:
    // The goals are set after Boot, which supplies the profile, and before the screen opens. Their
    // order matters: the tests read index 0 as the collecting goal and index 1 as the Epic one.
    void SetUp() override {
        DivaScreenTest::SetUp();
        Boot("divas_fusion");
        Profile().GoalMissions = {Goal(EGoalType::CollectAngel), Goal(EGoalType::EpicAngelNum)};
        OpenDivas();
        Screen().ShowFusionPopup();
        Frames(1);
    }
    static GoalMission Goal(EGoalType type) {
        GoalMission mission;
        mission._Type = type;
        return mission;
    }
    // Calls the cell's own click handler, so its checks for covers and mode take part. The same
    // call picks, takes a pick back, or opens the detail popup outside fusion mode.
    void Pick(int id) { Cell(id)->ClickBtn(); }
    // True only when the block flag and the visible cover are both on, so an EXPECT_TRUE on it
    // also proves that the two agree.
    bool Covered(int id) { return Cell(id)->isBlockSelect && Shown(Cell(id)->BlackCover); }
    // Keeps the profile's order, so a comparison also checks that the remaining Divas stay in
    // place and a new one goes to the end.
    std::vector<int> Owned() {
        std::vector<int> ids;
        for (const DivaInfo& diva : Profile().AllDivaInfos) ids.push_back(diva.UniqueID);
        return ids;
    }
};

TEST_F(DivaFusionTest, EnteringCoversTheTeamAndTheDivine) {
    EXPECT_TRUE(Shown(Screen().FusionPopup));
    EXPECT_TRUE(Covered(13));
    EXPECT_TRUE(Covered(16));
    // With no pick made yet, picture and rarity are still open, so the other picture, the Epic and
    // the Common can all be chosen.
    for (int id : {10, 11, 12, 14, 15, 17}) EXPECT_FALSE(Covered(id)) << id;
    EXPECT_TRUE(Cell(10)->IsFusionMode);
    EXPECT_FALSE(Fusion().IsFusionReady);
    EXPECT_TRUE(Shown(Fusion().FusionImage));
    EXPECT_LT(Screen().ItemScroll->VerticalNormalizedPosition(), 0.99f)
        << "the page scrolls down to the collection, where the picks are made";
}

TEST_F(DivaFusionTest, ThreeAlikeFuseIntoOneRarityHigherInOneSave) {
    // Diva 11 goes first although 10 comes first in the list, so the abilities of the result show
    // that the order of picking counts.
    Pick(11);
    Pick(10);
    Pick(12);
    ASSERT_TRUE(Fusion().IsFusionReady);
    EXPECT_FALSE(Shown(Fusion().FusionImage));
    EXPECT_EQ(Fusion().ResultBtn->FrameBorder->GetColor(), Fusion().ResultBtn->ListColor[2]);

    // Draws are used up in the order they are queued, so the wave must be pushed before the bonus;
    // the 9 ends up as a DamageBuff of 0.09.
    auto& rolls = ScriptRandom();
    rolls.PushExact(6).PushExact(9);  // start wave 6, attack bonus 9 %
    // Compared as a difference, so saves made while booting and opening the screen do not count.
    const int saves = GameDataManager::GameDataInstance->SaveCount();
    Press(Fusion().FusionBtn.Get());
    EXPECT_EQ(GameDataManager::GameDataInstance->SaveCount() - saves, 1)
        << "materials out and the result in reach the store in one write";

    // Eight Divas less three materials plus one result makes six. The new ID comes from the
    // profile's counter and not from the highest ID in use: 17 is the highest, yet the result is
    // 20 and SttDivaID moves on to 21.
    EXPECT_EQ(Owned(), (std::vector<int>{13, 14, 15, 16, 17, 20}));
    const DivaInfo& result = *Diva(20);
    EXPECT_EQ(result.DivaID, 7);
    EXPECT_EQ(result.RareNum, 2);
    EXPECT_EQ(result.Level, 1);
    EXPECT_EQ(result.CurrentExp, 0);
    EXPECT_TRUE(result.IsNew);
    EXPECT_FALSE(result.IsUsed);
    EXPECT_EQ(result.StartWave, 6);
    EXPECT_FLOAT_EQ(result.DamageBuff, 0.09f);
    ASSERT_EQ(result.ListDivaAbilities.size(), 4u);
    EXPECT_EQ(result.ListDivaAbilities[0].AbType, EnumDivaAb::Range)
        << "the first Diva picked passes on her abilities";
    EXPECT_EQ(Profile().SttDivaID, 21);
    EXPECT_EQ(Profile().GoalMissions[1].CurrentExp, 1) << "an Epic Diva more";
    EXPECT_EQ(Profile().GoalMissions[0].CurrentExp, 0) << "not a collected one";
    EXPECT_EQ(StoredProfile().AllDivaInfos.size(), 6u);
    EXPECT_EQ(StoredProfile().GoalMissions[1].CurrentExp, 1);
    EXPECT_EQ(LastToast(), "Complete!");
    // Fusion mode is over and the list shows the new Diva, uncovered.
    EXPECT_FALSE(Shown(Screen().FusionPopup));
    // An assertion, because the lines below dereference the cell.
    ASSERT_NE(Cell(20), nullptr);
    EXPECT_FALSE(Cell(20)->IsFusionMode);
    EXPECT_FALSE(Covered(13));
}

// A fused Diva always gets a wave that every battle has: never 0, and never past the ten waves
// of a chapter's first level.
TEST_F(DivaFusionTest, TheResultsStartWaveIsOneOfTheBattlesWaves) {
    // The unit draw u becomes 1 + floor(10u): 0 gives wave 1, 0.5 gives 6 and 0.9999 gives 10. The
    // second draw is for the attack bonus, which is not checked here.
    for (const auto& [unit, wave] : {std::pair{0.0f, 1}, {0.5f, 6}, {0.9999f, 10}}) {
        ScriptRandom().PushUnit(unit).PushUnit(0.0f);
        // Read before the call, because the new Diva takes this ID and the counter then moves on.
        const int id = Profile().SttDivaID;
        Screen().RalityUpAngel(7, 2, {});
        EXPECT_EQ(Diva(id)->StartWave, wave);
    }
}

TEST_F(DivaFusionTest, OnePickCoversEveryOtherPictureAndRarity) {
    Pick(10);
    // CurrentDivaID holds the picture, 7, and not the unique ID 10 of the Diva picked.
    EXPECT_EQ(Fusion().CurrentDivaID, 7);
    EXPECT_EQ(Fusion().CurrentRality, 1);
    for (int id : {13, 14, 15, 16, 17}) EXPECT_TRUE(Covered(id)) << id;
    for (int id : {11, 12}) EXPECT_FALSE(Covered(id)) << id;
    EXPECT_TRUE(Shown(Fusion().ResultBtn->ImageDiva)) << "the preview appears with one pick";
    EXPECT_TRUE(Shown(Cell(10)->ActiveSelect));

    Pick(10);  // and back out
    EXPECT_TRUE(Fusion().ListSelectedDivaID.empty());
    // Taking back the last pick frees picture and rarity again, but the team member and the Divine
    // stay covered for reasons of their own.
    for (int id : {10, 11, 12, 14, 15, 17}) EXPECT_FALSE(Covered(id)) << id;
    EXPECT_TRUE(Covered(13));
    EXPECT_TRUE(Covered(16));
    EXPECT_FALSE(Shown(Fusion().ResultBtn->ImageDiva));
    EXPECT_FALSE(Shown(Cell(10)->ActiveSelect));
}

TEST_F(DivaFusionTest, DroppingTheFirstPickMakesTheNextOneFirst) {
    Pick(10);
    Pick(11);
    Press(Fusion().ListMaterialBtn[0].Get());  // gives Diva 10 back
    EXPECT_EQ(Fusion().ListSelectedDivaID, std::vector<int>{11});
    EXPECT_TRUE(Shown(Fusion().ResultBtn->ImageDiva)) << "the preview stays";
    // The materials close up: Diva 11 moves from the second place to the first, and so becomes the
    // one whose abilities are passed on.
    EXPECT_EQ(Fusion().ListMaterialBtn[0]->OrderDivaID, 11);
    Pick(12);
    Pick(10);
    // Answers the draws that nothing was queued for; the wave and bonus do not matter to this
    // test.
    ScriptRandom().SetFallbackUnit(0.5f);
    Press(Fusion().FusionBtn.Get());
    EXPECT_EQ(Diva(20)->ListDivaAbilities[0].AbType, EnumDivaAb::Range) << "Diva 11's";
}

TEST_F(DivaFusionTest, CoveredAndDivineCellsIgnoreTouches) {
    Pick(16);
    Pick(13);
    EXPECT_TRUE(Fusion().ListSelectedDivaID.empty());
    // Uncovered by hand, a team Diva is still refused.
    Cell(13)->SetBlocked(false);
    // The cover is only the first barrier. With it gone the selection itself looks at the Diva's
    // use in the team and answers with a toast.
    Pick(13);
    EXPECT_TRUE(Fusion().ListSelectedDivaID.empty());
    EXPECT_EQ(LastToast(), "This Diva Angel is currently in use & cannot be selected.");
    Cell(16)->SetBlocked(false);
    Pick(16);
    EXPECT_TRUE(Fusion().ListSelectedDivaID.empty()) << "nothing is above Divine";
}

TEST_F(DivaFusionTest, AFourthPickIsRefused) {
    // A fourth Rare of picture 7 out of the team.
    Profile().AllDivaInfos[3].IsUsed = false;
    // Leaving the team takes all three changes: the used flag, the Diva's slot and the team list's
    // entry for that slot.
    Profile().AllDivaInfos[3].SlotID = -1;
    Profile().ListIDDivaUsed[0] = -1;
    // The cells are rebuilt from the changed profile, and fusion mode is entered again so that the
    // covers are worked out afresh.
    Screen().InitListDiva();
    Screen().ShowFusionPopup();
    Frames(1);
    for (int id : {10, 11, 12}) Pick(id);
    // Diva 13 now matches in picture and rarity and is out of the team, so only the limit of three
    // can refuse her.
    Pick(13);
    EXPECT_EQ(LastToast(), "Full");
    EXPECT_EQ(Fusion().ListSelectedDivaID.size(), 3u);
    EXPECT_FALSE(Cell(13)->IsSelected);
}

TEST_F(DivaFusionTest, TheFuseButtonWaitsForThree) {
    Pick(10);
    Pick(11);
    // Calls the handler instead of pressing the button, so the handler itself must refuse two
    // materials.
    Fusion().ClickFusion();
    EXPECT_EQ(Owned().size(), 8u);
    EXPECT_TRUE(Shown(Screen().FusionPopup));
}

TEST_F(DivaFusionTest, MaterialsThatDoNotMatchAreRefused) {
    // A full copy, so the comparison also catches a refusal that had already removed a material or
    // used up an ID.
    const UserData before = Profile();
    Screen().FusionDiva(7, 1, {10, 11, 14});  // 14 is of picture 8
    Screen().FusionDiva(7, 1, {10, 11, 13});  // 13 is in the team
    Screen().FusionDiva(7, 1, {10, 10, 11});  // one Diva twice
    Screen().FusionDiva(7, 4, {16, 16, 16});  // Divine
    EXPECT_EQ(Profile().AllDivaInfos, before.AllDivaInfos);
    EXPECT_EQ(Profile().SttDivaID, before.SttDivaID);
}

TEST_F(DivaFusionTest, CancelLeavesFusionModeUncovered) {
    Pick(10);
    Press(Fusion().CancelBtn.Get());
    EXPECT_FALSE(Shown(Screen().FusionPopup));
    // Covers of every origin must go: the team member, the Divine and Diva 14, which the pick had
    // covered.
    for (int id : {10, 13, 14, 16}) {
        EXPECT_FALSE(Covered(id)) << id;
        EXPECT_FALSE(Cell(id)->IsFusionMode);
    }
    EXPECT_FALSE(Shown(Cell(10)->ActiveSelect));
    // Out of fusion mode a touch opens the detail popup again.
    Pick(10);
    EXPECT_TRUE(Shown(Screen().PopupDivaAngel));
}

}  // namespace
