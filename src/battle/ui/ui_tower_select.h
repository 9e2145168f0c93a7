#pragma once

#include <string>
#include <vector>

#include "battle/field/unit_tower.h"
#include "battle/ui/ui_object.h"
#include "battle/ui/ui_screen.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

// One stat row of the tower panel: an icon and a text, copied from the panel's row template.
class TowerInfoAbility : public engine::Component {
    ENGINE_COMPONENT(TowerInfoAbility)
  public:
    engine::Ref<engine::ui::Image> ImageIcon;
    engine::Ref<engine::ui::Text> Text;

    void Visit(engine::FieldVisitor& v) override;
};

// The panel of the tower the player pressed: its name and level, description, icon and damage
// type, stat rows chosen by the kind of tower (damage, slowing, area, buff or gold), up to three
// upgrade buttons (the next level, or the towers it can branch into) with their costs, the sell
// button with the refund, the target-mode button and, for a turret with a limited field of
// view, the direction slider. Upgrade and sell act on the first press; hovering them shows the
// cost tooltip. Filled anew on every open; while the shown tower is still being built the
// upgrade and sell buttons wait and appear when the work ends. One per battle scene, reached
// through `instance`.
class UITowerSelect : public UIScreen {
    ENGINE_COMPONENT(UITowerSelect)
  public:
    static constexpr float kFadeDuration = 0.25f;
    static constexpr int kUpgradeButtonCount = 3;

    bool showTowerLevel = true;
    engine::Ref<engine::ui::Text> lbTowerName;
    engine::Ref<engine::ui::Text> lbTowerDesp;
    bool allowTargetModeSwitch = true;
    engine::Ref<engine::SceneObject> targetModeObj;
    UIButton buttonTargetMode;
    bool allowTargetDirSwitch = true;
    engine::Ref<engine::SceneObject> targetDirObj;
    engine::Ref<engine::ui::Slider> sliderTargetDir;
    engine::Ref<engine::ui::Text> lbTargetDir;
    std::vector<UIButton> upgradeButtons;  // element 0 from the scene; two copies at the start
    engine::Ref<UnitTower> sTower;
    UIButton buttonSell;
    engine::Ref<engine::ui::Text> DamageTypeTxt;
    engine::Ref<engine::ui::Image> thumpImage;
    engine::Ref<TowerInfoAbility> _InfoAbility;  // the stat row template
    engine::Ref<engine::SceneObject> WarpAbilityContent;
    std::vector<std::string> AllAbolitySprite;  // stat row icons by index

    static engine::Ref<UITowerSelect> instance;

    int currentIdx = -1;
    bool selling = false;
    bool isConstructing = false;
    bool showing = false;

    static void Show(UnitTower* tower, bool instant);
    static void Hide(bool instant);

    // --- What the panel writes, for a tower.
    // "Nomal", "Rare", "Epic", "Alpha", "Mythic" for damage types 0 to 4, "" otherwise.
    static std::string DamageTypeName(int damageType);
    // "Nearest To Goal", "Nearest", "Strongest", "Weakest", "Random" for modes 0 to 4.
    static std::string TargetModeName(int mode);
    // The damage per second of a turret: the minimum plus half the maximum, over the cooldown,
    // rounded half to even; empty when the tower has no cooldown to divide by.
    static std::string DpsText(float damageMin, float damageMax, float cooldown);
    // The stat row texts and their icon indices, in panel order.
    struct StatRow {
        std::string text;
        int icon = 0;
    };
    static std::vector<StatRow> StatRows(const UnitTower& tower);

    void _Show(UnitTower* tower);
    void OnUpgradeButton(int i);
    void OnSellButton();
    void OnTargetModeButton();
    void OnTargetDirChanged(float value);
    void CheckDisplayUpgradeSellButton();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

  private:
    static UITowerSelect* Live();
    void Fill(UnitTower& tower);
    void FillStatRows(const UnitTower& tower);
    void RefreshTargetModeLabel();
    void OnHoverUpgrade(int i);
    void OnHoverSell();
};
