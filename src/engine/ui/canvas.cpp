#include "engine/ui/canvas.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

float ScaleFactorFor(float screenWidth, float referenceWidth) {
    return screenWidth > 0.0f ? referenceWidth / screenWidth : 1.0f;
}

void Canvas::Visit(FieldVisitor& v) {
    Field(v, "referenceWidth", referenceWidth_);
    Field(v, "sortOrder", sortOrder_);
}

void Canvas::OnCreated() {
    Rect();
}

void Canvas::OnActivated() {
    if (auto* ui = GetWorld()->GetSystem<UISystem>()) ui->RegisterCanvas(this);
}

void Canvas::OnDeactivated() {
    if (auto* ui = GetWorld()->GetSystem<UISystem>()) ui->UnregisterCanvas(this);
}

void Canvas::SetReferenceWidth(float width) {
    if (width <= 0.0f || width == referenceWidth_) return;
    referenceWidth_ = width;
    glm::vec2 screen = screenSize_;
    screenSize_ = glm::vec2(0.0f);
    ApplyScreenSize(screen);
}

RectTransform& Canvas::Rect() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (rect == nullptr) {
        rect = Owner()->AddComponent<RectTransform>();
        // Until the screen is known the canvas is a point at its origin, so the positions its
        // elements were given read as offsets from their anchors once it has its size: an
        // element anchored to the top-left corner at (16, -70) sits 16 in from the left edge
        // and 70 down from the top at every screen size.
        rect->InitSizeDelta(glm::vec2(0.0f));
    }
    return *rect;
}

bool Canvas::IsRoot() const {
    for (SceneObject* node = Owner() ? Owner()->Parent() : nullptr; node; node = node->Parent()) {
        if (node->GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

float Canvas::GetScaleFactor() const {
    return ScaleFactorFor(screenSize_.x, referenceWidth_);
}

float Canvas::PixelsPerUnit() const {
    return 1.0f / GetScaleFactor();
}

glm::vec2 Canvas::CanvasSize() const {
    return screenSize_.x > 0.0f ? screenSize_ * GetScaleFactor() : glm::vec2(referenceWidth_, 0);
}

void Canvas::ApplyScreenSize(glm::vec2 screenSize) {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || screenSize == screenSize_) return;
    // A canvas inside another canvas is sized by its parent like any rectangle.
    if (Owner() == nullptr || !IsRoot()) return;
    screenSize_ = screenSize;
    RectTransform& rect = Rect();
    rect.SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rect.SetPivot(glm::vec2(0.5f));
    rect.SetSizeDelta(CanvasSize());
    float pixelsPerUnit = PixelsPerUnit();
    Owner()->SetLocalPose(glm::vec3(screenSize * 0.5f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Owner()->SetLocalScale(glm::vec3(pixelsPerUnit, pixelsPerUnit, 1.0f));
}

}  // namespace engine::ui
