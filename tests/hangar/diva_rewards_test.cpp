/*
 * Checks what the Divas screen gives and takes: the welcome gift of the first visit, the gift that
 * comes back daily, and the refund for a dismissed Diva. The tests boot a saved profile, edit the
 * live Profile() if needed, and only then call OpenDivas(), because the screen works out its slots
 * and gift as it opens. Presses then go through the real buttons, and the results are read from
 * the live profile and, where saving matters, from StoredProfile() too. Restart() ties visits
 * together: it moves the clock on and builds a new world over the same save.
 */
#include <gtest/gtest.h>

#include "data/key_audio.h"
#include "data/saved_record_store.h"
#include "diva_test_support.h"

namespace {

using hangar_testing::DivaScreenTest;

class DivaRewardsTest : public DivaScreenTest {
  protected:
    // The menu scene again, as after a restart of the game on the same save.
    void Restart(double hoursLater) {
        // The clock moves before the new world is built, so the scene opens at the later time.
        // AddSeconds takes seconds, so 20 hours become 72000. Calls add up: Restart(20) and then
        // Restart(5) end 25 hours on.
        Clock().Set(Clock().Now().AddSeconds(hoursLater * 3600.0));
        NewWorld();
        Boot();
        OpenDivas();
    }
    // Reads the saved record and not the screen's state, so a test sees what a restart would load.
    // Any result other than Loaded gives nullopt, so callers assert on it before they read a
    // field.
    std::optional<DailyAngelGift> GiftRecord() {
        DailyAngelGift record;
        if (SavedRecordStore::Load(KeySave::AngelDailyGift, record) !=
            SavedRecordStore::LoadResult::Loaded) {
            return std::nullopt;
        }
        return record;
    }
    double Coins() { return Profile().AllResData.Coins; }
};

// ---- first visit -----------------------------------------------------------------------------

TEST_F(DivaRewardsTest, TheFirstVisitGivesAnEpicDivaAndADrawnOneOnce) {
    Boot("divas_open");
    OpenDivas();
    ASSERT_TRUE(Shown(Screen().PopupFirstOpenDiva));
    EXPECT_EQ(PlayedCount(KeyAudio::MenuUi_game_popup), 1);
    Press(Screen().CollectFirstGift.Get());
    EXPECT_FALSE(Shown(Screen().PopupFirstOpenDiva));
    ASSERT_EQ(Profile().AllDivaInfos.size(), 2u);
    // The first Diva is fixed at rarity 2, Epic. The second is drawn, so only her upper limit can
    // be checked.
    EXPECT_EQ(Profile().AllDivaInfos[0].RareNum, 2);
    EXPECT_LE(Profile().AllDivaInfos[1].RareNum, 2);
    EXPECT_TRUE(Profile().FirstOpenDiva);
    const UserData stored = StoredProfile();
    EXPECT_TRUE(stored.FirstOpenDiva);
    EXPECT_EQ(stored.AllDivaInfos.size(), 2u);
    EXPECT_EQ(Screen().AllDivaItems.size(), 2u) << "the list shows them at once";
    // A position of 1 is the top of the list, so a value below 0.99 shows that the page has moved
    // down.
    EXPECT_LT(Screen().ItemScroll->VerticalNormalizedPosition(), 0.99f)
        << "the page scrolls down to where they wait";
    const auto reports = Reports();
    EXPECT_NE(std::find(reports.begin(), reports.end(), "FirstOpenDiva=FirstOpenDiva"),
              reports.end());

    // A second press (the button is gone, but a stray call) gives nothing more.
    Screen().CollectDivaReward();
    EXPECT_EQ(Profile().AllDivaInfos.size(), 2u);

    // FirstOpenDiva was saved with the gift, so the next visit neither opens the welcome nor adds
    // Divas.
    Restart(1);
    EXPECT_FALSE(Shown(Screen().PopupFirstOpenDiva));
    EXPECT_EQ(Profile().AllDivaInfos.size(), 2u);
}

TEST_F(DivaRewardsTest, TheWelcomeWaitsUntilItIsTaken) {
    Boot("divas_open");
    OpenDivas();
    ASSERT_TRUE(Shown(Screen().PopupFirstOpenDiva));
    // Nothing was collected, so the flag is still unset in the save and the popup returns. The
    // Divas are made on the press, not on the popup's opening, hence the empty list.
    Restart(1);
    EXPECT_TRUE(Shown(Screen().PopupFirstOpenDiva));
    EXPECT_TRUE(Profile().AllDivaInfos.empty());
}

// ---- daily gift ------------------------------------------------------------------------------

// The team fixture's economy: Diva 0 (Rare) has CoinPerDay 900 at her third entry, locked;
// Diva 1 (Epic) CoinPerDay 640 at her second, open; Diva 2 (Common) nothing open.
TEST_F(DivaRewardsTest, TheGiftPaysOnceADayFromTheOpenAbilities) {
    Boot("divas_team");
    OpenDivas();
    ASSERT_TRUE(Shown(Screen().GiftBtn));
    // Entry 0 of the reward list is coins. Only open abilities count: the Rare Diva's 900 is
    // locked, which leaves the Epic one's 640.
    EXPECT_EQ(Screen().ListAngelReward[0].RewardValue, 640.0);
    EXPECT_EQ(DivasSceneControl::GetTotalGift(Screen().ListAngelReward), 640);
    Press(Screen().GiftBtn.Get());
    ASSERT_TRUE(Shown(Screen().popupDivaGift));
    EXPECT_TRUE(Shown(Screen().ListRewardImage[0]));
    EXPECT_FALSE(Shown(Screen().ListRewardImage[1]));
    // The amount is written on the first child of the reward's picture.
    auto* amount = Screen().ListRewardImage[0]->Child(0)->GetComponent<engine::ui::Text>();
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->GetText(), "x640");

