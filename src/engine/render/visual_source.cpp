/*
 * Finds the look that applies to an object by climbing its parents, and applies such a look to a
 * colour.
 */
#include "engine/render/visual_source.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

AnimationVisual FindVisual(const SceneObject& object) {
    for (const SceneObject* node = &object; node != nullptr; node = node->Parent()) {
        for (const auto& component : node->Components()) {
            if (const auto* source = dynamic_cast<const VisualSource*>(component.get())) {
                // A disabled source is passed over and the search goes on upwards.
                if (component->Enabled()) return source->CurrentVisual();
            }
        }
    }
    return {};
}

Color ApplyVisual(const Color& color, const AnimationVisual& visual) {
    Color tinted = color * visual.tint;
    float flash = std::clamp(visual.flash, 0.0f, 1.0f);
    // At flash 0.5, a channel of 0.2 becomes 0.6; alpha is left out.
    glm::vec3 rgb = glm::vec3(tinted) + (glm::vec3(1.0f) - glm::vec3(tinted)) * flash;
    return {rgb, tinted.a * visual.alpha};
}

}  // namespace engine
