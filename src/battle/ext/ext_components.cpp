/*
 * Ties each extension component type to the name that scene and template files use for it. The
 * strings are therefore part of the data format: changing one breaks the files that hold it,
 * whatever the class is called, and a new component needs its own line here before a file can name
 * it.
 */
#include "battle/ext/ext_components.h"

#include "battle/ext/all_road_control.h"
#include "battle/ext/my_drone.h"
#include "battle/ext/my_enemy_manager.h"
#include "battle/ext/my_game_control.h"
#include "battle/ext/my_road_td.h"
#include "battle/ext/my_support_tower_control.h"
#include "battle/ext/my_tower_manager.h"
#include "battle/ext/popup_game_diva.h"
#include "battle/ext/space_ship_move.h"
#include "engine/core/component_registry.h"

void RegisterExtComponents(engine::ComponentRegistry& registry) {
    registry.Register<MyGameControl>("MyGameControl");
    registry.Register<MyEnemyManager>("MyEnemyManager");
    registry.Register<MyTowerManager>("MyTowerManager");
    registry.Register<AllRoadControl>("AllRoadControl");
    registry.Register<MyRoadTD>("MyRoadTD");
    registry.Register<spaceShipMove>("spaceShipMove");
    registry.Register<MyDrone>("MyDrone");
    registry.Register<MySupportTowerControl>("MySupportTowerControl");
    registry.Register<PopupGameDiva>("PopupGameDiva");
    registry.Register<IngameAngelItem>("IngameAngelItem");
}
