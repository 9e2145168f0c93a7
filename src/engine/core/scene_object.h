#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace engine {

class Component;
class World;

// Told when an object's world transform may have changed. It hears once as the object's cached
// world matrix goes stale; reading the object's world transform (Position and the like) brings
// it up to date, and the next change is told again. An index of moving objects refiles on this.
class TransformWatcher {
  public:
    virtual void TransformStale(uint32_t id) = 0;

  protected:
    ~TransformWatcher() = default;
};

// A node of a scene (or of a template): name, layer, active flag, transform, children and
// components. Objects are owned by their parent, roots by their scene or template store.
class SceneObject final : public Object {
  public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    // Activity: own flag, and the flag combined with every ancestor's.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Hierarchy.
    SceneObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const;
    // Finds a direct child by name; "a/b" walks down a path of names.
    SceneObject* FindChild(std::string_view path) const;
    SceneObject* Root();
    bool IsDescendantOf(const SceneObject* ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    // Moves this object under `parent` (null: to the scene's roots), keeping its world pose or
    // its local values. A template never moves into a scene or back.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    // Requests destruction of every child; takes effect at the end of the frame.
    void DestroyAllChildren();

    // Local transform.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    const glm::quat& LocalRotation() const { return localRotation_; }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& position);
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalScale(const glm::vec3& scale);
    void SetLocalPose(const glm::vec3& position, const glm::quat& rotation);

    // World transform.
    glm::vec3 Position() const { return glm::vec3(LocalToWorld()[3]); }
    glm::quat Rotation() const;
    // Product of the local scales up the chain (exact for unrotated parents).
    glm::vec3 WorldScale() const;
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    void SetPose(const glm::vec3& position, const glm::quat& rotation);
    const glm::mat4& LocalToWorld() const {
        if (worldDirty_) UpdateWorldMatrix();
        return localToWorld_;
    }
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 Forward() const;  // +z
    glm::vec3 Right() const;    // +x
    glm::vec3 Up() const;       // +y
    // Changes whenever the world transform of this object may have changed; caches compare it.
    uint64_t TransformVersion() const;
    // One watcher an object (null: none), told `id` on each change as described above. The
    // watcher clears itself before it goes; destroying the object simply ends the telling.
    void SetTransformWatcher(TransformWatcher* watcher, uint32_t id) {
        watcher_ = watcher;
        watcherId_ = id;
    }
    TransformWatcher* GetTransformWatcher() const { return watcher_; }

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Changes whenever a component is added to or removed from this object; caches of what an
    // object carries compare it.
    uint64_t ComponentsVersion() const { return componentsVersion_; }
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    // First component of type T on this object, enabled or not.
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Depth first over this object and its descendants; inactive objects are skipped unless
    // `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // The world this object lives in; null for templates, which never run hooks.
    World* GetWorld() const { return world_; }
    bool IsTemplate() const { return world_ == nullptr; }

  private:
    friend class World;
    friend class Component;
    friend class TemplateStore;

    void AttachChild(std::unique_ptr<SceneObject> child, int index);
    std::unique_ptr<SceneObject> DetachChild(SceneObject* child);
    void RefreshActiveInHierarchy(bool notify);
    void UpdateActiveSubtree();
    void MarkTransformDirty();
    void UpdateWorldMatrix() const;
    void SetWorldRecursive(World* world);

    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    SceneObject* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 localToWorld_{1.0f};
    mutable bool worldDirty_ = true;
    uint64_t transformVersion_ = 1;
    uint64_t componentsVersion_ = 1;
    TransformWatcher* watcher_ = nullptr;
    uint32_t watcherId_ = 0;
};

}  // namespace engine

#include "engine/core/component.h"

namespace engine {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AddComponent(std::move(component));
    return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) out.push_back(match);
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    auto walk = [&](auto&& self, const SceneObject& node) -> void {
        if (!includeInactive && !node.activeInHierarchy_) return;
        node.GetComponents(found);
        for (const auto& child : node.children_) self(self, *child);
    };
    walk(walk, *this);
    return found;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* node = this; node != nullptr; node = node->parent_) {
        if (T* found = node->GetComponent<T>()) return found;
    }
    return nullptr;
}

namespace detail {
template <class T>
T* ResolveOn(SceneObject* object) {
    return object->GetComponent<T>();
}
}  // namespace detail

}  // namespace engine
