/*
 * Keeps the wallet texts current and answers messages from the game hub with toasts and popups.
 * The hub subscriptions last while the bar is active, whereas the button listeners last from start
 * to teardown. A wallet event leads to a redraw from the global profile, and a button press goes
 * back out through the hub or opens a panel directly. A toast text can itself raise a second hub
 * event, which returns here and opens the resources popup.
 */
#include "menu/my_menu_control.h"

#include "data/game_data_manager.h"
#include "data/key_save.h"
#include "data/my_event_control.h"
#include "data/setting_control.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "menu/togle_message_panel.h"

engine::Ref<MyMenuControl> MyMenuControl::_instant;

void MyMenuControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "CoinTxt", CoinTxt);
    engine::Field(v, "GemTxt", GemTxt);
    engine::Field(v, "CoinBtn", CoinBtn);
    engine::Field(v, "GemBtn", GemBtn);
    engine::Field(v, "SettingBtn", SettingBtn);
    engine::Field(v, "TogleMessagePrefab", TogleMessagePrefab);
    engine::Field(v, "GemCoinPopup", GemCoinPopup);
    engine::Field(v, "NotFragmentPopop", NotFragmentPopop);
    engine::Field(v, "SettingPopup", SettingPopup);
    engine::Field(v, "ToastSpacing", ToastSpacing);
}

// ---- life cycle ------------------------------------------------------------------------------

void MyMenuControl::OnCreated() {
    // The static reference is not tied to one bar's lifetime, so the callback registered here lets
    // the shared static state reset clear it.
    engine::StaticState::Register("MyMenuControl._instant", [] { _instant.Clear(); });
    _instant = this;
}

void MyMenuControl::OnActivated() {
    // Each subscription here needs its counterpart in OnDeactivated with the same object and
    // method, so that the hub holds no callback to an inactive bar.
    MyEventControl::OnChangeCoinAndRes += HubCallback<>::Of(this, &MyMenuControl::InitTopMenu);
    MyEventControl::OnTogleMessage +=
        HubCallback<std::string>::Of(this, &MyMenuControl::ShowTogleMessage);
    MyEventControl::OnNotEnoughResources +=
        HubCallback<>::Of(this, &MyMenuControl::ShowPopupBuyGemCoin);
    MyEventControl::OnNotEnoughFragment +=
        HubCallback<>::Of(this, &MyMenuControl::ShowPopupBuyFragment);
}

void MyMenuControl::OnDeactivated() {
    MyEventControl::OnChangeCoinAndRes -= HubCallback<>::Of(this, &MyMenuControl::InitTopMenu);
    MyEventControl::OnTogleMessage -=
        HubCallback<std::string>::Of(this, &MyMenuControl::ShowTogleMessage);
    MyEventControl::OnNotEnoughResources -=
        HubCallback<>::Of(this, &MyMenuControl::ShowPopupBuyGemCoin);
    MyEventControl::OnNotEnoughFragment -=
        HubCallback<>::Of(this, &MyMenuControl::ShowPopupBuyFragment);
}

// The desktop host already paces frames at 60 a second without waiting for the display, which
// is what the phone build asked of its platform here.
void MyMenuControl::OnStarted() {
    // The returned ids are kept because teardown can remove a listener only by its id. A button
    // that is not set is skipped.
    if (engine::ui::Button* coin = CoinBtn.Get()) {
        coinListener_ = coin->Clicked().AddListener([this] { AddCoinClick(); });
    }
    if (engine::ui::Button* gem = GemBtn.Get()) {
        gemListener_ = gem->Clicked().AddListener([this] { addGemClick(); });
    }
    if (engine::ui::Button* setting = SettingBtn.Get()) {
        settingListener_ = setting->Clicked().AddListener([this] { ShowSettingClick(); });
    }
    // The hub reports only changes, so the amounts present at the start have to be drawn once
    // here.
    InitTopMenu();
}

