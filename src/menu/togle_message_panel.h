#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

// One toast: a short text under the top bar that destroys its own object `DesTime` seconds of
// game time after it became active. Toasts are independent; several may be up at once.
class TogleMessagePanel : public engine::Component {
    ENGINE_COMPONENT(TogleMessagePanel)
  public:
    engine::Ref<engine::ui::Text> TxtMes;
    float DesTime = 2.5f;

    void SettxtMessage(const std::string& Mes);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnActivated() override;

  private:
    engine::Routine DelayDestroy();
};
