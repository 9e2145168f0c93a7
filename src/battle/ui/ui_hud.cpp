/*
 * Fills a row of battle counters once at start and then keeps them current from the Vornex events.
 * The set-up steps run in row order and hand on the spacer of the last group shown, so that the
 * final step can hide it if nothing follows. Set-up calls the same Update methods as the events
 * do, so first values and later ones are formatted alike. The event subscriptions last while the
 * bar is active, whereas the button listeners last from start to tear-down.
 */
#include "battle/ui/ui_hud.h"

#include <string>

#include "battle/core/ability_db.h"
#include "battle/core/ability_manager.h"
#include "battle/core/game_control.h"
#include "battle/core/perk_db.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "battle/field/spawn_manager.h"
#include "battle/ui/ui.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_hud_time_scale.h"
#include "battle/ui/ui_pause_screen.h"
#include "battle/ui/ui_perk_screen.h"
#include "engine/core/fields.h"
#include "engine/ui/button.h"

namespace {

// Accepts null, so a scene may leave out a spacer and a row with no group shown has nothing to
// hide.
void SetActive(engine::SceneObject* obj, bool flag) {
    if (obj != nullptr) obj->SetActive(flag);
}

}  // namespace

// ---- set-up ----------------------------------------------------------------------------------

void UIHUD::OnStarted() {
    // Each step overwrites this only if its group is shown. With lives and resources shown but
    // ability and perk points off, it ends as spaceObjRsc, which SetUpPerkPoints then hides. The
    // order of the calls must therefore match the order of the row.
    engine::SceneObject* lastSpacer = nullptr;
    SetUpLifeAndWave(lastSpacer);
    SetUpResources(lastSpacer);
    SetUpAbilityPoints(lastSpacer);
    SetUpPerkPoints(lastSpacer);
    BindButtons();
}

void UIHUD::SetUpLifeAndWave(engine::SceneObject*& lastSpacer) {
    // Outside a game scene both groups go together with their spacers, and lastSpacer stays null.
    if (!UIControl::IsGameScene()) {
        waveItem.SetActive(false);
        SetActive(spaceObjWave.Get(), false);
        lifeItem.SetActive(false);
        SetActive(spaceObjLife.Get(), false);
        return;
    }
    lifeItem.Init();
    waveItem.Init();
    UpdateLifeDisplay(GameControl::GetLife());
    // The wave label reads 1 until the first new-wave event replaces it.
    UpdateWaveDisplay(1);
    lastSpacer = spaceObjLife.Get();
}

void UIHUD::SetUpResources(engine::SceneObject*& lastSpacer) {
    // Without a template there is nothing to clone, and the spacer of the group before remains the
    // last one.
    if (rscItemList.empty()) return;
    // Outside a game scene the counters still appear if perks are paid for with battle resources.
    if (!UIControl::IsGameScene() && !PerkManager::UseRscManagerForCost()) {
        rscItemList[0].SetActive(false);
        SetActive(spaceObjRsc.Get(), false);
        return;
    }
    engine::SceneObject* templateObj = rscItemList[0].rootObj.Get();
    // Clones are lined up from the template's own place: with the template at 4 and three kinds,
    // the counters take 4, 5 and 6, which keeps them ahead of whatever followed the template.
    const int templateIndex = templateObj != nullptr ? templateObj->SiblingIndex() : 0;
    const int kinds = RscManager::GetResourceCount();
    for (int i = 0; i < kinds; ++i) {
        if (i > 0) rscItemList.emplace_back(UI::Clone(templateObj));
        // Taken only after emplace_back, which may move the vector's elements and would leave an
        // earlier reference dangling. The template is held as a scene object for the same reason.
        UIObject& counter = rscItemList[static_cast<size_t>(i)];
        counter.Init();
        counter.SetImage(RscManager::GetRscIcon(i));
        if (engine::SceneObject* root = counter.rootObj.Get()) {
            root->SetSiblingIndex(templateIndex + i);
        }
    }
    UpdateResourceDisplay(RscManager::GetResourceList());
    lastSpacer = spaceObjRsc.Get();
}

