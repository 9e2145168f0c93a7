/*
 * Checks the team of eight slots and the list of Divas below it. Membership is held in two places,
 * the profile's ListIDDivaUsed by slot and each Diva's IsUsed and SlotID, and the tests check that
 * putting in, replacing and taking out keep the two in step and reach the save. An assignment
 * takes two steps: the detail popup's button makes the open slots wait, then a touch on one of
 * them completes it. Other tests cover the first visit, the mending of a stored team when the
 * screen opens, the list's order and size, and the slots' animation.
 */
#include <gtest/gtest.h>

#include "diva_test_support.h"

namespace {

using hangar_testing::DivaScreenTest;

class DivaTeamTest : public DivaScreenTest {};

// Walks up the parents from the object. The object itself counts as within the root, and a null
// object gives false.
bool Within(const engine::SceneObject* object, const engine::SceneObject* root) {
    for (; object != nullptr; object = object->Parent()) {
        if (object == root) return true;
    }
    return false;
}

// Returns a copy, so the result stays valid when the profile passed in is a temporary.
std::vector<bool> OpenSlots(const UserData& profile) {
    return profile.ListDivaSlotUnlock;
}

// The team lists are made on the first visit, with 30 hearts on top of what the player had;
// they are not made (nor the hearts given) again.
TEST_F(DivaTeamTest, FirstVisitMakesTheTeamAndAddsHearts) {
    Boot("divas_open");
    OpenDivas();
    // -1 marks an empty slot.
    const std::vector<int> empty(8, -1);
    EXPECT_EQ(Profile().ListIDDivaUsed, empty);
    const std::vector<bool> open = {true, true, false, false, false, false, false, false};
    EXPECT_EQ(OpenSlots(Profile()), open);
    EXPECT_EQ(Profile().AllResData.HeartNum, 42) << "12 the player had, and 30 more";
    EXPECT_EQ(StoredProfile().AllResData.HeartNum, 42);
    EXPECT_EQ(StoredProfile().ListIDDivaUsed, empty);

    ReopenDivas();
    // The lists exist by now, so the second visit adds no hearts: 12 + 30 = 42, not 72.
    EXPECT_EQ(Profile().AllResData.HeartNum, 42);
}

TEST_F(DivaTeamTest, APlayerWithATeamKeepsHerHearts) {
    Boot("divas_team");
    OpenDivas();
    // The fixture already has its team lists, so the gift of 30 hearts does not apply.
    EXPECT_EQ(Profile().AllResData.HeartNum, 40);
}

// Slots the campaign opened before the first visit are open on it.
TEST_F(DivaTeamTest, FirstVisitLateInTheCampaignOpensTheEarnedSlots) {
    Boot("divas_late_first_visit");
    OpenDivas();
    const std::vector<bool> open = {true, true, true, true, true, false, false, false};
    EXPECT_EQ(OpenSlots(Profile()), open);
    EXPECT_EQ(OpenSlots(StoredProfile()), open);
    EXPECT_TRUE(Slot(4).isUnlock);
    EXPECT_FALSE(Slot(5).isUnlock);
    EXPECT_TRUE(Shown(Slot(5).LockObj));
}

TEST_F(DivaTeamTest, ChapterNineOpensSlotsUpToSixAndNamesTheLastGate) {
    Boot("divas_chapter9");
    OpenDivas();
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Slot(i).isUnlock) << "slot " << i;
    EXPECT_FALSE(Slot(7).isUnlock);
    Press(Slot(7).ThisBtn.Get());
    EXPECT_EQ(LastToast(), "Unlocked at Chapter 15");
    Press(Slot(6).ThisBtn.Get());
    // Still one toast in all, the one from slot 7.
    EXPECT_EQ(Toasts().size(), 1u) << "an open slot says nothing";
}

TEST_F(DivaTeamTest, SlotsShowTheirOccupants) {
    Boot("divas_team");
    OpenDivas();
    EXPECT_TRUE(Slot(0).IsUsed);
    EXPECT_EQ(Slot(0).currentOrderID, 0);
    EXPECT_EQ(Slot(0).ImageAngel->Sprite(), "diva_12");
    EXPECT_EQ(TextOf(Slot(0).NameTxt), Screen().DivaNames[12]);
    EXPECT_EQ(TextOf(Slot(0).LevelTxt), "lv.3");
    EXPECT_EQ(TextOf(Slot(3).LevelTxt), "Max");
    EXPECT_FALSE(Slot(1).IsUsed);
    EXPECT_FALSE(Shown(Slot(1).WarpActive));
    EXPECT_TRUE(Shown(Slot(1).ThisBtn));
    // The colours are indexed by rarity. Slot 2 holds Diva 1, who is Epic, rarity 2.
    EXPECT_EQ(Slot(2).GlowFx->GetColor(), Slot(2).ListColorUse[2]) << "Epic's colour";
}

