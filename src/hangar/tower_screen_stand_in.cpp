/*
 * Opens the unit info popup for the selected tower when activated, or nothing if the popup or a
 * selection is missing, then switches its own object off on its next frame.
 */
#include "hangar/tower_screen_stand_in.h"

#include "engine/core/scene_object.h"
#include "hangar/tower_popup_manager.h"
#include "hangar/warp_popup_manager.h"

void TowerScreenStandIn::OnActivated() {
    warpPopupManager* host = warpPopupManager::instance.Get();
    engine::SceneObject* popup = host ? host->popupTowerInfo.Get() : nullptr;
    if (popup == nullptr || CurrentTowerID < 0) return;
    popup->SetActive(true);
    if (auto* info = popup->GetComponent<TowerPopupManager>()) {
        info->ShowTowerInfo(CurrentTowerID, -1, true, false, false, false);
    }
}

void TowerScreenStandIn::OnFrame() {
    Owner()->SetActive(false);
}
