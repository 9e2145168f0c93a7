/*
 * Builds a row of ability buttons from AbilityManager's list and turns presses into aiming or
 * firing. A button's position is its ability's index, so abilityButtons, cooldownSlider and the
 * manager's list must stay in step. OnPress either arms a targeted ability through UIControl or
 * activates an untargeted one, and the activation event leads to OnActivateAbility, which
 * refreshes the button and ends the aiming. OnStarted has to build the row before NewAbility may
 * extend it; after that OnFrame polls cooldowns and marks.
 */
#include "battle/ui/ui_ability_button.h"

#include "battle/core/ability.h"
#include "battle/core/ability_manager.h"
#include "battle/core/game_control.h"
#include "battle/core/vornex.h"
#include "battle/field/camera_control.h"
#include "battle/field/select_control.h"
#include "battle/field/tower_manager.h"
#include "battle/ui/ui.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_tooltip.h"
#include "battle/ui/ui_tower_select.h"
#include "engine/audio/sound_player.h"
#include "engine/core/fields.h"
#include "engine/ui/button.h"

engine::Ref<UIAbilityButton> UIAbilityButton::instance;

namespace {

constexpr const char* kButtonName = "Button";
constexpr const char* kFiredClip = "Spawn fx";
constexpr const char* kOnCooldown = "Ability is on cooldown";
constexpr const char* kShortOfPoints = "Insufficient resource";
constexpr const char* kLimitReached = "Use limit exceeded";
const glm::vec3 kTooltipOffset{0.0f, 0.25f, 0.0f};
// No button: the "exit" of a reset touch selection, which has no button of its own.
constexpr int kNoButton = -1;

void SetImageShown(const engine::Ref<engine::ui::Image>& image, bool shown) {
    if (engine::ui::Image* widget = image.Get()) widget->Owner()->SetActive(shown);
}

bool ImageShown(const engine::Ref<engine::ui::Image>& image) {
    const engine::ui::Image* widget = image.Get();
    return widget != nullptr && widget->Owner()->ActiveSelf();
}

}  // namespace

// ---- static access ---------------------------------------------------------------------------

UIAbilityButton* UIAbilityButton::Live() {
    UIAbilityButton* bar = instance.Get();
    return bar != nullptr && !bar->IsDestroyed() ? bar : nullptr;
}

void UIAbilityButton::NewAbility(Ability* ability) {
    UIAbilityButton* bar = Live();
    // Until OnStarted has run the call is dropped: the row is then built from the whole list, and
    // adding here as well would give an ability two buttons.
    if (bar == nullptr || ability == nullptr || !bar->started_) return;
    bar->AddButton(static_cast<int>(bar->abilityButtons.size()), ability->icon,
                   ability->GetUseLimitText());
}

void UIAbilityButton::ClearSelect() {
    if (UIAbilityButton* bar = Live()) bar->OnClearSelectButton();
}

void UIAbilityButton::ClearTouchModeSelect() {
    if (UIAbilityButton* bar = Live()) bar->_ClearTouchModeSelect();
}

// ---- buttons ---------------------------------------------------------------------------------

void UIAbilityButton::AddButton(int i, const std::string& icon, const std::string& text) {
    std::string name = kButtonName;
    name += std::to_string(i);
    abilityButtons.push_back(UIButton::Clone(buttonPrefab.Get(), name));
    UIButton& button = abilityButtons.back();
    // OnStarted leaves the template inactive, so its copy has to be switched on.
    button.SetActive(true);
    button.Init();
    BindButton(button, i);
    if (engine::ui::Image* image = button.image.Get()) {
        image->Owner()->SetActive(!icon.empty());
        image->SetSprite(icon);
    }
    button.SetLabel(text);
    engine::SceneObject* root = button.rootObj.Get();
    engine::SceneObject* first =
        root != nullptr && root->ChildCount() > 0 ? root->Child(0) : nullptr;
    // A button without a slider still adds an empty entry, so cooldownSlider[i] keeps belonging to
    // abilityButtons[i].
    cooldownSlider.emplace_back(first != nullptr ? first->GetComponent<engine::ui::Slider>()
                                                 : nullptr);
}

void UIAbilityButton::BindButton(UIButton& button, int i) {
    // The callbacks hold a Ref rather than a bare this, so one that runs after the bar is
    // destroyed does nothing.
    engine::Ref<UIAbilityButton> self(this);
    const bool touch = UIControl::InTouchMode();
    if (touch && UIControl::UseDragNDropTgtMode()) {
        button.SetClickCallback(
            [self, i](engine::SceneObject*) {
                if (self) self->OnPress(i);
            },
            nullptr);
    } else if (engine::ui::Button* widget = button.button.Get()) {
        widget->Clicked().AddListener([self, i] {
            if (self) self->OnPress(i);
        });
    }
    // In touch select-and-deploy mode no hover callbacks are set; OnPress calls OnHover and OnExit
    // itself when the tooltip has to change.
    if (!(touch && UIControl::UseSelectNDeployTgtMode())) {
        button.SetCallback(
            [self, i](engine::SceneObject*) {
                if (self) self->OnHover(i);
            },
            [self, i](engine::SceneObject*) {
                if (self) self->OnExit(i);
            });
    }
}