    Frames(1);
    Press(Screen().CollectGift.Get());
    // The fixture starts with 1000 coins, and 1000 + 640 = 1640.
    EXPECT_EQ(Coins(), 1640.0);
    EXPECT_EQ(StoredProfile().AllResData.Coins, 1640.0);
    EXPECT_FALSE(Shown(Screen().GiftBtn));
    EXPECT_EQ(LastToast(), "Collected!");
    ASSERT_TRUE(GiftRecord());
    EXPECT_TRUE(GiftRecord()->IsCollected);
    // The wait is counted from the moment of collection, so the record must hold the clock's
    // present time.
    EXPECT_EQ(GiftRecord()->StartTime, Clock().Now());
    // Called directly because the button is hidden by now: the method itself has to refuse a
    // second gift.
    Screen().CollectAngelGift();
    EXPECT_EQ(Coins(), 1640.0) << "one gift a day";

    Restart(20);
    EXPECT_FALSE(Shown(Screen().GiftBtn)) << "not a day since the collection";
    // 20 + 5 = 25 hours since the collection. Opening the screen after the full day also puts
    // IsCollected back to false in the saved record.
    Restart(5);
    EXPECT_TRUE(Shown(Screen().GiftBtn)) << "a day and an hour since";
    EXPECT_FALSE(GiftRecord()->IsCollected);
}

TEST_F(DivaRewardsTest, ATeamOfCommonDivasBringsNoGift) {
    Boot("divas_team");
    // A place in the team is kept twice, in this list and in the Diva's own IsUsed and SlotID, so
    // both sides are edited together. Diva 2 stays in slot 3, and having nothing open she adds
    // nothing to the gift.
    Profile().ListIDDivaUsed = {-1, -1, -1, 2, -1, -1, -1, -1};
    Profile().AllDivaInfos[0].IsUsed = false;
    Profile().AllDivaInfos[0].SlotID = -1;
    Profile().AllDivaInfos[1].IsUsed = false;
    Profile().AllDivaInfos[1].SlotID = -1;
    OpenDivas();
    EXPECT_FALSE(Shown(Screen().GiftBtn));
    EXPECT_EQ(DivasSceneControl::GetTotalGift(Screen().ListAngelReward), 0);
}

TEST_F(DivaRewardsTest, FragmentsOfTheTeamGoToOneCounter) {
    Boot("divas_team");
    // Two Rare Divas in the team with ResPerDay 1 and 2 open.
    for (int id : {0, 4}) {
        DivaInfo& diva = *DivasSceneControl::GetDiva(id);
        diva.ListDivaAbilities[0].AbType = EnumDivaAb::ResPerDay;
        diva.ListDivaAbilities[0].BuffValue = static_cast<float>(id == 0 ? 1 : 2);
    }
    // Diva 4 starts outside the team. Her flag, her slot and the list entry must all agree, or the
    // screen empties the slot when it opens and her fragments are not counted.
    DivaInfo& second = *DivasSceneControl::GetDiva(4);
    second.IsUsed = true;
    second.SlotID = 1;
    Profile().ListIDDivaUsed[1] = 4;
    OpenDivas();
    // Entry 2 of the reward list is fragments: 1 from Diva 0 and 2 from Diva 4 make 3.
    ASSERT_EQ(Screen().ListAngelReward[2].RewardValue, 3.0);
    // ScriptRandom() installs a new source, so the draw is queued after the screen has opened and
    // right before the collection that uses it. One draw picks the counter for the whole sum, so
    // all 3 land together and the other counters stay at 0.
    ScriptRandom().PushExact(2);  // the drone's counter
    Screen().CollectAngelGift();
    const AllResourceData& wallet = Profile().AllResData;
    EXPECT_EQ(wallet.ProFragmentDrone, 3);
    EXPECT_EQ(wallet.ProFragmentTower + wallet.ProFragmentSpaceShip + wallet.ProFragmentPilot, 0);
    EXPECT_EQ(wallet.Coins, 1640.0) << "and the Epic Diva's coins";
}

// ---- dismissal -------------------------------------------------------------------------------

struct RefundCase {
    int level;
    int rarity;
    int coins;
    int hearts;
};

class DismissRefund : public DivaRewardsTest, public ::testing::WithParamInterface<RefundCase> {};

