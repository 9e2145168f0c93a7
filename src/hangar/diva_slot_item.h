#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/button_bindings.h"

class DivasSceneControl;

// One of the eight team slots of the Diva screen: locked (a lock cover and the chapter that
// opens it), open and empty, or holding a Diva (her picture breathing, name, level and a glow
// in her rarity's colour). While a Diva waits to be placed the open slots show the waiting
// mark and a touch puts her in. The screen redraws every slot from the profile on each change;
// the slot holds no state of its own beyond what it shows.
class DivaSlotItem : public engine::Component {
    ENGINE_COMPONENT(DivaSlotItem)
  public:
    engine::Ref<DivasSceneControl> parrent;
    int BtnID = -1;  // slot index 0..7
    int RareNum = 0;
    engine::Ref<engine::ui::Button> ThisBtn;
    bool IsUsed = false;
    bool isUnlock = false;
    int DivaID = -1;
    engine::Ref<engine::SceneObject> LockObj;
    engine::Ref<engine::SceneObject> WarpActive;  // the occupant's view
    engine::Ref<engine::SceneObject> EmptyObj;    // the open, empty seat's view
    bool IsAssignReady = false;
    engine::Ref<engine::SceneObject> AssignSimbol;
    engine::Ref<engine::ui::Image> ImageAngel;
    engine::Ref<engine::ui::Image> GlowFx;
    engine::Ref<engine::ui::Image> HoverFx;
    engine::Ref<engine::ui::Text> NameTxt;
    engine::Ref<engine::ui::Text> LevelTxt;
    std::vector<engine::Color> ListColorUse;  // by rarity
    bool IsFristInit = true;
    int currentOrderID = -1;   // UniqueID of the occupant
    int IsSelectOrderID = -1;  // UniqueID of the Diva waiting to be placed

    void btnClick();
    void CallAssign();
    void SetColorFx(int RareNum);
    // The occupant's picture breathes: restarted, not stacked, on every redraw.
    void StartBreathing();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    ButtonBindings bindings_;
};

// The screen these widgets report to. It holds them by handle in turn, so it is included after
// them: every file that names either sees both classes whole.
#include "hangar/divas_scene_control.h"
