#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "hangar/button_bindings.h"

class DivasSceneControl;

// The confirmation before a Diva leaves: it shows the refund in coins and hearts and holds the
// one Diva it was opened for until Dismiss or Cancel.
class PopupDismiss : public engine::Component {
    ENGINE_COMPONENT(PopupDismiss)
  public:
    engine::Ref<DivasSceneControl> Parrent;
    engine::Ref<engine::ui::Text> TxtTitle;
    engine::Ref<engine::ui::Text> DetailTxt;
    engine::Ref<engine::ui::Text> GoldTxt;
    engine::Ref<engine::ui::Text> HeartTxt;
    int GoldNum = 0;
    int HeartNum = 0;
    engine::Ref<engine::ui::Button> DismissBtn;
    engine::Ref<engine::ui::Button> CancelBtn;
    int OrderDivaID = -1;

    void DismissClick();
    void CancelClick();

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