// Listeners are added in OnStarted, so a bar that never started has no ids to give back.
void MyMenuControl::OnTornDown() {
    // The buttons may outlive the bar; their listeners must not reach a gone bar.
    if (!HasStarted()) return;
    if (engine::ui::Button* coin = CoinBtn.Get()) coin->Clicked().RemoveListener(coinListener_);
    if (engine::ui::Button* gem = GemBtn.Get()) gem->Clicked().RemoveListener(gemListener_);
    if (engine::ui::Button* setting = SettingBtn.Get()) {
        setting->Clicked().RemoveListener(settingListener_);
    }
}

// ---- wallet ----------------------------------------------------------------------------------

void MyMenuControl::InitTopMenu() {
    // Without a data manager there is no profile to read, and the texts stay as they are.
    if (!GameDataManager::Exists()) return;
    const AllResourceData& wallet = GameDataManager::_GlobalUserData().AllResData;
    if (engine::ui::Text* coins = CoinTxt.Get())
        coins->SetText(_logic.GetShortNumber(wallet.Coins));
    if (engine::ui::Text* gems = GemTxt.Get()) gems->SetText(_logic.GetShortNumber(wallet.Gems));
}

void MyMenuControl::AddCoinClick() {
    // Coins have no shop request of their own: this button raises the same event as the gem
    // button.
    MyEventControl::TriggerOnOpenGemShop();
}

void MyMenuControl::addGemClick() {
    MyEventControl::TriggerOnOpenGemShop();
}

// ---- toasts and popups -----------------------------------------------------------------------

int MyMenuControl::LiveToastCount() const {
    int count = 0;
    for (size_t i = 0; i < Owner()->ChildCount(); ++i) {
        const engine::SceneObject* child = Owner()->Child(i);
        // Other children of the bar are passed over, and a toast that has been hidden no longer
        // takes up room in the stack.
        if (child->GetComponent<TogleMessagePanel>() != nullptr && child->ActiveSelf()) ++count;
    }
    return count;
}

// A new toast takes the template's place under the bar, below the toasts still up, so texts
// raised together stay readable.
void MyMenuControl::ShowTogleMessage(std::string Mes) {
    if (engine::SceneObject* prefab = TogleMessagePrefab.Get()) {
        // The count is taken before the copy joins the bar's children, so the new toast cannot
        // count itself. With two toasts up and a spacing of 52, it sits 104 units below the
        // template's place.
        const int below = LiveToastCount();
        engine::SceneObject* toast = GetWorld()->Instantiate(*prefab, Owner());
        glm::vec3 place = toast->LocalPosition();
        place.y -= ToastSpacing * static_cast<float>(below);
        toast->SetLocalPosition(place);
        if (TogleMessagePanel* panel = toast->GetComponent<TogleMessagePanel>()) {
            // The text is set before the toast is switched on, so it does not appear with the
            // template's wording.
            panel->SettxtMessage(Mes);
        }
        toast->SetActive(true);
    }
    // This stands outside the template check, so the popup event is raised even when no toast
    // could be made. The comparison is exact: a longer text that contains the key shows only a
    // toast.
    if (Mes == KeySave::KeyNotRes) MyEventControl::TriggerNotEnoughResources();
}

void MyMenuControl::ShowPopupBuyGemCoin() {
    if (engine::SceneObject* popup = GemCoinPopup.Get()) popup->SetActive(true);
}

void MyMenuControl::ShowPopupBuyFragment() {
    if (engine::SceneObject* popup = NotFragmentPopop.Get()) popup->SetActive(true);
}

// The phone build left this button without an action; here it opens the sound settings.
void MyMenuControl::ShowSettingClick() {
    engine::SceneObject* popup = SettingPopup.Get();
    if (popup == nullptr) return;
    // The panel is shown first, and stays shown even if no SettingControl is found in it.
    popup->SetActive(true);
    if (SettingControl* settings = popup->GetComponentInChildren<SettingControl>()) {
        settings->ClickSetting();
    }
}

void MyMenuControl::OpenScene() {
    GetWorld()->LoadScene("GameMain");
}

engine::Routine MyMenuControl::TestTogle() {
    while (true) {
        // The wait comes first, so the first toast appears after 2 seconds and not at once.
        co_await engine::WaitSeconds{2.0f};
        MyEventControl::TriggerShowTogleMessage("show test message");
    }
}
