#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/ui/image.h"

// One of the three mode marks of the level popup (the modes of a level's first, second and
// third win). The active mark glows and takes the active colour; a done tick shows a mode
// already won.
class LevelModeItem : public engine::Component {
    ENGINE_COMPONENT(LevelModeItem)
  public:
    engine::Ref<engine::ui::Image> IconImage;
    engine::Ref<engine::ui::Image> MainBg;
    engine::Ref<engine::ui::Image> FrameImage;
    engine::Ref<engine::ui::Image> BgFxImage;
    engine::Ref<engine::SceneObject> CheckDoneObj;
    // 1: background; 2: frame and icon when active; 3: when not (entry 0 is not used).
    std::vector<engine::Color> UseColor;

    void SetImageActive(bool active);
    void SetDone(bool done);

    void Visit(engine::FieldVisitor& v) override;
};
