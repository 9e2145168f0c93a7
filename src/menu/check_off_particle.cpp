/*
 * Switches a particle object on and off from two inputs: the tab number, stored when its event
 * arrives, and the popup state, which OnFrame polls so that popups need no event of their own.
 */
#include "menu/check_off_particle.h"

#include "data/my_event_control.h"
#include "engine/core/scene_object.h"
#include "menu/menu_tab.h"
#include "menu/popup_host.h"

void CheckOffParticle::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ParObj", ParObj);
    engine::Field(v, "tabID", tabID);
}

void CheckOffParticle::OnActivated() {
    MyEventControl::OnChangeGameTab +=
        HubCallback<int>::Of(this, &CheckOffParticle::SetEnableParObj);
}

void CheckOffParticle::OnDeactivated() {
    MyEventControl::OnChangeGameTab -=
        HubCallback<int>::Of(this, &CheckOffParticle::SetEnableParObj);
}

void CheckOffParticle::SetEnableParObj(int TabID) {
    tabID = TabID;
}

void CheckOffParticle::OnFrame() {
    engine::SceneObject* particles = ParObj.Get();
    if (particles == nullptr) return;
    const PopupHost* host = PopupHost::Current();
    const bool popupShown = host != nullptr && host->AnyPopupShown();
    const bool show = tabID == static_cast<int>(MenuTab::Home) && !popupShown;
    // The comparison keeps SetActive to real changes instead of one call a frame. With no popup
    // host, no popup counts as shown.
    if (particles->ActiveSelf() != show) particles->SetActive(show);
}
