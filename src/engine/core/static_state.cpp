/*
 * Keeps named reset functions in one list and runs them in the order the names first came, then
 * clears the global template store and resets the services.
 */
#include "engine/core/static_state.h"

#include <utility>
#include <vector>

#include "engine/core/template_store.h"
#include "engine/services/services.h"

namespace engine {

namespace {
std::vector<std::pair<std::string, std::function<void()>>>& Resets() {
    static std::vector<std::pair<std::string, std::function<void()>>> resets;
    return resets;
}
}  // namespace

void StaticState::Register(const std::string& name, std::function<void()> reset) {
    for (auto& entry : Resets()) {
        if (entry.first == name) {
            // A replaced reset keeps its old place in the running order.
            entry.second = std::move(reset);
            return;
        }
    }
    Resets().emplace_back(name, std::move(reset));
}

void StaticState::ResetAll() {
    for (auto& entry : Resets()) entry.second();
    TemplateStore::Global().Clear();
    Services::Reset();
}

}  // namespace engine
