#pragma once

#include <string>

#include "data/my_level_logic.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

// The menu's top bar: the wallet (coins and gems in their short form, redrawn only when the
// game hub says the wallet changed), the coin and gem buttons that ask for the shop, the
// settings button, and the toasts that any screen raises through the hub. The exact text
// "Not enough resources!" also opens the not-enough-resources popup. One instance per menu
// scene, reached through `_instant`.
class MyMenuControl : public engine::Component {
    ENGINE_COMPONENT(MyMenuControl)
  public:
    static engine::Ref<MyMenuControl> _instant;

    engine::Ref<engine::ui::Text> CoinTxt;
    engine::Ref<engine::ui::Text> GemTxt;
    engine::Ref<engine::ui::Button> CoinBtn;
    engine::Ref<engine::ui::Button> GemBtn;
    engine::Ref<engine::ui::Button> SettingBtn;
    MyLevelLogic _logic;
    // Template of a toast (a TogleMessagePanel); copies go under the top bar.
    engine::Ref<engine::SceneObject> TogleMessagePrefab;
    engine::Ref<engine::SceneObject> GemCoinPopup;
    engine::Ref<engine::SceneObject> NotFragmentPopop;
    // The sound settings panel the settings button opens.
    engine::Ref<engine::SceneObject> SettingPopup;
    // Room between stacked toasts, in canvas units.
    float ToastSpacing = 52.0f;

    void InitTopMenu();
    void ShowTogleMessage(std::string Mes);
    void ShowPopupBuyGemCoin();
    void ShowPopupBuyFragment();
    void AddCoinClick();
    void addGemClick();
    void ShowSettingClick();
    // Loads the battle at once, without writing a battle choice (a developer shortcut).
    void OpenScene();
    // A developer routine: a test toast every 2 s of game time, for ever.
    engine::Routine TestTogle();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int LiveToastCount() const;

    int coinListener_ = 0;
    int gemListener_ = 0;
    int settingListener_ = 0;
};
