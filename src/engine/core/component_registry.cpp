/*
 * Builds components by calling the factory registered under a type name; the map keeps TypeNames
 * sorted, whatever the registration order.
 */
#include "engine/core/component_registry.h"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    for (const auto& entry : factories_) names.push_back(entry.first);
    return names;
}

ComponentRegistry& ComponentRegistry::Global() {
    // Built on the first call, so it exists before anything registers.
    static ComponentRegistry registry;
    return registry;
}

}  // namespace engine
