#include "battle/core/ui_flashing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

void UI_Flashing::Visit(engine::FieldVisitor& v) {
    Field(v, "inverse", inverse);
    Field(v, "min", min);
    Field(v, "max", max);
    Field(v, "frequency", frequency);
    Field(v, "counter", counter);
    Field(v, "canvasG", canvasG);
}

void UI_Flashing::OnCreated() {
    engine::ui::CanvasGroup* group = GetComponent<engine::ui::CanvasGroup>();
    if (group == nullptr) group = Owner()->AddComponent<engine::ui::CanvasGroup>();
    canvasG = engine::Ref<engine::ui::CanvasGroup>(group);
}

void UI_Flashing::OnFrame() {
    AdvanceCounter(GetWorld()->Clock().deltaTime);
    if (engine::ui::CanvasGroup* group = canvasG.Get()) group->SetAlpha(AlphaAt(counter));
}

float UI_Flashing::AlphaAt(float counterSeconds) const {
    const float f = std::clamp(counterSeconds, 0.0f, 1.0f);
    return inverse ? min + f * (max - min) : max + f * (min - max);
}

void UI_Flashing::AdvanceCounter(float frameTime) {
    if (frequency > 0.0f) {
        counter = std::fmod(counter + frameTime, 1.0f / frequency);
        return;
    }
    // No frequency means no period: the ramp runs once and holds its end value. The counter is
    // kept at the ramp's end so it cannot grow for as long as the element lives.
    counter = std::min(counter + frameTime, 1.0f);
}
