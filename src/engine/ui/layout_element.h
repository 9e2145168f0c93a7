#pragma once

#include "engine/core/component.h"

namespace engine::ui {

// What a layout group should make of one child: left out entirely, or given a preferred
// size and a share of the spare room. Negative values mean "not set".
class LayoutElement : public Component {
    ENGINE_COMPONENT(LayoutElement)
  public:
    void Visit(FieldVisitor& v) override {
        Field(v, "ignoreLayout", ignoreLayout);
        Field(v, "preferredWidth", preferredWidth);
        Field(v, "preferredHeight", preferredHeight);
        Field(v, "flexibleWidth", flexibleWidth);
        Field(v, "flexibleHeight", flexibleHeight);
    }

    float Preferred(int axis) const { return axis == 0 ? preferredWidth : preferredHeight; }
    float Flexible(int axis) const { return axis == 0 ? flexibleWidth : flexibleHeight; }

    bool ignoreLayout = false;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
};

}  // namespace engine::ui
