#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

// The battle's row of start boosters: when the battle starts, image i shows the icon of
// booster i when the level select took it into this battle, and is hidden otherwise.
class CheckUiBooster : public engine::Component {
    ENGINE_COMPONENT(CheckUiBooster)
  public:
    std::vector<engine::Ref<engine::ui::Image>> ListImgBooster;  // one per booster, 0 to 3

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
};