bool UIAbilityButton::IsAimed(int i) const {
    // The i >= 0 test keeps kNoButton from matching a pending index that is itself -1.
    return i >= 0 &&
           (AbilityManager::pendingTgtAbilityIdx == i || UIControl::pendingAbilityIdx == i);
}

void UIAbilityButton::OnHover(int i) {
    const Ability* ability = AbilityManager::GetAbility(i);
    if (ability == nullptr || static_cast<size_t>(i) >= abilityButtons.size()) return;
    const glm::vec3 corner = UI::GetCorner(abilityButtons[static_cast<size_t>(i)].rectT.Get(), 2);
    UITooltip::Show(*ability, corner, 3, kTooltipOffset);
}

// The tooltip stays up for the ability being aimed, and for the one a first tap selected, so
// its cost stays in view while the finger is off the screen; with no button (a touch selection
// reset) there is no ability to keep it for.
void UIAbilityButton::OnExit(int i) {
    if (IsAimed(i) || (i >= 0 && touchModeButtonIdx == i)) return;
    UITooltip::Hide();
}

void UIAbilityButton::ShowClearButton(bool show) {
    buttonClearSelect.SetActive(show);
}

void UIAbilityButton::OnPress(int i) {
    // These steps come before the readiness check, so even a press that is then refused drops the
    // unit selection and hides the tower selection.
    if (UIControl::UseDragNDropMode()) TowerManager::ExitDragNDropPhase();
    SelectControl::ClearUnit();
    UITowerSelect::Hide(false);
    if (pendingTgtSelectIdx >= 0) pendingTgtSelectIdx = -1;

    const bool touch = UIControl::InTouchMode();
    if (UIControl::InTargetSelectionMode() && IsAimed(i)) {
        // A second press on the armed ability disarms it.
        UIControl::ClearSelectedAbility();
        ShowClearButton(false);
        CameraControl::EnableScrollCursorDrag();
        // OnExit keeps the tooltip while IsAimed holds, so it has to follow ClearSelectedAbility.
        if (touch) OnExit(i);
        return;
    }
    if (touch) {
        // On touch an untargeted ability takes two taps. Tapping 2 stores touchModeButtonIdx = 2
        // and returns; tapping 2 again falls through and fires if it is ready; tapping 3 instead
        // moves the selection to 3 without firing. A targeted ability skips this, since its press
        // only arms it.
        if (!AbilityManager::RequireTargetSelection(i) && touchModeButtonIdx != i) {
            // Clearing comes first because it hides the tooltip and resets the index; done later
            // it would undo the next two lines.
            _ClearTouchModeSelect();
            OnHover(i);
            touchModeButtonIdx = i;
            ShowClearButton(true);
            return;
        }
        _ClearTouchModeSelect();
    }

    switch (AbilityManager::IsReady(i)) {
        case Ability::_Status::OnCooldown:
            GameControl::InvalidAction(kOnCooldown);
            return;
        case Ability::_Status::InsufficientRsc:
            GameControl::InvalidAction(kShortOfPoints);
            return;
        case Ability::_Status::UseLimitReached:
            GameControl::InvalidAction(kLimitReached);
            return;
        case Ability::_Status::Ready:
            break;
    }
    if (AbilityManager::RequireTargetSelection(i)) {
        // Arming ends the press; the ability is not activated here but waits for a target.
        UIControl::SelectAbility(i);
        ShowClearButton(true);
        pendingTgtSelectIdx = i;
        // The pointer aims now; it must not pan the view as well.
        CameraControl::DisableScrollCursorDrag();
        if (touch) OnHover(i);
        return;
    }
    AbilityManager::ActivateAbility(i, glm::vec3(0.0f));
    if (const Ability* ability = AbilityManager::GetAbility(i)) {
        abilityButtons[static_cast<size_t>(i)].SetLabel(ability->GetUseLimitText());
    }
    if (touch) OnExit(i);
}

void UIAbilityButton::_ClearTouchModeSelect() {
    // Without a tap selection nothing may change: a call made while a target is being aimed would
    // otherwise hide that tooltip and let the view pan again.
    if (touchModeButtonIdx < 0) return;
    touchModeButtonIdx = -1;
    OnExit(kNoButton);
    CameraControl::EnableScrollCursorDrag();
}

