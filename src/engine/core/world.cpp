/*
 * Owns the scene's roots and drives their components through creation, activation, start, step and
 * teardown. A component enters through OnComponentAdded; from then on SyncComponent compares its
 * flags with its object's state and runs the hooks that are due, and the hook lists carry it to
 * the physics and frame visits. Destroy and LoadScene only record requests, which Step carries out
 * after the frame's hooks, routines and tweens. Hook batches hold creation hooks back until a
 * whole hierarchy or scene is built.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_map>

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/services/log.h"

namespace engine {

// Names the world last made or stepped; a world's destructor claims it for its teardown hooks and
// leaves it null.
World* World::current_ = nullptr;

namespace {

// Points references that lead into the copied hierarchy at the copy.
class RemapVisitor final : public ReferenceVisitor {
  public:
    explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& mapping)
        : mapping_(mapping) {}
    void Reference(const char*, RefBase& ref) override {
        // A target not in the map, such as an object outside the copied hierarchy, keeps its
        // reference as it is, so original and copy share it.
        auto it = mapping_.find(ref.Target());
        if (it != mapping_.end()) ref.AssignExact(it->second);
    }

  private:
    const std::unordered_map<const Object*, Object*>& mapping_;
};

// Null when the component has gone. The cast is unchecked, so pass tokens taken from components,
// as deferredSync_ holds.
Component* AsComponent(const std::weak_ptr<LifeToken>& token) {
    auto locked = token.lock();
    return locked && locked->target ? static_cast<Component*>(locked->target) : nullptr;
}

}  // namespace

// Holds creation hooks back while a hierarchy is being built, then runs them in creation order.
// When the build throws, the held hooks are dropped and the world can run hooks again.
struct World::HookBatch {
    // A count and not a flag, because batches nest: Instantiate with a pose goes 1, 2, 1, 0 and
    // the hooks run at 0.
    explicit HookBatch(World& world) : world(world) { ++world.deferHooks_; }
    HookBatch(const HookBatch&) = delete;
    HookBatch& operator=(const HookBatch&) = delete;
    void Finish() {
        // Set before the flush, so a hook that throws does not make the destructor count down a
        // second time.
        finished = true;
        if (--world.deferHooks_ == 0) world.FlushDeferredHooks();
    }
    ~HookBatch() {
        if (finished) return;
        if (--world.deferHooks_ == 0) world.deferredSync_.clear();
    }
    World& world;
    bool finished = false;
};

World::World()
    : scheduler_(clock_),
      physics_(std::make_unique<PhysicsWorld>()),
      input_(std::make_unique<Input>()) {
    physics_->SetTransformEpochSource(&transformEpoch_);
    current_ = this;
}

World::~World() {
    current_ = this;
    while (!roots_.empty()) {
        // Release exactly the root torn down: its hooks may have added roots at the end.
        SceneObject* root = roots_.back().get();
        TearDown(*root);
        ReleaseRoot(root);
    }
    scheduler_.StopAll();
    systems_.clear();
    current_ = nullptr;
}

void World::SetTimeScale(float scale) {
    clock_.timeScale = std::max(0.0f, scale);
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = object.get();
    raw->world_ = this;
    if (parent != nullptr) {
        parent->AttachChild(std::move(object), -1);
        // Takes over an inactive parent's state. No notice is needed, as the object has no
        // components yet.
        raw->RefreshActiveInHierarchy(false);
    } else {
        AdoptRoot(std::move(object));
    }
    return raw;
}

// Copies depth first: an object's components, then each child's subtree. The components list keeps
// that order, which later becomes the order of creation hooks, and mapping pairs each original
// object and component with its copy.
std::unique_ptr<SceneObject> World::CloneHierarchy(
    const SceneObject& original, std::unordered_map<const Object*, Object*>& mapping,
    std::vector<Component*>& components) {
    auto copy = std::make_unique<SceneObject>(original.Name());
    mapping[&original] = copy.get();
    copy->SetLayer(original.Layer());
    copy->SetActive(original.ActiveSelf());
    copy->SetLocalPose(original.LocalPosition(), original.LocalRotation());
    copy->SetLocalScale(original.LocalScale());
    for (const auto& component : original.Components()) {
        std::unique_ptr<Component> clone = component->CloneComponent();
        mapping[component.get()] = clone.get();
        components.push_back(clone.get());
        copy->AddComponent(std::move(clone));  // a copy outside the world runs no hooks
    }
    for (size_t i = 0; i < original.ChildCount(); ++i) {
        copy->AttachChild(CloneHierarchy(*original.Child(i), mapping, components), -1);
    }
    return copy;
}

SceneObject* World::Instantiate(const SceneObject& original, SceneObject* parent) {
    std::unordered_map<const Object*, Object*> mapping;
    std::vector<Component*> components;
    std::unique_ptr<SceneObject> copy = CloneHierarchy(original, mapping, components);
    RemapVisitor remap(mapping);
    // Waits until the whole copy exists, since a reference may lead to a branch cloned later.
    for (Component* component : components) component->Visit(remap);

    SceneObject* raw = copy.get();
    raw->SetWorldRecursive(this);
    HookBatch batch(*this);
    if (parent != nullptr) {
        parent->AttachChild(std::move(copy), -1);
    } else {
        AdoptRoot(std::move(copy));
    }
    // The copy was built without a world or an outer parent, so its transforms and active flags
    // are settled for the new place before a component is registered.
    raw->MarkTransformDirty();
    raw->UpdateActiveSubtree();
    // The open batch only queues the hooks, so every component is registered before the first one
    // runs.
    for (Component* component : components) OnComponentAdded(*component);
    batch.Finish();
    return raw;
}

SceneObject* World::Instantiate(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, SceneObject* parent) {
    // The pose is set before any hook runs, as if the copy had been made there.
    HookBatch batch(*this);
    SceneObject* copy = Instantiate(original, parent);
    copy->SetPose(position, rotation);
    batch.Finish();
    return copy;
}

void World::Destroy(Object* target, float delaySeconds) {
    if (target == nullptr || target->IsDestroyed()) return;
    if (delaySeconds > 0.0f) {
        // At game time 10 a delay of 2 falls due at 12 less the tolerance, so rounding in the
        // summed frame times does not cost a frame. The token lets the entry lapse when the target
        // goes earlier.
        delayedDestroys_.push_back(
            {clock_.gameTime + delaySeconds - TimeTolerance(delaySeconds), target->Token()});
        return;
    }
    if (auto* object = dynamic_cast<SceneObject*>(target)) {
        if (object->world_ != this) return;
        // Marks the whole subtree at once, while teardown waits for ProcessDestroys. One token for
        // the top is queued below, since DestroyNow takes everything under it along.
        auto mark = [](auto&& self, SceneObject& node) -> void {
            node.MarkDestroyRequested();
            for (auto& component : node.components_) component->MarkDestroyRequested();
            for (auto& child : node.children_) self(self, *child);
        };
        mark(mark, *object);
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        if (component->GetWorld() != this) return;
        component->MarkDestroyRequested();
    } else {
        return;
    }
    pendingDestroys_.push_back(target->Token());
}

void World::MarkPersistent(SceneObject* object) {
    if (object == nullptr || object->world_ != this) return;
    // Set on the root, because UnloadScene spares or tears down whole roots.
    object->Root()->persistent_ = true;
}

SceneObject* World::FindObject(const std::string& name) const {
    auto search = [&](auto&& self, SceneObject& node) -> SceneObject* {
        if (!node.ActiveInHierarchy()) return nullptr;
        if (node.Name() == name && !node.IsDestroyed()) return &node;
        for (auto& child : node.children_) {
            if (SceneObject* found = self(self, *child)) return found;
        }
        return nullptr;
    };
    for (const auto& root : roots_) {
        if (SceneObject* found = search(search, *root)) return found;
    }
    return nullptr;
}

// ---- life cycle ----------------------------------------------------------------------------

void World::OnComponentAdded(Component& component) {
    // Numbers rise by one and are not reused, so they give the creation order by which the hook
    // lists are sorted.
    component.sequence_ = ++nextSequence_;
    // Asked once and kept; an answer that changed later would not move the component between the
    // lists.
    component.hooks_ = component.StepHooks();
    component.registryIndex_ = registry_.size();
    registry_.push_back(&component);
    SyncComponent(component);
}

void World::OnEnabledChanged(Component& component) {
    SyncComponent(component);
}

void World::CollectComponents(SceneObject& object, std::vector<Component*>& out) const {
    for (auto& component : object.components_) out.push_back(component.get());
    for (auto& child : object.children_) CollectComponents(*child, out);
}

void World::OnActiveChanged(SceneObject& object) {
    // A snapshot, because hooks may add or remove components and children while the walk goes on.
    std::vector<Component*> affected;
    CollectComponents(object, affected);
    for (Component* component : affected) {
        // Routines end for good with their owner's deactivation; they never resume.
        if (!component->owner_->ActiveInHierarchy()) component->StopAllRoutines();
        SyncComponent(*component);
    }
}

// Brings a component's hooks in line with its object's state. Hooks may change that state
// again (deactivate, disable, destroy); the checks after each hook keep it consistent.
void World::SyncComponent(Component& component) {
    if (component.tornDown_) return;
    if (deferHooks_ > 0) {
        deferredSync_.push_back(component.Token());
        return;
    }
    SceneObject* owner = component.owner_;
    if (owner == nullptr || owner->world_ != this) return;
    bool live = owner->ActiveInHierarchy() && !component.IsDestroyed();
    if (!live) {
        if (component.activated_) {
            // Cleared before the hook, so a hook that leads back here does not run OnDeactivated a
            // second time.
            component.activated_ = false;
            NoteDeactivated(component);
            component.OnDeactivated();
        }
        return;
    }
    // Creation happens once, at the first time the object is found active, even for a disabled
    // component.
    if (!component.created_) {
        component.created_ = true;
        component.OnCreated();
        if (!owner->ActiveInHierarchy() || component.IsDestroyed()) return;
    }
    // Read after OnCreated, so a component that disables itself there is not activated.
    if (component.enabled_ && !component.activated_) {
        component.activated_ = true;
        NoteActivated(component);
        component.OnActivated();
        QueueStart(component);
    } else if (!component.enabled_ && component.activated_) {
        component.activated_ = false;
        NoteDeactivated(component);
        component.OnDeactivated();
    }
}

void World::FlushDeferredHooks() {
    while (!deferredSync_.empty()) {
        std::vector<std::weak_ptr<LifeToken>> batch;
        // Taken out first, so hooks can queue more; a batch closed inside a hook flushes its own
        // entries at once, before the rest of this one.
        batch.swap(deferredSync_);
        for (const auto& token : batch) {
            if (Component* component = AsComponent(token)) SyncComponent(*component);
        }
    }
}

void World::QueueStart(Component& component) {
    if (component.started_ || component.startQueued_) return;
    component.startQueued_ = true;
    pendingStarts_.push_back(&component);
}

void World::RunPendingStarts() {
    // Repeats until nothing is left, so a component made and activated by OnStarted is started in
    // the same call.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        for (Component* component : batch) {
            if (component == nullptr) continue;
            component->startQueued_ = false;
            // One that is off now loses its place here; QueueStart puts it back at its next
            // activation.
            if (component->started_ || !component->IsActiveAndEnabled()) continue;
            component->started_ = true;
            component->OnStarted();
        }
    }
}

void World::TearDownComponent(Component& component) {
    if (component.tornDown_) return;
    // Set first: from here on SyncComponent and a second teardown return at once.
    component.tornDown_ = true;
    component.StopAllRoutines();
    if (component.activated_) {
        component.activated_ = false;
        component.OnDeactivated();
    }
    // After a deactivation the list slot may already be empty; true marks it for removal by
    // Compact as well.
    NoteDeactivated(component, true);
    if (component.created_) component.OnTornDown();
    if (component.startQueued_) {
        std::replace(pendingStarts_.begin(), pendingStarts_.end(), &component,
                     static_cast<Component*>(nullptr));
        component.startQueued_ = false;
    }
    if (component.registryIndex_ < registry_.size() &&
        registry_[component.registryIndex_] == &component) {
        // A hole and not an erase, so the stored indexes of other components stay right until
        // CompactRegistry.
        registry_[component.registryIndex_] = nullptr;
        ++registryHoles_;
    }
}

void World::TearDown(SceneObject& object) {
    // Hooks may add components or children to the dying subtree; they go with it, so the
    // subtree is walked again until every component in it has been torn down.
    while (true) {
        std::vector<Component*> components;
        CollectComponents(object, components);
        std::erase_if(components, [](Component* component) { return component->tornDown_; });
        if (components.empty()) return;
        // Two rounds: the active components are switched off first, then each one is torn down, so
        // OnTornDown comes after the OnDeactivated calls of the whole subtree.
        for (Component* component : components) {
            component->StopAllRoutines();
            if (component->activated_) {
                component->activated_ = false;
                NoteDeactivated(*component);
                component->OnDeactivated();
            }
        }
        for (Component* component : components) TearDownComponent(*component);
    }
}

void World::DestroyNow(Object* target) {
    if (auto* object = dynamic_cast<SceneObject*>(target)) {
        TearDown(*object);
        if (object->parent_ != nullptr) {
            object->parent_->DetachChild(object);  // the returned owner frees it here
        } else {
            ReleaseRoot(object);
        }
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        TearDownComponent(*component);
        // Fetched now, as the erase below frees the component that names it.
        SceneObject& owner = *component->owner_;
        std::erase_if(owner.components_,
                      [component](const auto& c) { return c.get() == component; });
        ++owner.componentsVersion_;
    }
}

void World::ProcessDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (it->at <= clock_.gameTime) {
            auto locked = it->target.lock();
            // Passes through Destroy without a delay, which queues it for the loop below in this
            // same call.
            if (locked && locked->target) Destroy(locked->target);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // Teardown hooks may request further destroys, so this goes on until none are left. A child
    // queued after its parent has gone with it by then, and its token yields nothing.
    while (!pendingDestroys_.empty()) {
        std::vector<std::weak_ptr<LifeToken>> batch;
        batch.swap(pendingDestroys_);
        for (const auto& token : batch) {
            auto locked = token.lock();
            if (locked && locked->target) DestroyNow(locked->target);
        }
    }
}

void World::CompactRegistry() {
    frameHooks_.Compact();
    stepHooks_.Compact();
    if (registryHoles_ == 0) return;
    std::erase(registry_, nullptr);
    // Closing the holes shifts what follows: in A, hole, C the index of C goes from 2 to 1.
    for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = i;
    registryHoles_ = 0;
}

// ---- hook lists ----------------------------------------------------------------------------

void World::HookList::Activate(Component& component) {
    const uint64_t sequence = component.sequence_;
    if (entries.empty() || entries.back().sequence < sequence) {
        entries.push_back({sequence, &component, false});
        return;
    }
    auto at = std::lower_bound(
        entries.begin(), entries.end(), sequence,
        [](const Entry& entry, uint64_t wanted) { return entry.sequence < wanted; });
    if (at != entries.end() && at->sequence == sequence) {
        // A component switched on again finds the slot that Deactivate left and keeps its place.
        at->component = &component;
        return;
    }
    // An older component active for the first time: it takes its place in creation order, and
    // a visit under way keeps its position (the newcomer lies behind it or is visited later,
    // as its place in the world's order says).
    const size_t index = static_cast<size_t>(at - entries.begin());
    entries.insert(at, {sequence, &component, false});
    // With the cursor at 3, an insert at 1 moves the current entry to 4, and the cursor goes with
    // it; otherwise that entry would be visited twice.
    if (visiting && index <= cursor) ++cursor;
}

void World::HookList::Deactivate(Component& component, bool tornDown) {
    auto at = std::lower_bound(
        entries.begin(), entries.end(), component.sequence_,
        [](const Entry& entry, uint64_t wanted) { return entry.sequence < wanted; });
    if (at == entries.end() || at->sequence != component.sequence_) return;
    // Emptied, not erased, so a visit under way keeps its positions.
    at->component = nullptr;
    // Counted once, however often teardown reports the same component.
    if (tornDown && !at->gone) {
        at->gone = true;
        ++gone;
    }
}

void World::HookList::Compact() {
    if (gone == 0 || visiting) return;
    std::erase_if(entries, [](const Entry& entry) { return entry.gone; });
    gone = 0;
}

void World::NoteActivated(Component& component) {
    if (component.hooks_ & kFrameHook) frameHooks_.Activate(component);
    if (component.hooks_ & kPhysicsStepHook) stepHooks_.Activate(component);
}

void World::NoteDeactivated(Component& component, bool tornDown) {
    if (component.hooks_ & kFrameHook) frameHooks_.Deactivate(component, tornDown);
    if (component.hooks_ & kPhysicsStepHook) stepHooks_.Deactivate(component, tornDown);
}

// Visits, in creation order, the listed components that existed when the visit began and are
// started, active and enabled when their turn comes: a component made during the visit waits
// for the next one, and one switched off earlier in the visit is passed over.
template <class Hook>
void World::VisitHooks(HookList& list, Hook hook) {
    const uint64_t newest = nextSequence_;
    list.visiting = true;
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        // A copy, because the hook may insert entries and move the vector's storage.
        const HookList::Entry entry = list.entries[list.cursor];
        if (entry.sequence > newest) break;
        Component* component = entry.component;
        if (component != nullptr && component->started_ && component->IsActiveAndEnabled()) {
            hook(*component);
        }
    }
    list.visiting = false;
}

// ---- scenes --------------------------------------------------------------------------------

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    sceneBuilders_[name] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    pendingScene_ = name;
    sceneLoadPending_ = true;
}

void World::UnloadScene() {
    // Teardown hooks may create objects; those belong to the scene that goes, so the roots are
    // swept again until only persistent ones are left.
    while (true) {
        std::vector<SceneObject*> doomed;
        for (const auto& root : roots_) {
            if (!root->persistent_) doomed.push_back(root.get());
        }
        if (doomed.empty()) return;
        // Every doomed root is torn down before one is freed, so hooks can still reach objects
        // under the others.
        for (SceneObject* root : doomed) TearDown(*root);
        for (SceneObject* root : doomed) ReleaseRoot(root);
    }
}

void World::ProcessSceneLoad() {
    if (!sceneLoadPending_) return;
    // Cleared first, so a LoadScene called by a hook during the load stays pending for a later
    // Step.
    sceneLoadPending_ = false;
    UnloadScene();
    ProcessDestroys();
    CompactRegistry();
    activeScene_ = pendingScene_;
    // All of the scene's objects exist before the first creation hook runs, and the hooks
    // then run in the order the builder created the components.
    HookBatch batch(*this);
    sceneBuilders_[activeScene_](*this);
    batch.Finish();
    sceneLoaded_.Raise(activeScene_);
    for (auto& system : systems_) system->OnSceneLoaded(*this, activeScene_);
}

void World::AdoptRoot(std::unique_ptr<SceneObject> root, int index) {
    root->parent_ = nullptr;
    int count = static_cast<int>(roots_.size());
    int at = (index < 0 || index > count) ? count : index;
    roots_.insert(roots_.begin() + at, std::move(root));
}

std::unique_ptr<SceneObject> World::ReleaseRoot(SceneObject* root) {
    // Searched from the back: teardown releases the newest roots first.
    auto it = std::find_if(roots_.rbegin(), roots_.rend(),
                           [root](const auto& owned) { return owned.get() == root; });
    if (it == roots_.rend()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    // A reverse iterator's base lies one past its element, so it is advanced first: for B in A, B,
    // C, base gives C and the next one's gives B.
    roots_.erase(std::next(it).base());
    return owned;
}

int World::RootIndex(const SceneObject* root) const {
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (roots_[i].get() == root) return static_cast<int>(i);
    }
    return -1;
}

void World::MoveRoot(SceneObject* root, int index) {
    std::unique_ptr<SceneObject> owned = ReleaseRoot(root);
    if (owned) AdoptRoot(std::move(owned), index);
}

// ---- frame ---------------------------------------------------------------------------------

void World::AddSystem(std::unique_ptr<FrameSystem> system) {
    systems_.push_back(std::move(system));
}

void World::Step(float realFrameTime) {
    current_ = this;
    // With a cap of 0.1 a frame of 2 seconds moves the game by 0.1 at time scale 1, while realTime
    // below takes the full 2.
    float frameTime = std::min(std::max(realFrameTime, 0.0f), clock_.maxFrameTime);
    clock_.frameCount += 1;
    clock_.realDeltaTime = realFrameTime;
    clock_.realTime += realFrameTime;
    clock_.deltaTime = frameTime * clock_.timeScale;
    clock_.gameTime += clock_.deltaTime;

    // 1. Fixed physics steps.
    clock_.physicsAccumulator += clock_.deltaTime;
    // A step of 0.02 and a frame of 0.05 give two steps and carry 0.01 over. The tolerance lets a
    // step run when rounding leaves the sum just short, and a step length of 0 skips the loop,
    // which would not end otherwise.
    while (clock_.fixedDeltaTime > 0.0f &&
           clock_.physicsAccumulator + TimeTolerance(clock_.fixedDeltaTime) >=
               clock_.fixedDeltaTime) {
        clock_.physicsAccumulator -= clock_.fixedDeltaTime;
        clock_.fixedTime += clock_.fixedDeltaTime;
        // Inside the loop, so a component made in one step is started before the next.
        RunPendingStarts();
        VisitHooks(stepHooks_, [](Component& component) { component.OnPhysicsStep(); });
        scheduler_.ResumeAfterPhysicsStep();
    }
    // The tolerance can take the sum slightly below zero; that debt is dropped.
    if (clock_.physicsAccumulator < 0.0) clock_.physicsAccumulator = 0.0;

    // 2. Input and interface events.
    for (auto& system : systems_) system->OnInputPhase(*this);

    // 3. Every OnFrame.
    RunPendingStarts();
    VisitHooks(frameHooks_, [](Component& component) { component.OnFrame(); });

    // 4. Routines.
    scheduler_.ResumeFrameWaits();

    // 5. Tweens.
    for (auto& system : systems_) system->OnTweenPhase(*this);

    // 6. Deferred destroys, then a pending scene load.
    ProcessDestroys();
    ProcessSceneLoad();
    CompactRegistry();

    // 7. Render.
    for (auto& system : systems_) system->OnRenderPhase(*this);
}

void World::RunFrames(int count, float realFrameTime) {
    for (int i = 0; i < count; ++i) Step(realFrameTime);
}

void World::Quit() {
    if (quitting_) return;
    quitting_ = true;
    // By index, since OnQuit may add components and make the registry grow.
    for (size_t i = 0; i < registry_.size(); ++i) {
        Component* component = registry_[i];
        if (component && component->created_) component->OnQuit();
    }
    // Persistent roots go too, unlike in UnloadScene.
    while (!roots_.empty()) {
        // Release exactly the root torn down: its hooks may have added roots at the end.
        SceneObject* root = roots_.back().get();
        TearDown(*root);
        ReleaseRoot(root);
    }
    CompactRegistry();
}

}  // namespace engine
