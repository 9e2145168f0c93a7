/*
 * Binds ten battlefield component classes to string keys in one function, which fills the registry
 * its caller passes in and keeps no state of its own.
 */
#include "battle/field/field_components.h"

#include "battle/field/astar.h"
#include "battle/field/build_platform.h"
#include "battle/field/camera_control.h"
#include "battle/field/camera_framing.h"
#include "battle/field/path.h"
#include "battle/field/path_indicator.h"
#include "battle/field/range_indicator.h"
#include "battle/field/road_collection.h"
#include "battle/field/select_control.h"
#include "battle/field/tower_manager.h"

void RegisterFieldComponents(engine::ComponentRegistry& registry) {
    // The string, not the class name, is what a scene looks up, so renaming a class must leave its
    // string as it is.
    registry.Register<AStar>("AStar");
    registry.Register<TowerManager>("TowerManager");
    registry.Register<BuildPlatform>("BuildPlatform");
    registry.Register<Path>("Path");
    registry.Register<RoadCollection>("RoadCollection");
    registry.Register<CameraControl>("CameraControl");
    registry.Register<CameraFraming>("CameraFraming");
    registry.Register<SelectControl>("SelectControl");
    registry.Register<RangeIndicator>("RangeIndicator");
    registry.Register<PathIndicator>("PathIndicator");
}
