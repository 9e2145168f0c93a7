/*
 * Checks the level select from opening a chapter to starting a battle: the level buttons and
 * paging, the mode popup with its boosters, the chapter chest and the rate prompt. Open brings the
 * screen up from home and waits for it to settle, so Boot, profile edits and OpenMenu come before
 * it. The other helpers look their objects up on each call, because the page and its levels depend
 * on the current chapter. A tap on a level fills the popup, booster choices are kept in the
 * manager, and Play spends them and hands the choice to the level config that the battle scene
 * would read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/key_audio.h"
#include "data/key_save.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/home_control.h"
#include "menu/level_select_manager.h"
#include "menu/my_menu_control.h"
#include "menu_test_support.h"

namespace {

using menu_testing::MenuTest;

class LevelSelectTest : public MenuTest {
  protected:
    // The level select opened from home, after its first frames and the buttons' pop-in. The
    // rate prompt that comes up once the fifth level is reached is closed, as a player would.
    LevelSelectManager& Open(bool keepRatePrompt = false) {
        HomeControl::Instant->ShowLevelSelect();
        Seconds(1.4f);
        LevelSelectManager& select = *World().FindFirst<LevelSelectManager>();
        // The prompt is closed even in profiles where it did not appear, which changes nothing. A
        // test about the prompt itself passes true to keep it.
        if (!keepRatePrompt) select.popupRate->SetActive(false);
        return select;
    }
    LevelSelectManager& Select() { return *World().FindFirst<LevelSelectManager>(true); }
    SelectLevelModePopup& Popup() { return *Select().LvPopup; }
    // Chapters refer to a page layout by index, so the chapter number cannot index ListWarpItem
    // directly. Level goes through here too, so after paging the same level index means a button
    // of the new chapter.
    WarpLevelItem& Page() {
        const int layout =
            MyLevelConfig::instance->CampaignChapterInfo[static_cast<size_t>(Select().CurrentChap)]
                .WarpLevelItemID;
        return *Select().ListWarpItem[static_cast<size_t>(layout)];
    }
    MyLevelItem& Level(int index) { return *Page()._AlllevelItem[static_cast<size_t>(index)]; }
    // Adds up the active flags, each counting as 0 or 1. A correct screen gives 1 whatever the
    // chapter.
    int ShownPages() {
        int shown = 0;
        for (const auto& page : Select().ListWarpItem) shown += page->Owner()->ActiveSelf();
        return shown;
    }
    static int Stars(MyLevelItem& level) {
        int shown = 0;
        for (const auto& star : level.ListStar) shown += star->ActiveSelf();
        return shown;
    }
    // Indexes start at 0, so Booster(0) belongs to StartPowerUp1 in the profile and Booster(3) to
    // StartPowerUp4.
    ItemBoosterLevel& Booster(int i) {
        return *Popup().ListBoosterBtn[static_cast<size_t>(i)]->GetComponent<ItemBoosterLevel>();
    }
    itemLevelReward& Cell(int i) { return *Popup().ListReward[static_cast<size_t>(i)]; }
    // Registers a nearly empty scene under the battle's name, so that Play has something to load.
    // It must be called before Play is pressed.
    void RegisterBattle() {
        World().RegisterScene("GameMain", [](engine::World& w) { w.CreateObject("Battle"); });
    }
};

TEST_F(LevelSelectTest, FirstRunShowsOneOpenLevelAndTheBossMarks) {
    Boot();
    OpenMenu();
    Open();
    EXPECT_EQ(Select().CurrentChap, 0);
    EXPECT_EQ(Select().TextTitle->GetText(), "Chapter 1");
    EXPECT_EQ(ShownPages(), 1);
    EXPECT_FALSE(Level(0).LockIcon->ActiveSelf());
    EXPECT_TRUE(Level(0).LevelText->Owner()->ActiveSelf());
    EXPECT_EQ(Level(0).LevelText->GetText(), "1");
    EXPECT_TRUE(Level(0).CurrentStage->ActiveSelf());
    for (int i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Level(i).LockIcon->ActiveSelf());
        EXPECT_FALSE(Level(i).LevelText->Owner()->ActiveSelf());
        EXPECT_FALSE(Level(i).CurrentStage->ActiveSelf());
        EXPECT_EQ(Stars(Level(i)), 0);
        // Indexes 3 and 6 are levels 4 and 7, the middle bosses, and index 9 is level 10, the big
        // boss. Their marks show even while the levels are locked.
        const bool mid = i == 3 || i == 6;
        EXPECT_EQ(Level(i).MidBossObj->ActiveSelf(), mid);
        EXPECT_EQ(Level(i).BigBossObj->ActiveSelf(), i == 9);
    }
    // The boss levels are also told apart by colour: orange for a middle boss and red for the big
    // one.
    EXPECT_EQ(Level(3).ActiveImage->GetColor(), engine::Color(1.0f, 0.647f, 0.0f, 1.0f));
    EXPECT_EQ(Level(9).ActiveImage->GetColor(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Select().ChestStarTxt->GetText(), "0/10");
}

TEST_F(LevelSelectTest, StarsAndTheNextLevelFollowTheProfile) {
    Boot("mid_campaign");
    OpenMenu();
    Open();
    // The first four levels hold 3 + 2 + 1 + 1 = 7 stars, which matches the 7 of 10 chest points
    // read below.
    const std::vector<int> stars = {3, 2, 1, 1, 0, 0};
    for (size_t i = 0; i < stars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Stars(Level(static_cast<int>(i))), stars[i]);
        EXPECT_EQ(Level(static_cast<int>(i)).StarNum, stars[i]);
    }
    // Level index 4 is the first without stars, so it is open and marked as current, and the one
    // after it stays locked.
    EXPECT_TRUE(Level(4).CurrentStage->ActiveSelf());
    EXPECT_FALSE(Level(4).LockIcon->ActiveSelf());
    EXPECT_TRUE(Level(5).LockIcon->ActiveSelf());
    EXPECT_EQ(Select().ChestStarTxt->GetText(), "7/10");
}

TEST_F(LevelSelectTest, PagingStopsAtTheFirstAndLastChapter) {
    Boot();
    OpenMenu();
    Open();
    // Already on the first chapter, so going back must leave the index at 0 and not wrap round to
    // the last one.
    Select().BackBtnClick();
    EXPECT_EQ(Select().CurrentChap, 0);
    Press(Select().NextBtn.Get());
    EXPECT_EQ(Select().CurrentChap, 1);
    EXPECT_EQ(Select().TextTitle->GetText(), "Chapter 2");
    EXPECT_EQ(ShownPages(), 1);
    EXPECT_TRUE(Level(0).LockIcon->ActiveSelf()) << "a locked chapter can be viewed";
    // From index 1 there are 58 steps to the last chapter at 59, so the remaining 12 presses have
    // to be ignored.
    for (int i = 0; i < 70; ++i) Select().NextBtnClick();
    EXPECT_EQ(Select().CurrentChap, 59);
    EXPECT_EQ(Select().TextTitle->GetText(), "Chapter 60");
}

TEST_F(LevelSelectTest, ADragPagesOnlyPastFiftyPixels) {
    Boot();
    OpenMenu();
    Open();
    SwipeChapControl& swipe = *World().FindFirst<SwipeChapControl>();
    // Calls the swipe handlers directly with a start and an end point, so the exact distance is
    // under the test's control. The pointer test at the end goes through the UI's own input
    // instead.
    auto drag = [&swipe](float fromX, float toX) {
        engine::ui::PointerEventData begin;
        begin.position = {fromX, 300.0f};
        swipe.OnBeginDrag(begin);
        engine::ui::PointerEventData end;
        end.position = {toX, 300.0f};
        swipe.OnEndDrag(end);
    };
    drag(600, 550);
    EXPECT_EQ(Select().CurrentChap, 0) << "exactly 50 does not page";
    // One pixel more than before turns the page. Dragging left goes forward, and the rightward
    // drag of 100 below goes back.
    drag(600, 549);
    EXPECT_EQ(Select().CurrentChap, 1);
    drag(500, 600);
    EXPECT_EQ(Select().CurrentChap, 0);
}

TEST_F(LevelSelectTest, ALockedLevelAnswersWithAToast) {
    Boot();
    OpenMenu();
    Open();
    ListenToToasts();
    Press(&Level(2));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Level Is Locked!"});
    EXPECT_FALSE(Popup().Owner()->ActiveSelf());
    // The same press on the open first level shows that the locked answer comes from the level's
    // state and not from the button.
    Press(&Level(0));
    EXPECT_TRUE(Popup().Owner()->ActiveSelf());
    EXPECT_EQ(Popup().LevelTitle->GetText(), "Level 1");
}

// The mode of the next attempt follows the stars a level has.
TEST_F(LevelSelectTest, ThePopupStatesTheModeByStars) {
    struct Case {
        int level;
        int stars;
        const char* detail;
        int highlighted;
        // The test reads these only to learn which cells show; the expected amounts come from the
        // config row.
        std::vector<std::string> cells;  // "" for a hidden cell
    };
    // With 0 stars the first mode is next, with 1 the second, and with 2 the third. A level with
    // all 3 stars stays on the third mode but offers gold alone.
    const std::vector<Case> cases = {
        {4, 0, "Complete Level & Keep at least 1 life.", 0, {"x", "x", "x1", "x"}},
        {2, 1, "Max 5 lives.\nRandomly deactivate 5 build slots.", 1, {"x", "x10", "x1", "x"}},
        {1,
         2,
         "Don't let any enemies pass.\nRandomly deactivate 10 build slots.",
         2,
         {"x763", "x15", "x1", "x5"}},
        {0,
         3,
         "Don't let any enemies pass.\nRandomly deactivate 10 build slots.",
         2,
         {"x634", "", "", ""}},
    };
    Boot("mid_campaign");
    OpenMenu();
    Open();
    const auto& rows = MyLevelConfig::instance->CampaignChapterInfo[0].CampainLevelInfos;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Level(c.level).GoToLevel();
        // Stops here if the profile does not hold the expected stars, since the checks below would
        // then be about another case.
        ASSERT_EQ(Level(c.level).StarNum, c.stars);
        EXPECT_EQ(Popup().TxtModeDetail->GetText(), c.detail);
        // The highlight marks the mode to play, the ticks those already done: with 2 stars, modes
        // 0 and 1 are ticked and mode 2 is highlighted; with 3, all are ticked.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Popup().ListModeObj[static_cast<size_t>(k)]->BgFxImage->Owner()->ActiveSelf(),
                      k == c.highlighted);
            EXPECT_EQ(Popup().ListModeObj[static_cast<size_t>(k)]->CheckDoneObj->ActiveSelf(),
                      k < c.stars);
        }
        // Each level has a reward row per mode, 0 to 2. A level with 3 stars has no fourth row, so
        // min(3, 2) = 2 gives the third one again.
        const ListLevelReward& row =
            rows[static_cast<size_t>(c.level)]
                .ListCampaignReward[static_cast<size_t>(std::min(c.stars, 2))];
        EXPECT_EQ(Cell(0).ValueTxt->GetText(), "x" + std::to_string(row.GoldReward));
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(Cell(i).Owner()->ActiveSelf(), !c.cells[static_cast<size_t>(i)].empty());
        }
        // With 3 stars these cells are hidden, so their contents are not compared.
        if (c.stars < 3) {
            EXPECT_EQ(Cell(1).ValueTxt->GetText(), "x" + std::to_string(row.DiamondReward));
            EXPECT_EQ(Cell(3).ValueTxt->GetText(), "x" + std::to_string(row.FragmentRewardNum));
            EXPECT_EQ(Cell(3).ItemImage->Sprite(),
                      LevelSelectManager::GetPSprite(static_cast<int>(row.ItemType)));
        }
        // Closed so that the next case opens the popup afresh from its own level.
        Popup().Close();
    }
}

TEST_F(LevelSelectTest, BoostersAreChosenOnlyWhileOwned) {
    Boot("mid_campaign");
    OpenMenu();
    Open();
    Level(4).GoToLevel();
    Frames(1);
    // This profile owns two of booster 0 and none of booster 1. The plus sign shows only on the
    // one that has to be bought.
    EXPECT_EQ(Booster(0).TxtValue->GetText(), "x2");
    EXPECT_FALSE(Booster(0).PlusObj->ActiveSelf());
    EXPECT_TRUE(Booster(1).PlusObj->ActiveSelf());
    Press(Popup().ListBoosterBtn[0].Get());
    EXPECT_TRUE(Booster(0).CheckUse->ActiveSelf());
    // Choosing a booster also opens its hint, which describes that booster.
    EXPECT_TRUE(Popup()._HintBuyBooster->Owner()->ActiveSelf());
    EXPECT_EQ(Popup()._HintBuyBooster->DetailTxt->GetText(), "More attack for one battle");
    Press(Popup().ListBoosterBtn[0].Get());
    EXPECT_FALSE(Booster(0).CheckUse->ActiveSelf()) << "a second tap unchooses";
    // None owned: the offer to buy instead of a choice.
    Press(Popup().ListBoosterBtn[1].Get());
    EXPECT_FALSE(Select().ListBoosterActive[1]);
    ASSERT_TRUE(Select()._PopupBuyBooster->Owner()->ActiveSelf());
    EXPECT_EQ(Select()._PopupBuyBooster->DetailTxt->GetText(), "Faster attacks for one battle");
}

TEST_F(LevelSelectTest, BuyingFiveBoostersCostsTwoHundredFiftyGems) {
    Boot("mid_campaign");
    OpenMenu();
    Open();
    // Exactly the price of one purchase, five boosters at 50 gems each, so a correct buy leaves 0
    // and the next one cannot be paid.
    Profile().AllResData.Gems = 250;
    Level(4).GoToLevel();
    Frames(1);
    // The second argument is the number owned. Passing 0 takes the path that offers to buy instead
    // of choosing.
    Select().BoosterClick(1, 0);
    Frames(1);
    Press(Select()._PopupBuyBooster->BuyBtn.Get());
    EXPECT_EQ(Profile().AllResData.Gems, 0);
    EXPECT_EQ(Profile().AllResData.StartPowerUp2, 5);
    // The stored profile is read as well, so a purchase that only changed memory would fail.
    EXPECT_EQ(StoredProfile().AllResData.StartPowerUp2, 5);
    EXPECT_FALSE(Select()._PopupBuyBooster->Owner()->ActiveSelf());
    EXPECT_EQ(Booster(1).TxtValue->GetText(), "x5");
    EXPECT_FALSE(Select().ListBoosterActive[1]) << "buying does not choose";
    // With no gems left the buy opens the shop's popup and spends nothing.
    Select().BuyBooster(1);
    EXPECT_EQ(Profile().AllResData.StartPowerUp2, 5);
    EXPECT_TRUE(MyMenuControl::_instant->GemCoinPopup->ActiveSelf());
}

TEST_F(LevelSelectTest, OpeningThePopupUnchoosesEarlierBoosters) {
    Boot("mid_campaign");
    OpenMenu();
    Open();
    Level(4).GoToLevel();
    Select().BoosterClick(0, Booster(0)._Value);
    ASSERT_TRUE(Select().ListBoosterActive[0]);
    // The choice is kept in the manager and not in the popup, so closing alone is not relied on to
    // clear it; the check comes after another level opens the popup.
    Popup().Close();
    Level(3).GoToLevel();
    EXPECT_FALSE(Select().ListBoosterActive[0]);
    EXPECT_FALSE(Booster(0).CheckUse->ActiveSelf());
}

// Play spends the chosen boosters at once and starts the battle one second later, once,
// however often it is pressed behind the loading cover.
TEST_F(LevelSelectTest, PlaySpendsBoostersOnceAndStartsTheBattle) {
    Boot("mid_campaign");
    RegisterBattle();
    OpenMenu();
    Open();
    int starts = 0;
    // Counts the start events, so a battle started twice would show even though the scene name
    // would be the same.
    MyEventControl::OnGameStart += HubCallback<>::Of(this, 3, [&starts] { ++starts; });
    Level(4).GoToLevel();
    Frames(1);
    // Booster 0 has two owned and booster 2 has one, so after one battle they must be left with 1
    // and 0.
    Select().BoosterClick(0, Booster(0)._Value);
    Select().BoosterClick(2, Booster(2)._Value);
    Press(Popup().Playbutton.Get());
    EXPECT_TRUE(Select().LoadingObj->ActiveSelf());
    EXPECT_EQ(StoredProfile().AllResData.StartPowerUp1, 1);
    EXPECT_EQ(StoredProfile().AllResData.StartPowerUp3, 0);
    // The flags stay in booster order for the battle: the first and third were chosen.
    EXPECT_EQ(MyLevelConfig::instance->ListBoosterUse,
              (std::vector<bool>{true, false, true, false}));
    // Pressed again in the same frame, and once more 20 frames later while the delay still runs.
    // Either press would spend the remaining booster 0 if it were accepted.
    Popup().PlayBtnClick();
    Frames(20);
    Popup().PlayBtnClick();
    EXPECT_EQ(Profile().AllResData.StartPowerUp1, 1) << "spent once";
    EXPECT_EQ(Profile().AllResData.StartPowerUp3, 0);
    EXPECT_EQ(World().ActiveSceneName(), kMenuSceneName);
    // Together with the 20 frames above, this passes the one-second delay, so the scene changes
    // only now.
    Seconds(0.7f);
    EXPECT_EQ(World().ActiveSceneName(), "GameMain");
    EXPECT_EQ(starts, 1);
    const MyLevelConfig& config = *MyLevelConfig::instance;
    EXPECT_EQ(config._PlayMode, MyPlayMode::Nomal);
    // Level index 4 has no stars, so it is played in the first mode, 0.
    EXPECT_EQ(config.HardMode, 0);
    EXPECT_EQ(config.SelectedChap, 0);
    EXPECT_EQ(config.SelectedLevel, 4);
    // The choice is also saved in the profile, so it outlives the menu scene and not just the
    // config.
    EXPECT_EQ(StoredProfile().currentSelectChapter, 0);
    EXPECT_EQ(StoredProfile().currentSelectLevel, 4);
}

// ---- the chapter chest -----------------------------------------------------------------------

TEST_F(LevelSelectTest, AChestPaysItsRollOnceAndTakesItsPoints) {
    // Seeded before Boot so that the whole run draws the same random numbers.
    engine::Services::SeedRandom(7);
    Boot("chest_ready");
    OpenMenu();
    Open();
    ListenToToasts();
    // A copy taken before opening; the payments below are measured as differences from it.
    const AllResourceData before = Profile().AllResData;
    Press(Select().RewardChest.Get());
    const UserData stored = StoredProfile();
    // The 10 points are used up and the chest number moves from 0 to 1, so the chapter has to earn
    // its next chest.
    EXPECT_EQ(stored.AllChapRewardData[0].ChapStarPoint, 0);
    EXPECT_EQ(stored.AllChapRewardData[0].CurrentChestNum, 1);
    // The first chest has rarity 0 and pays 6 times 1800, which is the 10800 coins that the toast
    // names.
    EXPECT_DOUBLE_EQ(stored.AllResData.Coins, before.Coins + 6 * 1800);
    EXPECT_DOUBLE_EQ(stored.AllResData.Gems, before.Gems + 30);
    EXPECT_EQ(stored.AllResData.HeartNum, before.HeartNum + 10);
    // Which booster the roll picks is random, so the four counts are added up and only the total
    // of 4 is fixed.
    const int boosters = stored.AllResData.StartPowerUp1 + stored.AllResData.StartPowerUp2 +
                         stored.AllResData.StartPowerUp3 + stored.AllResData.StartPowerUp4;
    EXPECT_EQ(boosters, 4);
    ASSERT_EQ(Toasts().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // What follows the prefix is left open.
    EXPECT_EQ(Toasts()[0].rfind("Chest opened: 10800 coins, 30 gems, 10 fragments, 4 boosters, "
                                "10 hearts",
                                0),
              0u)
        << Toasts()[0];
    EXPECT_TRUE(Select().RewardChest->Owner()->ActiveSelf()) << "the next chest waits";
    EXPECT_EQ(Select().RewardChest->GetComponent<engine::ui::Image>()->Sprite(), "chest_1");
    EXPECT_EQ(Select().ChestStarTxt->GetText(), "0/10");
    // The same chest cannot pay again.
    Press(Select().RewardChest.Get());
    EXPECT_DOUBLE_EQ(Profile().AllResData.Coins, before.Coins + 6 * 1800);
    EXPECT_EQ(Toasts().back(), "Not Ready!");
    EXPECT_EQ(Reports().front(), "open_lv_chest=open_1_time");
}

TEST_F(LevelSelectTest, AChestShortOfPointsSavesAndSaysNotReady) {
    Boot("mid_campaign");
    OpenMenu();
    Open();
    ListenToToasts();
    // Removes the saved profile first, so that finding it again proves that this very call wrote
    // it.
    Store().Delete(KeySave::UserData);
    Select().OpenCHest();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Not Ready!"});
    EXPECT_TRUE(Store().Has(KeySave::UserData)) << "the profile was saved";
    EXPECT_EQ(StoredProfile().AllChapRewardData[0].ChapStarPoint, 7);
}

TEST_F(LevelSelectTest, TheThirdChestLeavesNoChest) {
    Boot("chest_ready");
    // Two chests are already taken, so this one is the third and last of the chapter. It pays 8 x
    // 1800 = 14400 coins, and afterwards the button is hidden instead of showing another chest.
    Profile().AllChapRewardData[0].CurrentChestNum = 2;
    OpenMenu();
    Open();
    Select().OpenCHest();
    EXPECT_EQ(Profile().AllChapRewardData[0].CurrentChestNum, 3);
    EXPECT_FALSE(Select().RewardChest->Owner()->ActiveSelf());
    EXPECT_DOUBLE_EQ(Profile().AllResData.Coins, 8 * 1800) << "the third chest is the rarest";
}

TEST_F(LevelSelectTest, WithoutThePopupHostTheChestStaysShut) {
    Boot("chest_ready");
    // Passing false opens the menu without the popup host. The chest must then keep its 10 points,
    // since spending them without paying would lose the reward.
    OpenMenu(false);
    Open();
    Select().OpenCHest();
    EXPECT_EQ(Profile().AllChapRewardData[0].ChapStarPoint, 10);
}

// ---- the rate prompt -------------------------------------------------------------------------

TEST_F(LevelSelectTest, TheRatePromptShowsOnceAfterLevelFive) {
    Boot();
    OpenMenu();
    Open();
    EXPECT_FALSE(Select().popupRate->ActiveSelf());
    // The key must be absent, not merely false: writing it too early would use up the single
    // showing before level five is reached.
    EXPECT_FALSE(Store().Has(LevelSelectManager::kFirstPopupRateKey));
    // Hiding the screen lets the next Open run its opening steps again, which is where the prompt
    // is decided.
    Select().Owner()->SetActive(false);
    Profile().FirstReachLv4 = true;
    Open(true);
    EXPECT_TRUE(Select().popupRate->ActiveSelf());
    EXPECT_TRUE(Select().RateIcon->ActiveSelf());
    // The key is now stored with the value false, which separates having seen the prompt from
    // having rated.
    EXPECT_EQ(Store().ReadBool(KeySave::IsRate), false);
    Press(Select().RateBtn.Get());
    EXPECT_EQ(Store().ReadBool(KeySave::IsRate), true);
    EXPECT_FALSE(Select().popupRate->ActiveSelf());
    EXPECT_FALSE(Select().RateIcon->ActiveSelf());
    EXPECT_EQ(Reports().back(), "RateGame=RateGame");
    Select().Owner()->SetActive(false);
    // FirstReachLv4 is still set here, so only the stored keys can keep the prompt and the icon
    // from coming back.
    Open(true);
    EXPECT_FALSE(Select().popupRate->ActiveSelf());
    EXPECT_FALSE(Select().RateIcon->ActiveSelf());
}

}  // namespace

namespace {

// A drag that starts on a level button turns the page and opens no popup.
TEST_F(LevelSelectTest, APointerDragAcrossTheLevelsTurnsThePage) {
    Boot();
    OpenMenu();
    Open();
    const auto* rect = engine::ui::RectTransform::Of(Level(0).Owner());
    const auto corners = rect->WorldCorners();
    // The average of two opposite corners is the centre of the button, so the press surely lands
    // on a level.
    const glm::vec2 start = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    // The drag is built as one input per frame: a press, ten held moves of 20 pixels to the left,
    // then a release 200 pixels from the start, well past the 50 needed to turn the page.
    std::vector<engine::ui::PointerInput> frames = {{-1, start, true, true, false}};
    for (int step = 1; step <= 10; ++step) {
        frames.push_back(
            {-1, start - glm::vec2(20.0f * static_cast<float>(step), 0.0f), false, true, false});
    }
    frames.push_back({-1, start - glm::vec2(200.0f, 0.0f), false, false, true});
    // Each input goes through the UI as its own frame, so the UI itself has to decide that this is
    // a drag and not a click on the level.
    for (const engine::ui::PointerInput& pointer : frames) {
        engine::ui::UIInputFrame frame;
        frame.screenSize = menu_testing::kScreen;
        frame.pointers = {pointer};
        frame.realDeltaTime = menu_testing::kFrame;
        UI().ProcessInput(frame, nullptr);
    }
    EXPECT_EQ(Select().CurrentChap, 1);
    // Level 0 was open when the press began, so a click wrongly sent to it would have opened the
    // popup.
    EXPECT_FALSE(Popup().Owner()->ActiveSelf());
}

}  // namespace
