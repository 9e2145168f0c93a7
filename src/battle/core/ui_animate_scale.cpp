/*
 * Drives an element's scale with a sine wave over real time.
 */
#include "battle/core/ui_animate_scale.h"

#include <cmath>

#include "engine/core/world.h"

void UI_AnimateScale::Visit(engine::FieldVisitor& v) {
    Field(v, "magnitude", magnitude);
    Field(v, "value", value);
    Field(v, "defaultScale", defaultScale);
    Field(v, "thisT", thisT);
}

void UI_AnimateScale::OnStarted() {
    thisT = engine::Ref<engine::SceneObject>(Owner());
    defaultScale = Owner()->LocalScale();
}

void UI_AnimateScale::OnFrame() {
    engine::SceneObject* target = thisT.Get();
    if (target == nullptr) return;
    const double realTime = GetWorld()->Clock().realTime;
    const float wave = static_cast<float>(std::sin(realTime * kPulseRate));
    // Maps the sine's -1 to 1 onto 0 to magnitude: with 0.5, a wave of 0 gives 0.25.
    value = magnitude * (wave * 0.5f + 0.5f);
    // Counted from the start scale, so the pulses do not add up.
    target->SetLocalScale(defaultScale + glm::vec3(value));
}
