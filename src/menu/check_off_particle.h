#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

// Shows the home panel's particle object only while the Home tab is selected and no popup of
// the popup host is open; follows the tab through the game hub and checks every frame.
class CheckOffParticle : public engine::Component {
    ENGINE_COMPONENT(CheckOffParticle)
  public:
    engine::Ref<engine::SceneObject> ParObj;
    int tabID = 2;  // the last tab announced

    void SetEnableParObj(int TabID);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;
};
