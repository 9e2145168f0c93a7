#pragma once

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"
#include "engine/render/world_painter.h"

namespace engine {

// What a drawable gets each frame: the camera's painter and the clocks of the frame.
struct DrawContext {
    WorldPainter& painter;
    double gameTime = 0.0;
    double realTime = 0.0;
};

// A component that shows something in the battlefield. The render system draws every active
// drawable seen by the current camera, by sorting order first (lower first; the ground is far
// below everything) and then from far to near.
class Drawable : public Component {
  public:
    int sortingOrder = 0;
    // Whether the look of an animator on this object or a parent applies.
    bool followAnimator = true;

    void Visit(FieldVisitor& v) override;
    virtual void Draw(DrawContext& context) = 0;
    // The point that orders drawables from far to near.
    virtual glm::vec3 SortPoint() const;

  protected:
    // The animator's look for this frame, or the neutral look.
    AnimationVisual Look() const;
};

}  // namespace engine