// Assign in the detail popup, then a touch on an open slot.
TEST_F(DivaTeamTest, PutInAndTakeOut) {
    Boot("divas_team");
    OpenDivas();
    OpenDetail(4);
    ASSERT_TRUE(Shown(Screen().PopupDivaAngel));
    EXPECT_EQ(TextOf(Detail().AssignTxt), "Assign");
    Press(Detail().AssignBtn.Get());
    EXPECT_EQ(TextOf(Detail().AssignTxt), "Cancel");
    // Slots 0, 2 and 3 are occupied and wait all the same, because a Diva may be placed over
    // another.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Slot(i).IsAssignReady) << "open slot " << i;
    EXPECT_FALSE(Slot(4).IsAssignReady) << "a locked slot takes nobody";
    EXPECT_TRUE(Shown(Slot(1).AssignSimbol));

    Frames(1);
    Press(Slot(1).ThisBtn.Get());
    // One touch must update the Diva, the team list and the save, end the waiting in the other
    // slots, and redraw the popup's button and the list's check mark.
    EXPECT_TRUE(Diva(4)->IsUsed);
    EXPECT_EQ(Diva(4)->SlotID, 1);
    EXPECT_EQ(Profile().ListIDDivaUsed[1], 4);
    EXPECT_EQ(StoredProfile().ListIDDivaUsed[1], 4);
    EXPECT_FALSE(Slot(2).IsAssignReady) << "the waiting ended";
    EXPECT_EQ(TextOf(Detail().AssignTxt), "Unassign");
    EXPECT_TRUE(Slot(1).IsUsed);
    EXPECT_TRUE(Shown(Cell(4)->CheckImage));

    Frames(1);
    // The same button now takes her out, because she is in the team. No slot has to be touched for
    // that.
    Press(Detail().AssignBtn.Get());
    EXPECT_FALSE(Diva(4)->IsUsed);
    EXPECT_EQ(Diva(4)->SlotID, -1);
    EXPECT_EQ(StoredProfile().ListIDDivaUsed[1], -1);
    EXPECT_FALSE(Slot(1).IsUsed);
    EXPECT_EQ(TextOf(Detail().AssignTxt), "Assign");
}

TEST_F(DivaTeamTest, PlacingIntoAnOccupiedSlotTakesTheOccupantOut) {
    Boot("divas_team");
    OpenDivas();
    OpenDetail(5);
    Press(Detail().AssignBtn.Get());
    Frames(1);
    Press(Slot(0).ThisBtn.Get());
    // The occupant must lose both her flag and her slot number, or she would still count as a
    // member of a team that no longer lists her.
    EXPECT_FALSE(Diva(0)->IsUsed);
    EXPECT_EQ(Diva(0)->SlotID, -1);
    EXPECT_TRUE(Diva(5)->IsUsed);
    EXPECT_EQ(Diva(5)->SlotID, 0);
    const UserData stored = StoredProfile();
    EXPECT_EQ(stored.ListIDDivaUsed[0], 5);
    EXPECT_FALSE(stored.AllDivaInfos[0].IsUsed);
}

TEST_F(DivaTeamTest, ASecondPressOnAssignCancelsTheWaiting) {
    Boot("divas_team");
    OpenDivas();
    OpenDetail(4);
    Press(Detail().AssignBtn.Get());
    Press(Detail().AssignBtn.Get());
    EXPECT_EQ(TextOf(Detail().AssignTxt), "Assign");
    EXPECT_FALSE(Slot(1).IsAssignReady);
    // With the waiting cancelled, a touch on an open slot places nobody.
    Press(Slot(1).ThisBtn.Get());
    EXPECT_FALSE(Diva(4)->IsUsed);
}

TEST_F(DivaTeamTest, ListShowsTheRarestFirstThenByPicture) {
    Boot("divas_team");
    OpenDivas();
    // Divine 3; Epic 1; Rare 0 and 4 (both picture 12, in the order made); Common 5 (27) and
    // 2 (45).
    EXPECT_EQ(CellOrder(), (std::vector<int>{3, 1, 0, 4, 5, 2}));
    ListDivaItem* first = Cell(0);
    EXPECT_EQ(TextOf(first->PowerTxt), "+12%") << "0.125 rounds half to even";
    EXPECT_EQ(TextOf(first->LvlTxt), "Lv.3");
    EXPECT_EQ(TextOf(Cell(2)->LvlTxt), "Max");
    EXPECT_EQ(first->FrameBg->Sprite(), "diva_frame_1");
    EXPECT_TRUE(Shown(first->CheckImage));
    EXPECT_FALSE(Shown(Cell(4)->CheckImage));
    EXPECT_TRUE(Shown(Cell(3)->NewObject));
    EXPECT_FALSE(Shown(first->NewObject));
    // Cells are named by their position in the list, not by the Diva's id: this one shows Diva 3.
    EXPECT_EQ(Screen().AllDivaItems[0]->Owner()->Name(), "item:0");
}

