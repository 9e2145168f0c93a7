#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// Listener list of a widget (click, value change, submit). A copied widget starts with no
// listeners: listeners are bound by code to one particular widget (they usually capture it or
// its screen), so carrying them over to a copy made by Instantiate would call into the original.
template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    int AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    // Calls the listeners as they stood when the call began, so a listener may add or remove
    // listeners (or destroy the widget's screen) safely.
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& entry : snapshot) entry.second(args...);
    }

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

}  // namespace engine::ui
