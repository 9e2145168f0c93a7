#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace engine::ui {

class RectTransform;

// Width of the screen in canvas units, whatever the screen's pixel width.
inline constexpr float kReferenceWidth = 1366.0f;

// Canvas units per screen pixel for a screen `screenWidth` pixels wide: multiplying a pixel
// offset by it gives canvas units.
float ScaleFactorFor(float screenWidth, float referenceWidth = kReferenceWidth);

// Root of a widget hierarchy drawn over the screen. The canvas is `referenceWidth` units wide
// and as tall as the screen's aspect makes it; its scene object is placed and scaled so that
// world space under it is screen pixels with the origin at the bottom-left (local position =
// pixels × reference width / screen width). Root canvases draw in `sortOrder`, then in the
// order they were created; a canvas below another canvas is an ordinary rectangle.
class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
  public:
    void Visit(FieldVisitor& v) override;
    // The canvas's rectangle exists from the design file on, so the elements below it are
    // placed against it from the start.
    void OnFieldsLoaded() override { Rect(); }

    float ReferenceWidth() const { return referenceWidth_; }
    void SetReferenceWidth(float width);
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }

    // Fits the canvas to a screen of this size in pixels; does nothing while the size is not
    // known (zero) or unchanged.
    void ApplyScreenSize(glm::vec2 screenSize);
    glm::vec2 ScreenSize() const { return screenSize_; }
    // Canvas units per screen pixel (reference width / screen width).
    float GetScaleFactor() const;
    // Screen pixels per canvas unit.
    float PixelsPerUnit() const;
    // Canvas size in units.
    glm::vec2 CanvasSize() const;

    // The canvas's own rectangle, added when missing.
    RectTransform& Rect();
    // True when no canvas sits above this one.
    bool IsRoot() const;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;

  private:
    float referenceWidth_ = kReferenceWidth;
    int sortOrder_ = 0;
    glm::vec2 screenSize_{0.0f};
};

}  // namespace engine::ui
