#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// The label that follows a tower being dragged onto the field and reads "Invalid Pos" where it
// cannot be placed. Only in drag-and-drop build mode; in any other it switches itself off for
// good when it starts. Its parent is a full-screen rectangle with the origin at the screen's
// lower-left corner, so a screen point scaled to interface units is its place.
class UIDnDStatusOverlay : public engine::Component {
    ENGINE_COMPONENT(UIDnDStatusOverlay)
  public:
    static constexpr float kLabelRise = 50.0f;  // interface units above the tower's screen point

    engine::Ref<engine::ui::Text> dndLabel;
    engine::Ref<engine::SceneObject> dndLabelObj;
    engine::Ref<engine::ui::RectTransform> dndLabelRectT;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnFrame() override;
};
