#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

// Connector lines from one interface rectangle to others (the level path between the level
// buttons): once, at start, one stretched copy of the line image per target, laid from this
// rectangle's centre to the target's and turned along it. The lines are not updated after.
class LineRenderAdd : public engine::Component {
    ENGINE_COMPONENT(LineRenderAdd)
  public:
    engine::Ref<engine::ui::RectTransform> CurrentPos;
    std::vector<engine::Ref<engine::ui::RectTransform>> ListpointB;
    // Template of one line; its height is the line's thickness.
    engine::Ref<engine::ui::Image> lineImage2;
    std::vector<engine::Ref<engine::ui::Image>> AllLineImages;

    // A new line copied from the template under CurrentPos; null without a template.
    engine::ui::Image* SpawnImageLine();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
};
