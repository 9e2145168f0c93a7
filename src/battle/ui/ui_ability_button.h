#pragma once

#include <string>
#include <vector>

#include "battle/ui/ui_object.h"
#include "battle/ui/ui_screen.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"

struct Ability;

// The bar of the player's abilities: one button per ability of the ability manager (button i is
// the ability with instanceID i), each with its icon, its use-limit text, a cooldown slider and
// a "spent" mark once its uses are gone. A press checks the ability and fires it, or, when it
// needs a point on the field, arms it so that the input controller fires it at the next release
// there; the clear-selection button (shown while something is armed) and a second press on the
// armed button disarm it. In touch mode an ability that needs no target fires on the second tap
// of its button. Whenever an ability fires, from here or not, the bar refreshes its text and
// resets its selection. One per battle scene, reached through `instance`; hidden for the whole
// battle when there is no ability manager.
class UIAbilityButton : public UIScreen {
    ENGINE_COMPONENT(UIAbilityButton)
  public:
    std::vector<UIButton> abilityButtons;  // element 0 is the scene's template until the start
    std::vector<engine::Ref<engine::ui::Slider>> cooldownSlider;
    engine::Ref<engine::SceneObject> buttonPrefab;
    UIButton buttonClearSelect;

    static engine::Ref<UIAbilityButton> instance;

    int touchModeButtonIdx = -1;   // touch mode: the ability tapped once, which a second tap fires
    int pendingTgtSelectIdx = -1;  // the ability this bar armed for a target

    static void NewAbility(Ability* ability);
    static void ClearSelect();
    static void ClearTouchModeSelect();

    void OnActivateAbility(Ability* ability);
    // The press action of button i, as a click (or a touch) on it runs it.
    void OnPress(int i);
    void OnClearSelectButton();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

  private:
    static UIAbilityButton* Live();
    void AddButton(int i, const std::string& icon, const std::string& text);
    void BindButton(UIButton& button, int i);
    void OnHover(int i);
    void OnExit(int i);
    void _ClearTouchModeSelect();
    void ShowClearButton(bool show);
    bool IsAimed(int i) const;
    void RefreshButton(size_t i);

    bool started_ = false;
};
