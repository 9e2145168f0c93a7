#pragma once

#include "engine/core/component.h"

namespace engine::ui {

// Clips everything below its object to the object's rectangle, for drawing and for the
// pointer alike (a button scrolled out of a list's viewport cannot be pressed).
class RectMask : public Component {
    ENGINE_COMPONENT(RectMask)
};

}  // namespace engine::ui
