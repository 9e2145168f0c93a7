/*
 * Scrolls a content rectangle behind a viewport by drag, wheel, glide or a set position. Bounds,
 * pointer positions and speed are all worked out in the viewport's local space, and MoveContent
 * converts each shift into the space of the content's parent. Drag, wheel and Tick note the
 * normalised positions, move the content, pull it back by ClampOffset, and report through
 * NotifyIfMoved. OnBeginDrag stores the starting points OnDrag measures from; Tick estimates the
 * speed during the drag and spends it as a glide afterwards.
 */
#include "engine/ui/scroll_view.h"

#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

// Slack for rounding, so content resting on an edge is not corrected again and again by tiny
// amounts.
constexpr float kEdgeEpsilon = 0.001f;
// Below this speed (canvas units per second) a glide stops.
constexpr float kStopSpeed = 1.0f;

}  // namespace

// Settings are listed by hand: a new one has to be added here as well as in Visit, or copies fall
// back to its default.
ScrollView::ScrollView(const ScrollView& other)
    : Component(other),
      PointerHandler(other),
      content_(other.content_),
      viewport_(other.viewport_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      scrollSensitivity_(other.scrollSensitivity_),
      inertia_(other.inertia_),
      decelerationRate_(other.decelerationRate_) {}

void ScrollView::OnActivated() {
    if (auto* ui = GetWorld()->GetSystem<UISystem>()) ui->RegisterScrollView(this);
}

void ScrollView::Visit(FieldVisitor& v) {
    Field(v, "content", content_);
    Field(v, "viewport", viewport_);
    Field(v, "horizontal", horizontal_);
    Field(v, "vertical", vertical_);
    Field(v, "scrollSensitivity", scrollSensitivity_);
    Field(v, "inertia", inertia_);
    Field(v, "decelerationRate", decelerationRate_);
}

RectTransform* ScrollView::Viewport() const {
    if (RectTransform* viewport = viewport_.Get()) return viewport;
    return GetComponent<RectTransform>();
}

void ScrollView::SetViewport(RectTransform* viewport) {
    viewport_ = viewport;
    // A mask is added only where there is none, so setting the same viewport twice does not stack
    // masks. Null makes Viewport() fall back to the view's own rectangle.
    if (viewport != nullptr && viewport->GetComponent<RectMask>() == nullptr) {
        viewport->Owner()->AddComponent<RectMask>();
    }
}

UIRect ScrollView::ViewBounds() const {
    RectTransform* viewport = Viewport();
    return viewport ? viewport->LocalRect() : UIRect{};
}

UIRect ScrollView::ContentBounds() const {
    RectTransform* content = content_.Get();
    RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr) return {};
    glm::mat4 toView = viewport->Owner()->WorldToLocal() * content->Owner()->LocalToWorld();
    UIRect local = content->LocalRect();
    glm::vec2 max = local.Max();
    const glm::vec2 corners[4] = {local.min, {local.min.x, max.y}, max, {max.x, local.min.y}};
    glm::vec2 low(1e30f);
    glm::vec2 high(-1e30f);
    // All four corners are transformed because rotation or negative scale between the two objects
    // can make any of them the lowest or highest; the result is the box around them.
    for (const glm::vec2& corner : corners) {
        glm::vec2 p = glm::vec2(toView * glm::vec4(corner, 0.0f, 1.0f));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    UIRect bounds{low, high - low};
    UIRect view = ViewBounds();
    glm::vec2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float missing = view.size[axis] - bounds.size[axis];
        if (missing <= 0.0f) continue;
        // Shares the missing length out by pivot. With a view 100 high, content 60 high and pivot
        // 1, the bottom drops by 40 and the top stays, so clamping holds the content at the top;
        // with pivot 0 the padding goes above it.
        bounds.min[axis] -= missing * pivot[axis];
        bounds.size[axis] = view.size[axis];
    }
    return bounds;
}

