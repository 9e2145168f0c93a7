/*
 * Arranges child rectangles in a row or a column and skips the work while nothing it depends on
 * has changed. Refresh compares the current state with a recorded one through ReadInputs and calls
 * Rebuild on a difference; Rebuild fits the group, sizes the children across, then along, and
 * places them. PreferredSize and LayoutSizeOf call each other to measure nested groups from the
 * inside out. The child list and the size buffers are members reused by each layout, so a list
 * obtained from LaidOutChildren holds only until that group gathers its children again.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <bit>

#include "engine/core/world.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

// The first enabled layout element, layout group and text among one object's parts, found in
// one pass: what FirstEnabled finds for each, as a layout's input check asks every frame.
struct SizingParts {
    const LayoutElement* element = nullptr;
    const LayoutGroup* group = nullptr;
    const Text* text = nullptr;
};
// Each role is tested on its own, so one pass serves all three; the null checks keep the first
// enabled part of a kind and pass over later ones.
SizingParts FindSizingParts(const std::vector<UIPart>& parts) {
    SizingParts found;
    for (const UIPart& part : parts) {
        const uint32_t roles = part.roles & (kRoleLayoutElement | kRoleLayoutGroup | kRoleText);
        if (roles == 0 || !part.component->Enabled()) continue;
        if ((roles & kRoleLayoutElement) && found.element == nullptr) {
            found.element = static_cast<const LayoutElement*>(part.component);
        }
        if ((roles & kRoleLayoutGroup) && found.group == nullptr) {
            found.group = static_cast<const LayoutGroup*>(part.component);
        }
        if ((roles & kRoleText) && found.text == nullptr) {
            found.text = static_cast<const Text*>(part.component);
        }
    }
    return found;
}

// Equal to the bit: a layout of inputs that differ only in the sign of a zero may differ too.
bool SameValue(float a, float b) {
    // Unlike ==, this tells 0.0 from -0.0, and it finds a NaN equal to itself when the bits match,
    // so a NaN input does not force a new layout each frame.
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
bool SameValue(glm::vec2 a, glm::vec2 b) {
    return SameValue(a.x, b.x) && SameValue(a.y, b.y);
}
// For pointers, flags, counts and strings; floats and vectors go to the overloads above, which win
// over a template on an equal match.
template <class T>
bool SameValue(const T& a, const T& b) {
    return a == b;
}

// Writes `value` into `slot` when filling, otherwise tells whether `slot` holds it.
template <class T, class U>
bool Keep(bool fill, T& slot, const U& value) {
    // The cast brings `value` to the slot's type first, so the SameValue overload is chosen by
    // what is stored. Filling returns true, which lets the chains of `!Keep(...) ||` in ReadInputs
    // run to their end and write every slot, whereas comparing stops at the first difference.
    if (!fill) return SameValue(slot, static_cast<const T&>(value));
    slot = value;
    return true;
}

}  // namespace

void LayoutGroup::Visit(FieldVisitor& v) {
    Field(v, "padding", padding_);
    Field(v, "spacing", spacing_);
    Field(v, "alignment", alignment_);
    Field(v, "controlChildWidth", controlChildWidth_);
    Field(v, "controlChildHeight", controlChildHeight_);
    Field(v, "forceExpandWidth", forceExpandWidth_);
    Field(v, "forceExpandHeight", forceExpandHeight_);
    Field(v, "fitWidth", fitWidth_);
    Field(v, "fitHeight", fitHeight_);
}

void LayoutGroup::OnActivated() {
    if (auto* ui = GetWorld()->GetSystem<UISystem>()) ui->RegisterLayoutGroup(this);
}

void LayoutGroup::SetControlChildSize(bool width, bool height) {
    controlChildWidth_ = width;
    controlChildHeight_ = height;
}

void LayoutGroup::SetChildForceExpand(bool width, bool height) {
    forceExpandWidth_ = width;
    forceExpandHeight_ = height;
}

void LayoutGroup::SetFitToChildren(bool width, bool height) {
    fitWidth_ = width;
    fitHeight_ = height;
}

// Returns the group's own buffer, refilled by each call, so a caller must not measure this same
// group while walking the list. Measuring a nested group is fine, as that one fills its own
// buffer.
const std::vector<RectTransform*>& LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*>& children = children_;
    children.clear();
    if (Owner() == nullptr) return children;
    for (size_t i = 0; i < Owner()->ChildCount(); ++i) {
        SceneObject* child = Owner()->Child(i);
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        RectTransform* rect = RectTransform::Of(child);
        if (rect == nullptr) continue;
        const LayoutElement* element = FirstEnabled(rect->Parts(), &UIPart::AsLayoutElement);
        if (element != nullptr && element->ignoreLayout) continue;
        children.push_back(rect);
    }
    return children;
}

// A nested group takes precedence over a text, and a text without a measurer counts as 0. The
// layout element then overrides each axis separately: a text measured at 120 by 30 with a
// preferred width of 200 and a height of -1 gives 200 by 30.
glm::vec2 LayoutGroup::LayoutSizeOf(const RectTransform& rect, const TextMeasurer* measurer) {
    glm::vec2 size(0.0f);
    const std::vector<UIPart>& parts = rect.Parts();
    const LayoutGroup* group = FirstEnabled(parts, &UIPart::AsLayoutGroup);
    const Text* text = FirstEnabled(parts, &UIPart::AsText);
    if (group != nullptr) {
        size = group->PreferredSize(measurer);
    } else if (text != nullptr && measurer != nullptr) {
        size = {text->PreferredWidth(*measurer), text->PreferredHeight(*measurer)};
    }
    if (const LayoutElement* element = FirstEnabled(parts, &UIPart::AsLayoutElement)) {
        for (int axis = 0; axis < 2; ++axis) {
            if (element->Preferred(axis) >= 0.0f) size[axis] = element->Preferred(axis);
        }
    }
    return size;
}

float LayoutGroup::ChildSize(const RectTransform& child, int axis,
                             const TextMeasurer* measurer) const {
    return Controls(axis) ? LayoutSizeOf(child, measurer)[axis] : child.Size()[axis];
}

// Sizes add up along the main axis and the largest counts across. A row of 50 by 20 and 70 by 40
// with spacing 10 and padding 5 on each side needs 50 + 70 + 10 + 10 = 140 by 40 + 10 = 50. With
// no children just the padding is left.
glm::vec2 LayoutGroup::PreferredSize(const TextMeasurer* measurer) const {
    const int main = MainAxis();
    const int cross = 1 - main;
    glm::vec2 content(0.0f);
    const std::vector<RectTransform*>& children = LaidOutChildren();
    for (RectTransform* child : children) {
        content[main] += ChildSize(*child, main, measurer);
        content[cross] = std::max(content[cross], ChildSize(*child, cross, measurer));
    }
    // There is one gap fewer than there are children; the check keeps the unsigned subtraction
    // from wrapping on an empty list.
    if (children.size() > 1) content[main] += spacing_ * static_cast<float>(children.size() - 1);
    return content + glm::vec2(padding_.left + padding_.right, padding_.top + padding_.bottom);
}

// The child's weight when spare room is shared. Force expand sets a floor of 1, so an element
// asking for 0 still gets 1 and one asking for 3 gets 3; without it the element's own value
// counts, or 0 when that is negative.
float LayoutGroup::Flexible(const RectTransform& child, int axis) const {
    bool forceExpand = axis == 0 ? forceExpandWidth_ : forceExpandHeight_;
    float flexible = forceExpand ? 1.0f : 0.0f;
    const LayoutElement* element = FirstEnabled(child.Parts(), &UIPart::AsLayoutElement);
    if (element != nullptr && element->Flexible(axis) >= 0.0f) {
        flexible = forceExpand ? std::max(1.0f, element->Flexible(axis)) : element->Flexible(axis);
    }
    return flexible;
}

// Share of the leftover room that goes before the content: 0, 0.5 or 1. It relies on
// ChildAlignment listing three columns per row: MiddleRight is 5, so 5 % 3 = 2 gives 1 across and
// 5 / 3 = 1 gives 0.5 down.
float LayoutGroup::AlignmentShare(int axis) const {
    int index = static_cast<int>(alignment_);
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

void LayoutGroup::PlaceChild(RectTransform& child, glm::vec2 topLeft, glm::vec2 size) const {
    // `topLeft` counts right and down from the group's top-left corner, where the child's
    // anchors sit.
    child.SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
    child.SetSize(size);
    glm::vec2 pivot = child.Pivot();
    // The position is that of the pivot, with y pointing up, hence the minus; `pivot.y` counts
    // from the bottom, so `1 - pivot.y` is the part above it. A 100 by 40 child with a centred
    // pivot and its top left at (10, 5) goes to (60, -25).
    child.SetAnchoredPosition(
        {topLeft.x + pivot.x * size.x, -(topLeft.y + (1.0f - pivot.y) * size.y)});
}

void LayoutGroup::Refresh(const TextMeasurer* measurer) {
    const World* world = GetWorld();
    // Without a world there is no transform epoch to compare, so nothing can be recorded and the
    // layout runs each time.
    if (world == nullptr) {
        Rebuild(measurer);
        return;
    }
    if (inputs_.valid && ReadInputs(inputs_, measurer, false)) return;
    // A layout that moved and resized nothing read its inputs as they are now, so the same
    // inputs would lay out the same way: nothing to do until one of them changes.
    const uint64_t geometry = RectTransform::GeometryEpoch();
    const uint64_t transforms = world->TransformEpoch();
    Rebuild(measurer);
    const bool changedNothing =
        geometry == RectTransform::GeometryEpoch() && transforms == world->TransformEpoch();
    // A layout that did move something leaves the record invalid, so the next Refresh lays out
    // again and records only once a run leaves both epochs alone. Recording earlier could store
    // inputs that the layout itself had just altered.
    inputs_.valid = changedNothing && ReadInputs(inputs_, measurer, true);
}

bool LayoutGroup::ReadInputs(LayoutInputs& in, const TextMeasurer* measurer, bool fill) const {
    const RectTransform* rect = RectTransform::Of(Owner());
    if (!Keep(fill, in.rect, rect)) return false;
    if (rect == nullptr) return true;  // nothing is laid out
    // The alignment travels as a float to share the array; its small whole numbers convert
    // exactly. The order of both arrays only has to stay the same between filling and comparing.
    const float settings[6] = {padding_.left,   padding_.right, padding_.top,
                               padding_.bottom, spacing_,       static_cast<float>(alignment_)};
    const bool flags[6] = {controlChildWidth_, controlChildHeight_, forceExpandWidth_,
                           forceExpandHeight_, fitWidth_,           fitHeight_};
    for (int i = 0; i < 6; ++i) {
        if (!Keep(fill, in.settings[i], settings[i]) || !Keep(fill, in.flags[i], flags[i])) {
            return false;
        }
    }
    // Part of the inputs because a rectangle with stretched anchors changes size with its parent
    // while its own fields stay the same.
    const RectTransform* parent = rect->ParentRectTransform();
    if (!Keep(fill, in.measurer, measurer) ||
        !Keep(fill, in.componentsVersion, Owner()->ComponentsVersion()) ||
        !Keep(fill, in.anchorMin, rect->AnchorMin()) ||
        !Keep(fill, in.anchorMax, rect->AnchorMax()) || !Keep(fill, in.pivot, rect->Pivot()) ||
        !Keep(fill, in.sizeDelta, rect->SizeDelta()) ||
        !Keep(fill, in.parentSize, parent != nullptr ? parent->Size() : glm::vec2(0.0f)) ||
        !Keep(fill, in.childCount, Owner()->ChildCount())) {
        return false;
    }
    // When comparing, the child count has just been found equal, so the stored list already has an
    // entry for each index below.
    if (fill) in.children.resize(in.childCount);
    for (size_t i = 0; i < in.childCount; ++i) {
        ChildInputs& kept = in.children[i];
        const SceneObject* child = Owner()->Child(i);
        if (!Keep(fill, kept.object, child) || !Keep(fill, kept.active, child->ActiveSelf()) ||
            !Keep(fill, kept.destroyed, child->IsDestroyed())) {
            return false;
        }
        // The layout passes over such a child, so nothing more about it matters; its becoming
        // active again shows up in the comparison above.
        if (!kept.active || kept.destroyed) continue;
        const RectTransform* childRect = RectTransform::Of(child);
        if (!Keep(fill, kept.rect, childRect)) return false;
        if (childRect == nullptr) continue;
        const SizingParts sizing = FindSizingParts(childRect->Parts());
        const LayoutElement* element = sizing.element;
        const LayoutGroup* nested = sizing.group;
        const Text* text = sizing.text;
        // The child's anchors, size and position are results of the layout as well as inputs: if
        // other code moves a placed child, the difference here makes the layout run and put it
        // back.
        if (!Keep(fill, kept.componentsVersion, child->ComponentsVersion()) ||
            !Keep(fill, kept.anchorMin, childRect->AnchorMin()) ||
            !Keep(fill, kept.anchorMax, childRect->AnchorMax()) ||
            !Keep(fill, kept.pivot, childRect->Pivot()) ||
            !Keep(fill, kept.sizeDelta, childRect->SizeDelta()) ||
            !Keep(fill, kept.local, glm::vec2(child->LocalPosition())) ||
            !Keep(fill, kept.element, element) || !Keep(fill, kept.text, text) ||
            !Keep(fill, kept.nested, nested)) {
            return false;
        }
        if (nested != nullptr) {
            // Its content sizes it: read as deep as it goes.
            if (fill && kept.nestedInputs == nullptr) {
                kept.nestedInputs = std::make_unique<LayoutInputs>();
            }
            // The nested group fills or compares its own record recursively. The `valid` flag of
            // that record is not consulted; it stands or falls with the outermost one.
            if (kept.nestedInputs == nullptr ||
                !nested->ReadInputs(*kept.nestedInputs, measurer, fill)) {
                return false;
            }
        }
        if (element != nullptr) {
            if (!Keep(fill, kept.ignoreLayout, element->ignoreLayout) ||
                !Keep(fill, kept.preferred,
                      glm::vec2(element->preferredWidth, element->preferredHeight)) ||
                !Keep(fill, kept.flexible,
                      glm::vec2(element->flexibleWidth, element->flexibleHeight))) {
                return false;
            }
        }
        // A text's size follows from its content and font settings, so a new string must trigger a
        // layout even though no rectangle has changed yet.
        if (text != nullptr) {
            if (!Keep(fill, kept.fontSize, text->FontSize()) ||
                !Keep(fill, kept.wrap, text->Wrap()) ||
                !Keep(fill, kept.richText, text->RichText()) ||
                !Keep(fill, kept.content, text->GetText())) {
                return false;
            }
        }
    }
    return true;
}

void LayoutGroup::Rebuild(const TextMeasurer* measurer) {
    RectTransform* rect = RectTransform::Of(Owner());
    if (rect == nullptr) return;
    const int main = MainAxis();
    const int cross = 1 - main;
    const bool control[2] = {Controls(0), Controls(1)};
    const bool forceExpand[2] = {forceExpandWidth_, forceExpandHeight_};
    const glm::vec2 paddingStart(padding_.left, padding_.top);
    const glm::vec2 paddingTotal(padding_.left + padding_.right, padding_.top + padding_.bottom);

    // Fitting comes first because the room inside is taken from the group's size afterwards.
    // PreferredSize also refills the shared child list, so the list used below is fetched only
    // after it.
    if (fitWidth_ || fitHeight_) {
        glm::vec2 preferred = PreferredSize(measurer);
        if (fitWidth_) rect->SetSizeAlongAxis(0, preferred.x);
        if (fitHeight_) rect->SetSizeAlongAxis(1, preferred.y);
    }
    const std::vector<RectTransform*>& children = LaidOutChildren();
    if (children.empty()) return;
    const glm::vec2 inner = rect->Size() - paddingTotal;

    // Across first: a wrapped text's preferred height depends on the width it is given.
    std::vector<glm::vec2>& sizes = sizes_;
    sizes.resize(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        glm::vec2 size = children[i]->Size();
        if (control[cross]) {
            // Across the layout each child has the full inner size to itself, so any positive
            // weight fills it entirely and the amount makes no difference.
            bool fill = forceExpand[cross] || Flexible(*children[i], cross) > 0.0f;
            size[cross] = fill ? inner[cross] : LayoutSizeOf(*children[i], measurer)[cross];
            // Applied right away, because the measuring in the next pass reads the child's
            // rectangle, not `sizes`.
            children[i]->SetSizeAlongAxis(cross, size[cross]);
        }
        sizes[i] = size;
    }

    // Along: preferred (or current) sizes, then the spare room shared by flexibility.
    std::vector<float>& flexible = flexible_;
    flexible.resize(children.size());
    float used = spacing_ * static_cast<float>(children.size() - 1);
    float totalFlexible = 0.0f;
    for (size_t i = 0; i < children.size(); ++i) {
        if (control[main]) sizes[i][main] = LayoutSizeOf(*children[i], measurer)[main];
        flexible[i] = Flexible(*children[i], main);
        used += sizes[i][main];
        totalFlexible += flexible[i];
    }
    // Example: 300 inside, children of 50 and 100 and spacing 10 use 160, leaving 140. Weights 1
    // and 3 add 35 and 105, so the slots are 85 and 205, and with the gap they fill 300 exactly.
    const float spare = inner[main] - used;
    std::vector<float>& slots = slots_;
    slots.resize(children.size());
    float slotTotal = spacing_ * static_cast<float>(children.size() - 1);
    for (size_t i = 0; i < children.size(); ++i) {
        // Children that need more than the room available are not shrunk; they keep their sizes
        // and run over. The second test avoids dividing by a zero total.
        float extra =
            (spare > 0.0f && totalFlexible > 0.0f) ? spare * flexible[i] / totalFlexible : 0.0f;
        slots[i] = sizes[i][main] + extra;
        // A controlled child grows to its slot; any other keeps its size and the slot only sets
        // the room around it.
        if (control[main]) sizes[i][main] = slots[i];
        slotTotal += slots[i];
    }

    const float mainShare = AlignmentShare(main);
    const float crossShare = AlignmentShare(cross);
    // Once the spare room has been shared out the difference is 0, and alignment matters only for
    // what is left. It may be negative: 140 of slots in 100 of room, centred, starts 20 before the
    // padding edge and runs over equally on both sides.
    float at = paddingStart[main] + (inner[main] - slotTotal) * mainShare;
    for (size_t i = 0; i < children.size(); ++i) {
        glm::vec2 topLeft;
        // Moves an uncontrolled child within its wider slot: 60 in a slot of 100, centred, starts
        // 20 in. A controlled child fills its slot, so this adds nothing.
        topLeft[main] = at + (slots[i] - sizes[i][main]) * mainShare;
        topLeft[cross] = paddingStart[cross] + (inner[cross] - sizes[i][cross]) * crossShare;
        PlaceChild(*children[i], topLeft, sizes[i]);
        // Advances by the slot, not the child's size, so the room given to a child that did not
        // grow still separates it from the next.
        at += slots[i] + spacing_;
    }
}

}  // namespace engine::ui
