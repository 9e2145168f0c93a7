#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {

// Pre-order over the active objects below a root: layout groups place their children before
// the children's own groups run, and every selectable shows its current state.
void RefreshObject(SceneObject& object, const TextMeasurer& measurer) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    const RectTransform* rect = RectTransform::Of(&object);
    if (rect != nullptr && (rect->PartRoles() & (kRoleLayoutGroup | kRoleSelectable))) {
        // Layouts and tints touch other objects and state, never this object's components, so
        // the parts stay as they are while we go through them.
        for (const UIPart& part : rect->Parts()) {
            if (!part.component->Enabled()) continue;
            if (LayoutGroup* group = part.AsLayoutGroup()) {
                group->Rebuild(&measurer);
            } else if (Selectable* selectable = part.AsSelectable()) {
                selectable->UpdateTransition();
            }
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) RefreshObject(*object.Child(i), measurer);
}

Selectable* FindSelectable(SceneObject* object) {
    for (SceneObject* node = object; node != nullptr; node = node->Parent()) {
        if (auto* selectable = node->GetComponent<Selectable>()) return selectable;
    }
    return nullptr;
}

}  // namespace

UISystem::UISystem(World& world)
    : world_(world), inputPort_(std::make_unique<InputTextEntryPort>(world.GetInput())) {
    router_.SetPressListener([this](SceneObject* over) { OnPress(over); });
    for (Canvas* canvas : world.FindAll<Canvas>()) RegisterCanvas(canvas);
    for (ScrollView* view : world.FindAll<ScrollView>()) RegisterScrollView(view);
    world_.GetInput().SetPointerOverInterfaceQuery(
        [this](int pointerId) { return IsPointerOverInterface(pointerId); });
}

UISystem::~UISystem() {
    world_.GetInput().SetPointerOverInterfaceQuery({});
}

UISystem& UISystem::Install(World& world) {
    if (UISystem* existing = world.GetSystem<UISystem>()) return *existing;
    auto system = std::make_unique<UISystem>(world);
    UISystem* raw = system.get();
    world.AddSystem(std::move(system));
    return *raw;
}

void UISystem::RegisterCanvas(Canvas* canvas) {
    if (canvas == nullptr) return;
    for (const Ref<Canvas>& known : canvases_) {
        if (known.Get() == canvas) return;
    }
    canvases_.emplace_back(canvas);
}

void UISystem::RegisterScrollView(ScrollView* view) {
    if (view == nullptr) return;
    std::erase_if(scrollViews_, [](const Ref<ScrollView>& known) { return !known; });
    auto at = std::lower_bound(scrollViews_.begin(), scrollViews_.end(), view->CreationOrder(),
                               [](const Ref<ScrollView>& known, uint64_t order) {
                                   return known->CreationOrder() < order;
                               });
    if (at != scrollViews_.end() && at->Get() == view) return;
    scrollViews_.insert(at, Ref<ScrollView>(view));
}

void UISystem::UnregisterCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& known) {
        return known.Get() == nullptr || known.Get() == canvas;
    });
}

std::vector<Canvas*> UISystem::RootCanvases() const {
    std::erase_if(canvases_, [](const Ref<Canvas>& known) { return known.Get() == nullptr; });
    std::vector<Canvas*> roots;
    for (const Ref<Canvas>& known : canvases_) {
        Canvas* canvas = known.Get();
        if (canvas->IsActiveAndEnabled() && canvas->IsRoot()) roots.push_back(canvas);
    }
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
        return a->InstanceId() < b->InstanceId();
    });
    return roots;
}

const TextMeasurer& UISystem::Measurer() const {
    return measurer_ != nullptr ? *measurer_ : fixedMeasurer_;
}

void UISystem::Refresh(glm::vec2 screenSize) {
    for (Canvas* canvas : RootCanvases()) {
        canvas->ApplyScreenSize(screenSize);
        RefreshObject(*canvas->Owner(), Measurer());
    }
}

