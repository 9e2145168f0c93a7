#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the battle extensions' component types, so scene and template files can name them.
void RegisterExtComponents(engine::ComponentRegistry& registry);
