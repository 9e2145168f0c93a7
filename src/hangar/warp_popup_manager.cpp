/*
 * Tracks and closes popups by walking the host's live children. The per-frame check refreshes
 * IsPopupShow, and the gem shop event triggers CloseAllPopup while the host is active.
 */
#include "hangar/warp_popup_manager.h"

#include "data/my_event_control.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"

engine::Ref<warpPopupManager> warpPopupManager::instance;

void warpPopupManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "AllPopup", AllPopup);
    engine::Field(v, "popupTowerInfo", popupTowerInfo);
    engine::Field(v, "popupAbilityUp", popupAbilityUp);
    engine::Field(v, "PopopBuyShop", PopopBuyShop);
    engine::Field(v, "PopupChestReward", PopupChestReward);
    engine::Field(v, "IsPopupShow", IsPopupShow);
}

void warpPopupManager::OnCreated() {
    engine::StaticState::Register("warpPopupManager.instance", [] { instance.Clear(); });
    instance = this;
    SetCurrent(this);
    // Rebuilt from the scene, replacing whatever the list held. Children added later do not enter
    // it, but the two loops below still find them.
    AllPopup.clear();
    for (size_t i = 0; i < Owner()->ChildCount(); ++i) AllPopup.push_back(Owner()->Child(i));
}

void warpPopupManager::OnActivated() {
    MyEventControl::OnOpenGemShop += HubCallback<>::Of(this, &warpPopupManager::CloseAllPopup);
}

// The object and method must match those passed in OnActivated for the removal to find its entry.
void warpPopupManager::OnDeactivated() {
    MyEventControl::OnOpenGemShop -= HubCallback<>::Of(this, &warpPopupManager::CloseAllPopup);
}

void warpPopupManager::OnFrame() {
    checkActivePopup();
}

// The flag is cleared first, so a host without children reports false; the first active child
// settles the answer.
void warpPopupManager::checkActivePopup() {
    IsPopupShow = false;
    for (size_t i = 0; i < Owner()->ChildCount(); ++i) {
        if (Owner()->Child(i)->ActiveSelf()) {
            IsPopupShow = true;
            return;
        }
    }
}

// IsPopupShow is left alone here and may stay true until checkActivePopup next runs.
void warpPopupManager::CloseAllPopup() {
    for (size_t i = 0; i < Owner()->ChildCount(); ++i) Owner()->Child(i)->SetActive(false);
}
