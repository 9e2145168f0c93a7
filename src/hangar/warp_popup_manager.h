#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "menu/popup_host.h"

// The popup host of the menu scene: the object whose direct children are the larger popups
// (unit info, ability upgrade, shop purchase, chest reward, the gifts and settings). Any
// screen reaches them through `instance`. Every frame it notes whether any popup is open (the
// home panel hides its particles meanwhile), and it closes them all when the gem shop is
// asked for.
//
// For the hangar and Diva screens: open a popup by activating its object (the fields below
// name the well-known ones), then fill it, e.g.
//   warpPopupManager::instance->popupTowerInfo->SetActive(true);
//   popup->ShowTowerInfo(towerId, -1, true, false, false, false);
// A popup closes by deactivating its own object. A new popup goes under the host object; it
// then counts for IsPopupShow and CloseAllPopup without further wiring.
class warpPopupManager : public PopupHost {
    ENGINE_COMPONENT(warpPopupManager)
  public:
    static engine::Ref<warpPopupManager> instance;

    // Every direct child of the host, in order, as it stood when the host was created.
    std::vector<engine::Ref<engine::SceneObject>> AllPopup;
    engine::Ref<engine::SceneObject> popupTowerInfo;
    engine::Ref<engine::SceneObject> popupAbilityUp;
    engine::Ref<engine::SceneObject> PopopBuyShop;
    engine::Ref<engine::SceneObject> PopupChestReward;
    // True while at least one direct child of the host is active (as of the last frame).
    bool IsPopupShow = false;

    // Deactivates every direct child of the host.
    void CloseAllPopup();
    void checkActivePopup();

    bool AnyPopupShown() const override { return IsPopupShow; }
    engine::SceneObject* ChestRewardPopup() const override { return PopupChestReward.Get(); }

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;
};