// Ability points get a group only if they are a currency of their own; when abilities are paid for
// from the battle resources, the resource counters already show the stock.
void UIHUD::SetUpAbilityPoints(engine::SceneObject*& lastSpacer) {
    if (UIControl::IsGameScene() && AbilityManager::IsEnabled() &&
        !AbilityManager::UseRscManagerForCost()) {
        if (engine::ui::Image* icon = imgAbilityRsc.Get())
            icon->SetSprite(Ability_DB::GetRscIcon());
        // The 0 is not displayed: the handler ignores its argument and asks AbilityManager.
        UpdateAbilityRscDisplay(0);
        lastSpacer = spaceObjAbility.Get();
        return;
    }
    if (engine::ui::Slider* bar = sliderAbilityRsc.Get()) bar->Owner()->SetActive(false);
    SetActive(spaceObjAbility.Get(), false);
}

// Closes the row, so it takes the spacer by value. If perk points are shown, that spacer stays to
// set them apart from the group before; otherwise it would trail the row and is hidden.
void UIHUD::SetUpPerkPoints(engine::SceneObject* lastSpacer) {
    if (PerkManager::IsEnabled() && !PerkManager::UseRscManagerForCost()) {
        perkRscItem.Init();
        perkRscItem.SetImage(Perk_DB::GetRscIcon());
        UpdatePerkRscDisplay(PerkManager::GetRsc());
        return;
    }
    perkRscItem.SetActive(false);
    SetActive(lastSpacer, false);
}

// ---- hub events ------------------------------------------------------------------------------

void UIHUD::OnActivated() {
    // Each subscription here needs its counterpart in OnDeactivated, or a switched-off bar would
    // go on receiving the event.
    Vornex::onLifeChangedE.Subscribe(this, &UIHUD::UpdateLifeDisplay);
    Vornex::onRscChangedE.Subscribe(this, &UIHUD::UpdateResourceDisplay);
    Vornex::onAbilityRscChangedE.Subscribe(this, &UIHUD::UpdateAbilityRscDisplay);
    Vornex::onPerkRscChangedE.Subscribe(this, &UIHUD::UpdatePerkRscDisplay);
    Vornex::onNewWaveE.Subscribe(this, &UIHUD::UpdateWaveDisplay);
}

void UIHUD::OnDeactivated() {
    Vornex::onLifeChangedE.Unsubscribe(this, &UIHUD::UpdateLifeDisplay);
    Vornex::onRscChangedE.Unsubscribe(this, &UIHUD::UpdateResourceDisplay);
    Vornex::onAbilityRscChangedE.Unsubscribe(this, &UIHUD::UpdateAbilityRscDisplay);
    Vornex::onPerkRscChangedE.Unsubscribe(this, &UIHUD::UpdatePerkRscDisplay);
    Vornex::onNewWaveE.Unsubscribe(this, &UIHUD::UpdateWaveDisplay);
}

void UIHUD::UpdateLifeDisplay(int life) {
    std::string text = std::to_string(life);
    // With 7 lives and a cap of 20 the label reads "7/20", without a cap just "7".
    if (GameControl::CapLife()) {
        text += '/';
        text += std::to_string(GameControl::GetLifeCap());
    }
    lifeItem.SetLabel(text);
}

void UIHUD::UpdateWaveDisplay(int wave) {
    std::string text = std::to_string(wave);
    // An endless battle has no total to show: wave 3 reads "3" there and "3/10" in a battle of ten
    // waves.
    if (!SpawnManager::IsEndlessMode()) {
        text += '/';
        text += std::to_string(SpawnManager::GetTotalWaveCount());
    }
    waveItem.SetLabel(text);
}

