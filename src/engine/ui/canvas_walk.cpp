/*
 * Walks a canvas's object tree in two opposite orders. Drawing takes an object's graphics first
 * and then its children in index order; the pointer search takes children last to first and then
 * the object itself, so its first hit is what was drawn last. Both read an object's parts through
 * ObjectParts and carry group settings downwards, drawing as alpha in the shared DrawContext and
 * searching as an argument passed by value. Drawing therefore has to put alpha and clip back
 * before it returns to a sibling, while the search has nothing to undo.
 */
#include "engine/ui/canvas_walk.h"

#include <algorithm>
#include <optional>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

// Draw-space rectangle (x, y, width, height) around a rectangle's corners.
glm::vec4 ScreenBox(const RectTransform& rect, const DrawContext& context) {
    // The limits start inverted so that the first corner replaces both. They are taken after
    // ToDraw because it flips y, which swaps top and bottom; a rotated rectangle yields its
    // enclosing box.
    glm::vec2 low(1e30f);
    glm::vec2 high(-1e30f);
    for (const glm::vec3& corner : rect.WorldCorners()) {
        glm::vec2 p = context.ToDraw(corner);
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return {low, high - low};
}

glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    glm::vec2 low = glm::max(glm::vec2(a), glm::vec2(b));
    glm::vec2 high =
        glm::min(glm::vec2(a) + glm::vec2(a.z, a.w), glm::vec2(b) + glm::vec2(b.z, b.w));
    // Boxes that do not meet get size zero, not a negative one: x ranges 0..10 and 20..30 give low
    // 20, high 10 and width 0.
    return {low, glm::max(high - low, glm::vec2(0.0f))};
}

