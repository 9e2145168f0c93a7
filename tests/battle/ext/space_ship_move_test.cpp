#include <gtest/gtest.h>

#include "../placement_test_util.h"
#include "battle/ext/my_drone.h"
#include "battle/ext/my_game_control.h"
#include "battle/ext/my_support_tower_control.h"
#include "battle/ext/space_ship_move.h"
#include "engine/tween/tween_system.h"

namespace {

using engine::InputEvent;

// The input controller's part: a press on the ship selects it during the frame's own pass.
class TapSelector : public engine::Component {
    ENGINE_COMPONENT(TapSelector)
  public:
    engine::Ref<spaceShipMove> ship;
    bool armed = false;

  protected:
    void OnFrame() override {
        if (armed && GetWorld()->GetInput().PrimaryDown() && ship) ship->Setselect();
        armed = false;
    }
};
using engine::PointerButton;

// A ship standing at the origin of a flat field seen from above, its mover started, with the
// battle controller whose one flag holds the field's taps.
class ShipMoveTest : public placement_testing::PlacementTest {
  protected:
    void SetUp() override {
        PlacementTest::SetUp();
        engine::TweenSystem::Install(World());
        TopCamera();
        FlatTerrain();
        control_ = Add<MyGameControl>("BattleController");
        // Before the ship: it runs first in every frame, so the ship sees the selecting press.
        selector_ = Add<TapSelector>("InputController");
        engine::SceneObject* ship = World().CreateObject("Ship");
        ship->SetActive(false);
        tower_ = ship->AddComponent<UnitTower>();
        tower_->IsSpaceship = true;
        tower_->statsList[0].attackRange = 5.0f;
        move_ = ship->AddComponent<spaceShipMove>();
        ship->SetActive(true);
        selector_->ship = move_;
        // The fly-in from the spawn point ends at the origin after 2 s.
        for (int i = 0; i < 25; ++i) Frame();
    }

    void Press(glm::vec3 world) {
        const glm::vec2 pixel = PixelOf(world);
        Frame({InputEvent::Move(pixel), InputEvent::Press(PointerButton::Primary, pixel),
               InputEvent::Release(PointerButton::Primary, pixel)});
    }
    // A tap on the ship, which the input controller turns into a selection.
    void SelectWithPress() {
        selector_->armed = true;
        Press(ShipPos());
    }
    glm::vec3 ShipPos() const { return move_->Owner()->Position(); }

    MyGameControl* control_ = nullptr;
    TapSelector* selector_ = nullptr;
    UnitTower* tower_ = nullptr;
    spaceShipMove* move_ = nullptr;
};

TEST_F(ShipMoveTest, TapFourUnitsAwayMovesThereIn065Seconds) {
    EXPECT_NEAR(glm::length(ShipPos()), 0.0f, 1e-4f);
    SelectWithPress();
    EXPECT_TRUE(move_->IsSelected);
    EXPECT_TRUE(control_->IsSelectSpaceShip);
    // The press that selected the ship did not send it anywhere.
    EXPECT_FALSE(move_->IsMove);

    Press(glm::vec3(4.0f, 0.0f, 0.0f));
    EXPECT_TRUE(move_->IsMove);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(control_->IsSelectSpaceShip);
    EXPECT_LT(ShipPos().x, 4.0f);
    Frame();
    EXPECT_FALSE(control_->IsSelectSpaceShip);
    EXPECT_FALSE(move_->IsSelected);
    EXPECT_NEAR(ShipPos().x, 4.0f, 1e-3f);
    // Facing +x is a yaw of 90 degrees once the 0.5 s turn is over.
    EXPECT_NEAR(engine::EulerAngles(move_->Owner()->LocalRotation()).y, 90.0f, 0.5f);
}

TEST_F(ShipMoveTest, NextSelectionWaitsOutTheBlockTime) {
    SelectWithPress();
    Press(glm::vec3(2.0f, 0.0f, 0.0f));
    for (int i = 0; i < 7; ++i) Frame();
    ASSERT_FALSE(move_->IsSelected);
    // 0.9 s after the first selection: still blocked although the move is over.
    move_->Setselect();
    EXPECT_FALSE(move_->IsSelected);
    Frame();
    Frame();
    move_->Setselect();
    EXPECT_TRUE(move_->IsSelected);
    // Later blocks last 0.65 s, as long as the move itself.
    Press(glm::vec3(0.0f, 0.0f, 2.0f));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(move_->ClickReady);
    Frame();
    EXPECT_TRUE(move_->ClickReady);
}

// Nothing under the pointer (the ground is gone): the selection ends instead of holding every
// later tap on the field.
TEST_F(ShipMoveTest, PressOnNothingEndsTheSelection) {
    for (engine::SceneObject* object = World().FindObject("Terrain"); object != nullptr;
         object = nullptr) {
        object->SetActive(false);
    }
    SelectWithPress();
    ASSERT_TRUE(control_->IsSelectSpaceShip);
    Press(glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_FALSE(control_->IsSelectSpaceShip);
    EXPECT_FALSE(move_->IsSelected);
    EXPECT_FALSE(move_->IsMove);
    EXPECT_NEAR(glm::length(ShipPos()), 0.0f, 1e-4f);
}

TEST_F(ShipMoveTest, PausedBattleHoldsTheBlockCountdown) {
    SelectWithPress();
    Press(glm::vec3(1.0f, 0.0f, 0.0f));
    for (int i = 0; i < 7; ++i) Frame();
    World().SetTimeScale(0.0f);
    for (int i = 0; i < 30; ++i) Frame();
    move_->Setselect();
    EXPECT_FALSE(move_->IsSelected);
}

}  // namespace

namespace {

// A support ship beside towers registered on the field; the aura checks every 2 s.
class AuraTest : public placement_testing::PlacementTest {
  protected:
    void SetUp() override {
        PlacementTest::SetUp();
        InstallEffects({13});
        ConfiguredManager(1.0f);
        engine::SceneObject* object = World().CreateObject("Ship");
        object->SetActive(false);
        object->SetPosition(glm::vec3(-20.0f, 0.0f, 0.0f));
        ship_ = object->AddComponent<UnitTower>();
        ship_->IsSpaceship = true;
        ship_->isSupport = true;
        ship_->isTurret = false;
        ship_->constructRemained = 0.0f;
        ship_->statsList[0].attackRange_Support = 3.0f;
        ship_->statsList[0].effectOnHitIDList_Support = {13};
        object->AddComponent<MySupportTowerControl>();
        object->SetActive(true);
    }
    UnitTower* TowerAt(float x) {
        UnitTower* tower = AddConfigured<UnitTower>("Tower", [&](UnitTower& t) {
            t.Owner()->SetPosition(glm::vec3(x, 0.0f, 0.0f));
            t.isTurret = false;
            t.constructRemained = 0.0f;
        });
        TowerManager::AddTower(tower, nullptr, -1, false);
        return tower;
    }
    static bool Buffed(const UnitTower& tower) {
        return std::any_of(tower.allEffectList.begin(), tower.allEffectList.end(),
                           [](const Effect& e) { return e.prefabID == 13 && e.stack > 0; });
    }
    void Seconds(float seconds) { StepFrames(static_cast<int>(seconds / kStep + 0.5f)); }

