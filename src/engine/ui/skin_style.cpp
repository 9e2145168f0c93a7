/*
 * Applies the named shipped style once on creation; an empty name or a missing owner does nothing.
 */
#include "engine/ui/skin_style.h"

#include "engine/core/scene_object.h"
#include "engine/ui/skin.h"

namespace engine::ui {

void SkinStyle::Visit(FieldVisitor& v) {
    Field(v, "style", style);
}

void SkinStyle::OnCreated() {
    if (style.empty() || Owner() == nullptr) return;
    Skin::Shipped()->Apply(*Owner(), style);
}

}  // namespace engine::ui
