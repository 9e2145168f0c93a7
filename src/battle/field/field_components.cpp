#include "battle/field/field_components.h"

#include "battle/field/astar.h"
#include "battle/field/build_platform.h"
#include "battle/field/path.h"
#include "battle/field/road_collection.h"
#include "battle/field/tower_manager.h"

void RegisterFieldComponents(engine::ComponentRegistry& registry) {
    registry.Register<AStar>("AStar");
    registry.Register<TowerManager>("TowerManager");
    registry.Register<BuildPlatform>("BuildPlatform");
    registry.Register<Path>("Path");
    registry.Register<RoadCollection>("RoadCollection");
}
