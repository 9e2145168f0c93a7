#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/render/draw_list.h"

namespace engine::ui {

class RectTransform;

// Where children sit in spare room: rows from the top, columns from the left.
enum class ChildAlignment : int {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    void Visit(FieldVisitor& v) {
        Field(v, "left", left);
        Field(v, "right", right);
        Field(v, "top", top);
        Field(v, "bottom", bottom);
    }
};

// Places its children one after another in sibling order, in a row (horizontal) or a column
// (vertical, top to bottom), skipping inactive children and those whose LayoutElement ignores
// layout. Children are anchored to the group's top-left corner. With "control child size" a
// child's size along that axis is set: its layout size (a LayoutElement's preferred size, a
// nested group's content, a text's measured size, otherwise 0) plus, with "force expand" (or
// a flexible LayoutElement), a share of the spare room. Without it the child keeps its own
// size and force-expand only spreads the children out. With "fit" the group resizes itself to
// its children, as a scrolling list's content does.
class LayoutGroup : public Component {
  public:
    void Visit(FieldVisitor& v) override;

    Padding& GetPadding() { return padding_; }
    void SetPadding(const Padding& padding) { padding_ = padding; }
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    ChildAlignment Alignment() const { return alignment_; }
    void SetAlignment(ChildAlignment alignment) { alignment_ = alignment; }
    void SetControlChildSize(bool width, bool height);
    void SetChildForceExpand(bool width, bool height);
    void SetFitToChildren(bool width, bool height);

    // Lays the children out now.
    void Rebuild(const TextMeasurer* measurer = nullptr);
    // Size that holds every laid-out child with padding and spacing, in canvas units.
    glm::vec2 PreferredSize(const TextMeasurer* measurer = nullptr) const;

    // 0 for a row, 1 for a column.
    virtual int MainAxis() const = 0;

    // Size an element asks for when a group sets its size: its LayoutElement's preferred
    // size, a group's content size or a text's measured size; 0 for a plain rectangle, whose
    // current size would otherwise feed back into every later layout.
    static glm::vec2 LayoutSizeOf(const RectTransform& rect, const TextMeasurer* measurer);

  protected:
    // Makes the group known to the interface system, which rebuilds it every refresh.
    void OnActivated() override;

  private:
    // The size a child takes part with: its layout size along controlled axes, its own size
    // along the others.
    float ChildSize(const RectTransform& child, int axis, const TextMeasurer* measurer) const;
    bool Controls(int axis) const { return axis == 0 ? controlChildWidth_ : controlChildHeight_; }
    // Fills `children_` with the children that take part, in sibling order.
    const std::vector<RectTransform*>& LaidOutChildren() const;
    float Flexible(const RectTransform& child, int axis) const;
    float AlignmentShare(int axis) const;
    void PlaceChild(RectTransform& child, glm::vec2 topLeft, glm::vec2 size) const;

    Padding padding_;
    float spacing_ = 0.0f;
    ChildAlignment alignment_ = ChildAlignment::UpperLeft;
    bool controlChildWidth_ = false;
    bool controlChildHeight_ = false;
    bool forceExpandWidth_ = false;
    bool forceExpandHeight_ = false;
    bool fitWidth_ = false;
    bool fitHeight_ = false;

    // Room kept between layouts, so a layout every frame allocates nothing once warm.
    mutable std::vector<RectTransform*> children_;
    std::vector<glm::vec2> sizes_;
    std::vector<float> flexible_;
    std::vector<float> slots_;
};

class HorizontalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
  public:
    int MainAxis() const override { return 0; }
};

class VerticalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
  public:
    int MainAxis() const override { return 1; }
};

}  // namespace engine::ui
