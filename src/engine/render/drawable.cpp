/*
 * Gives drawables their shared behaviour: the common fields, the owner's position as sort point
 * and the animator's look, with neutral values when there is no owner.
 */
#include "engine/render/drawable.h"

#include "engine/core/scene_object.h"
#include "engine/render/visual_source.h"

namespace engine {

void Drawable::Visit(FieldVisitor& v) {
    Component::Visit(v);
    Field(v, "sortingOrder", sortingOrder);
    Field(v, "followAnimator", followAnimator);
}

glm::vec3 Drawable::SortPoint() const {
    return Owner() ? Owner()->Position() : glm::vec3(0.0f);
}

AnimationVisual Drawable::Look() const {
    // Tested first because FindVisual takes the owner by reference.
    if (!followAnimator || Owner() == nullptr) return {};
    return FindVisual(*Owner());
}

}  // namespace engine
