#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/ui/ui_text_overlay_item.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"

// Shows the battle's floating texts (damage numbers and attack results) at world points. The
// texts are copies of one template text in the scene; the pool starts with the template alone
// and grows to the most texts shown at once. With floating texts off the overlay switches
// itself off and shows nothing.
class UIOverlayText : public engine::Component {
    ENGINE_COMPONENT(UIOverlayText)
  public:
    static engine::Ref<UIOverlayText> instance;

    UIOverlayText() = default;
    // A copy starts without texts: those of the original are the original's elements.
    UIOverlayText(const UIOverlayText& other)
        : engine::Component(other), rootOverlayItem(other.rootOverlayItem) {}

    engine::Ref<engine::SceneObject> rootOverlayItem;
    std::vector<engine::Ref<UITextOverlayItem>> overlayItemList;
    engine::Color defaultColor{1.0f};
    bool defaultColorSet = false;

    // The hub's text event: the template text's colour.
    void Show(const std::string& msg, glm::vec3 pos);
    static void Show(const std::string& msg, glm::vec3 pos, engine::Color color);

    // The first colour offered stays: it is the template text's.
    static void SetDefaultColor(engine::Color color);
    static engine::Color GetDefaultColor();
    static float GetDuration() { return 0.5f; }

    // A free text, a new copy of the template when none is; -1 without a template.
    int GetUnusedItemIndex();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;

  private:
    void ShowText(const std::string& msg, glm::vec3 pos, engine::Color color);
};