void UISystem::OnInputPhase(World& world) {
    AttachToRenderer();
    UIInputFrame frame = ReadInputFrame(world.GetInput(), world.Clock().realDeltaTime);
    ProcessInput(frame, inputPort_.get());
}

void UISystem::ProcessInput(const UIInputFrame& frame, TextEntryPort* port) {
    currentPort_ = port;
    Refresh(frame.screenSize);
    std::vector<Canvas*> canvases = RootCanvases();
    auto hit = [&canvases](glm::vec2 point) { return ui::HitTest(canvases, point).object; };

    std::vector<int> ids;
    for (const PointerInput& pointer : frame.pointers) ids.push_back(pointer.id);
    router_.RetainOnly(ids);
    for (const PointerInput& pointer : frame.pointers) {
        router_.Process(pointer, hit, pointer.id == -1 ? frame.scrollNotches : 0.0f);
    }
    RouteKeyboard(frame.keyboard, port);
    // The views active now, as the world would list them; a tick may change the list.
    std::vector<ScrollView*>& views = scrollViewsToTick_;
    views.clear();
    for (const Ref<ScrollView>& known : scrollViews_) {
        if (known && known->IsActiveAndEnabled()) views.push_back(known.Get());
    }
    for (ScrollView* view : views) view->Tick(frame.realDeltaTime);
    currentPort_ = nullptr;
}

void UISystem::RouteKeyboard(const KeyboardInput& keyboard, TextEntryPort* port) {
    Selectable* selected = selected_.Get();
    if (selected == nullptr || !keyboard.Any()) return;
    if (!selected->OnKeyboard(keyboard, port)) Select(nullptr, port);
}

void UISystem::OnPress(SceneObject* over) {
    Select(FindSelectable(over), currentPort_);
}

void UISystem::Select(Selectable* selectable, TextEntryPort* port) {
    Selectable* previous = selected_.Get();
    if (previous == selectable) return;
    selected_ = selectable;
    if (previous != nullptr) previous->OnDeselected(port);
    if (selectable != nullptr) selectable->OnSelected(port);
}

void UISystem::DrawCanvases(DrawList& list, glm::vec2 screenSize) {
    Refresh(screenSize);
    DrawContext context{list, screenSize, 1.0f, &Measurer(), world_.Clock().realTime};
    for (Canvas* canvas : RootCanvases()) {
        context.alpha = 1.0f;
        DrawCanvas(*canvas, context);
    }
}

HitResult UISystem::HitTest(glm::vec2 screenPoint) const {
    return ui::HitTest(RootCanvases(), screenPoint);
}

bool UISystem::PointerPosition(int pointerId, glm::vec2& position) const {
    // A finger that lifted this frame is still listed by the Input, so a release can be
    // asked about; the mouse is where the interface last saw it, or where the Input has it.
    const Input& input = world_.GetInput();
    if (pointerId >= 0) {
        if (const Touch* touch = input.FindTouch(pointerId)) {
            position = touch->position;
            return true;
        }
    }
    if (router_.Known(pointerId)) {
        position = router_.LastPosition(pointerId);
        return true;
    }
    if (pointerId < 0) {
        position = input.PointerPosition();
        return true;
    }
    return false;
}

bool UISystem::IsPointerOverInterface(int pointerId) const {
    glm::vec2 position;
    if (!PointerPosition(pointerId, position)) return false;
    return static_cast<bool>(HitTest(position));
}

void UISystem::AttachToRenderer() {
    if (attachedToRenderer_) return;
    RenderSystem* render = world_.GetSystem<RenderSystem>();
    if (render == nullptr) return;
    attachedToRenderer_ = true;
    if (measurer_ == nullptr) measurer_ = &render->GetRenderer().Measurer();
    // Both systems live as long as the world, so the overlay never outlives this system in use.
    render->AddOverlay(kInterfaceOverlayOrder, [this](DrawList& list, glm::vec2 screenSize) {
        DrawCanvases(list, screenSize);
    });
}

}  // namespace engine::ui
