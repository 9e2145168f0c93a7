#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

// One listener of a game hub event: a target and a method, with the call that runs it. Two
// callbacks are the same listener when both target and method are equal, so a component
// unsubscribes with a callback built the same way as the one it subscribed.
template <class... Args>
class HubCallback {
  public:
    // `object->*method`, e.g. HubCallback<>::Of(this, &TopBar::Redraw); the method may be one
    // the object's class inherits.
    template <class T, class Base>
    requires std::is_base_of_v<Base, T>
    static HubCallback Of(T* object, void (Base::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(MethodKey), "method pointer too large");
        HubCallback callback;
        callback.target_ = object;
        callback.type_ = &typeid(Base);
        std::memcpy(callback.method_.data(), &method, sizeof(method));
        callback.call_ = [object, method](Args... args) { (object->*method)(args...); };
        return callback;
    }
    // Any callable, known by a target and a number that the caller keeps unique per target;
    // for listeners that are not methods (tests, tools).
    static HubCallback Of(const void* target, int key, std::function<void(Args...)> call) {
        HubCallback callback;
        callback.target_ = target;
        std::memcpy(callback.method_.data(), &key, sizeof(key));
        callback.call_ = std::move(call);
        return callback;
    }

    void operator()(Args... args) const { call_(args...); }
    bool operator==(const HubCallback& other) const {
        return target_ == other.target_ && type_ == other.type_ && method_ == other.method_;
    }

  private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    const void* target_ = nullptr;
    const std::type_info* type_ = nullptr;
    MethodKey method_{};
    std::function<void(Args...)> call_;
};

// A multicast event of a static hub. The listener list is never changed in place: subscribing
// and unsubscribing build a new list and put it in place, and a raise walks the list it read
// when it began, so listeners may subscribe or unsubscribe from inside a raise and that only
// changes later raises.
template <class... Args>
class HubEvent {
  public:
    using Callback = HubCallback<Args...>;

    // Added at the end; a callback already present is added once more and then runs twice.
    void Subscribe(const Callback& callback) {
        auto next = std::make_shared<List>(*listeners_);
        next->push_back(callback);
        listeners_ = std::move(next);
    }
    // Removes the last equal callback; nothing when there is none.
    void Unsubscribe(const Callback& callback) {
        const List& current = *listeners_;
        for (size_t i = current.size(); i-- > 0;) {
            if (current[i] == callback) {
                auto next = std::make_shared<List>(current);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                listeners_ = std::move(next);
                return;
            }
        }
    }
    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = listeners_;
        for (const Callback& callback : *snapshot) callback(args...);
    }

    HubEvent& operator+=(const Callback& callback) {
        Subscribe(callback);
        return *this;
    }
    HubEvent& operator-=(const Callback& callback) {
        Unsubscribe(callback);
        return *this;
    }

    size_t ListenerCount() const { return listeners_->size(); }
    // Back to no listener, as at program start (for tests).
    void Clear() { listeners_ = std::make_shared<const List>(); }

  private:
    using List = std::vector<Callback>;
    std::shared_ptr<const List> listeners_ = std::make_shared<const List>();
};
