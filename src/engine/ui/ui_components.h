#pragma once

namespace engine {
class ComponentRegistry;
}

namespace engine::ui {

// Registers every widget type under its type name, for design data that builds interfaces.
void RegisterUIComponents(ComponentRegistry& registry);

}  // namespace engine::ui
