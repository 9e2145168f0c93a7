#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// One tab of the menu's bottom bar: its icon and its name. Data only; the bottom bar shows the
// selected tab large and named and the others small and dimmed.
class NavBotItem : public engine::Component {
    ENGINE_COMPONENT(NavBotItem)
  public:
    engine::Ref<engine::ui::Image> ImageIcon;
    engine::Ref<engine::ui::Text> NameItem;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "ImageIcon", ImageIcon);
        engine::Field(v, "NameItem", NameItem);
    }
};
