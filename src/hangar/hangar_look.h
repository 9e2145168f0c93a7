#pragma once

#include <string>

#include "engine/render/draw_list.h"
#include "engine/ui/image.h"

// One look of a hangar button or frame: the sprite and its tint. The screens switch a level
// button between its normal, locked and rank-up looks, and an ability frame between unlocked
// and locked, by applying one of these to the button's image.
struct ButtonLook {
    std::string sprite = "square";
    engine::Color color{1.0f};

    void ApplyTo(engine::ui::Image* image) const {
        if (image == nullptr) return;
        image->SetSprite(sprite);
        image->SetColor(color);
    }

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "sprite", sprite);
        engine::Field(v, "color", color);
    }
};
