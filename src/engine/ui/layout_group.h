#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/render/draw_list.h"

namespace engine::ui {

class LayoutElement;
class RectTransform;
class Text;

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
    // Lays the children out as Rebuild does, unless the last layout found everything already
    // in place and nothing it reads has changed since: the interface's refresh, every frame.
    void Refresh(const TextMeasurer* measurer);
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
    struct LayoutInputs;
    // What one child gives a layout to read: its place among the children, its rectangle and
    // the parts that size it, down to the content of a layout group of its own.
    struct ChildInputs {
        const SceneObject* object = nullptr;
        bool active = false;
        bool destroyed = false;
        const RectTransform* rect = nullptr;
        uint64_t componentsVersion = 0;
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f}, local{0.0f};
        const LayoutElement* element = nullptr;
        bool ignoreLayout = false;
        glm::vec2 preferred{0.0f}, flexible{0.0f};
        const LayoutGroup* nested = nullptr;
        std::unique_ptr<LayoutInputs> nestedInputs;
        const Text* text = nullptr;
        float fontSize = 0.0f;
        bool wrap = false;
        bool richText = false;
        std::string content;
    };
    // Everything a layout reads, as it stood after the last layout that changed nothing, so a
    // layout of the same inputs would change nothing again. A copy starts empty.
    struct LayoutInputs {
        LayoutInputs() = default;
        LayoutInputs(const LayoutInputs&) {}
        LayoutInputs& operator=(const LayoutInputs&) { return *this; }

        bool valid = false;
        const TextMeasurer* measurer = nullptr;
        const RectTransform* rect = nullptr;
        uint64_t componentsVersion = 0;
        float settings[6] = {};  // padding, spacing and alignment
        bool flags[6] = {};      // control, force expand and fit, by axis
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f};
        glm::vec2 parentSize{0.0f};
        std::vector<ChildInputs> children;
        size_t childCount = 0;
    };
    // Whether `inputs` holds what a layout would read now; `fill` writes it there instead of
    // comparing.
    bool ReadInputs(LayoutInputs& inputs, const TextMeasurer* measurer, bool fill) const;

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
    LayoutInputs inputs_;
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
