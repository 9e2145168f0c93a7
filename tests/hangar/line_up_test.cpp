// The tower screen's six-slot line-up.

#include "data/key_audio.h"
#include "hangar/my_used_item.h"
#include "hangar_test_support.h"
#include "menu/home_control.h"
#include "menu/list_tower_item_home.h"

namespace {

using hangar_testing::HangarTest;

// Each test boots a stored profile, drives the tower screen by taps and checks the stored profile
// or the live screen afterwards. Slots are addressed by their place in the line-up and rows by
// tower id, so the two numbers differ once a tower sits in another's place.
class LineUpTest : public HangarTest {
  protected:
    MyUsedItem& Slot(int k) { return *Towers().AllUsedItem.at(static_cast<size_t>(k)); }
    MyTowerListItem& TowerRow(int i) { return *Towers().AllListItems.at(static_cast<size_t>(i)); }
    void Select(int tower) { Tap(TowerRow(tower).Btn.Get()); }
    // True needs both the flag and the highlight on each slot. One slot out of step is enough for
    // false, so a false answer does not prove that the others have left the mode.
    bool Placing() {
        for (const auto& slot : Towers().AllUsedItem) {
            if (!slot->IsChangeTower || !Shown(slot->ObjectSelect)) return false;
        }
        return true;
    }
};

// Filling slot 4 of the start line-up raises the count to 5 of 6.
TEST_F(LineUpTest, PlacingIntoAnEmptySlot) {
    BootWith("ready_to_rank");  // the Power Relay owned, not in the line-up
    OpenGame();
    OpenTowers(0);
    Select(4);
    ASSERT_TRUE(Shown(Towers().BtnUse));
    Tap(Towers().BtnUse.Get());
    EXPECT_TRUE(Placing());
    Tap(Slot(4).Btn.Get());
    const UserData stored = StoredProfile();
    // The list is indexed by slot and holds tower ids, with -1 for an empty slot. Tower 4 lands at
    // index 4 because that slot was tapped, not because the ids match.
    EXPECT_EQ(stored.ListTowerUsed, (std::vector<int>{0, 1, 2, 3, 4, -1}));
    EXPECT_TRUE(stored.AllTowerInfo[4].IsUsed);
    EXPECT_EQ(TextOf(Towers().TotalUsedTxt), "5/6");
    EXPECT_TRUE(Shown(TowerRow(4).CheckUsedIcon));
    EXPECT_EQ(Slot(4).TowerImage->Sprite(), "tower_relay");
    EXPECT_FALSE(Placing());
    EXPECT_TRUE(Shown(Towers().BtnUnquip));
    EXPECT_FALSE(Shown(Towers().BtnUse));
    // Back on the home panel, the line-up shows it.
    Tap(Towers().BackBtn.Get());
    engine::SceneObject* home = HomeControl::Instant->WarpList.Get();
    int shown = 0;
    for (size_t i = 0; i < home->ChildCount(); ++i) {
        auto* item = home->Child(i)->GetComponent<ListTowerItemHome>();
        // An empty slot may still have an active object, so the tower id is tested too. Children
        // without the component are passed over.
        if (item != nullptr && home->Child(i)->ActiveSelf() && item->towerID >= 0) ++shown;
    }
    EXPECT_EQ(shown, 5);
}

TEST_F(LineUpTest, PlacingOverAnotherTowerTakesItOut) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenTowers(0);
    Select(4);
    Tap(Towers().BtnUse.Get());
    Tap(Slot(0).Btn.Get());
    const UserData stored = StoredProfile();
    // Tower 4 takes index 0 from tower 0 and nothing moves up, so one in and one out leaves the
    // count at 4.
    EXPECT_EQ(stored.ListTowerUsed, (std::vector<int>{4, 1, 2, 3, -1, -1}));
    EXPECT_FALSE(stored.AllTowerInfo[0].IsUsed);
    EXPECT_TRUE(stored.AllTowerInfo[4].IsUsed);
    EXPECT_FALSE(Shown(TowerRow(0).CheckUsedIcon));
    EXPECT_EQ(TextOf(Towers().TotalUsedTxt), "4/6");
}