void UIAbilityButton::OnClearSelectButton() {
    if (!AbilityManager::IsEnabled()) return;
    // A tap selection lives only in this bar, while an armed ability is held by UIControl, so each
    // is undone its own way; the clear button and the tooltip go in both cases.
    if (touchModeButtonIdx >= 0) {
        _ClearTouchModeSelect();
    } else {
        CameraControl::EnableScrollCursorDrag();
        UIControl::ClearSelectedAbility();
    }
    ShowClearButton(false);
    UITooltip::Hide();
}

void UIAbilityButton::OnActivateAbility(Ability* ability) {
    if (ability == nullptr) return;
    const int i = ability->instanceID;
    // An id with no button skips only the button's update; the sound still plays and the aiming
    // still ends.
    if (i >= 0 && static_cast<size_t>(i) < abilityButtons.size()) {
        UIButton& button = abilityButtons[static_cast<size_t>(i)];
        button.SetLabel(ability->GetUseLimitText());
        // Shown at each activation; the next RefreshButton hides it again unless the uses have run
        // out.
        SetImageShown(button.image2, true);
    }
    engine::SoundPlayer::Current().Play(kFiredClip);
    UITooltip::Hide();
    ShowClearButton(false);
    pendingTgtSelectIdx = -1;
    CameraControl::EnableScrollCursorDrag();
}

// ---- frame -----------------------------------------------------------------------------------

void UIAbilityButton::OnFrame() {
    for (size_t i = 0; i < abilityButtons.size(); ++i) RefreshButton(i);
}

void UIAbilityButton::RefreshButton(size_t i) {
    const Ability* ability = AbilityManager::GetAbility(static_cast<int>(i));
    if (ability == nullptr) return;
    if (i < cooldownSlider.size()) {
        if (engine::ui::Slider* slider = cooldownSlider[i].Get()) {
            if (ability->OnCooldown()) {
                slider->SetValue(ability->GetCDRatio());
            } else if (!(slider->Value() > 1.0f)) {
                // Off cooldown the slider rests at 1; a value already above 1 is left alone.
                slider->SetValue(1.0f);
            }
        }
    }
    UIButton& button = abilityButtons[i];
    // The "spent" mark stays only once the uses are gone.
    if (ImageShown(button.image2) && !ability->UseLimitReached()) {
        SetImageShown(button.image2, false);
    }
    // Which ability the next release on the field fires, or the touch selection.
    const bool marked = IsAimed(static_cast<int>(i)) || touchModeButtonIdx == static_cast<int>(i);
    // Comparing first limits the switch to frames where the mark changes. A button with no
    // highlight image reads as not shown, and the write then does nothing.
    if (ImageShown(button.highlight) != marked) SetImageShown(button.highlight, marked);
}

// ---- life cycle ------------------------------------------------------------------------------

void UIAbilityButton::Visit(engine::FieldVisitor& v) {
    UIScreen::Visit(v);
    engine::Field(v, "abilityButtons", abilityButtons);
    engine::Field(v, "buttonClearSelect", buttonClearSelect);
}

void UIAbilityButton::OnCreated() {
    UIScreen::OnCreated();
    instance = this;
}

void UIAbilityButton::OnStarted() {
    if (!AbilityManager::IsEnabled()) {
        Owner()->SetActive(false);
        return;
    }
    if (!abilityButtons.empty()) {
        // The first authored button becomes the template, so its object is stored before the list
        // is cleared. Dropping the authored entries lets ability 0 take index 0.
        buttonPrefab = abilityButtons.front().rootObj;
        if (engine::SceneObject* prefab = buttonPrefab.Get()) prefab->SetActive(false);
    }
    abilityButtons.clear();
    cooldownSlider.clear();
    if (buttonPrefab) {
        const std::vector<Ability>& abilities = AbilityManager::GetAbilityList();
        for (size_t i = 0; i < abilities.size(); ++i) {
            AddButton(static_cast<int>(i), abilities[i].icon, abilities[i].GetUseLimitText());
        }
    }
    buttonClearSelect.Init();
    if (engine::ui::Button* clear = buttonClearSelect.button.Get()) {
        engine::Ref<UIAbilityButton> self(this);
        clear->Clicked().AddListener([self] {
            if (self) self->OnClearSelectButton();
        });
    }
    ShowClearButton(false);
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
    // Set last: only now does the row match the list, so NewAbility may append to it.
    started_ = true;
}

void UIAbilityButton::OnActivated() {
    // Paired with OnDeactivated, so an inactive bar does not react to activations and switching it
    // back on does not leave it subscribed twice.
    Vornex::onActivateAbilityE.Subscribe(this, &UIAbilityButton::OnActivateAbility);
}

void UIAbilityButton::OnDeactivated() {
    Vornex::onActivateAbilityE.Unsubscribe(this, &UIAbilityButton::OnActivateAbility);
}
