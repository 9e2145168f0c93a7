#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/hangar_look.h"

// One ability row of the tower screen's panel: the ability's icon and name, its level out of
// its cap, what it gives now and what each level adds, and its upgrade button with the coin
// price, or the rank (or "Lock") that keeps it locked. The panel makes the rows anew at every
// redraw; a press on an unlocked row buys one level through the tower screen.
class MyTowerUpgradeItem : public engine::Component {
    ENGINE_COMPONENT(MyTowerUpgradeItem)
  public:
    engine::Ref<engine::SceneObject> parrent;
    int TowerListID = 0;
    int AbilityID = 0;
    engine::Ref<engine::ui::Text> NameTxt;
    engine::Ref<engine::ui::Text> LevelTxt;
    engine::Ref<engine::ui::Text> AddValueTxt;
    engine::Ref<engine::ui::Text> CurrentValueTxt;
    engine::Ref<engine::ui::Image> AbilityImage;
    engine::Ref<engine::ui::Button> BtnUp;
    bool IsLocked = true;
    ButtonLook ActiveBtnSprite;
    ButtonLook LockBtnSprite;
    engine::Ref<engine::ui::Text> GoldTxt;
    engine::Ref<engine::SceneObject> GoldIcon;
    engine::Ref<engine::SceneObject> LockIcon;
    // The level-up flash: shown, then it fades out by itself.
    engine::Ref<engine::SceneObject> ParFxUp;

    void BtnUpClick();
    void PlayLevelUpFx();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int clickListener_ = 0;
};
