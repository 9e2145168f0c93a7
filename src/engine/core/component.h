#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class World;

// The per-frame and per-step hooks a component type overrides; the world visits a component
// in a phase only when its type has the hook.
enum ComponentHooks : unsigned { kFrameHook = 1u, kPhysicsStepHook = 2u };

// Declares the boilerplate every concrete component needs: its type name, its copy, which
// Instantiate uses before remapping references, and which of the frame and step hooks its
// type (or a base between it and Component) overrides, told from the hooks' own types.
#define ENGINE_COMPONENT(Type)                                                   \
  public:                                                                        \
    const char* TypeName() const override {                                      \
        return #Type;                                                            \
    }                                                                            \
    std::unique_ptr<::engine::Component> CloneComponent() const override {       \
        return std::make_unique<Type>(*this);                                    \
    }                                                                            \
    unsigned StepHooks() const override {                                        \
        using Base = ::engine::Component;                                        \
        return (std::is_same_v<decltype(&Type::OnFrame), void (Base::*)()>       \
                    ? 0u                                                         \
                    : ::engine::kFrameHook) |                                    \
               (std::is_same_v<decltype(&Type::OnPhysicsStep), void (Base::*)()> \
                    ? 0u                                                         \
                    : ::engine::kPhysicsStepHook);                               \
    }                                                                            \
                                                                                 \
  private:

// Behaviour attached to a scene object. Hooks, by when they run:
//   OnCreated      once, when the component first lives on an object active in the hierarchy
//   OnActivated    each time it becomes active and enabled (right after OnCreated the first time)
//   OnStarted      once, before its first OnFrame or OnPhysicsStep, while active and enabled
//   OnFrame        every frame, while active and enabled
//   OnPhysicsStep  every fixed step, while active and enabled
//   OnDeactivated  each time it stops being active and enabled, and before OnTornDown
//   OnTornDown     when it is destroyed or its scene unloads (only if OnCreated ran)
//   OnQuit         when the program ends
// and, outside the life cycle, OnFieldsLoaded: once when a design file (a template or a scene)
// has given every component of the file its fields, parents' components before children's.
class Component : public Object {
  public:
    Component() = default;
    // Copies carry the serialised state only; the owner and life-cycle flags start afresh.
    Component(const Component& other)
        : Object(other), enabled_(other.enabled_), kind_(other.kind_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual const char* TypeName() const = 0;
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    // ComponentHooks bits (see ENGINE_COMPONENT).
    virtual unsigned StepHooks() const = 0;
    // The component's serialised fields; overrides call their base class first.
    virtual void Visit(FieldVisitor&) {}
    // A design file has set the fields of this component and its whole hierarchy; the place to
    // read what the file wrote in the designer's terms.
    virtual void OnFieldsLoaded() {}

    SceneObject* Owner() const { return owner_; }
    World* GetWorld() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Read from the component alone (the owner's activity is mirrored here), so the world's
    // per-step visits touch nothing else.
    bool IsActiveAndEnabled() const { return enabled_ && ownerActive_ && !IsDestroyed(); }
    // Whether the component lives on an object that is active in the hierarchy.
    bool OwnerActive() const { return ownerActive_; }
    bool HasStarted() const { return started_; }
    // The place in the world's creation order (the order of FindAll); 0 outside a world.
    uint64_t CreationOrder() const { return sequence_; }

    // A few engine types name themselves here, so that the lookups every frame's interface
    // walk makes need no cast.
    enum class Kind : uint8_t { Other = 0, RectTransform = 1 };
    Kind EngineKind() const { return kind_; }

    // Runs `routine` at once up to its first wait; it then belongs to this component and ends
    // for good when the owner is deactivated or destroyed. Refused (empty handle, warning) when
    // the owner is not active in the hierarchy.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

  protected:
    explicit Component(Kind kind) : kind_(kind) {}

    virtual void OnCreated() {}
    virtual void OnActivated() {}
    virtual void OnStarted() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnDeactivated() {}
    virtual void OnTornDown() {}
    virtual void OnQuit() {}

  private:
    friend class World;
    friend class SceneObject;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    // Always owner_ != nullptr && owner_->ActiveInHierarchy(): the owner writes it wherever its
    // activity in the hierarchy is worked out, and when the component is added.
    bool ownerActive_ = false;
    Kind kind_ = Kind::Other;
    bool created_ = false;
    bool activated_ = false;  // OnActivated ran and OnDeactivated has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool tornDown_ = false;  // OnTornDown ran (or would have): no hook runs again
    uint64_t sequence_ = 0;  // creation order within the world
    size_t registryIndex_ = 0;
    unsigned hooks_ = 0;  // StepHooks(), taken when the world registers the component
    std::vector<RoutineHandle> routines_;
};

}  // namespace engine

#include "engine/core/scene_object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
}  // namespace engine
