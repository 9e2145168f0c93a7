#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"

namespace engine {

class SceneObject;

// Type-erased part of a handle, so field visitors can load and remap references without
// knowing the referenced type.
class RefBase {
  public:
    virtual ~RefBase() = default;

    Object* Target() const { return token_ ? token_->target : nullptr; }
    // Whether the handle was pointed at `object`: for a live object the same answer as
    // comparing Target(), from the handle alone, without reading the token.
    bool Refers(const Object& object) const { return token_ && token_ == object.Token(); }
    void Clear() { token_.reset(); }

    // Points the handle at `object` or at the matching component on it; false when neither fits.
    virtual bool AssignFrom(Object* object) = 0;
    // Points the handle at the object or component that corresponds to `object` on `holder`.
    // Used by remapping, which maps scene objects and components alike.
    virtual bool AssignExact(Object* object) = 0;

  protected:
    std::shared_ptr<LifeToken> token_;
};

namespace detail {
// Resolves a scene object to its first component of type T; defined in component.h.
template <class T>
T* ResolveOn(SceneObject* object);
}  // namespace detail

// Handle to a scene object or component; reads empty once its target is torn down.
template <class T>
class Ref final : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) {
        Set(other.Get());
    }
    Ref(const Ref& other) : RefBase() { token_ = other.token_; }
    // Moving hands the token over without touching its count: lists of handles that grow or
    // close up move their entries. The moved-from handle reads empty.
    Ref(Ref&& other) noexcept : RefBase() { token_ = std::move(other.token_); }
    Ref& operator=(const Ref& other) {
        token_ = other.token_;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) token_ = std::move(other.token_);
        return *this;
    }
    Ref& operator=(T* target) {
        Set(target);
        return *this;
    }

    T* Get() const {
        Object* target = Target();
        return target ? static_cast<T*>(target) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Target() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    bool AssignFrom(Object* object) override {
        if (object == nullptr) {
            Clear();
            return true;
        }
        if (auto* exact = dynamic_cast<T*>(object)) {
            Set(exact);
            return true;
        }
        if constexpr (!std::is_base_of_v<T, SceneObject>) {
            if (auto* holder = dynamic_cast<SceneObject*>(object)) {
                if (T* found = detail::ResolveOn<T>(holder)) {
                    Set(found);
                    return true;
                }
            }
        }
        return false;
    }
    bool AssignExact(Object* object) override {
        auto* exact = dynamic_cast<T*>(object);
        if (object != nullptr && exact == nullptr) return false;
        Set(exact);
        return true;
    }

  private:
    void Set(T* target) {
        if (target == nullptr) {
            token_.reset();
        } else {
            token_ = static_cast<const Object*>(target)->Token();
        }
    }
};

}  // namespace engine
