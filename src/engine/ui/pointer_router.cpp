/*
 * Runs one pointer's frame through a fixed sequence: Process works out the movement since the last
 * frame, asks the hit function what lies under the pointer, then handles hover, press, move, lift
 * and scroll on the state kept under that pointer's id. Press chooses the objects the gesture
 * belongs to, and Move and Lift follow that choice wherever the pointer goes. These objects are
 * held as Ref handles and read again after events have gone out, because a handler may destroy
 * them.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/component.h"

namespace engine::ui {

namespace {

// `kind` may hold several bits and one shared bit is enough: kBeginDrag | kDrag accepts a
// component that handles only kDrag.
PointerHandler* AsHandler(Component* component, uint32_t kind) {
    if (component == nullptr || !component->IsActiveAndEnabled()) return nullptr;
    auto* handler = dynamic_cast<PointerHandler*>(component);
    if (handler == nullptr || (handler->HandledPointerEvents() & kind) == 0) return nullptr;
    return handler;
}

bool UsesThreshold(SceneObject* object) {
    if (object == nullptr) return true;
    for (const auto& component : object->Components()) {
        PointerHandler* handler = AsHandler(component.get(), kBeginDrag | kDrag);
        if (handler != nullptr && !handler->UsesDragThreshold()) return false;
    }
    return true;
}

bool Contains(const std::vector<Ref<SceneObject>>& chain, const SceneObject* object) {
    return std::any_of(chain.begin(), chain.end(),
                       [object](const Ref<SceneObject>& ref) { return ref.Get() == object; });
}

}  // namespace

SceneObject* PointerRouter::FindHandler(SceneObject* object, uint32_t kind) {
    for (SceneObject* node = object; node != nullptr; node = node->Parent()) {
        for (const auto& component : node->Components()) {
            if (AsHandler(component.get(), kind) != nullptr) return node;
        }
    }
    return nullptr;
}

void PointerRouter::Send(SceneObject* object, PointerEventKind kind, const PointerEventData& data) {
    if (object == nullptr) return;
    // A handler may add or remove components, or destroy the object; work from a snapshot.
    std::vector<Ref<Component>> targets;
    for (const auto& component : object->Components()) {
        if (AsHandler(component.get(), kind) != nullptr) targets.emplace_back(component.get());
    }
    for (const Ref<Component>& target : targets) {
        // Asked again because an earlier handler in this loop may have switched this component off
        // or destroyed it; it is then passed over.
        PointerHandler* handler = AsHandler(target.Get(), kind);
        if (handler == nullptr) continue;
        switch (kind) {
            case kPointerEnter:
                handler->OnPointerEnter(data);
                break;
            case kPointerExit:
                handler->OnPointerExit(data);
                break;
            case kPointerDown:
                handler->OnPointerDown(data);
                break;
            case kPointerUp:
                handler->OnPointerUp(data);
                break;
            case kPointerClick:
                handler->OnPointerClick(data);
                break;
            case kBeginDrag:
                handler->OnBeginDrag(data);
                break;
            case kDrag:
                handler->OnDrag(data);
                break;
            case kEndDrag:
                handler->OnEndDrag(data);
                break;
            case kScroll:
                handler->OnScroll(data);
                break;
        }
    }
}

void PointerRouter::UpdateHover(PointerState& state, SceneObject* over,
                                const PointerEventData& data) {
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* node = over; node != nullptr; node = node->Parent()) chain.emplace_back(node);
    if (chain.size() == state.hoverChain.size() &&
        std::equal(chain.begin(), chain.end(), state.hoverChain.begin())) {
        return;
    }
    std::vector<Ref<SceneObject>> old = std::move(state.hoverChain);
    // Stored before any event goes out, so a handler that calls Hovered already gets the new
    // object.
    state.hoverChain = chain;
    // Moving from one button to another in the same list, the first button exits, the second
    // enters and the list hears nothing, being in both chains. Exits go out before enters, each
    // innermost first.
    for (const Ref<SceneObject>& left : old) {
        if (left && !Contains(chain, left.Get())) Send(left.Get(), kPointerExit, data);
    }
    for (const Ref<SceneObject>& entered : chain) {
        if (entered && !Contains(old, entered.Get())) Send(entered.Get(), kPointerEnter, data);
    }
}

void PointerRouter::Press(PointerState& state, SceneObject* over, PointerEventData& data) {
    state.pressPosition = data.position;
    data.pressPosition = data.position;
    state.eligibleForClick = true;
    state.dragging = false;
    SceneObject* press = FindHandler(over, kPointerDown);
    // A widget that handles only clicks still has to count as pressed: Lift sends no click without
    // a press, and Move compares it with the drag target.
    if (press == nullptr) press = FindHandler(over, kPointerClick);
    state.press = press;
    // May be another object than `press`: an icon can take the down while the button around it
    // takes the click.
    state.clickTarget = FindHandler(over, kPointerClick);
    state.drag = FindHandler(over, kBeginDrag | kDrag);
    if (pressListener_) pressListener_(over);
    Send(state.press.Get(), kPointerDown, data);
}

void PointerRouter::Move(PointerState& state, PointerEventData& data) {
    SceneObject* drag = state.drag.Get();
    if (drag == nullptr || data.delta == glm::vec2(0.0f)) return;
    if (!state.dragging) {
        // Measured straight from the press point, not along the path: with a threshold of 10, a
        // pointer now 6 across and 8 up is exactly 10 away and starts the drag.
        bool far = glm::length(data.position - state.pressPosition) >= dragThreshold_;
        if (!far && UsesThreshold(drag)) return;
        state.dragging = true;
        data.dragging = true;
        Send(drag, kBeginDrag, data);
    }
    data.dragging = true;
    if (state.press.Get() != drag) {
        // Something else took the gesture over: the pressed widget lets go, with no click.
        Send(state.press.Get(), kPointerUp, data);
        state.press = nullptr;
        state.eligibleForClick = false;
    }
    if (SceneObject* still = state.drag.Get()) Send(still, kDrag, data);
}

void PointerRouter::Lift(PointerState& state, SceneObject* over, const PointerEventData& data) {
    SceneObject* press = state.press.Get();
    Send(press, kPointerUp, data);
    // Looked up afresh under the release point: sliding off a button before lifting gives it the
    // up but no click.
    SceneObject* click = FindHandler(over, kPointerClick);
    if (press != nullptr && state.eligibleForClick && click != nullptr &&
        click == state.clickTarget.Get()) {
        Send(click, kPointerClick, data);
    }
    if (state.dragging) Send(state.drag.Get(), kEndDrag, data);
    state.press = nullptr;
    state.clickTarget = nullptr;
    state.drag = nullptr;
    state.dragging = false;
    state.eligibleForClick = false;
}

void PointerRouter::Process(const PointerInput& input, const HitFunction& hit,
                            float scrollNotches) {
    PointerState& state = pointers_[input.id];
    PointerEventData data;
    data.pointerId = input.id;
    data.position = input.position;
    // A finger first seen at (300, 200) gets a delta of zero; without `seen` it would appear to
    // have jumped there from (0, 0).
    data.delta = state.seen ? input.position - state.lastPosition : glm::vec2(0.0f);
    data.pressPosition = state.pressPosition;
    data.dragging = state.dragging;
    state.lastPosition = input.position;
    state.seen = true;

    SceneObject* over = hit ? hit(input.position) : nullptr;
    UpdateHover(state, over, data);
    if (input.down) Press(state, over, data);
    // Also runs on the frame of the lift, so the last stretch of movement is dragged before Lift
    // ends the drag.
    if (input.held || input.up) Move(state, data);
    if (input.up) Lift(state, over, data);
    if (scrollNotches != 0.0f) {
        data.scrollNotches = scrollNotches;
        Send(FindHandler(over, kScroll), kScroll, data);
    }
    // A lifted finger is gone: it hovers nothing any more.
    if (input.up && input.id >= 0) Release(input.id);
}

void PointerRouter::Release(int id) {
    auto found = pointers_.find(id);
    if (found == pointers_.end()) return;
    // Taken out of the map before anything is sent, so a handler that calls Release for the same
    // id finds nothing and no event goes out twice.
    PointerState state = std::move(found->second);
    pointers_.erase(found);
    PointerEventData data;
    data.pointerId = id;
    data.position = state.lastPosition;
    data.pressPosition = state.pressPosition;
    Send(state.press.Get(), kPointerUp, data);
    if (state.dragging) Send(state.drag.Get(), kEndDrag, data);
    for (const Ref<SceneObject>& left : state.hoverChain) {
        if (left) Send(left.Get(), kPointerExit, data);
    }
}

void PointerRouter::RetainOnly(const std::vector<int>& ids) {
    // Collected first because Release erases from the map this loop walks.
    std::vector<int> gone;
    for (const auto& [id, state] : pointers_) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) gone.push_back(id);
    }
    for (int id : gone) Release(id);
}

SceneObject* PointerRouter::Hovered(int id) const {
    auto found = pointers_.find(id);
    if (found == pointers_.end() || found->second.hoverChain.empty()) return nullptr;
    return found->second.hoverChain.front().Get();
}

SceneObject* PointerRouter::Pressed(int id) const {
    auto found = pointers_.find(id);
    return found == pointers_.end() ? nullptr : found->second.press.Get();
}

bool PointerRouter::Dragging(int id) const {
    auto found = pointers_.find(id);
    return found != pointers_.end() && found->second.dragging;
}

// An unknown pointer gives (0, 0), which is also a real screen point; Known tells the two apart.
glm::vec2 PointerRouter::LastPosition(int id) const {
    auto found = pointers_.find(id);
    return found == pointers_.end() ? glm::vec2(0.0f) : found->second.lastPosition;
}

}  // namespace engine::ui