    UnitTower* ship_ = nullptr;
};

TEST_F(AuraTest, TowersInsideTheRangeAreBuffedAtTheNextCheck) {
    UnitTower* edge = TowerAt(3.0f);
    UnitTower* inside = TowerAt(2.9f);
    // The ship comes from far away, as it flies in: the towers were out of its reach when it
    // arrived on the field (its arrival links the towers it reaches at once).
    Seconds(1.0f);
    ship_->Owner()->SetPosition(glm::vec3(0.0f));
    Seconds(0.75f);
    EXPECT_FALSE(Buffed(*inside)) << "the first check comes 2 s after the start";
    Seconds(0.5f);
    EXPECT_TRUE(Buffed(*inside));
    EXPECT_FALSE(Buffed(*edge)) << "at the range itself a tower is out of it";
}

TEST_F(AuraTest, TheAuraFollowsTheShip) {
    UnitTower* first = TowerAt(1.0f);
    UnitTower* second = TowerAt(2.0f);
    Seconds(1.0f);
    ship_->Owner()->SetPosition(glm::vec3(0.0f));
    Seconds(1.25f);
    ASSERT_TRUE(Buffed(*first));
    ASSERT_TRUE(Buffed(*second));
    ship_->Owner()->SetPosition(glm::vec3(-5.0f, 0.0f, 0.0f));
    Seconds(1.0f);
    EXPECT_TRUE(Buffed(*first)) << "until the next check";
    Seconds(1.0f);
    EXPECT_FALSE(Buffed(*first));
    EXPECT_FALSE(Buffed(*second));
    EXPECT_TRUE(ship_->supportTgtList.empty());
}

TEST_F(AuraTest, AnAuraOnAShipThatDoesNotSupportStaysIdle) {
    ship_->isSupport = false;
    UnitTower* tower = TowerAt(1.0f);
    ship_->Owner()->SetPosition(glm::vec3(0.0f));
    ship_->GetComponent<MySupportTowerControl>()->StartCheck();
    Seconds(4.5f);
    EXPECT_FALSE(Buffed(*tower));
}

TEST_F(AuraTest, TheDroneKeepsBesideTheShip) {
    engine::SceneObject* drone = World().CreateObject("Drone");
    MyDrone* follow = drone->AddComponent<MyDrone>();
    follow->PosFollow = ship_->Owner();
    for (float x : {0.0f, 3.5f, -2.0f}) {
        ship_->Owner()->SetPosition(glm::vec3(x, 0.0f, 1.0f));
        StepFrames(1);
        EXPECT_NEAR(drone->Position().x, x - 1.3f, 1e-5f);
        EXPECT_NEAR(drone->Position().z, 0.7f, 1e-5f);
    }
}

}  // namespace