void ScrollView::MoveContent(glm::vec2 delta) {
    RectTransform* content = content_.Get();
    RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr || delta == glm::vec2(0.0f)) return;
    // The w of 0 makes this a direction, so the viewport's position does not leak into the shift.
    glm::vec4 worldDelta = viewport->Owner()->LocalToWorld() * glm::vec4(delta, 0.0f, 0.0f);
    SceneObject* parent = content->Owner()->Parent();
    // The local position is measured in the parent's space, whose scale or rotation may differ
    // from the viewport's, hence the way through world space. A root object has no parent, and its
    // world shift is used directly.
    glm::vec3 localDelta =
        parent ? glm::vec3(parent->WorldToLocal() * worldDelta) : glm::vec3(worldDelta);
    content->Owner()->SetLocalPosition(content->Owner()->LocalPosition() + localDelta);
}

// For a view spanning 0..100, content at 20..320 gives -20 and content at -250..50 gives +50. Only
// one edge per axis can be open, because ContentBounds is never smaller than the view. An axis
// that is switched off gets no correction.
glm::vec2 ScrollView::ClampOffset() const {
    UIRect content = ContentBounds();
    UIRect view = ViewBounds();
    glm::vec2 offset(0.0f);
    const bool enabled[2] = {horizontal_, vertical_};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        float minOffset = view.min[axis] - content.min[axis];
        float maxOffset = view.Max()[axis] - content.Max()[axis];
        if (minOffset < -kEdgeEpsilon) {
            offset[axis] = minOffset;
        } else if (maxOffset > kEdgeEpsilon) {
            offset[axis] = maxOffset;
        }
    }
    return offset;
}

float ScrollView::NormalizedPosition(int axis) const {
    if (content_.Get() == nullptr) return 0.0f;
    UIRect content = ContentBounds();
    UIRect view = ViewBounds();
    float hidden = content.size[axis] - view.size[axis];
    // With nothing to scroll the division below would be by about zero, so the answer is just 0 or
    // 1.
    if (hidden <= kEdgeEpsilon)
        return view.min[axis] > content.min[axis] + kEdgeEpsilon ? 1.0f : 0.0f;
    // With the view at 0..100 and content at -150..150, 200 units are hidden and the result is 150
    // / 200 = 0.75.
    return (view.min[axis] - content.min[axis]) / hidden;
}

void ScrollView::SetNormalizedPosition(int axis, float value) {
    if (content_.Get() == nullptr) return;
    glm::vec2 before = NormalizedPositions();
    UIRect content = ContentBounds();
    UIRect view = ViewBounds();
    float hidden = content.size[axis] - view.size[axis];
    if (hidden <= 0.0f) return;
    // The inverse of NormalizedPosition: with 200 units hidden and the view starting at 0, a value
    // of 0.25 puts the content's low edge at -50. The horizontal and vertical switches are not
    // consulted, so code can also place an axis the player cannot move.
    float wantedMin = view.min[axis] - std::clamp(value, 0.0f, 1.0f) * hidden;
    glm::vec2 delta(0.0f);
    delta[axis] = wantedMin - content.min[axis];
    MoveContent(delta);
    // Ends the glide on this axis, which would otherwise carry the content off the place just set.
    velocity_[axis] = 0.0f;
    NotifyIfMoved(before);
}

glm::vec2 ScrollView::NormalizedPositions() const {
    return {NormalizedPosition(0), NormalizedPosition(1)};
}

void ScrollView::NotifyIfMoved(glm::vec2 before) {
    glm::vec2 now = NormalizedPositions();
    // Callers take `before` ahead of their first move, so a move and its clamping raise one event,
    // with the final position.
    if (now != before) positionChanged_.Invoke(now);
}

glm::vec2 ScrollView::ContentPositionInViewport() const {
    RectTransform* content = content_.Get();
    RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr) return glm::vec2(0.0f);
    return glm::vec2(viewport->Owner()->InverseTransformPoint(content->Owner()->Position()));
}

bool ScrollView::PointerInViewport(glm::vec2 screen, glm::vec2& local) const {
    RectTransform* viewport = Viewport();
    return viewport != nullptr && viewport->ScreenPointToLocal(screen, local);
}

