#pragma once

#include <string>

#include "data/game_enums.h"
#include "data/my_level_logic.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/hangar_look.h"

// The ability upgrade popup of the hangar: one ability of a spaceship, drone or pilot with its
// level, the rank that unlocks it, its effect as a sentence, what each level adds, the coin
// price of the next level, and a lock or "Max" state. The upgrade button buys one level; the
// close button tells the hangar to redraw its ability buttons. The popup keeps the ability it
// shows and its price, lock and max flags until the next ShowABPopup. Opened through the popup
// host's popupAbilityUp by the hangar's ability buttons.
class AbilityUpPopup : public engine::Component {
    ENGINE_COMPONENT(AbilityUpPopup)
  public:
    engine::Ref<engine::ui::Text> AbNameTxt;
    engine::Ref<engine::ui::Text> DetailTxt;
    engine::Ref<engine::ui::Text> PriceTxt;
    engine::Ref<engine::ui::Text> LevelTxt;
    engine::Ref<engine::ui::Text> LockRankTxt;
    engine::Ref<engine::ui::Text> EffectTxt;
    engine::Ref<engine::ui::Image> MainImage;
    engine::Ref<engine::ui::Image> ImageTowerSupport;
    engine::Ref<engine::ui::Button> UpBtn;
    engine::Ref<engine::ui::Button> CloseBtn;
    engine::Ref<engine::SceneObject> WarpCoin;
    engine::Ref<engine::SceneObject> WarpLock;
    ButtonLook ActiveSprite;
    ButtonLook LockSprite;
    MyLevelLogic _logic;
    bool IsLock = true;
    int currentTowerID = -1;
    int CurrentAbID = -1;
    UnitType CurrentType = UnitType::Spaceship;
    double CurrentPrice = 0;
    float StartAbPrice = 550;
    float MaxAbLevel = 40;
    bool IsMaxAb = false;
    bool isActiveSkill = false;
    int ActiveSkillID = -1;
    int abilityLevel = -1;

    void ShowABPopup(int TowID, int AbID, UnitType type);
    void AbClickUp();
    void CloseEventAbilty();
    // The effect sentence of an ability type at TotalUpValue percent.
    std::string GetEffectTxtValue(float TotalUpValue, int AbType, float SpaceShipDmg) const;
    // The effect sentence of the active skill shown (ActiveSkillID, abilityLevel).
    std::string GetSkillUpString(float TotalValue) const;
    // A developer shortcut: 500 pro fragments of each unit kind, saved.
    void InitDbTest();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnActivated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int upListener_ = 0;
    int closeListener_ = 0;
};
