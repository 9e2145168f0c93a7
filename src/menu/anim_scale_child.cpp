/*
 * Restarts a staggered scale-in for the listed children on activation, with each delay taken from
 * the child's list index.
 */
#include "menu/anim_scale_child.h"

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"

void AnimScaleChild::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ListChild", ListChild);
}

void AnimScaleChild::OnActivated() {
    engine::TweenSystem& tweens = engine::TweenSystem::Install(*GetWorld());
    for (size_t i = 0; i < ListChild.size(); ++i) {
        engine::SceneObject* child = ListChild[i].Get();
        if (child == nullptr) continue;
        tweens.KillTarget(child);
        child->SetLocalScale(glm::vec3(0.0f));
        // Index 10 waits 1.5 + 0.4 = 1.9 s and finishes at 2.6 s. An empty slot still uses up its
        // step.
        tweens.Scale(child, kEndScale, kDuration)
            .SetDelay(kFirstDelay + kStepDelay * static_cast<float>(i))
            .SetEase(engine::Ease::OutBack);
    }
}
