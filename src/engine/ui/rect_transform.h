#pragma once

#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_parts.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

// The rectangle of an interface element, placed relative to its parent's rectangle.
//
// Anchors (0..1 of the parent's rectangle) give a reference area in the parent; the element's
// size is the anchor area's size plus `sizeDelta`, and its pivot sits at `anchoredPosition`
// from the point of the anchor area that the pivot names. All values are canvas units, y up.
//
// The anchored position is not stored: the scene object's local position (which tweens and
// screen-following overlays write) is the truth, and the anchored position is read from it.
// A design file's "position" of an element is its anchored position, as a designer places it
// ("10 below the top of the bar"); it becomes the local position once the file is read.
// Whenever a rectangle changes size, pivot or anchors, every rectangle below it keeps its
// anchored position, so stretched and corner-anchored elements follow a resized parent.
class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
  public:
    RectTransform() : Component(Kind::RectTransform) { NoteGeometryChanged(); }
    RectTransform(const RectTransform& other) : Component(other) { CopyGeometry(other); }
    RectTransform& operator=(const RectTransform&) = delete;
    ~RectTransform() override { NoteGeometryChanged(); }
    void Visit(FieldVisitor& v) override;
    void OnFieldsLoaded() override;

    const glm::vec2& AnchorMin() const { return anchorMin_; }
    const glm::vec2& AnchorMax() const { return anchorMax_; }
    const glm::vec2& Pivot() const { return pivot_; }
    const glm::vec2& SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetSizeDelta(glm::vec2 sizeDelta);
    // Sets `sizeDelta` without keeping the anchored positions below: for a rectangle that is
    // only being given its first size, whose children were placed before it had one.
    void InitSizeDelta(glm::vec2 sizeDelta) {
        sizeDelta_ = sizeDelta;
        OwnGeometryChanged();
    }
    // Fills the parent with the given insets: `offsetMin` is the lower-left corner's offset
    // from the lower-left anchor, `offsetMax` the upper-right corner's from the upper-right one.
    void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;

    // Size in canvas units; setting it changes `sizeDelta` only.
    glm::vec2 Size() const;
    void SetSize(glm::vec2 size);
    void SetSizeAlongAxis(int axis, float size);
    // The rectangle in the element's own space: the pivot is the origin.
    UIRect LocalRect() const;

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    // Corners in world space, which under a root canvas is screen pixels with the origin at the
    // bottom-left: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    std::array<glm::vec3, 4> WorldCorners() const;
    glm::vec3 WorldCorner(int index) const;
    // The point of the element's plane under a screen point, in the element's own space; false
    // when the plane is seen edge-on.
    bool ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // The rectangle of `object`, or null when it has none. Every interface walk asks this of
    // every object it passes, so it is read here, and the kind tells without a cast.
    static RectTransform* Of(const SceneObject* object) {
        if (object == nullptr) return nullptr;
        for (const auto& component : object->Components()) {
            if (component->EngineKind() == Kind::RectTransform) {
                return static_cast<RectTransform*>(component.get());
            }
        }
        return nullptr;
    }
    // The interface roles of the components on this rectangle's object.
    const std::vector<UIPart>& Parts() const { return parts_.Of(*Owner()); }
    // Every role of those parts together (UIRole bits).
    uint32_t PartRoles() const {
        parts_.Of(*Owner());
        return parts_.AllRoles();
    }
    // Both at once, for walks that ask them of every object.
    const std::vector<UIPart>& Parts(uint32_t& roles) const {
        const std::vector<UIPart>& parts = parts_.Of(*Owner());
        roles = parts_.AllRoles();
        return parts;
    }
    // The parent's rectangle, or null when the parent has none.
    RectTransform* ParentRectTransform() const {
        SceneObject* parent = Owner() ? Owner()->Parent() : nullptr;
        if (parent == nullptr) return nullptr;
        // The kept handle is empty once its rectangle is gone, so an address reused by a new
        // parent never passes for the old one.
        RectTransform* kept = parentRect_.Get();
        if (parent == parentSeen_ && kept != nullptr && kept->Owner() == parent) return kept;
        return FindParentRect(parent);
    }
    // Raised by every change that may give some rectangle another size or place among its
    // siblings' anchors (see NoteGeometryChanged).
    static uint64_t GeometryEpoch();

  protected:
    void OnCreated() override { NoteGeometryChanged(); }
    void OnActivated() override { NoteGeometryChanged(); }
    void OnDeactivated() override { NoteGeometryChanged(); }
    void OnTornDown() override { NoteGeometryChanged(); }

  private:
    // Raised by every change that may give some rectangle another size: a rectangle's anchors,
    // size or fields written, a rectangle made, switched on or off, or torn down. Only ever
    // compared with itself, so it is never reset.
    static void NoteGeometryChanged();
    RectTransform* FindParentRect(SceneObject* parent) const;
    void CopyGeometry(const RectTransform& other);
    UIRect ParentRect() const;
    glm::vec2 AnchorReference() const;
    // Applies a change of this rectangle while every rectangle at or below it keeps its
    // anchored position.
    template <class Change>
    void ChangeRect(Change&& change);
    void CollectAnchoredPositions(std::vector<std::pair<RectTransform*, glm::vec2>>& out);

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};

    // The inverse of the owner's world matrix while the owner's transform stays as it was: the
    // pointer's hit test asks it of every widget it passes, every frame. A copy starts empty.
    struct ToLocalCache {
        ToLocalCache() = default;
        ToLocalCache(const ToLocalCache&) {}
        ToLocalCache& operator=(const ToLocalCache&) { return *this; }
        const SceneObject* object = nullptr;
        uint64_t version = 0;
        glm::mat4 matrix{1.0f};
    };
    const glm::mat4& WorldToLocal() const;

    // The size, kept while this rectangle's own fields, its parent's rectangle and that one's
    // kept size (down to the root) stay as they were: layouts and hit tests ask every
    // rectangle's size many times a frame, each asking its parent's in turn. Each size worked
    // out gets a new stamp, so a child sees when its parent's changed. A copy starts empty.
    struct SizeCache {
        SizeCache() = default;
        SizeCache(const SizeCache&) {}
        SizeCache& operator=(const SizeCache&) { return *this; }
        uint64_t stamp = 0;  // 0: nothing kept
        uint64_t version = 0;
        const RectTransform* parent = nullptr;
        uint64_t parentStamp = 0;
        glm::vec2 size{0.0f};
    };
    // Brings the kept size up to date and gives its stamp.
    uint64_t SizeStamp() const;
    void OwnGeometryChanged() {
        ++geometryVersion_;
        NoteGeometryChanged();
    }

    uint64_t geometryVersion_ = 1;  // raised by every change of the fields above
    // Lookups the walks over the hierarchy repeat for every object, every frame.
    mutable SizeCache size_;
    mutable UIParts parts_;
    mutable ToLocalCache toLocal_;
    mutable Ref<RectTransform> parentRect_;
    mutable const SceneObject* parentSeen_ = nullptr;
};

}  // namespace engine::ui
