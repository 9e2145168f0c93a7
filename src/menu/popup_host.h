#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

// What the menu's screens ask of the popup host, the object that keeps the larger popups of
// the menu scene (unit info, ability upgrade, shop purchase, chest reward). The host itself
// belongs to the hangar layer above this one (warpPopupManager); it registers itself here
// when it is created, so the level select can open the chest popup and the home panel can
// hide its particles while any popup is up, without knowing the hangar.
class PopupHost : public engine::Component {
  public:
    // The live host, or null when the scene has none.
    static PopupHost* Current();

    // True while at least one popup of the host is open (as of the host's last frame).
    virtual bool AnyPopupShown() const = 0;
    // The chapter chest's reward popup; null when the host has none.
    virtual engine::SceneObject* ChestRewardPopup() const = 0;

  protected:
    static void SetCurrent(PopupHost* host);
};
