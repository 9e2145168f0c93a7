#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {

// The index of the root canvas on `node` itself, or -1.
int RootOn(const SceneObject& node, const std::vector<Canvas*>& roots) {
    for (size_t i = 0; i < roots.size(); ++i) {
        if (roots[i]->Owner() == &node) return static_cast<int>(i);
    }
    return -1;
}

// What the canvas groups on one object say of interaction, nearest first as the groups' own
// walk goes: one that does not allow it settles it, one that ignores its parents ends the walk.
struct GroupsSay {
    bool allow = true;
    bool ignoresParents = false;
};

GroupsSay GroupsOn(const std::vector<UIPart>& parts) {
    GroupsSay say;
    for (const UIPart& part : parts) {
        if ((part.roles & kRoleCanvasGroup) == 0) continue;
        const auto* group = static_cast<const CanvasGroup*>(part.component);
        if (!group->Enabled()) continue;
        if (!group->Interactable()) return {false, say.ignoresParents};
        say.ignoresParents = say.ignoresParents || group->IgnoreParentGroups();
    }
    return say;
}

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
                group->Refresh(&measurer);
            } else if (Selectable* selectable = part.AsSelectable()) {
                selectable->UpdateTransition();
            }
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) RefreshObject(*object.Child(i), measurer);
}

// Adds a component to a list of those known, once.
template <class T>
void Remember(std::vector<Ref<T>>& known, T* item) {
    if (item == nullptr) return;
    for (const Ref<T>& entry : known) {
        if (entry.Get() == item) return;
    }
    known.emplace_back(item);
}

// Drops the components that are gone or no longer active; they make themselves known again
// when they become active.
template <class T>
void ForgetInactive(std::vector<Ref<T>>& known) {
    std::erase_if(known, [](const Ref<T>& entry) {
        const T* item = entry.Get();
        return item == nullptr || !item->IsActiveAndEnabled();
    });
}

// The index of a component among its object's components.
uint32_t ComponentIndex(const Component& component) {
    const auto& components = component.Owner()->Components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() == &component) return static_cast<uint32_t>(i);
    }
    return static_cast<uint32_t>(components.size());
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
    for (LayoutGroup* group : world.FindAll<LayoutGroup>()) RegisterLayoutGroup(group);
    for (Selectable* selectable : world.FindAll<Selectable>()) RegisterSelectable(selectable);
    for (CanvasGroup* group : world.FindAll<CanvasGroup>()) {
        if (group->IgnoreParentGroups()) RegisterParentIgnoringGroup(group);
    }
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

void UISystem::RegisterLayoutGroup(LayoutGroup* group) {
    Remember(layoutGroups_, group);
}

void UISystem::RegisterSelectable(Selectable* selectable) {
    Remember(selectables_, selectable);
}

void UISystem::RegisterParentIgnoringGroup(CanvasGroup* group) {
    Remember(ignoringGroups_, group);
}

void UISystem::UnregisterCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& known) {
        return known.Get() == nullptr || known.Get() == canvas;
    });
}

std::vector<Canvas*> UISystem::RootCanvases() const {
    std::vector<Canvas*> roots;
    CollectRootCanvases(roots);
    return roots;
}

void UISystem::CollectRootCanvases(std::vector<Canvas*>& roots) const {
    std::erase_if(canvases_, [](const Ref<Canvas>& known) { return known.Get() == nullptr; });
    roots.clear();
    for (const Ref<Canvas>& known : canvases_) {
        Canvas* canvas = known.Get();
        if (canvas->IsActiveAndEnabled() && canvas->IsRoot()) roots.push_back(canvas);
    }
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
        return a->InstanceId() < b->InstanceId();
    });
}

const TextMeasurer& UISystem::Measurer() const {
    return measurer_ != nullptr ? *measurer_ : fixedMeasurer_;
}

int UISystem::ReachingRoot(const SceneObject& object, const std::vector<Canvas*>& roots) {
    for (const SceneObject* node = &object; node != nullptr; node = node->Parent()) {
        if (!node->ActiveSelf() || node->IsDestroyed()) return -1;
        if (const int root = RootOn(*node, roots); root >= 0) return root;
    }
    return -1;
}

void UISystem::QueueLayouts() {
    ForgetInactive(layoutGroups_);
    layoutQueue_.clear();
    layoutPaths_.clear();
    for (const Ref<LayoutGroup>& known : layoutGroups_) {
        LayoutGroup* group = known.Get();
        SceneObject* object = group->Owner();
        if (RectTransform::Of(object) == nullptr) continue;
        const int root = ReachingRoot(*object, refreshRoots_);
        if (root < 0) continue;
        const auto start = static_cast<uint32_t>(layoutPaths_.size());
        const SceneObject* top = refreshRoots_[static_cast<size_t>(root)]->Owner();
        for (const SceneObject* node = object; node != top; node = node->Parent()) {
            layoutPaths_.push_back(node->SiblingIndex());
        }
        std::reverse(layoutPaths_.begin() + start, layoutPaths_.end());
        layoutQueue_.push_back({group, root, start,
                                static_cast<uint32_t>(layoutPaths_.size()) - start,
                                ComponentIndex(*group)});
    }
    // A parent's path is a prefix of its children's, so it sorts first: groups place their
    // children before the children's own groups run.
    const std::vector<int>& paths = layoutPaths_;
    std::sort(layoutQueue_.begin(), layoutQueue_.end(),
              [&paths](const QueuedLayout& a, const QueuedLayout& b) {
                  if (a.root != b.root) return a.root < b.root;
                  auto aPath = paths.begin() + a.pathStart;
                  auto bPath = paths.begin() + b.pathStart;
                  if (std::lexicographical_compare(aPath, aPath + a.pathLength, bPath,
                                                   bPath + b.pathLength)) {
                      return true;
                  }
                  if (std::lexicographical_compare(bPath, bPath + b.pathLength, aPath,
                                                   aPath + a.pathLength)) {
                      return false;
                  }
                  return a.component < b.component;
              });
}