void ScrollView::OnBeginDrag(const PointerEventData& data) {
    if (content_.Get() == nullptr) return;
    // Measured from where the press began, so the content keeps up with the finger instead of
    // lagging by the drag threshold.
    if (!PointerInViewport(data.pressPosition, dragStartPointer_)) return;
    dragging_ = true;
    // Catching gliding content stops it.
    velocity_ = glm::vec2(0.0f);
    dragStartContent_ = ContentPositionInViewport();
}

void ScrollView::OnDrag(const PointerEventData& data) {
    if (!dragging_) return;
    glm::vec2 pointer;
    if (!PointerInViewport(data.position, pointer)) return;
    glm::vec2 before = NormalizedPositions();
    // Measured from the start of the drag, not from the last event, so clamping loses nothing:
    // after a pull 50 units past an edge, the content moves again only once the pointer has come
    // back those 50 units.
    glm::vec2 wanted = dragStartContent_ + (pointer - dragStartPointer_);
    if (!horizontal_) wanted.x = dragStartContent_.x;
    if (!vertical_) wanted.y = dragStartContent_.y;
    MoveContent(wanted - ContentPositionInViewport());
    MoveContent(ClampOffset());
    NotifyIfMoved(before);
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    // The velocity is left alone, as Tick needs it for the glide.
    dragging_ = false;
}

void ScrollView::OnScroll(const PointerEventData& data) {
    if (content_.Get() == nullptr) return;
    glm::vec2 before = NormalizedPositions();
    // A notch away from the player scrolls toward the top (or the left) of the content.
    float amount = data.scrollNotches * scrollSensitivity_;
    glm::vec2 delta(0.0f);
    // Vertical wins when both axes are on. One notch at a sensitivity of 30 moves the content 30
    // units down, which uncovers what lies above.
    if (vertical_) {
        delta.y = -amount;
    } else if (horizontal_) {
        delta.x = amount;
    }
    velocity_ = glm::vec2(0.0f);
    MoveContent(delta);
    MoveContent(ClampOffset());
    NotifyIfMoved(before);
}

void ScrollView::Tick(float realDeltaTime) {
    if (content_.Get() == nullptr) return;
    glm::vec2 before = NormalizedPositions();
    glm::vec2 position = ContentPositionInViewport();
    if (dragging_) {
        if (realDeltaTime > 0.0f) {
            glm::vec2 frameVelocity = (position - lastContentPosition_) / realDeltaTime;
            // Blends in the newest frame by its length: a 0.02 s frame counts for 0.2, and from
            // 0.1 s on it replaces the old speed. This evens out jerky input, and holding still
            // before letting go lets the speed die away.
            velocity_ = glm::mix(velocity_, frameVelocity, std::min(1.0f, realDeltaTime * 10.0f));
        }
    } else {
        glm::vec2 offset = ClampOffset();
        // Reached out of bounds, for example after a resize: the content is put back first, and
        // the glide waits for a later frame.
        if (offset != glm::vec2(0.0f)) {
            MoveContent(offset);
            for (int axis = 0; axis < 2; ++axis) {
                if (offset[axis] != 0.0f) velocity_[axis] = 0.0f;
            }
        } else if (inertia_ && velocity_ != glm::vec2(0.0f) && realDeltaTime > 0.0f) {
            // Raising the rate to the elapsed time makes the slowdown independent of frame rate:
            // at 0.135, a speed of 100 falls to 13.5 after one second however many frames that
            // took.
            velocity_ *= std::pow(decelerationRate_, realDeltaTime);
            if (glm::length(velocity_) < kStopSpeed) velocity_ = glm::vec2(0.0f);
            MoveContent(velocity_ * realDeltaTime);
            glm::vec2 stop = ClampOffset();
            MoveContent(stop);
            for (int axis = 0; axis < 2; ++axis) {
                // Only the axis that met an edge stops; the other glides on.
                if (stop[axis] != 0.0f) velocity_[axis] = 0.0f;
            }
        } else if (!inertia_) {
            velocity_ = glm::vec2(0.0f);
        }
    }
    // Kept up to date outside drags too, so the first frame of a drag does not count earlier
    // movement as speed.
    lastContentPosition_ = ContentPositionInViewport();
    NotifyIfMoved(before);
}

}  // namespace engine::ui
