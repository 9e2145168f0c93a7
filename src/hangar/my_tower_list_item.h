#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// One row of a unit list: a tower on the tower screen, or a spaceship, drone or pilot in the
// hangar. It shows the unit's picture and name with its badges (equipped check mark, new
// badge, lock, selection highlight) as the screen that built it sets them, forwards a click
// to that screen, and plays a short glow when the unit is bought, which switches itself off
// one second (game time) later. The screens build rows once and update them in place.
class MyTowerListItem : public engine::Component {
    ENGINE_COMPONENT(MyTowerListItem)
  public:
    static constexpr float kBuyFxSeconds = 1.0f;

    int BtnID = 0;
    int TowerListID = 0;
    engine::Ref<engine::SceneObject> Parrent;
    engine::Ref<engine::ui::Text> NameTxt;
    engine::Ref<engine::ui::Text> LvTxt;
    engine::Ref<engine::SceneObject> CheckUsedIcon;
    engine::Ref<engine::ui::Image> TowerImage;
    engine::Ref<engine::ui::Image> PilotImage;
    engine::Ref<engine::SceneObject> SelectObject;
    engine::Ref<engine::ui::Button> Btn;
    engine::Ref<engine::SceneObject> NewObject;
    engine::Ref<engine::SceneObject> BuyFx;
    engine::Ref<engine::ui::Image> ImgSpaceship;
    engine::Ref<engine::ui::Text> txtSpaceShip;
    engine::Ref<engine::ui::Image> LockIcon;
    bool IsTowerList = false;
    bool IsSpaceShipList = false;
    bool IsDroneList = false;
    bool IsPilotList = false;

    void BtnClick();
    void showBuyFx();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnDeactivated() override;
    void OnTornDown() override;

  private:
    engine::Routine DelayDisableFx();

    int clickListener_ = 0;
};
