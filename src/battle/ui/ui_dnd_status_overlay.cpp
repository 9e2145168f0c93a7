/*
 * Moves and fills one label from the state the tower manager keeps about the current drag.
 * Starting resolves the label's object once; every frame then hides it, places it or changes its
 * text, and does nothing if the label is gone.
 */
#include "battle/ui/ui_dnd_status_overlay.h"

#include "battle/field/camera_control.h"
#include "battle/field/tower_manager.h"
#include "battle/ui/ui.h"
#include "battle/ui/ui_control.h"
#include "engine/core/fields.h"
#include "engine/render/camera.h"

namespace {
constexpr const char* kInvalidText = "Invalid Pos";
}

void UIDnDStatusOverlay::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "dndLabel", dndLabel);
}

void UIDnDStatusOverlay::OnStarted() {
    engine::ui::Text* label = dndLabel.Get();
    if (!UIControl::UseDragNDropMode() || label == nullptr) {
        SetEnabled(false);
        return;
    }
    dndLabelObj = label->Owner();
    dndLabelRectT = engine::ui::RectTransform::Of(label->Owner());
}

void UIDnDStatusOverlay::OnFrame() {
    engine::SceneObject* labelObj = dndLabelObj.Get();
    engine::ui::Text* label = dndLabel.Get();
    if (labelObj == nullptr || label == nullptr) return;
    if (!TowerManager::InDragNDropPhase()) {
        if (labelObj->ActiveSelf()) labelObj->SetActive(false);
        return;
    }
    const UnitTower* tower = TowerManager::GetDragNDropTower();
    if (tower == nullptr) {
        label->SetText("");
        return;
    }
    if (const engine::Camera* cam = CameraControl::GetMainCam()) {
        const glm::vec3 screen = cam->WorldToScreen(tower->Owner()->Position());
        const float f = UI::GetScaleFactor();
        // A tower at screen point (200, 100) with a scale factor of 0.5 puts the label at (100, 50
        // + 50).
        labelObj->SetLocalPosition(glm::vec3(screen.x * f, screen.y * f + kLabelRise, 0.0f));
    }
    if (TowerManager::DnDHasValidPos()) {
        label->SetText("");
    } else {
        // The one place that shows the object; a valid position merely clears the text, and the
        // end of the drag hides it.
        labelObj->SetActive(true);
        label->SetText(kInvalidText);
    }
}