TEST_F(DivaTeamTest, ContentHeightFollowsTheRows) {
    Boot("divas_team");
    OpenDivas();
    auto* content = Screen().ContentUiSize.Get();
    const float width = content->SizeDelta().x;
    // The heights fit 700 plus 180 for each started row of four: nine Divas take three rows, 700 +
    // 540 = 1240, eight take two, 1060, and none leaves 700.
    for (const auto& [count, height] : {std::pair{9, 1240.0f}, {8, 1060.0f}, {0, 700.0f}}) {
        Screen().UpdateContentHeight(content, count);
        EXPECT_EQ(content->SizeDelta().y, height) << count << " Divas";
        EXPECT_EQ(content->SizeDelta().x, width);
    }
    EXPECT_EQ(Screen().ItemScroll->VerticalNormalizedPosition(), 1.0f) << "back at the top";
}

TEST_F(DivaTeamTest, OpeningADivaClearsHerNewMarkAndTheDot) {
    Boot("divas_team");
    OpenDivas();
    OpenDetail(3);
    EXPECT_FALSE(Diva(3)->IsNew);
    EXPECT_FALSE(StoredProfile().AllDivaInfos[3].IsNew);
    EXPECT_FALSE(Shown(Cell(3)->NewObject));
}

// The screen ships no test control: no button on it makes a Diva or pays anything.
TEST_F(DivaTeamTest, NoControlOnTheScreenMakesDivasOrPays) {
    Boot("divas_team");
    OpenDivas();
    // A copy, so the clicks below cannot change what they are compared with.
    const UserData before = Profile();
    std::vector<engine::ui::Button*> buttons;
    // The buttons are gathered before the first click, because clicks open and close popups. Only
    // those active at this point and under the screen's own object are tried.
    for (engine::ui::Button* button : World().FindAll<engine::ui::Button>()) {
        if (button->Owner()->ActiveInHierarchy() && Within(button->Owner(), Screen().Owner())) {
            buttons.push_back(button);
        }
    }
    // Without this, a search that found nothing would let the test pass with no click made.
    ASSERT_GT(buttons.size(), 10u);
    for (engine::ui::Button* button : buttons) {
        button->Click();
        Frames(1);
    }
    EXPECT_EQ(Profile().AllDivaInfos.size(), before.AllDivaInfos.size());
    EXPECT_EQ(Profile().SttDivaID, before.SttDivaID);
    EXPECT_EQ(Profile().AllResData.Coins, before.AllResData.Coins);
    EXPECT_EQ(Profile().AllResData.HeartNum, before.AllResData.HeartNum);
}

// A stored profile whose slots name Divas that are gone (or placed elsewhere) is mended when
// the screen opens: no slot points at nobody.
TEST_F(DivaTeamTest, SlotsNamingNobodyAreEmptied) {
    Boot("divas_team");
    // Three faults at once: 77 names no Diva, Diva 4 is listed but not marked as used, and the
    // list has seven entries where eight are needed. The mended list empties both slots, adds the
    // last entry and keeps 0, 1 and 2 in place.
    Profile().ListIDDivaUsed = {0, 77, 1, 2, -1, 4, -1};
    Profile().AllDivaInfos[4].IsUsed = false;
    OpenDivas();
    const std::vector<int> mended = {0, -1, 1, 2, -1, -1, -1, -1};
    EXPECT_EQ(Profile().ListIDDivaUsed, mended);
    EXPECT_EQ(StoredProfile().ListIDDivaUsed, mended);
    EXPECT_FALSE(Slot(1).IsUsed);
}

TEST_F(DivaTeamTest, CompletingAnAssignmentOfADivaNotOwnedPlacesNobody) {
    Boot("divas_team");
    OpenDivas();
    Screen().SelectAssignDiva(99);
    Press(Slot(1).ThisBtn.Get());
    EXPECT_EQ(Profile().ListIDDivaUsed[1], -1);
    EXPECT_FALSE(Slot(1).IsAssignReady);
    // Called directly, without a waiting slot, to show that the completing step checks the id
    // itself.
    Screen().CompleteAssign(1, 99);
    EXPECT_EQ(Profile().ListIDDivaUsed[1], -1);
    // An occupied slot keeps its occupant.
    Screen().SelectAssignDiva(99);
    // The id must be checked before the occupant is taken out, or a failed assignment would still
    // cost Diva 0 her place.
    Press(Slot(0).ThisBtn.Get());
    EXPECT_EQ(Profile().ListIDDivaUsed[0], 0);
    EXPECT_TRUE(Diva(0)->IsUsed);
}

}  // namespace

namespace {

// Every redraw restarts the slot's breathing instead of adding another: the picture keeps to
// its small swell however often the team changes.
TEST_F(DivaTeamTest, RedrawsDoNotStackTheBreathing) {
    Boot("divas_team");
    OpenDivas();
    for (int i = 0; i < 6; ++i) {
        // Seven frames pass between redraws, so each restart meets the picture part way through
        // its swell. Starting again from that size would make it grow from one redraw to the next.
        Screen().InitUsedDiva();
        Frames(7);
    }
    float largest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        largest = std::max(largest, Slot(0).ImageAngel->Owner()->LocalScale().y);
    }
    // The lower bound shows that the animation still runs after the redraws. The upper one is a
    // swell of 3 % with a little room for rounding.
    EXPECT_GT(largest, 1.01f) << "she breathes";
    EXPECT_LE(largest, 1.0301f);
}

}  // namespace
