#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/static_state.h"

template <class Signature>
class EventSlot;

// One event of the battle hub: an ordered list of listeners, each a routine bound to an object.
// A raise calls the listeners as they stood when it began, so listeners may subscribe or
// unsubscribe (themselves or others) from inside a raise without disturbing it. The list is
// shared with running raises and copied only when it changes during one.
template <class... Args>
class EventSlot<void(Args...)> {
  public:
    explicit EventSlot(const char* name) : name_(name) {}
    EventSlot(const EventSlot&) = delete;
    EventSlot& operator=(const EventSlot&) = delete;

    // Appends `routine` bound to `owner`; subscribing the same pair twice calls it twice.
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    void Subscribe(T* owner, void (C::*routine)(Args...)) {
        C* target = owner;
        Listener listener{target, KeyOf(routine), false, {}, [target, routine](Args... args) {
                              (target->*routine)(std::forward<Args>(args)...);
                          }};
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            listener.tracked = true;
            listener.life = static_cast<const engine::Object*>(owner)->Token();
        }
        Append(std::move(listener));
    }
    void Subscribe(void (*routine)(Args...)) {
        Append(Listener{nullptr, KeyOf(routine), false, {}, routine});
    }

    // Removes the most recently added entry equal to (owner, routine); nothing when absent.
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    void Unsubscribe(T* owner, void (C::*routine)(Args...)) {
        const C* target = owner;
        Remove(target, KeyOf(routine));
    }
    void Unsubscribe(void (*routine)(Args...)) { Remove(nullptr, KeyOf(routine)); }

    void Raise(Args... args) const {
        if (!listeners_ || listeners_->empty()) return;
        std::shared_ptr<const std::vector<Listener>> snapshot = listeners_;
        for (const Listener& listener : *snapshot) {
            // An owner destroyed without unsubscribing is skipped instead of called dangling.
            if (listener.IsGone()) continue;
            listener.call(args...);
        }
    }

    size_t Count() const { return listeners_ ? listeners_->size() : 0; }
    void Clear() { listeners_.reset(); }

  private:
    static constexpr size_t kKeyBytes = 2 * sizeof(void*);

    struct RoutineKey {
        const std::type_info* type = nullptr;
        std::array<unsigned char, kKeyBytes> bytes{};
        bool operator==(const RoutineKey& other) const {
            return *type == *other.type && bytes == other.bytes;
        }
    };

    struct Listener {
        const void* owner;
        RoutineKey key;
        bool tracked = false;  // the owner is an engine object whose end can be seen
        std::weak_ptr<engine::LifeToken> life;
        std::function<void(Args...)> call;

        bool IsGone() const {
            if (!tracked) return false;
            std::shared_ptr<engine::LifeToken> token = life.lock();
            return !token || token->target == nullptr;
        }
    };

    template <class Routine>
    static RoutineKey KeyOf(Routine routine) {
        static_assert(sizeof(Routine) <= kKeyBytes, "routine pointer too large for a key");
        RoutineKey key;
        key.type = &typeid(Routine);
        std::memcpy(key.bytes.data(), &routine, sizeof(Routine));
        return key;
    }

    std::vector<Listener>& Writable() {
        if (!listeners_) {
            engine::StaticState::Register(std::string("Vornex::") + name_, [this] { Clear(); });
            listeners_ = std::make_shared<std::vector<Listener>>();
        } else if (listeners_.use_count() > 1) {
            // A raise is running over the current list: it keeps it, later raises get the copy.
            listeners_ = std::make_shared<std::vector<Listener>>(*listeners_);
        }
        return *listeners_;
    }

    void Append(Listener listener) { Writable().push_back(std::move(listener)); }

    void Remove(const void* owner, const RoutineKey& key) {
        if (!listeners_) return;
        for (size_t i = listeners_->size(); i-- > 0;) {
            const Listener& entry = (*listeners_)[i];
            if (entry.owner == owner && entry.key == key) {
                std::vector<Listener>& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    const char* name_;
    std::shared_ptr<std::vector<Listener>> listeners_;
};
