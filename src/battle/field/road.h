#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/field/wave.h"
#include "engine/physics/height_field.h"

namespace engine {
class FieldReader;
class SceneObject;
class TemplateStore;
class World;
}  // namespace engine

// A battle map as the road files under content/roads/ describe it: the ground, the build
// platforms, the waypoint paths that creeps walk (crossing walkable platforms), and the
// colliders that shape the grids: obstacles, no-build areas and height-offset probes.
//
//   {"name": "RoadName", "gridSize": 1,
//    "terrain": {"size": [w, d], "planeHeight": 0}            (or "heightField": {...}),
//    "platforms": [{"name": "P", "position": [x, y, z], "yaw": 0, "cells": [columns, rows],
//                   "walkable": true, "unavailablePrefabIDList": []}],
//    "paths": [{"name": "A", "waypoints": [[x, y, z], "P", [x, y, z]], "next": ["B"],
//               "loop": false, "warpToStart": false, "dynamicOffset": 0.3,
//               "IsSetOffset": false, "fitPathToTerrain": false, "fitPath_stepSize": 0.25,
//               "fitPath_heightOffset": 0}],
//    "obstacles": [{"position": [...], "size": [...], "yaw": 0} or {"position", "radius"}],
//    "noBuild": [box...], "heightProbes": [box...], "RoadSlow": 0, "flyingBypass": false,
//    "waves": [{"timeToNextWave": 5, "rscGainOnCleared": [20], "lifeGainOnCleared": 0,
//               "perkRscGainOnCleared": 0, "abilityRscGainOnCleared": 0,
//               "subWaveList": [{"prefab": "@CreepScout", "delay": 0, "spawnCount": 6,
//                                "spacing": 0.8, "path": "A", "HP": -1, "SH": -1, "speed": -1,
//                                "overrideRscGain": false, "rscGain": []}]}]}
//
// A waypoint is a point or the name of a platform. "walkable" states whether a path crosses the
// platform (a waypoint between two others, or the last one of a path with next paths), and the
// file is refused when it does not match: a platform creeps walk over must be built knowing it.
// The bounds every road file is checked against. Generous for the campaign's largest roads
// (platforms of 64 x 64 cells, paths of a few hundred waypoints, coordinates within a few
// thousand units, a hundred waves) and finite, so a damaged file can neither run the game out
// of memory nor make a frame endless: every loop over a road's cells, points or shapes, and
// every line drawn along its paths, is bounded through these.
struct RoadLimits {
    static constexpr float kMaxCoordinate = 20'000.0f;  // each axis of a position or origin
    static constexpr float kMaxSize = 20'000.0f;        // terrain, shape and cell sizes, radii
    static constexpr float kMaxGridSize = 100.0f;       // the cell the platform sizes count in
    static constexpr float kMaxAngle = 3600.0f;         // a yaw, in degrees either way
    static constexpr int kMaxCellsPerSide = 256;        // columns or rows of one platform
    static constexpr int kMaxCellsPerRoad = 262'144;    // all platforms together: 64 of 64 x 64
    static constexpr int kMaxPlatforms = 1024;
    static constexpr int kMaxPaths = 1024;
    static constexpr int kMaxWaypoints = 4096;      // of one path
    static constexpr int kMaxNextPaths = 64;        // of one path
    static constexpr int kMaxShapes = 4096;         // obstacles, no-build areas, height probes each
    static constexpr int kMaxHeightSamples = 1024;  // of a height field, along either axis
    static constexpr int kMaxWaves = 1000;
    static constexpr int kMaxGroupsPerWave = 256;
    static constexpr int kMaxSpawnCount = 10'000;    // creeps of one group
    static constexpr float kMaxSeconds = 86'400.0f;  // a delay or the time to the next wave
    static constexpr float kMaxSpeedShare = 100.0f;  // RoadSlow, a share of the creeps' speed
    // A path fitted to the terrain gets a point every step along it: the step has a floor and
    // the points of one path a ceiling.
    static constexpr float kMinFitStep = 0.05f;
    static constexpr int kMaxFittedPoints = 100'000;
};

struct RoadShape {
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};  // a box, turned by yaw
    float yaw = 0.0f;
    float radius = 0.0f;  // above 0: a sphere instead
};

struct RoadPlatform {
    std::string name;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
    int columns = 1;
    int rows = 1;
    bool walkable = false;
    std::vector<int> unavailablePrefabIDList;
};

struct RoadWaypoint {
    std::string platform;  // empty for a plain point
    glm::vec3 point{0.0f};
};

struct RoadPath {
    std::string name;
    std::vector<RoadWaypoint> waypoints;
    std::vector<std::string> next;
    bool loop = false;
    bool warpToStart = false;
    float dynamicOffset = 0.0f;
    bool IsSetOffset = false;
    bool fitPathToTerrain = false;
    float fitPath_stepSize = 0.25f;
    float fitPath_heightOffset = 0.0f;
};

// One creep group of a road's wave as the file names it: the creep template by name and the
// start path by the name of one of the road's paths (empty: drawn when the group starts).
struct RoadSubWave {
    std::string prefab;  // "@CreepScout"
    float delay = 0.0f;
    int spawnCount = 1;
    float spacing = 0.5f;
    std::string path;
    float HP = -1.0f;
    float SH = -1.0f;
    float speed = -1.0f;
    bool overrideRscGain = false;
    std::vector<int> rscGain;
};

struct RoadWave {
    std::vector<RoadSubWave> subWaveList;
    float timeToNextWave = 5.0f;
    std::vector<float> rscGainOnCleared;
    int perkRscGainOnCleared = 0;
    int abilityRscGainOnCleared = 0;
    int lifeGainOnCleared = 0;
};

struct RoadTerrain {
    glm::vec2 size{40.0f, 40.0f};
    float planeHeight = 0.0f;
    bool hasHeightField = false;
    engine::HeightField heightField;
};

struct RoadData {
    std::string name;
    float gridSize = 1.0f;  // the cell the platform sizes count in
    RoadTerrain terrain;
    std::vector<RoadPlatform> platforms;
    std::vector<RoadPath> paths;
    std::vector<RoadShape> obstacles;
    std::vector<RoadShape> noBuild;
    std::vector<RoadShape> heightProbes;
    // The battle's waves on this road; the spawner of the scene takes them when the road is
    // shown, unless it lists its own.
    std::vector<RoadWave> waves;
    // Above 0: the wave generator's creeps start at this share of their speed on this road.
    float RoadSlow = 0.0f;
    // Flying creeps cross this road's walkable platforms straight, over the towers.
    bool flyingBypass = false;
    std::string file;  // the label errors name, "roads/road_01.json"

    // Reads and checks a road file; every problem is an AssetError naming the file and field.
    static RoadData FromJson(const engine::FieldReader& root);
    // Whether some path crosses the named platform.
    bool IsCrossed(const std::string& platformName) const;
    // The waves as the spawner runs them, numbered by list position, with their creep templates
    // found in `templates` and their paths among the Path objects of `roadObject` (the road as
    // BuildRoad made it). A creep name that names no creep template is an AssetError naming
    // the file and the field: templates may be loaded after the road file was read.
    std::vector<Wave> MakeWaves(const engine::TemplateStore& templates,
                                const engine::SceneObject* roadObject) const;
};

// Builds the road's objects under `parent` (a root when none), switched off: whoever shows the
// road activates it, and its paths and platforms come alive then. Every path that no other path
// leads to gets a path line (PathIndicator) under "PathIndicators". Returns the road's object.
engine::SceneObject* BuildRoad(engine::World& world, const RoadData& road,
                               engine::SceneObject* parent = nullptr);
