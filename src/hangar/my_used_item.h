#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

// One slot of the tower screen's six-slot line-up: the tower's icon, or a lock on an empty
// slot. In placement mode (after Use) it is highlighted and a press puts the selected tower
// into it; otherwise a press selects the slot's tower. The strip is rebuilt from the profile's
// line-up after every change, so a slot never outlives one.
class MyUsedItem : public engine::Component {
    ENGINE_COMPONENT(MyUsedItem)
  public:
    int BtnSlotID = 0;
    int TowerID = 0;
    engine::Ref<engine::SceneObject> parrent;
    engine::Ref<engine::ui::Button> Btn;
    engine::Ref<engine::ui::Image> TowerImage;
    engine::Ref<engine::SceneObject> lockIcon;
    engine::Ref<engine::SceneObject> UpgradeReadyObj;
    bool IsUsed = false;
    bool IsChangeTower = false;
    engine::Ref<engine::SceneObject> ObjectSelect;

    void BtnClick();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int clickListener_ = 0;
};
