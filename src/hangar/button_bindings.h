#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/button.h"

// The click listeners a screen component puts on its buttons, kept so the component takes
// them off again when it goes (a button may outlive the screen that listened to it).
class ButtonBindings {
  public:
    void Bind(const engine::Ref<engine::ui::Button>& button, std::function<void()> onClick) {
        if (engine::ui::Button* b = button.Get()) {
            bound_.emplace_back(button, b->Clicked().AddListener(std::move(onClick)));
        }
    }
    void Clear() {
        for (auto& [button, id] : bound_) {
            if (engine::ui::Button* b = button.Get()) b->Clicked().RemoveListener(id);
        }
        bound_.clear();
    }

  private:
    std::vector<std::pair<engine::Ref<engine::ui::Button>, int>> bound_;
};