bool Overlaps(const glm::vec4& a, const glm::vec4& b) {
    // The comparisons are strict, so boxes that only share an edge do not overlap.
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// The object's parts: cached on its rectangle, worked out afresh for an object without one.
class ObjectParts {
  public:
    explicit ObjectParts(const SceneObject& object) : rect_(RectTransform::Of(&object)) {
        if (rect_ != nullptr) {
            parts_ = &rect_->Parts(roles_);
        } else {
            UIParts& scratch = scratch_.emplace();
            // The list is kept by address, so the scratch has to live as long as this object does.
            parts_ = &scratch.Of(object);
            roles_ = scratch.AllRoles();
        }
    }
    const std::vector<UIPart>& Parts() const { return *parts_; }
    // Every role of the parts together: a walk skips what no part does.
    bool Any(uint32_t roles) const { return (roles_ & roles) != 0; }
    const RectTransform* Rect() const { return rect_; }

  private:
    const RectTransform* rect_;
    std::optional<UIParts> scratch_;  // made only for an object without a rectangle
    const std::vector<UIPart>* parts_ = nullptr;
    uint32_t roles_ = 0;
};

bool MasksChildren(const std::vector<UIPart>& parts) {
    for (const UIPart& part : parts) {
        if ((part.roles & kRoleRectMask) && part.component->Enabled()) return true;
    }
    return false;
}

struct DrawWalk {
    DrawContext& context;
    bool clipped = false;
    glm::vec4 clip{0.0f};

    void Object(const SceneObject& object) {
        // ActiveSelf is enough here, since the walk never gets below an inactive object.
        if (!object.ActiveSelf() || object.IsDestroyed()) return;
        ObjectParts parts(object);
        const float savedAlpha = context.alpha;
        const InputField* focusedField = nullptr;
        for (const UIPart& part : parts.Parts()) {
            if (const CanvasGroup* group = part.AsCanvasGroup()) {
                if (!group->Enabled()) continue;
                // Groups are applied before any graphic is drawn, so they fade their own object
                // too. With 0.5 from above, a group of 0.4 gives 0.2, or 0.4 when it ignores its
                // parents.
                context.alpha =
                    group->IgnoreParentGroups() ? group->Alpha() : context.alpha * group->Alpha();
            } else if (const InputField* field = part.AsInputField()) {
                if (field->Enabled() && field->IsFocused()) focusedField = field;
            }
        }
        // Nothing below a fully transparent group can show.
        if (context.alpha > 0.0f) {
            Graphics(parts.Parts());
            Children(object, parts);
            // The caret comes after the children so that it lies over them.
            if (focusedField != nullptr) focusedField->DrawCaret(context);
        }
        context.alpha = savedAlpha;
    }

    void Graphics(const std::vector<UIPart>& parts) {
        for (const UIPart& part : parts) {
            const Graphic* graphic = part.AsGraphic();
            if (graphic == nullptr || !graphic->Enabled()) continue;
            if (clipped) {
                // While clipped, a graphic without a rectangle is skipped, as it cannot be placed
                // against the clip.
                const RectTransform* rect = graphic->Rect();
                if (rect == nullptr || !Overlaps(ScreenBox(*rect, context), clip)) continue;
            }
            graphic->Draw(context);
        }
    }

    void Children(const SceneObject& object, const ObjectParts& parts) {
        if (object.ChildCount() == 0) return;
        // An enabled mask on an object without a rectangle clips nothing.
        const RectTransform* mask = MasksChildren(parts.Parts()) ? parts.Rect() : nullptr;
        if (mask == nullptr) {
            for (size_t i = 0; i < object.ChildCount(); ++i) Object(*object.Child(i));
            return;
        }
        const bool savedClipped = clipped;
        const glm::vec4 savedClip = clip;
        glm::vec4 box = ScreenBox(*mask, context);
        // A nested mask can only narrow the clip it inherits. When nothing is left, the whole
        // subtree is skipped and no clip is pushed, so pushes and pops stay paired.
        clip = clipped ? Intersect(clip, box) : box;
        clipped = true;
        if (clip.z > 0.0f && clip.w > 0.0f) {
            context.list.PushClip(clip);
            for (size_t i = 0; i < object.ChildCount(); ++i) Object(*object.Child(i));
            context.list.PopClip();
        }
        clipped = savedClipped;
        clip = savedClip;
    }
};

// Returns true at the first hit, which ends the search all the way up; `result` is written only
// then.
bool HitObject(const SceneObject& object, glm::vec2 point, bool blocks, bool mayUnblock,
               HitResult& result) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return false;
    ObjectParts parts(object);
    if (parts.Any(kRoleCanvasGroup)) {
        for (const UIPart& part : parts.Parts()) {
            if ((part.roles & kRoleCanvasGroup) == 0) continue;
            const auto* group = static_cast<const CanvasGroup*>(part.component);
            if (!group->Enabled()) continue;
            blocks = group->IgnoreParentGroups() ? group->BlocksPointer()
                                                 : blocks && group->BlocksPointer();
        }
    }
    // Only a group that ignores its parents could take the pointer again below here.
    if (!blocks && !mayUnblock) return false;
    if (parts.Any(kRoleRectMask) && MasksChildren(parts.Parts())) {
        const RectTransform* mask = parts.Rect();
        // This also passes over the object's own graphics, which would fail the same test on the
        // same rectangle.
        if (mask != nullptr && !mask->ContainsScreenPoint(point)) return false;
    }
    for (size_t i = object.ChildCount(); i-- > 0;) {
        const SceneObject& child = *object.Child(i);
        // The child's own first test, before a call for it.
        if (!child.ActiveSelf() || child.IsDestroyed()) continue;
        if (HitObject(child, point, blocks, mayUnblock, result)) return true;
    }
    // Checked only after the children, because a group further down that ignores its parents may
    // take the pointer even though this object lets it through.
    if (!blocks || !parts.Any(kRoleGraphic)) return false;
    // A graphic's rectangle is its object's: the one the parts came with.
    const RectTransform* rect = parts.Rect();
    if (rect == nullptr) return false;
    const auto& list = parts.Parts();
    // Later parts are drawn over earlier ones, so the last is tried first.
    for (size_t i = list.size(); i-- > 0;) {
        if ((list[i].roles & kRoleGraphic) == 0) continue;
        auto* graphic = static_cast<Graphic*>(list[i].component);
        if (!graphic->Enabled() || !graphic->RaycastTarget()) continue;
        if (!rect->ContainsScreenPoint(point)) continue;
        result.graphic = graphic;
        result.object = graphic->Owner();
        return true;
    }
    return false;
}

}  // namespace

bool ClipsChildren(const SceneObject& object) {
    // The temporary lives until the end of the full expression, so its list is still valid during
    // the call.
    return MasksChildren(ObjectParts(object).Parts());
}

void DrawCanvas(const Canvas& canvas, DrawContext& context) {
    if (canvas.Owner() == nullptr || !canvas.IsActiveAndEnabled()) return;
    DrawWalk walk{context};
    walk.Object(*canvas.Owner());
}

// The canvases must be non-null and in drawing order, as the last one is searched first.
HitResult HitTest(const std::vector<Canvas*>& canvases, glm::vec2 screenPoint, bool mayUnblock) {
    HitResult result;
    for (size_t i = canvases.size(); i-- > 0;) {
        const Canvas* canvas = canvases[i];
        if (canvas->Owner() == nullptr || !canvas->IsActiveAndEnabled()) continue;
        if (HitObject(*canvas->Owner(), screenPoint, true, mayUnblock, result)) return result;
    }
    return result;
}

}  // namespace engine::ui
