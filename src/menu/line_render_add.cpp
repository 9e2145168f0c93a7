/*
 * Draws straight connector lines in the interface by placing, stretching and turning copies of one
 * template image. The start step resets the list of lines, then takes one copy per set target from
 * the spawn method and fits it between the two positions.
 */
#include "menu/line_render_add.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"

void LineRenderAdd::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "CurrentPos", CurrentPos);
    engine::Field(v, "ListpointB", ListpointB);
    engine::Field(v, "lineImage2", lineImage2);
    engine::Field(v, "AllLineImages", AllLineImages);
}

engine::ui::Image* LineRenderAdd::SpawnImageLine() {
    const engine::ui::Image* line = lineImage2.Get();
    engine::ui::RectTransform* from = CurrentPos.Get();
    // CurrentPos must be set before this is called, since the copy is parented under its object;
    // OnStarted fills it first.
    if (line == nullptr || from == nullptr) return nullptr;
    engine::SceneObject* copy = GetWorld()->Instantiate(*line->Owner(), from->Owner());
    copy->SetActive(true);
    engine::ui::Image* image = copy->GetComponent<engine::ui::Image>();
    AllLineImages.push_back(image);
    return image;
}

void LineRenderAdd::OnStarted() {
    CurrentPos = GetComponent<engine::ui::RectTransform>();
    AllLineImages.clear();
    const engine::ui::RectTransform* from = CurrentPos.Get();
    if (from == nullptr) return;
    for (const engine::Ref<engine::ui::RectTransform>& target : ListpointB) {
        if (!target) continue;
        engine::ui::Image* line = SpawnImageLine();
        // A null line means the template is unset, which would hold for the later targets too, so
        // the loop ends.
        if (line == nullptr) return;
        const glm::vec3 start = from->Owner()->Position();
        const glm::vec3 d = target->Owner()->Position() - start;
        engine::ui::RectTransform* rect = line->Rect();
        // World units under a canvas are pixels; the line's size is in its parent's units.
        const float unitsPerWorld = 1.0f / std::max(from->Owner()->WorldScale().x, 1e-6f);
        rect->SetSizeDelta({glm::length(d) * unitsPerWorld, rect->SizeDelta().y});
        // With start (0, 0), target (30, 40) and world scale 0.5, the size is 50 / 0.5 = 100, the
        // midpoint (15, 20) and the turn about 53 degrees.
        line->Owner()->SetPosition(start + d * 0.5f);
        line->Owner()->SetRotation(
            glm::angleAxis(std::atan2(d.y, d.x), glm::vec3(0.0f, 0.0f, 1.0f)));
    }
}
