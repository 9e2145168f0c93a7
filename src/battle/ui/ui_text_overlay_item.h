#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// One floating text: rises from a world point for half a second of game time, opaque for the
// first half and fading over the second, then switches itself off and is free again. A paused
// battle (time scale 0) holds it where it is.
class UITextOverlayItem : public engine::Component {
    ENGINE_COMPONENT(UITextOverlayItem)
  public:
    UITextOverlayItem() = default;
    // A copy is a fresh text: the widget handles belong to the original.
    UITextOverlayItem(const UITextOverlayItem& other) : engine::Component(other) {}

    glm::vec3 targetPos{0.0f};
    float duration = 0.0f;
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::SceneObject> thisObj;
    engine::Ref<engine::ui::RectTransform> rectT;
    engine::Ref<engine::ui::CanvasGroup> canvasG;

    // Takes the widget handles and offers the label's colour as the overlay's default colour.
    void Init();
    // A colour with alpha 0 stands for the default colour.
    void Show(const std::string& msg, glm::vec3 pos, engine::Color color);
    bool IsActive() const;
    // The pool's word for a text that is not showing.
    bool IsFree() const { return !IsActive(); }
    void UpdateScreenPos();

  protected:
    void OnFrame() override { Step(); }

  private:
    static constexpr float kShowDuration = 0.5f;
    static constexpr float kFadeDuration = 0.25f;
    static constexpr float kRiseSpeed = 0.4f;
    static constexpr float kStartRiseSpeed = 0.5f;

    void Step();
    float GameDeltaTime() const;

    bool initialised_ = false;
};
