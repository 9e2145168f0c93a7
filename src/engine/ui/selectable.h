#pragma once

#include "engine/core/component.h"
#include "engine/render/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/text_entry_port.h"
#include "engine/ui/transient.h"

namespace engine::ui {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Tints a selectable puts on its target graphic in each state.
struct ColorBlock {
    Color normal{1.0f};
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    void Visit(FieldVisitor& v) {
        Field(v, "normal", normal);
        Field(v, "highlighted", highlighted);
        Field(v, "pressed", pressed);
        Field(v, "disabled", disabled);
    }
};

enum class Transition : int { None = 0, ColorTint = 1 };

// Base of the widgets a player works: buttons, sliders, toggles and input fields. Tracks the
// pointer over it and on it, and shows its state by tinting its target graphic (the graphic
// on its own object unless one is given).
class Selectable : public Component, public PointerHandler {
  public:
    void Visit(FieldVisitor& v) override;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // The own flag, and every canvas group above allows interaction, and it is active.
    bool IsInteractable() const;

    SelectionState CurrentState() const;
    // The state the widget shows, given whether it can be worked at all (its own flag, its
    // activity and its canvas groups).
    SelectionState StateFor(bool interactable) const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPointerDown() const { return pointerDown_; }

    Transition GetTransition() const { return transition_; }
    void SetTransition(Transition transition) { transition_ = transition; }
    const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& colors) { colors_ = colors; }
    Graphic* TargetGraphic() const;
    // The target graphic given, or null when the widget tints the graphic on its own object.
    Graphic* ExplicitTargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
    // Puts the tint of the current state on the target graphic; the interface system calls
    // it every frame, so a canvas group's change shows at once.
    void UpdateTransition();
    // The same, for a refresh that has worked out whether the widget can be worked.
    void UpdateTransition(bool interactable);
    // Whether UpdateTransition puts a tint anywhere: it tints by colour and has a target.
    bool Tints() const;

    // What the widget's own object carries, as the interface's refresh asks it of every widget
    // every frame. Read again whenever a component is added to or removed from the object.
    struct OwnParts {
        bool hasRect = false;
        Graphic* graphic = nullptr;  // the first graphic on the object
        int selectables = 0;         // widgets on the object, this one included
    };
    const OwnParts& Own() const;

    uint32_t HandledPointerEvents() const override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // Selection: the interface system selects the widget the pointer goes down on, and sends
    // the keyboard to it. The return of OnKeyboard tells whether it stays selected.
    virtual void OnSelected(TextEntryPort* /*port*/) {}
    virtual void OnDeselected(TextEntryPort* /*port*/) {}
    virtual bool OnKeyboard(const KeyboardInput& /*input*/, TextEntryPort* /*port*/) {
        return true;
    }

  protected:
    void OnActivated() override;
    void OnDeactivated() override;

  private:
    void ShowState(SelectionState state);

    // The kept answer of Own(). A copy starts empty: it belongs to another object.
    struct OwnCache {
        OwnCache() = default;
        OwnCache(const OwnCache&) {}
        OwnCache& operator=(const OwnCache&) { return *this; }
        const SceneObject* object = nullptr;
        uint64_t version = 0;
        OwnParts parts;
    };

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    Transient<bool> pointerInside_;
    Transient<bool> pointerDown_;
    mutable OwnCache own_;
};

}  // namespace engine::ui
