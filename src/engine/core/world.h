#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/frame_clock.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"

namespace engine {

class PhysicsWorld;
class Input;

// A part of the frame that is not a component: input feeding, tweens, rendering. Systems run
// in the order they were added, at the points of the frame their hooks name.
class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual void OnInputPhase(World&) {}
    virtual void OnTweenPhase(World&) {}
    virtual void OnRenderPhase(World&) {}
    virtual void OnSceneLoaded(World&, const std::string& /*sceneName*/) {}
};

// Multicast notice with subscription ids, for engine-level events.
template <class... Args>
class Notice {
  public:
    using Listener = std::function<void(Args...)>;
    int Subscribe(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void Unsubscribe(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    // Calls the listeners as they stood when the raise began.
    void Raise(Args... args) const {
        auto snapshot = listeners_;
        for (auto& entry : snapshot) entry.second(args...);
    }
    void Clear() { listeners_.clear(); }

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

// The running game: the active scene with its objects, the objects kept across scene loads,
// the clocks, routines and the frame loop. One world is current at a time; static facades of
// the game reach it through World::Current().
class World {
  public:
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current_; }

    // Clocks.
    FrameClock& Clock() { return clock_; }
    const FrameClock& Clock() const { return clock_; }
    float TimeScale() const { return clock_.timeScale; }
    void SetTimeScale(float scale);
    void SetFixedStep(float seconds) { clock_.fixedDeltaTime = seconds; }

    // Objects. New objects are active and run their hooks as components are added.
    SceneObject* CreateObject(std::string name = "Object", SceneObject* parent = nullptr);
    // Deep copy of a template (or of any object) with references inside the copy remapped to
    // the copy. The copy keeps the template's own active flag and runs its hooks after the
    // whole hierarchy exists.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, const glm::vec3& position,
                             const glm::quat& rotation, SceneObject* parent = nullptr);
    // Destroys a scene object (with its children) or a component at the end of this frame, or
    // after `delaySeconds` of game time.
    void Destroy(Object* target, float delaySeconds = 0.0f);
    // Keeps a root object (and its children) alive across scene loads.
    void MarkPersistent(SceneObject* object);

    size_t RootCount() const { return roots_.size(); }
    SceneObject* Root(size_t index) const { return roots_[index].get(); }
    SceneObject* FindObject(const std::string& name) const;

    // Every live component of type T in creation order; by default only those active and
    // enabled, with `includeInactive` every one.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    template <class T>
    T* FindFirst(bool includeInactive = false) const;

    // Scenes, named and built by code. Loads take effect at the end of the frame.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }
    void LoadScene(const std::string& name);
    void ReloadScene() { LoadScene(activeScene_); }
    const std::string& ActiveSceneName() const { return activeScene_; }
    // Raised after a loaded scene's objects exist and ran their creation hooks.
    Notice<const std::string&>& SceneLoaded() { return sceneLoaded_; }

    // The frame loop.
    void Step(float realFrameTime);
    void RunFrames(int count, float realFrameTime);
    // Raises OnQuit on every component, then tears every object down.
    void Quit();

    RoutineScheduler& Routines() { return scheduler_; }
    PhysicsWorld& Physics() { return *physics_; }
    Input& GetInput() { return *input_; }
    void AddSystem(std::unique_ptr<FrameSystem> system);
    template <class T>
    T* GetSystem() const;

    // Whether anything shows this world's frames: a window, or a picture to be written. A
    // headless run that keeps no picture says no, and then draw lists are not built and
    // particles not moved; nothing the game decides depends on either. True by default.
    bool FramesShown() const { return framesShown_; }
    void SetFramesShown(bool shown) { framesShown_ = shown; }

    // Counts transform changes of every object in this world, so caches of world poses can
    // tell in one comparison that nothing moved.
    uint64_t TransformEpoch() const { return transformEpoch_; }

    // Internal: used by SceneObject and Component.
    void NoteTransformChanged() { ++transformEpoch_; }
    void OnComponentAdded(Component& component);
    void OnActiveChanged(SceneObject& object);
    void OnEnabledChanged(Component& component);
    void AdoptRoot(std::unique_ptr<SceneObject> root, int index = -1);
    std::unique_ptr<SceneObject> ReleaseRoot(SceneObject* root);
    int RootIndex(const SceneObject* root) const;
    void MoveRoot(SceneObject* root, int index);

  private:
    struct HookBatch;
    // The components whose type has one frame or step hook, in creation order, that have been
    // active and enabled: a phase visits only these, not every component of the world. A
    // component that stops being active keeps its place, empty, so that a pooled object
    // switched off and on again costs no insertion; a torn-down one leaves at the end of a
    // frame. Entries are checked for activity as they are visited, exactly as before.
    struct HookList {
        struct Entry {
            uint64_t sequence;
            Component* component;  // null while not active
            bool gone;             // torn down: removed at the next compaction
        };
        std::vector<Entry> entries;
        size_t gone = 0;
        size_t cursor = 0;  // the entry being visited, while a visit runs
        bool visiting = false;

        void Activate(Component& component);
        void Deactivate(Component& component, bool tornDown);
        void Compact();
    };
    struct DelayedDestroy {
        double at;
        std::weak_ptr<LifeToken> target;
    };

    static std::unique_ptr<SceneObject> CloneHierarchy(
        const SceneObject& original, std::unordered_map<const Object*, Object*>& mapping,
        std::vector<Component*>& components);
    void SyncComponent(Component& component);
    void NoteActivated(Component& component);
    void NoteDeactivated(Component& component, bool tornDown = false);
    template <class Hook>
    void VisitHooks(HookList& list, Hook hook);
    void QueueStart(Component& component);
    void RunPendingStarts();
    void CollectComponents(SceneObject& object, std::vector<Component*>& out) const;
    void SyncHierarchy(SceneObject& object);
    void FlushDeferredHooks();
    void TearDown(SceneObject& object);
    void TearDownComponent(Component& component);
    void DestroyNow(Object* target);
    void ProcessDestroys();
    void ProcessSceneLoad();
    void UnloadScene();
    void CompactRegistry();

    static World* current_;

    FrameClock clock_;
    RoutineScheduler scheduler_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Input> input_;
    std::vector<std::unique_ptr<FrameSystem>> systems_;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> registry_;  // creation order; null where torn down
    HookList frameHooks_;
    HookList stepHooks_;
    size_t registryHoles_ = 0;
    uint64_t nextSequence_ = 0;
    std::vector<Component*> pendingStarts_;

    int deferHooks_ = 0;
    std::vector<std::weak_ptr<LifeToken>> deferredSync_;

    std::vector<std::weak_ptr<LifeToken>> pendingDestroys_;
    std::vector<DelayedDestroy> delayedDestroys_;

    std::map<std::string, SceneBuilder> sceneBuilders_;
    std::string activeScene_;
    std::string pendingScene_;
    bool sceneLoadPending_ = false;
    Notice<const std::string&> sceneLoaded_;
    bool quitting_ = false;
    uint64_t transformEpoch_ = 0;
    bool framesShown_ = true;
};

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
    std::vector<T*> found;
    for (Component* component : registry_) {
        if (component == nullptr) continue;
        if (!includeInactive && !component->IsActiveAndEnabled()) continue;
        if (auto* match = dynamic_cast<T*>(component)) found.push_back(match);
    }
    return found;
}

template <class T>
T* World::FindFirst(bool includeInactive) const {
    for (Component* component : registry_) {
        if (component == nullptr) continue;
        if (!includeInactive && !component->IsActiveAndEnabled()) continue;
        if (auto* match = dynamic_cast<T*>(component)) return match;
    }
    return nullptr;
}

template <class T>
T* World::GetSystem() const {
    for (const auto& system : systems_) {
        if (auto* match = dynamic_cast<T*>(system.get())) return match;
    }
    return nullptr;
}

}  // namespace engine