// A stock list shorter than the counters (a smaller table mid-scene) leaves the rest as they
// were rather than reading past its end.
void UIHUD::UpdateResourceDisplay(const std::vector<int>& rscList) {
    // Entry i of the list belongs to counter i, the order in which SetUpResources made them.
    // Stocks beyond the last counter are not shown.
    for (size_t i = 0; i < rscItemList.size() && i < rscList.size(); ++i) {
        rscItemList[i].SetLabel(std::to_string(rscList[i]));
    }
}

// The event's value is ignored because the label also needs the cap and the slider the ratio;
// reading them all from AbilityManager keeps the two widgets in step.
void UIHUD::UpdateAbilityRscDisplay(int) {
    if (engine::ui::Text* label = lbAbilityRsc.Get()) {
        label->SetText(std::to_string(AbilityManager::GetRsc()) + "/" +
                       std::to_string(AbilityManager::GetRscCap()));
    }
    if (engine::ui::Slider* bar = sliderAbilityRsc.Get()) {
        bar->SetValue(AbilityManager::GetRscRatio());
    }
}

void UIHUD::UpdatePerkRscDisplay(int value) {
    perkRscItem.SetLabel(std::to_string(value));
}

// ---- buttons ---------------------------------------------------------------------------------

// A bar may come without some of its buttons; only those it has are set up.
void UIHUD::BindButtons() {
    for (UIButton* button : {&buttonPerk, &buttonFF, &buttonPause}) {
        if (button->rootObj.Get() != nullptr) button->Init();
    }
    Listen(buttonPerk, perkListener_, &UIHUD::OnPerkButton);
    Listen(buttonFF, ffListener_, &UIHUD::OnFFButton);
    Listen(buttonPause, pauseListener_, &UIHUD::OnPauseButton);
}

// Keeps the listener's number for Forget. The lambda holds a bare `this`, so the listener must be
// removed before the bar is gone. Without a widget nothing is added, and Forget skips the button
// by the same test.
void UIHUD::Listen(UIButton& button, int& listener, void (UIHUD::*press)()) {
    if (engine::ui::Button* widget = button.button.Get()) {
        listener = widget->Clicked().AddListener([this, press] { (this->*press)(); });
    }
}

void UIHUD::Forget(UIButton& button, int listener) {
    if (engine::ui::Button* widget = button.button.Get())
        widget->Clicked().RemoveListener(listener);
}

void UIHUD::OnTornDown() {
    // As for the top bar: buttons may outlive the bar, and a copy that never started holds its
    // original's listener numbers.
    if (!HasStarted()) return;
    Forget(buttonPerk, perkListener_);
    Forget(buttonFF, ffListener_);
    Forget(buttonPause, pauseListener_);
}

void UIHUD::OnPerkButton() {
    UIPerkScreen::Show();
}

void UIHUD::OnFFButton() {
    // The toggle returns the button's new text, so the label is set from the outcome of the press
    // and no separate flag is kept here.
    buttonFF.SetLabel(HudTimeScale::ToggleFastForward(kFastForwardScale));
}

void UIHUD::OnPauseButton() {
    UIPauseScreen::Show();
}

// The listener numbers are left out: they are handed out at run time when the bar starts and mean
// nothing to another bar.
void UIHUD::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "waveItem", waveItem);
    engine::Field(v, "spaceObjWave", spaceObjWave);
    engine::Field(v, "lifeItem", lifeItem);
    engine::Field(v, "spaceObjLife", spaceObjLife);
    engine::Field(v, "rscItemList", rscItemList);
    engine::Field(v, "spaceObjRsc", spaceObjRsc);
    engine::Field(v, "sliderAbilityRsc", sliderAbilityRsc);
    engine::Field(v, "lbAbilityRsc", lbAbilityRsc);
    engine::Field(v, "imgAbilityRsc", imgAbilityRsc);
    engine::Field(v, "spaceObjAbility", spaceObjAbility);
    engine::Field(v, "perkRscItem", perkRscItem);
    engine::Field(v, "buttonPerk", buttonPerk);
    engine::Field(v, "buttonFF", buttonFF);
    engine::Field(v, "buttonPause", buttonPause);
}