TEST_F(LineUpTest, TakingOutEmptiesItsSlot) {
    BootWith();
    OpenGame();
    OpenTowers(2);
    Select(2);
    ASSERT_TRUE(Shown(Towers().BtnUnquip));
    Tap(Towers().BtnUnquip.Get());
    const UserData stored = StoredProfile();
    // The freed place becomes -1 and tower 3 stays at index 3; the list is not closed up.
    EXPECT_EQ(stored.ListTowerUsed, (std::vector<int>{0, 1, -1, 3, -1, -1}));
    EXPECT_FALSE(stored.AllTowerInfo[2].IsUsed);
    EXPECT_EQ(TextOf(Towers().TotalUsedTxt), "3/6");
    EXPECT_TRUE(Shown(Slot(2).lockIcon));
    EXPECT_FALSE(Shown(Slot(2).TowerImage));
    EXPECT_FALSE(Shown(TowerRow(2).CheckUsedIcon));
    EXPECT_TRUE(Shown(Towers().BtnUse));
}

// The battle builds only the line-up's towers, so its last tower cannot be taken out.
TEST_F(LineUpTest, TheLastTowerStays) {
    BootWith("lone_tower");
    OpenGame();
    OpenTowers(0);
    ListenToToasts();
    Select(1);
    ASSERT_EQ(TextOf(Towers().TotalUsedTxt), "1/6");
    // Taken after the selection, so the comparison below covers the refused removal alone.
    const std::string before = StoredText();
    Tap(Towers().BtnUnquip.Get());
    EXPECT_EQ(Toasts(), std::vector<std::string>{TowerUpgradeControl::kLastTowerMessage});
    EXPECT_EQ(PlayedCount(KeyAudio::MenuUi_Wrong), 1);
    EXPECT_EQ(StoredText(), before);
    EXPECT_EQ(Profile().ListTowerUsed, (std::vector<int>{-1, 1, -1, -1, -1, -1}));
    EXPECT_TRUE(Shown(Towers().BtnUnquip));
    // Swapping the lone tower for another keeps the line-up at one.
    Select(3);
    Tap(Towers().BtnUse.Get());
    Tap(Slot(1).Btn.Get());
    // A swap is allowed because the count stays at one throughout; tower 3 takes index 1 from
    // tower 1.
    EXPECT_EQ(StoredProfile().ListTowerUsed, (std::vector<int>{-1, 3, -1, -1, -1, -1}));
}

TEST_F(LineUpTest, SlotsSelectTheirTowerAndEmptySlotsOnlyTick) {
    BootWith();
    OpenGame();
    OpenTowers(0);
    Tap(Slot(3).Btn.Get());
    EXPECT_EQ(Towers().CurrentTowerID, 3);
    EXPECT_EQ(TextOf(Towers().MainTowerName), "Railgun");
    // Counted after the first tap, so the difference belongs to the empty slot alone.
    const int ticks = PlayedCount(KeyAudio::MenuUi_selectTik);
    const std::string before = StoredText();
    Tap(Slot(5).Btn.Get());
    EXPECT_EQ(Towers().CurrentTowerID, 3);
    EXPECT_EQ(PlayedCount(KeyAudio::MenuUi_selectTik), ticks + 1);
    EXPECT_EQ(StoredText(), before);
}

TEST_F(LineUpTest, SelectingARowLeavesPlacementMode) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenTowers(0);
    Select(4);
    Tap(Towers().BtnUse.Get());
    ASSERT_TRUE(Placing());
    Select(2);
    // Checks the flag slot by slot, since a false Placing() would be satisfied by a single slot.
    for (const auto& slot : Towers().AllUsedItem) EXPECT_FALSE(slot->IsChangeTower);
    const std::string before = StoredText();
    // Slot 5 is empty, so a placement still pending would fill it and change the stored text.
    Tap(Slot(5).Btn.Get());
    EXPECT_EQ(StoredText(), before);
    EXPECT_EQ(Profile().ListTowerUsed, (std::vector<int>{0, 1, 2, 3, -1, -1}));
}

}  // namespace
