#pragma once

#include "data/game_enums.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/hangar_look.h"

// One ability button of the hangar's detail panel: the ability's icon and name in a frame, a
// lock while the unit's rank is below the ability's unlock rank, and its level. The detail
// panel makes the buttons anew at every redraw; a press opens the ability upgrade popup for
// this ability through the hangar (also for a locked one: the popup explains the lock).
class SpaceshipAbilityItem : public engine::Component {
    ENGINE_COMPONENT(SpaceshipAbilityItem)
  public:
    engine::Ref<engine::SceneObject> Parrent;
    int AbilityID = 0;
    engine::Ref<engine::ui::Button> Btn;
    ButtonLook NomalSprite;
    ButtonLook LockSprite;
    engine::Ref<engine::ui::Image> ImageAbility;
    engine::Ref<engine::ui::Image> FrameBg;
    engine::Ref<engine::SceneObject> LockIcon;
    engine::Ref<engine::ui::Text> A_Name;
    engine::Ref<engine::ui::Text> LevelAbility;
    int TowID = -1;
    UnitType _Type = UnitType::Tower;

    void BtnClickHandle();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int clickListener_ = 0;
};
