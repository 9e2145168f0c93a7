#include "battle/ext/ext_components.h"

#include "battle/ext/my_enemy_manager.h"
#include "battle/ext/my_game_control.h"
#include "battle/ext/space_ship_move.h"
#include "engine/core/component_registry.h"

void RegisterExtComponents(engine::ComponentRegistry& registry) {
    registry.Register<MyGameControl>("MyGameControl");
    registry.Register<MyEnemyManager>("MyEnemyManager");
    registry.Register<spaceShipMove>("spaceShipMove");
}
