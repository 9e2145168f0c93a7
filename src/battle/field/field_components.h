#pragma once

#include "engine/core/component_registry.h"

// Makes the battlefield's component types known to scene files by their type names.
void RegisterFieldComponents(engine::ComponentRegistry& registry);