bool UISystem::WidgetsShareTargets() const {
    for (const Ref<Selectable>& known : selectables_) {
        const Selectable* selectable = known.Get();
        const Selectable::OwnParts& own = selectable->Own();
        if (!own.hasRect) continue;  // no walk refreshes it
        const Graphic* target = selectable->ExplicitTargetGraphic();
        if (target != nullptr && target->Owner() != selectable->Owner()) return true;
        if (own.selectables > 1) return true;
    }
    return false;
}

void UISystem::Refresh(glm::vec2 screenSize) {
    CollectRootCanvases(refreshRoots_);
    ForgetInactive(selectables_);
    if (WidgetsShareTargets()) {
        // The last widget to tint a shared graphic wins: keep the order of one walk.
        for (Canvas* canvas : refreshRoots_) {
            canvas->ApplyScreenSize(screenSize);
            RefreshObject(*canvas->Owner(), Measurer());
        }
        return;
    }
    // Tints touch no layout and layouts no tint, so layouts go in walk order and each widget
    // on its own.
    QueueLayouts();
    const TextMeasurer& measurer = Measurer();
    size_t next = 0;
    for (size_t root = 0; root < refreshRoots_.size(); ++root) {
        refreshRoots_[root]->ApplyScreenSize(screenSize);
        for (; next < layoutQueue_.size() && layoutQueue_[next].root == static_cast<int>(root);
             ++next) {
            layoutQueue_[next].group->Refresh(&measurer);
        }
    }
    // A widget with nothing to tint (the bars that show a value) is passed over at once.
    parentFacts_.clear();
    for (const Ref<Selectable>& known : selectables_) {
        Selectable* selectable = known.Get();
        if (!selectable->Own().hasRect || !selectable->Tints()) continue;
        if (WidgetRoot(*selectable) < 0) continue;
        selectable->UpdateTransition(WidgetInteractable(*selectable));
    }
}

// Each node's facts follow from its own flags and groups and from its parent's facts, so the
// objects above several widgets are worked out once: the same answers as ReachingRoot and
// CanvasGroup::EffectiveInteractable, which walk up from each node alone.
const UISystem::ParentFacts& UISystem::FactsOfParent(const SceneObject& node) {
    for (const ParentFacts& facts : parentFacts_) {
        if (facts.parent == &node) return facts;
    }
    const SceneObject* parent = node.Parent();
    int root = -1;
    if (node.ActiveSelf() && !node.IsDestroyed()) {
        root = RootOn(node, refreshRoots_);
        if (root < 0 && parent != nullptr) root = FactsOfParent(*parent).root;
    }
    UIParts scratch;
    const GroupsSay groups = GroupsOn(PartsOf(node, scratch));
    bool groupsAllow = groups.allow;
    if (groupsAllow && !groups.ignoresParents && parent != nullptr) {
        groupsAllow = FactsOfParent(*parent).groupsAllow;
    }
    parentFacts_.push_back({&node, root, groupsAllow});
    return parentFacts_.back();
}

int UISystem::WidgetRoot(const Selectable& selectable) {
    const SceneObject& object = *selectable.Owner();
    if (!object.ActiveSelf() || object.IsDestroyed()) return -1;
    if (const int root = RootOn(object, refreshRoots_); root >= 0) return root;
    return object.Parent() != nullptr ? FactsOfParent(*object.Parent()).root : -1;
}

bool UISystem::WidgetInteractable(const Selectable& selectable) {
    if (!selectable.Interactable() || !selectable.IsActiveAndEnabled()) return false;
    // The groups on the widget's own object first; the parent's answer stands for everything
    // above unless one of them starts afresh.
    const SceneObject& object = *selectable.Owner();
    const GroupsSay groups = GroupsOn(RectTransform::Of(&object)->Parts());
    if (!groups.allow) return false;
    if (groups.ignoresParents || object.Parent() == nullptr) return true;
    return FactsOfParent(*object.Parent()).groupsAllow;
}

bool UISystem::MayUnblockPointer() const {
    std::erase_if(ignoringGroups_, [](const Ref<CanvasGroup>& known) { return !known; });
    for (const Ref<CanvasGroup>& known : ignoringGroups_) {
        if (known->IgnoreParentGroups() && known->IsActiveAndEnabled()) return true;
    }
    return false;
}

void UISystem::OnInputPhase(World& world) {
    AttachToRenderer();
    UIInputFrame frame = ReadInputFrame(world.GetInput(), world.Clock().realDeltaTime);
    ProcessInput(frame, inputPort_.get());
}

void UISystem::ProcessInput(const UIInputFrame& frame, TextEntryPort* port) {
    currentPort_ = port;
    Refresh(frame.screenSize);
    std::vector<Canvas*>& canvases = inputRoots_;
    CollectRootCanvases(canvases);
    auto hit = [this, &canvases](glm::vec2 point) {
        return ui::HitTest(canvases, point, MayUnblockPointer()).object;
    };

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
    CollectRootCanvases(drawRoots_);
    for (Canvas* canvas : drawRoots_) {
        context.alpha = 1.0f;
        DrawCanvas(*canvas, context);
    }
}

HitResult UISystem::HitTest(glm::vec2 screenPoint) const {
    CollectRootCanvases(hitRoots_);
    return ui::HitTest(hitRoots_, screenPoint, MayUnblockPointer());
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
