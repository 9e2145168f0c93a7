/*
 * Works out an element's size and place from its parent's rectangle on demand, storing only
 * anchors, pivot and size delta. Sizes come down from the root through SizeStamp, which recomputes
 * one only when something it depends on has changed. The ordinary setters go through ChangeRect,
 * which saves the anchored positions of the subtree, applies the change and writes them back as
 * new local positions. Screen points are taken into the element's own space and tested there
 * against LocalRect.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include <glm/mat4x4.hpp>

namespace engine::ui {

namespace {

uint64_t geometryEpoch = 1;

}  // namespace

void RectTransform::NoteGeometryChanged() {
    ++geometryEpoch;
}

uint64_t RectTransform::GeometryEpoch() {
    return geometryEpoch;
}

void RectTransform::CopyGeometry(const RectTransform& other) {
    anchorMin_ = other.anchorMin_;
    anchorMax_ = other.anchorMax_;
    pivot_ = other.pivot_;
    sizeDelta_ = other.sizeDelta_;
    OwnGeometryChanged();
}

void RectTransform::Visit(FieldVisitor& v) {
    // Visiting may write any of the fields.
    OwnGeometryChanged();
    Field(v, "anchorMin", anchorMin_);
    Field(v, "anchorMax", anchorMax_);
    Field(v, "pivot", pivot_);
    Field(v, "sizeDelta", sizeDelta_);
}

// A parent found without a rectangle is not taken as settled: ParentRectTransform trusts only a
// non-null result, so a rectangle added there later is found.
RectTransform* RectTransform::FindParentRect(SceneObject* parent) const {
    parentSeen_ = parent;
    parentRect_ = Of(parent);
    return parentRect_.Get();
}

UIRect RectTransform::ParentRect() const {
    if (const RectTransform* parent = ParentRectTransform()) return parent->LocalRect();
    // A parent without a rectangle (or none) is a point at its origin.
    return {};
}

uint64_t RectTransform::SizeStamp() const {
    static uint64_t lastStamp = 0;  // only ever compared with itself, so never reset
    const RectTransform* parent = ParentRectTransform();
    // The parent is refreshed first, up to the root. If a resized root takes stamp 12, its child
    // still holds the older parent stamp, works its size out again and takes 13, and the
    // grandchild follows the same way.
    const uint64_t parentStamp = parent != nullptr ? parent->SizeStamp() : 0;
    SizeCache& cache = size_;
    if (cache.stamp == 0 || cache.version != geometryVersion_ || cache.parent != parent ||
        cache.parentStamp != parentStamp) {
        // The parent's size is the one just brought up to date.
        const glm::vec2 parentSize = parent != nullptr ? parent->size_.size : glm::vec2(0.0f);
        // In a parent 800 wide, anchors 0 and 1 with a size delta of -20 give 780; anchors both at
        // 0.5 with 100 give 100 whatever the parent's width.
        cache.size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
        cache.stamp = ++lastStamp;
        cache.version = geometryVersion_;
        cache.parent = parent;
        cache.parentStamp = parentStamp;
    }
    return cache.stamp;
}

glm::vec2 RectTransform::Size() const {
    SizeStamp();
    return size_.size;
}

UIRect RectTransform::LocalRect() const {
    glm::vec2 size = Size();
    return {-pivot_ * size, size};
}

void RectTransform::OnFieldsLoaded() {
    if (Owner() == nullptr) return;
    // At this point the local position still holds the anchored one from the file. Running this
    // twice would add the reference twice.
    const glm::vec3 written = Owner()->LocalPosition();
    Owner()->SetLocalPosition(glm::vec3(AnchorReference() + glm::vec2(written), written.z));
}

// A parent 200 wide with its pivot in the middle spans -100 to 100, so anchors at 1 give 100. The
// element's own size plays no part.
glm::vec2 RectTransform::AnchorReference() const {
    UIRect parent = ParentRect();
    glm::vec2 areaMin = parent.min + anchorMin_ * parent.size;
    glm::vec2 areaMax = parent.min + anchorMax_ * parent.size;
    return areaMin + (areaMax - areaMin) * pivot_;
}

glm::vec2 RectTransform::AnchoredPosition() const {
    if (Owner() == nullptr) return glm::vec2(0.0f);
    return glm::vec2(Owner()->LocalPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    if (Owner() == nullptr) return;
    glm::vec2 local = AnchorReference() + position;
    const glm::vec3& current = Owner()->LocalPosition();
    if (current.x == local.x && current.y == local.y) return;
    Owner()->SetLocalPosition(glm::vec3(local, current.z));
}

void RectTransform::CollectAnchoredPositions(
    std::vector<std::pair<RectTransform*, glm::vec2>>& out) {
    out.push_back({this, AnchoredPosition()});
    for (size_t i = 0; i < Owner()->ChildCount(); ++i) {
        // Stops at a child without a rectangle: what lies below it is anchored to a point, which
        // no change of size up here moves.
        if (RectTransform* child = Of(Owner()->Child(i))) child->CollectAnchoredPositions(out);
    }
}

template <class Change>
void RectTransform::ChangeRect(Change&& change) {
    if (Owner() == nullptr) {
        change();
        OwnGeometryChanged();
        return;
    }
    std::vector<std::pair<RectTransform*, glm::vec2>> saved;
    CollectAnchoredPositions(saved);
    change();
    // Must precede the restoring loop, which would otherwise read the old cached size. A child 10
    // inside the right edge of a parent 200 wide, pivot centred, sits at 90; with the parent
    // widened to 300, it is put at 140.
    OwnGeometryChanged();
    // Parents come before their children in `saved`; a rectangle's own position never changes
    // a child's anchor reference, so one pass puts everything back.
    for (auto& [rect, anchored] : saved) rect->SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    if (anchor == anchorMin_) return;
    ChangeRect([&] { anchorMin_ = anchor; });
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    if (anchor == anchorMax_) return;
    ChangeRect([&] { anchorMax_ = anchor; });
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    ChangeRect([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    if (pivot == pivot_) return;
    ChangeRect([&] { pivot_ = pivot; });
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
    if (sizeDelta == sizeDelta_) return;
    ChangeRect([&] { sizeDelta_ = sizeDelta; });
}

void RectTransform::SetSize(glm::vec2 size) {
    // Solves SizeStamp's formula for the size delta, so with stretched anchors the size still
    // follows later changes of the parent.
    SetSizeDelta(size - ParentRect().size * (anchorMax_ - anchorMin_));
}

void RectTransform::SetSizeAlongAxis(int axis, float size) {
    glm::vec2 full = Size();
    full[axis] = size;
    SetSize(full);
}

// Stretched with a size delta of -20, a centred pivot and an anchored position of 0, the two
// offsets are 10 and -10.
glm::vec2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    glm::vec2 sizeDelta = offsetMax - offsetMin;
    SetSizeDelta(sizeDelta);
    SetAnchoredPosition(offsetMin + sizeDelta * pivot_);
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    UIRect rect = LocalRect();
    glm::vec2 max = rect.Max();
    const glm::vec3 local[4] = {{rect.min.x, rect.min.y, 0.0f},
                                {rect.min.x, max.y, 0.0f},
                                {max.x, max.y, 0.0f},
                                {max.x, rect.min.y, 0.0f}};
    std::array<glm::vec3, 4> corners;
    for (int i = 0; i < 4; ++i) {
        corners[i] = Owner() ? Owner()->TransformPoint(local[i]) : local[i];
    }
    return corners;
}

glm::vec3 RectTransform::WorldCorner(int index) const {
    // Wraps round: 4 gives corner 0 and -1 gives corner 3.
    return WorldCorners()[static_cast<size_t>(index & 3)];
}

const glm::mat4& RectTransform::WorldToLocal() const {
    const uint64_t version = Owner()->TransformVersion();
    if (toLocal_.object != Owner() || toLocal_.version != version) {
        toLocal_.matrix = Owner()->WorldToLocal();
        toLocal_.object = Owner();
        toLocal_.version = version;
    }
    return toLocal_.matrix;
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const {
    if (Owner() == nullptr) return false;
    // The screen point is a line along world z; it meets the element's plane (local z = 0).
    const glm::mat4& toLocal = WorldToLocal();
    // w is 1 for the point and 0 for the direction, so the matrix's translation moves only the
    // point.
    glm::vec3 origin = glm::vec3(toLocal * glm::vec4(screenPoint, 0.0f, 1.0f));
    glm::vec3 direction = glm::vec3(toLocal * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    if (std::abs(direction.z) < 1e-6f) return false;
    float t = -origin.z / direction.z;
    local = glm::vec2(origin + direction * t);
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    glm::vec2 local;
    // `local` is read only if the first test succeeded; an element seen edge-on contains nothing.
    return ScreenPointToLocal(screenPoint, local) && LocalRect().Contains(local);
}

}  // namespace engine::ui
