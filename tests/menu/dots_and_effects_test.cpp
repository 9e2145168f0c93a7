/*
 * Checks the menu's notification dots, its small visual effects, and the rolling and granting of
 * chest rewards. A test boots a profile, edits it or the tracking data, and opens the menu when it
 * needs the live managers; tests of a single effect skip that step and attach the component to an
 * object made by hand. Where the starting state matters, it is set before OpenMenu or before the
 * object is activated. Time then moves through Frames and Seconds, and the checks read the objects
 * that the components changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/anim_scale_child.h"
#include "menu/bot_nav_control.h"
#include "menu/chapter_chest.h"
#include "menu/check_off_particle.h"
#include "menu/line_render_add.h"
#include "menu/menu_kit.h"
#include "menu/noti_manager.h"
#include "menu/reward_grant.h"
#include "menu/touch_particle_effect.h"
#include "menu_test_support.h"

namespace {

using menu_kit::Box;
using menu_testing::MenuTest;

class DotsTest : public MenuTest {
  protected:
    // Reads the static on each call instead of keeping a reference, so it follows a change of
    // manager. It dereferences the pointer directly, so the menu must be open first.
    NotiManager& Dots() { return *NotiManager::Instance; }
};

TEST_F(DotsTest, AFirstRunShowsNoUnitDots) {
    Boot();
    OpenMenu();
    // The dots checked here are 2 for towers, 4 for ships and 5 for divas, as the event tests
    // below show, with 3 in between. The streamed index names the dot that failed.
    for (int i = 2; i <= 5; ++i) EXPECT_FALSE(Dots().IsDotShown(i)) << i;
    EXPECT_FALSE(Dots().IsTowerNoti);
    EXPECT_FALSE(Dots().IsShipNoti);
}

TEST_F(DotsTest, NewUnitsLightTheirDotsAtMenuStart) {
    Boot("late_campaign");
    OpenMenu();
    EXPECT_TRUE(Dots().IsDotShown(2));
    EXPECT_TRUE(Dots().IsTowerNoti);
    EXPECT_TRUE(Dots().IsDotShown(4));
    EXPECT_TRUE(Dots().IsShipNoti);
    EXPECT_TRUE(Dots().IsDotShown(5)) << "the Divas tab is open in this profile";
}

TEST_F(DotsTest, ANewDivaBeforeTheDivasTabOpensLeavesItsDot) {
    Boot();
    // A default entry already counts as new: nothing else in this test marks it, yet dot 5 lights
    // once the tab is open.
    Profile().AllDivaInfos.push_back(DivaInfo{});
    OpenMenu();
    EXPECT_FALSE(Dots().IsDotShown(5));
    // The flag must be set before the event is raised, because the dot is checked straight
    // afterwards with no frame in between.
    Profile().FirstReachLv4 = true;
    MyEventControl::TriggerNewAngel();
    EXPECT_TRUE(Dots().IsDotShown(5));
}

// A unit from any screen lights its dot at once; opening its place hides the dot although the
// unit stays new, and the next menu start shows it again.
TEST_F(DotsTest, AUnitArrivingShowsItsDotUntilItsPlaceOpens) {
    Boot();
    OpenMenu();
    Profile().AllTowerInfo[4].IsNew = true;
    MyEventControl::TriggerNewTower();
    EXPECT_TRUE(Dots().IsDotShown(2));
    NotiManager::HideNoti(2);
    EXPECT_FALSE(Dots().IsDotShown(2));
    // The tower's IsNew flag is still set, so the reloaded menu has a reason to light dot 2 again
    // even though HideNoti put it out.
    World().ReloadScene();
    Frames(3);
    EXPECT_TRUE(NotiManager::Instance->IsDotShown(2));
    // Raised after the reload, so this also shows that the manager of the reloaded scene listens
    // to the events.
    Profile().allPilotInfos[1].IsNew = true;
    MyEventControl::TriggerNewShip();
    EXPECT_TRUE(NotiManager::Instance->IsDotShown(4));
}

TEST_F(DotsTest, GoalDotsFollowTheReadiestMission) {
    Boot();
    GoalMission ready;
    ready.CurrentExp = 10;  // level 0 needs 10
    GoalMission maxed;
    // Level 10 with 1000 points has far more than the 10 that level 0 asks for, so only the level
    // cap can keep the dot dark.
    maxed.CurrentGoalLevel = 10;
    maxed.CurrentExp = 1000;
    Profile().GoalMissions = {maxed};
    OpenMenu();
    engine::SceneObject* dot = World().CreateObject("GoalDot");
    // One object fills both slots, so the test does not depend on which of the two GoalNoti
    // switches.
    Dots().NotiObjects[0] = dot;
    Dots().NotiObjects[1] = dot;
    Dots().GoalNoti();
    EXPECT_FALSE(dot->ActiveSelf()) << "a maxed mission is never ready";
    // The maxed mission stays in front of the ready one, so GoalNoti has to look past the first
    // entry to light the dot.
    Profile().GoalMissions.push_back(ready);
    Dots().GoalNoti();
    EXPECT_TRUE(dot->ActiveSelf());
}

TEST_F(DotsTest, TheInviteBonusShrinksWithInvitations) {
    Boot();
    OpenMenu();
    engine::SceneObject* holder = World().CreateObject("Invite");
    auto* text = holder->AddComponent<engine::ui::Text>();
    Dots().TxtInvite = text;
    // Each invitation takes 200 off the bonus: 550, then 550 - 200 = 350, then 550 - 400 = 150.
    const std::vector<std::pair<int, std::string>> cases = {{0, "550"}, {1, "350"}, {2, "150"}};
    for (const auto& [invited, shown] : cases) {
        GameDataManager::_TrackingData().AddFriendTime = invited;
        Dots().CheckInviteTxt();
        EXPECT_EQ(text->GetText(), shown) << invited;
    }
}

// ---- effects ---------------------------------------------------------------------------------

TEST_F(DotsTest, TheHomeParticlesShowOnlyOnHomeWithNoPopup) {
    Boot();
    OpenMenu();
    CheckOffParticle& check = *World().FindFirst<CheckOffParticle>();
    engine::SceneObject* particles = check.ParObj.Get();
    ASSERT_TRUE(particles->ActiveSelf());
    // The host's flag alone stands for an open popup; no popup object is needed. One frame follows
    // each change so that the component can notice it in its update.
    Host()->shown = true;
    Frames(1);
    EXPECT_FALSE(particles->ActiveSelf()) << "a popup is open";
    Host()->shown = false;
    Frames(1);
    EXPECT_TRUE(particles->ActiveSelf());
    // Tab 0 is the shop. The popup flag is already back to false here, so the tab is the only
    // reason left for the particles to go.
    BotNavControl::instant->GoToNav(0);
    Frames(1);
    EXPECT_FALSE(particles->ActiveSelf()) << "the Shop tab";
}

TEST_F(DotsTest, ChildrenPopInOneAfterAnother) {
    Boot();
    engine::SceneObject* holder = World().CreateObject("Holder");
    // The holder stays inactive until its list is filled, because activation is what starts the
    // pop-in and shrinks the children.
    holder->SetActive(false);
    auto* anim = holder->AddComponent<AnimScaleChild>();
    for (int i = 0; i < 3; ++i) {
        anim->ListChild.push_back(World().CreateObject("Child" + std::to_string(i), holder));
    }
    holder->SetActive(true);
    // No frame has passed since activation, so the children must be shrunk at once or they would
    // flash at full size.
    EXPECT_FLOAT_EQ(anim->ListChild[0]->LocalScale().x, 0.0f);
    // 1.55 s falls in the narrow gap between the first child's start at 1.5 s and the third's at
    // 1.58 s, which proves the stagger.
    Seconds(1.55f);
    EXPECT_GT(anim->ListChild[0]->LocalScale().x, 0.0f) << "the first starts after 1.5 s";
    EXPECT_FLOAT_EQ(anim->ListChild[2]->LocalScale().x, 0.0f) << "the third after 1.58 s";
    // This brings the total to 2.35 s, enough for the last child to finish. The resting scale is
    // 1.2, not 1.
    Seconds(0.8f);
    for (const auto& child : anim->ListChild) EXPECT_NEAR(child->LocalScale().x, 1.2f, 1e-4f);
}

TEST_F(DotsTest, ConnectorLinesRunFromCentreToCentre) {
    Boot();
    engine::SceneObject* canvas = World().CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>()->Rect().SetSizeDelta({1366, 768});
    engine::ui::Image* lineTemplate =
        menu_kit::Picture(canvas, "Line", Box::Centre({0, 0}, {10, 6}), engine::Color(1.0f));
    lineTemplate->Owner()->SetActive(false);
    // From (-100, 0) to (200, 400) is 300 across and 400 up, so the line must be 500 long, the
    // 3-4-5 triangle scaled by 100. Its thickness of 6 comes from the template's height.
    engine::SceneObject* from = menu_kit::Node(canvas, "From", Box::Centre({-100, 0}, {20, 20}));
    engine::SceneObject* to = menu_kit::Node(canvas, "To", Box::Centre({200, 400}, {20, 20}));
    auto* lines = from->AddComponent<LineRenderAdd>();
    lines->lineImage2 = lineTemplate;
    lines->ListpointB.push_back(engine::ui::RectTransform::Of(to));
    // After two frames there must still be one image for the one target, so lines are not added
    // again on each update.
    Frames(2);
    ASSERT_EQ(lines->AllLineImages.size(), 1u);
    engine::ui::Image* line = lines->AllLineImages[0].Get();
    EXPECT_NEAR(line->Rect()->SizeDelta().x, 500.0f, 1e-3f);
    EXPECT_NEAR(line->Rect()->SizeDelta().y, 6.0f, 1e-3f);
    const glm::vec3 middle = (from->Position() + to->Position()) * 0.5f;
    EXPECT_NEAR(line->Owner()->Position().x, middle.x, 1e-3f);
    EXPECT_NEAR(line->Owner()->Position().y, middle.y, 1e-3f);
    // Turning the local x axis into world space tests the rotation however it is stored. A line
    // laid the opposite way would have the same length and middle but fail here.
    const glm::vec3 along = line->Owner()->TransformDirection({1, 0, 0});
    EXPECT_NEAR(std::atan2(along.y, along.x), std::atan2(400.0f, 300.0f), 1e-4f);
}

TEST_F(DotsTest, ATapEffectGoesWhenItsSparksHaveLivedOut) {
    Boot();
    engine::SceneObject* effects = World().CreateObject("Effects");
    auto* taps = effects->AddComponent<TouchParticleEffect>();
    engine::SceneObject* plain = World().CreateObject("Plain");
    plain->SetActive(false);
    taps->tapEffectPrefab = plain;
    engine::SceneObject* copy = taps->PlayEffectAt({1, 2, 3});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Position(), glm::vec3(1, 2, 3));
    // The Ref turns false once the object is destroyed, whereas the raw pointer could not be
    // tested after that.
    const engine::Ref<engine::SceneObject> handle = copy;
    // The copy is seen alive at 1.9 s and gone at 2.1 s, on either side of its 2 s life.
    Seconds(1.9f);
    EXPECT_TRUE(handle);
    Seconds(0.2f);
    EXPECT_FALSE(handle) << "a copy without particles lives 2 s";

    engine::SceneObject* burst = World().CreateObject("Burst");
    auto* emitter = burst->AddComponent<engine::ParticleEmitter>();
    // The last spark can appear at 0.2 s and live 0.5 s more, so the copy is due to go after 0.7
    // s. The checks fall at 0.6 s and 0.8 s.
    emitter->duration = 0.2f;
    emitter->lifetime = 0.5f;
    burst->SetActive(false);
    taps->tapEffectPrefab = burst;
    const engine::Ref<engine::SceneObject> sparks = taps->PlayEffectAt({0, 0, 0});
    Seconds(0.6f);
    EXPECT_TRUE(sparks);
    Seconds(0.2f);
    EXPECT_FALSE(sparks);
}

TEST_F(DotsTest, ATapBecomesAPointInFrontOfTheCamera) {
    Boot();
    OpenMenu();
    TouchParticleEffect& taps = *World().FindFirst<TouchParticleEffect>();
    // The point (683, 384) is the middle of a 1366 by 768 screen. It comes back with the same x
    // and y in the world, so at kDepth one pixel equals one world unit, within half a unit.
    const glm::vec3 at = taps.GetWorldPosition({683, 384});
    const engine::Camera* camera = taps.mainCamera.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(at.z - camera->Owner()->Position().z, TouchParticleEffect::kDepth, 1e-3f);
    EXPECT_NEAR(at.x, 683.0f, 0.5f);
    EXPECT_NEAR(at.y, 384.0f, 0.5f);
}

// ---- the chapter chest's roll ----------------------------------------------------------------

TEST_F(DotsTest, AChestRollHoldsItsFixedRewardsByRarity) {
    Boot();
    // The seed makes the roll repeatable, though the checks below accept any fragment kind and
    // booster in range.
    engine::Services::SeedRandom(3);
    const ChestRewardPack pack = ChapterChest::GetRewardPack(1, 500);
    ASSERT_EQ(pack.ListReward.size(), 9u);
    const auto& r = pack.ListReward;
    EXPECT_EQ(r[0]._RewardType1, ERewardType::Gold);
    // Gold is the second argument times 6 plus the rarity: 500 x 7 = 3500 here. The chest tests of
    // the level select see factors of 6 and 8 for the first and third chest.
    EXPECT_DOUBLE_EQ(r[0].RewardValue, 3500);
    EXPECT_EQ(r[1]._RewardType1, ERewardType::Gem);
    EXPECT_DOUBLE_EQ(r[1].RewardValue, 60);
    // Which fragment each of these four entries holds is random, so only the range of the enum is
    // checked, while the amount is fixed at 8.
    for (int i = 2; i <= 5; ++i) {
        const auto kind = static_cast<int>(r[static_cast<size_t>(i)]._RewardType1);
        EXPECT_GE(kind, static_cast<int>(ERewardType::TowerNFragment)) << i;
        EXPECT_LE(kind, static_cast<int>(ERewardType::PilotNFragment)) << i;
        EXPECT_DOUBLE_EQ(r[static_cast<size_t>(i)].RewardValue, 8);
    }
    EXPECT_EQ(r[6]._RewardType1, ERewardType::PowerUpItem);
    EXPECT_DOUBLE_EQ(r[6].RewardValue, 4);
    EXPECT_GE(r[6].RewardID, 0);
    EXPECT_LT(r[6].RewardID, 4);
    EXPECT_EQ(r[7]._RewardType1, ERewardType::Heart);
    EXPECT_DOUBLE_EQ(r[7].RewardValue, 20);
    EXPECT_EQ(r[8]._RewardType1, ERewardType::DivaAngel);

    // Rarity 2 raises both the number of fragment entries, from 4 to 6, and the amount in each,
    // from 8 to 10.
    const ChestRewardPack rare = ChapterChest::GetRewardPack(2, 500);
    int fragments = 0;
    for (const RewardType& reward : rare.ListReward) {
        const auto kind = static_cast<int>(reward._RewardType1);
        if (kind >= 2 && kind <= 5) {
            ++fragments;
            EXPECT_DOUBLE_EQ(reward.RewardValue, 10);
        }
    }
    EXPECT_EQ(fragments, 6);
}

TEST_F(DotsTest, GrantingIgnoresUnitsTheProfileLacks) {
    Boot();
    // Works on a copy, so the grant does not touch the booted profile.
    UserData profile = Profile();
    // Each entry is type, amount, ID. Tower 99 and booster 7 do not exist, so they must be skipped
    // without stopping the valid entries after them.
    const std::vector<RewardType> rewards = {{ERewardType::TowerNFragment, 5, 99},
                                             {ERewardType::PowerUpItem, 3, 7},
                                             {ERewardType::Tower, 1, 4},
                                             {ERewardType::AllProfrag, 2, 0}};
    const RewardGrant::Outcome outcome = RewardGrant::SaveCollectChest(profile, rewards);
    EXPECT_TRUE(outcome.newTower);
    EXPECT_TRUE(profile.AllTowerInfo[4].IsActive);
    // Booster IDs run from 0 to 3. An ID of 7 clamped to the end or wrapped round by four would
    // land on the fourth booster, which this sum would show.
    EXPECT_EQ(profile.AllResData.StartPowerUp1 + profile.AllResData.StartPowerUp4, 0);
    EXPECT_EQ(profile.AllResData.ProFragmentDrone, 2);
}

}  // namespace
