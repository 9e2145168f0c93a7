/*
 * Keeps a tree of owned nodes and two cached values that depend on a node's ancestors: the
 * combined active flag and the world matrix. Activity is pushed down at once, and the world is
 * told when the subtree agrees. Transforms are lazy: setters write local values and mark the
 * subtree dirty, and the next read rebuilds the matrix. World-space setters convert into the
 * parent's space first. Moving a node passes its ownership between parents and the world's roots,
 * then refreshes both values.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children first, then components, so a component's destructor never sees a half-gone
    // subtree below it.
    children_.clear();
    components_.clear();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0..31");
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // While an ancestor is inactive this changes the own flag alone: the combined flag stays
    // false, so no hook runs until the ancestor is switched on.
    RefreshActiveInHierarchy(true);
}

void SceneObject::RefreshActiveInHierarchy(bool notify) {
    bool now = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    // Update the whole subtree before any hook runs, so hooks see a consistent hierarchy.
    UpdateActiveSubtree();
    if (notify && world_ != nullptr) world_->OnActiveChanged(*this);
}

// The one place activity in the hierarchy is worked out; the components' mirrors follow it.
void SceneObject::UpdateActiveSubtree() {
    activeInHierarchy_ = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    for (auto& component : components_) component->ownerActive_ = activeInHierarchy_;
    for (auto& child : children_) child->UpdateActiveSubtree();
}

SceneObject* SceneObject::Child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Takes the first child that matches at each level and does not go back to try a later sibling of
// the same name. For Turret/Muzzle the first round finds Turret, drops seven characters, and the
// second looks for Muzzle below it. An empty path gives the object itself.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* node = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : node->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        node = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(node);
}

SceneObject* SceneObject::Root() {
    SceneObject* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return node;
}

// An object counts as its own descendant here, since the walk starts at this; SetParent relies on
// that to refuse an object as its own parent.
bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* node = this; node != nullptr; node = node->parent_) {
        if (node == ancestor) return true;
    }
    return false;
}

int SceneObject::SiblingIndex() const {
    if (parent_ != nullptr) {
        for (size_t i = 0; i < parent_->children_.size(); ++i) {
            if (parent_->children_[i].get() == this) return static_cast<int>(i);
        }
        return -1;
    }
    return world_ != nullptr ? world_->RootIndex(this) : 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        if (world_ != nullptr) world_->MoveRoot(this, index);
        return;
    }
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& child) { return child.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    // Counted after the removal, so index is the final place: moving A to 2 in A, B, C, D gives B,
    // C, A, D. A negative or too large index means the end.
    int count = static_cast<int>(siblings.size());
    int at = (index < 0 || index > count) ? count : index;
    siblings.insert(siblings.begin() + at, std::move(self));
}

// Changes ownership and the parent link alone; the caller brings the transform and the active
// flags up to date.
void SceneObject::AttachChild(std::unique_ptr<SceneObject> child, int index) {
    child->parent_ = this;
    int count = static_cast<int>(children_.size());
    int at = (index < 0 || index > count) ? count : index;
    children_.insert(children_.begin() + at, std::move(child));
}

std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& owned) { return owned.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent != nullptr && parent->IsDescendantOf(this)) {
        throw std::invalid_argument("cannot parent an object under its own descendant");
    }
    if (parent == nullptr && world_ == nullptr) {
        throw std::logic_error("a template object cannot become a root");
    }
    if (parent != nullptr && parent->world_ != world_) {
        throw std::invalid_argument("cannot move an object between a template and a scene");
    }
    // Read before the move, while the old ancestors still define the pose. The tests above come
    // first, so a move they refuse leaves the hierarchy untouched.
    glm::vec3 worldPosition = Position();
    glm::quat worldRotation = Rotation();
    glm::vec3 worldScale = WorldScale();

    // Holds the object between its two owners; without it the detached object would be freed in
    // the middle of its own method.
    std::unique_ptr<SceneObject> self;
    if (parent_ != nullptr) {
        self = parent_->DetachChild(this);
    } else if (world_ != nullptr) {
        self = world_->ReleaseRoot(this);
    } else {
        throw std::logic_error("a template root cannot be reparented");
    }
    if (parent != nullptr) {
        parent->AttachChild(std::move(self), -1);
    } else {
        world_->AdoptRoot(std::move(self));
    }

    if (keepWorldPose) {
        glm::vec3 parentScale = parent_ != nullptr ? parent_->WorldScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 becomes a local 3. The field can be written
        // directly because SetPose marks the transform dirty afterwards.
        localScale_ = worldScale / parentScale;
        SetPose(worldPosition, worldRotation);
    } else {
        MarkTransformDirty();
    }
    RefreshActiveInHierarchy(true);
}

void SceneObject::DestroyAllChildren() {
    if (world_ == nullptr) {
        children_.clear();
        return;
    }
    // In a world the children are only marked and queued, so the list does not change under this
    // loop; a template's children are freed at once above.
    for (auto& child : children_) world_->Destroy(child.get());
}

void SceneObject::SetLocalPosition(const glm::vec3& position) {
    localPosition_ = position;
    MarkTransformDirty();
}

void SceneObject::SetLocalRotation(const glm::quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkTransformDirty();
}

void SceneObject::SetLocalScale(const glm::vec3& scale) {
    localScale_ = scale;
    MarkTransformDirty();
}

void SceneObject::SetLocalPose(const glm::vec3& position, const glm::quat& rotation) {
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
    MarkTransformDirty();
}

// A node is only ever clean below a clean parent (a world matrix is brought up to date from the
// top down), so a dirty node's whole subtree is dirty already and the marking stops there. Its
// version was raised when it became dirty, and nobody has read it since: reading the version
// brings the matrix up to date first.
void SceneObject::MarkTransformDirty() {
    if (world_ != nullptr) world_->NoteTransformChanged();
    auto mark = [](auto&& self, SceneObject& node) -> void {
        if (node.worldDirty_) return;
        node.worldDirty_ = true;
        ++node.transformVersion_;
        if (node.watcher_ != nullptr) node.watcher_->TransformStale(node.watcherId_);
        for (auto& child : node.children_) self(self, *child);
    };
    mark(mark, *this);
}

uint64_t SceneObject::TransformVersion() const {
    // Cleans the matrix so that the next change raises the version again. Without it a caller
    // could hold a number that later changes leave as it is, because a dirty node is not marked
    // twice.
    LocalToWorld();
    return transformVersion_;
}

void SceneObject::UpdateWorldMatrix() const {
    // Applied right to left: scale, rotation, translation. With scale 2, a quarter turn about z
    // and position (5, 0, 0), the local point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and then (5,
    // 2, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    localToWorld_ = parent_ != nullptr ? parent_->LocalToWorld() * local : local;
    worldDirty_ = false;
}

glm::mat4 SceneObject::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

glm::quat SceneObject::Rotation() const {
    glm::quat rotation = localRotation_;
    for (const SceneObject* node = parent_; node != nullptr; node = node->parent_) {
        rotation = node->localRotation_ * rotation;
    }
    return rotation;
}

glm::vec3 SceneObject::WorldScale() const {
    glm::vec3 scale = localScale_;
    for (const SceneObject* node = parent_; node != nullptr; node = node->parent_) {
        scale *= node->localScale_;
    }
    return scale;
}

void SceneObject::SetPosition(const glm::vec3& position) {
    // The parent's inverse matrix takes the point into the space the local position is kept in: an
    // unrotated parent at x 10 with scale 2 turns world x 14 into local 2.
    localPosition_ = parent_ != nullptr
                         ? glm::vec3(parent_->WorldToLocal() * glm::vec4(position, 1.0f))
                         : position;
    MarkTransformDirty();
}

void SceneObject::SetRotation(const glm::quat& rotation) {
    // Takes the parent's turn off on the left, the reverse of Rotation: under a parent turned 90
    // degrees about y, a world turn of 120 about y is stored as 30.
    localRotation_ = glm::normalize(
        parent_ != nullptr ? glm::inverse(parent_->Rotation()) * rotation : rotation);
    MarkTransformDirty();
}

void SceneObject::SetPose(const glm::vec3& position, const glm::quat& rotation) {
    SetRotation(rotation);
    SetPosition(position);
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 SceneObject::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}

glm::vec3 SceneObject::Forward() const {
    return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 SceneObject::Right() const {
    return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}
glm::vec3 SceneObject::Up() const {
    return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Owner and active mirror are set before the world hears of the component, as its creation
    // hooks may run inside OnComponentAdded.
    raw->owner_ = this;
    raw->ownerActive_ = activeInHierarchy_;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    if (world_ != nullptr) world_->OnComponentAdded(*raw);
    return raw;
}

void SceneObject::SetWorldRecursive(World* world) {
    world_ = world;
    for (auto& child : children_) child->SetWorldRecursive(world);
}

}  // namespace engine
