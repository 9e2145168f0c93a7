#pragma once

#include "engine/animation/animation_clip.h"
#include "engine/render/draw_list.h"

namespace engine {

class SceneObject;

// Something on a unit that changes how its drawables look from moment to moment: the unit's
// animator (scale pulse, tint, flash, fade). A component that also derives from this is found
// by every drawable on the same object or below it.
class VisualSource {
  public:
    virtual ~VisualSource() = default;
    virtual AnimationVisual CurrentVisual() const = 0;
};

// The look of the nearest visual source on `object` or its parents; the neutral look without one.
AnimationVisual FindVisual(const SceneObject& object);
// A colour seen through a look: tinted, then mixed toward white by the flash, then faded.
Color ApplyVisual(const Color& color, const AnimationVisual& visual);

}  // namespace engine
