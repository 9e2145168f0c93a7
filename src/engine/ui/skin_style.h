#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine::ui {

// Gives its object a style of the shipped skin (see Skin) when the object is made, so a scene
// or template names the look of a widget in one line: {"type": "SkinStyle", "fields":
// {"style": "button"}}. Copies made later of a styled widget carry the style with them.
class SkinStyle : public Component {
    ENGINE_COMPONENT(SkinStyle)
  public:
    std::string style;

    void Visit(FieldVisitor& v) override;

  protected:
    void OnCreated() override;
};

}  // namespace engine::ui