TEST_P(DismissRefund, PaysByLevelAndRarity) {
    const RefundCase& c = GetParam();
    Boot("divas_team");
    DivaInfo& diva = *DivasSceneControl::GetDiva(4);
    // Level and rarity are set before the screen opens, so the list and the popups are built from
    // them.
    diva.Level = c.level;
    diva.RareNum = c.rarity;
    OpenDivas();
    OpenDetail(4);
    Press(Detail().Dismissbtn.Get());
    ASSERT_TRUE(Shown(Screen()._PopupDismiss));
    EXPECT_EQ(TextOf(Dismiss().GoldTxt), "x" + std::to_string(c.coins));
    EXPECT_EQ(TextOf(Dismiss().HeartTxt), "x" + std::to_string(c.hearts));
    Frames(1);
    Press(Dismiss().DismissBtn.Get());
    // The refund is added to the fixture's 1000 coins and 40 hearts, so the first case ends with
    // 2500 and 46.
    EXPECT_EQ(Coins(), 1000.0 + c.coins);
    EXPECT_EQ(Profile().AllResData.HeartNum, 40 + c.hearts);
    // The fixture has six Divas, so five must remain in the save and in the list.
    EXPECT_EQ(DivasSceneControl::GetDiva(4), nullptr);
    EXPECT_EQ(StoredProfile().AllDivaInfos.size(), 5u);
    EXPECT_EQ(Profile().SttDivaID, 6) << "identities are not given back";
    EXPECT_EQ(LastToast(), Screen().DivaNames[12] + " has left the team.");
    EXPECT_FALSE(Shown(Screen().PopupDivaAngel));
    EXPECT_EQ(Screen().AllDivaItems.size(), 5u);
}

// From level 1 to level 10 at rarity 0 the refund grows by 9000 coins and 36 hearts, an average of
// 1000 and 4 a level. The last case varies rarity as well: at level 3 it pays more coins than
// level 10 at rarity 0 (11500 against 10500) but fewer hearts (38 against 42).
INSTANTIATE_TEST_SUITE_P(Divas, DismissRefund,
                         ::testing::Values(RefundCase{1, 0, 1500, 6}, RefundCase{10, 0, 10500, 42},
                                           RefundCase{3, 4, 11500, 38}));

TEST_F(DivaRewardsTest, DismissingATeamDivaEmptiesHerSlot) {
    Boot("divas_team");
    DivaInfo& diva = *DivasSceneControl::GetDiva(4);
    diva.IsUsed = true;
    diva.SlotID = 3;
    Profile().ListIDDivaUsed[3] = 4;
    // Diva 2 held slot 3 in the fixture. She is released so that two Divas do not both claim it.
    Profile().AllDivaInfos[2].IsUsed = false;
    Profile().AllDivaInfos[2].SlotID = -1;
    OpenDivas();
    ASSERT_TRUE(Slot(3).IsUsed);
    Screen().ShowPopupDismissDiva(4);
    Screen().DismissDiva(4);
    EXPECT_EQ(Profile().ListIDDivaUsed[3], -1);
    EXPECT_EQ(StoredProfile().ListIDDivaUsed[3], -1);
    EXPECT_FALSE(Slot(3).IsUsed);
    // Dismissal empties the slot but does not lock it again.
    EXPECT_TRUE(Slot(3).isUnlock);
}

TEST_F(DivaRewardsTest, CancelKeepsTheDiva) {
    Boot("divas_team");
    OpenDivas();
    Screen().ShowPopupDismissDiva(4);
    Frames(1);
    Press(Dismiss().CancelBtn.Get());
    EXPECT_FALSE(Shown(Screen()._PopupDismiss));
    EXPECT_NE(DivasSceneControl::GetDiva(4), nullptr);
    EXPECT_EQ(Coins(), 1000.0);
}

// A Diva dismissed while she waits for a slot never lands in one.
TEST_F(DivaRewardsTest, ADivaDismissedWhileWaitingIsNotPlaced) {
    Boot("divas_team");
    OpenDivas();
    OpenDetail(4);
    Press(Detail().AssignBtn.Get());
    // Slot 1 is empty and open, so it now waits for Diva 4. The dismissal has to end that waiting.
    ASSERT_TRUE(Slot(1).IsAssignReady);
    Press(Detail().Dismissbtn.Get());
    Frames(1);
    Press(Dismiss().DismissBtn.Get());
    EXPECT_FALSE(Slot(1).IsAssignReady);
    // Were the slot still waiting, this press would write the id of a Diva who is gone into the
    // team.
    Press(Slot(1).ThisBtn.Get());
    EXPECT_EQ(Profile().ListIDDivaUsed[1], -1);
    EXPECT_EQ(StoredProfile().ListIDDivaUsed[1], -1);
    // The rule for the whole team list: an entry is either negative, meaning empty, or the id of a
    // Diva the player owns.
    for (const int entry : Profile().ListIDDivaUsed) {
        EXPECT_TRUE(entry < 0 || DivasSceneControl::GetDiva(entry) != nullptr);
    }
}

}  // namespace
