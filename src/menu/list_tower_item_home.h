#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

// One slot of the home panel's tower line-up: the tower's icon, or a lock on an empty slot.
// A tap punches the slot and opens the tower screen on its tower.
class ListTowerItemHome : public engine::Component {
    ENGINE_COMPONENT(ListTowerItemHome)
  public:
    static constexpr float kPunchScale = 0.8f;
    static constexpr float kPunchSeconds = 0.07f;

    engine::Ref<engine::SceneObject> WarpItem;
    engine::Ref<engine::ui::Image> TowerThump;
    engine::Ref<engine::SceneObject> LockIcon;
    // The object holding the home panel.
    engine::Ref<engine::SceneObject> Parrent;
    engine::Ref<engine::ui::Button> Btn;
    int towerID = -1;

    void BtnClick();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int clickListener_ = 0;
};
