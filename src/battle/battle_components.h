#pragma once

#include "engine/core/component_registry.h"

// Makes the battle's component types known to design files and scenes by their type names.
// Registering again changes nothing.
void RegisterBattleComponents(engine::ComponentRegistry& registry);
