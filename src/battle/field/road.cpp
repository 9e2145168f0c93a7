/*
 * Turns a road described in JSON into checked data, and that data into scene objects and creep
 * waves. RoadData::FromJson reads each section through small readers that refuse bad values on the
 * spot, then runs the checks that compare sections with one another. BuildRoad makes the object
 * tree from the result, and MakeWaves looks up creep templates and, in the built tree, the paths
 * that groups name. The order is therefore FromJson, BuildRoad, then MakeWaves with the object
 * BuildRoad returned. The later two rely on the names having been found unique and resolved by
 * FromJson.
 */
#include "battle/field/road.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "battle/core/vornex.h"
#include "battle/field/build_platform.h"
#include "battle/field/path.h"
#include "battle/field/path_indicator.h"
#include "engine/core/json_fields.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/json_util.h"

namespace {

using engine::FieldReader;

// Cutting the limit to a whole number avoids the six decimals std::to_string gives a float (50
// would read 50.000000). The fraction is lost, so a limit of 0.25 would print as 0; use it for
// whole limits only.
std::string LimitText(float limit) {
    return std::to_string(static_cast<long long>(limit));
}

// "expected ..." texts built by appending, which the optimiser reads more kindly than chains
// of + on temporaries.
std::string Expected(std::initializer_list<std::string_view> parts) {
    std::string text = "expected ";
    // Parts may view temporaries, such as the strings LimitText returns in the callers' lists.
    // Those live until the full expression that calls Expected ends, and append has copied their
    // characters by then.
    for (const std::string_view part : parts) text.append(part);
    return text;
}

// Like the other readers here, it counts on Fail not returning: what follows a Fail goes on as
// though the value were good.
float ReadCoordinate(const FieldReader& field) {
    const float value = field.AsFloat();
    // Written as "not within" instead of "greater than" because comparisons with NaN are false:
    // this form refuses NaN, while a plain > would let it through. The other range checks on
    // floats are negated for the same reason.
    if (!(std::fabs(value) <= RoadLimits::kMaxCoordinate)) {
        const std::string most = LimitText(RoadLimits::kMaxCoordinate);
        field.Fail(Expected({"a coordinate from -", most, " to ", most}));
    }
    return value;
}

// A key that names nothing is a typo in the road file; it must not pass as "use the default".
glm::vec3 ReadPoint(const FieldReader& field) {
    // Checked before the elements are read, so a list of 2 numbers is reported as a whole and a
    // fourth number is not silently dropped.
    if (field.Size() != 3) field.Fail("expected 3 numbers");
    // A braced list is evaluated from left to right, so with several bad coordinates the first one
    // in the file is the one reported.
    return {ReadCoordinate(field.Element(0)), ReadCoordinate(field.Element(1)),
            ReadCoordinate(field.Element(2))};
}

// Zero is refused and the limit itself is allowed. Sizes, radii and the grid size all pass through
// here, so later code can scale by them without meeting zero or a negative.
float ReadBoundedPositive(const FieldReader& field, float limit) {
    const float value = field.AsFloat();
    if (!(value > 0.0f && value <= limit)) {
        field.Fail(Expected({"a number above 0 and at most ", LimitText(limit)}));
    }
    return value;
}

glm::vec3 ReadSize3(const FieldReader& field) {
    if (field.Size() != 3) field.Fail("expected 3 numbers");
    glm::vec3 size;
    for (int i = 0; i < 3; ++i) {
        size[i] = ReadBoundedPositive(field.Element(static_cast<size_t>(i)), RoadLimits::kMaxSize);
    }
    return size;
}

glm::vec2 ReadSize2(const FieldReader& field) {
    if (field.Size() != 2) field.Fail("expected 2 numbers");
    return {ReadBoundedPositive(field.Element(0), RoadLimits::kMaxSize),
            ReadBoundedPositive(field.Element(1), RoadLimits::kMaxSize)};
}

// A missing key returns the fallback unchecked, so callers must pass one that is in range. A key
// that is present with 0 is an error, not a request for the fallback.
float ReadPositive(const FieldReader& object, std::string_view key, float fallback,
                   float limit = RoadLimits::kMaxSize) {
    if (!object.Has(key)) return fallback;
    return ReadBoundedPositive(object.Field(key), limit);
}

float ReadYaw(const FieldReader& object) {
    const float yaw = object.Float("yaw", 0.0f);
    // The default of 0 passes this test, so the failing branch is reached only when the file
    // states a yaw, and the field it reports exists.
    if (!(std::fabs(yaw) <= RoadLimits::kMaxAngle)) {
        const std::string most = LimitText(RoadLimits::kMaxAngle);
        object.Field("yaw").Fail(Expected({"an angle from -", most, " to ", most, " degrees"}));
    }
    return yaw;
}

// The elements of an optional or required list, refused past `limit` before any is read.
std::vector<FieldReader> BoundedList(const FieldReader& object, std::string_view key, int limit,
                                     bool required) {
    // A missing optional list counts as empty. A missing required list goes on to Field instead,
    // so its absence is not mistaken for a list without entries.
    if (!required && !object.Has(key)) return {};
    const FieldReader list = object.Field(key);
    if (list.Size() > static_cast<size_t>(limit)) {
        list.Fail(Expected(
            {"at most ", std::to_string(limit), " entries, got ", std::to_string(list.Size())}));
    }
    return list.AsArray();
}

// Reads a box, or a sphere where the caller allows one. AddBox later tells them apart by whether
// radius is above 0, which holds for each radius read here because ReadBoundedPositive refuses 0.
RoadShape ReadShape(const FieldReader& object, bool sphereAllowed) {
    if (sphereAllowed) {
        object.ExpectKeys({"position", "size", "yaw", "radius"});
    } else {
        object.ExpectKeys({"position", "size", "yaw"});
    }
    RoadShape shape;
    shape.position = ReadPoint(object.Field("position"));
    shape.yaw = ReadYaw(object);
    // A radius decides for the sphere and returns early, so size is required only when no radius
    // is given.
    if (sphereAllowed && object.Has("radius")) {
        // The key is known to be present, so the fallback of 0.5 does not come into play; the call
        // is made for its range check.
        shape.radius = ReadPositive(object, "radius", 0.5f);
        return shape;
    }
    shape.size = ReadSize3(object.Field("size"));
    return shape;
}

std::vector<RoadShape> ReadShapes(const FieldReader& root, std::string_view key,
                                  bool sphereAllowed) {
    std::vector<RoadShape> shapes;
    for (const FieldReader& element : BoundedList(root, key, RoadLimits::kMaxShapes, false)) {
        shapes.push_back(ReadShape(element, sphereAllowed));
    }
    return shapes;
}

RoadTerrain ReadTerrain(const FieldReader& root) {
    // Whatever the file leaves out, the whole section or one part of it, keeps the value
    // RoadTerrain starts with.
    RoadTerrain terrain;
    const auto field = root.OptionalField("terrain");
    if (!field) return terrain;
    field->ExpectKeys({"size", "planeHeight", "heightField"});
    if (field->Has("size")) terrain.size = ReadSize2(field->Field("size"));
    if (field->Has("planeHeight"))
        terrain.planeHeight = ReadCoordinate(field->Field("planeHeight"));
    if (field->Has("heightField")) {
        // The flag, not the content of the grid, is what makes AddTerrain choose the height field
        // over the plane.
        terrain.hasHeightField = true;
        const FieldReader grid = field->Field("heightField");
        engine::LoadRecord(grid, terrain.heightField);
        const engine::HeightField& heights = terrain.heightField;
        if (heights.columns > RoadLimits::kMaxHeightSamples ||
            heights.rows > RoadLimits::kMaxHeightSamples) {
            grid.Fail(Expected(
                {"at most ", std::to_string(RoadLimits::kMaxHeightSamples), " samples each way"}));
        }
        if (!(heights.cellSize <= RoadLimits::kMaxSize) ||
            !(std::fabs(heights.origin.x) <= RoadLimits::kMaxCoordinate) ||
            !(std::fabs(heights.origin.y) <= RoadLimits::kMaxCoordinate)) {
            grid.Fail("expected a cell size and origin within the road's bounds");
        }
        // Heights are checked one by one so that the error lands on the heights list; one NaN or
        // one value out of bounds refuses the whole grid.
        for (const float height : heights.heights) {
            if (!(std::fabs(height) <= RoadLimits::kMaxCoordinate)) {
                const std::string most = LimitText(RoadLimits::kMaxCoordinate);
                grid.Field("heights").Fail(Expected({"heights from -", most, " to ", most}));
            }
        }
        // Comes last because its message is the most general: a grid that is too large or out of
        // bounds has already been reported more exactly above.
        if (!heights.IsValid()) grid.Fail("expected a grid with one height per sample");
    }
    return terrain;
}

RoadPlatform ReadPlatform(const FieldReader& object) {
    object.ExpectKeys({"name", "position", "yaw", "cells", "walkable", "unavailablePrefabIDList"});
    RoadPlatform platform;
    platform.name = object.String("name");
    platform.position = ReadPoint(object.Field("position"));
    platform.yaw = ReadYaw(object);
    const FieldReader cells = object.Field("cells");
    if (cells.Size() != 2) cells.Fail("expected 2 whole numbers");
    platform.columns = cells.Element(0).AsInt();
    platform.rows = cells.Element(1).AsInt();
    const int most = RoadLimits::kMaxCellsPerSide;
    // Columns come first and rows second, and AddPlatform stretches local x and y in that order.
    // Both sides are held to at least 1, since a side of 0 would give the platform a scale of 0.
    if (platform.columns < 1 || platform.rows < 1 || platform.columns > most ||
        platform.rows > most) {
        cells.Fail(Expected({"1 to ", std::to_string(most), " cells each way"}));
    }
    // Read without a fallback: the file has to state the flag, and CheckRoad then compares it with
    // what the paths really do.
    platform.walkable = object.Bool("walkable");
    if (object.Has("unavailablePrefabIDList")) {
        platform.unavailablePrefabIDList = object.IntList("unavailablePrefabIDList");
    }
    return platform;
}

RoadPath ReadPath(const FieldReader& object) {
    object.ExpectKeys({"name", "waypoints", "next", "loop", "warpToStart", "dynamicOffset",
                       "IsSetOffset", "fitPathToTerrain", "fitPath_stepSize",
                       "fitPath_heightOffset"});
    RoadPath path;
    path.name = object.String("name");
    for (const FieldReader& waypoint :
         BoundedList(object, "waypoints", RoadLimits::kMaxWaypoints, true)) {
        RoadWaypoint point;
        // A string names a platform and anything else must be a point of 3 numbers. From here on
        // the two kinds are told apart by whether platform is empty, in the checks as well as in
        // BuildRoad.
        if (waypoint.Node().is_string()) {
            point.platform = waypoint.AsString();
        } else {
            point.point = ReadPoint(waypoint);
        }
        path.waypoints.push_back(point);
    }
    // Two waypoints make the shortest path that has a segment; CheckFittedPoints measures from
    // each waypoint to the one before it.
    if (path.waypoints.size() < 2) object.Field("waypoints").Fail("expected at least 2 waypoints");
    for (const FieldReader& next : BoundedList(object, "next", RoadLimits::kMaxNextPaths, false)) {
        path.next.push_back(next.AsString());
    }
    path.loop = object.Bool("loop", false);
    path.warpToStart = object.Bool("warpToStart", false);
    // A warp back to the start has a meaning only for a path that starts again. The flag is true
    // only if the file set it, so the field reported is there.
    if (path.warpToStart && !path.loop) object.Field("warpToStart").Fail("needs \"loop\"");
    // A loop is an end: creeps never follow its next paths.
    if (path.loop && !path.next.empty()) object.Field("next").Fail("a loop path has no next path");
    path.IsSetOffset = object.Bool("IsSetOffset", false);
    path.fitPathToTerrain = object.Bool("fitPathToTerrain", false);
    path.fitPath_stepSize = object.Float("fitPath_stepSize", 0.25f);
    // Checked even when the path is not fitted to the terrain. The lower bound keeps the division
    // in CheckFittedPoints away from zero, and it is spelled out in the message because LimitText
    // would print it as 0.
    if (!(path.fitPath_stepSize >= RoadLimits::kMinFitStep &&
          path.fitPath_stepSize <= RoadLimits::kMaxSize)) {
        object.Field("fitPath_stepSize")
            .Fail(Expected({"a step from 0.05 to ", LimitText(RoadLimits::kMaxSize)}));
    }
    if (object.Has("fitPath_heightOffset")) {
        path.fitPath_heightOffset = ReadCoordinate(object.Field("fitPath_heightOffset"));
    }
    if (object.Has("dynamicOffset")) {
        path.dynamicOffset = ReadCoordinate(object.Field("dynamicOffset"));
    }
    return path;
}

// Unlike ReadPositive, this allows 0 and runs the fallback through the check as well. A fallback
// outside the range would thus be reported against a key the file does not have.
float ReadAtLeastZero(const FieldReader& object, std::string_view key, float fallback,
                      float limit = RoadLimits::kMaxSeconds) {
    const float value = object.Float(key, fallback);
    if (!(value >= 0.0f && value <= limit)) {
        object.Field(key).Fail(Expected({"a number from 0 to ", LimitText(limit)}));
    }
    return value;
}

// Sets only a lower bound; a caller that needs an upper one adds it, as ReadSubWave does for
// spawnCount.
int ReadCount(const FieldReader& object, std::string_view key, int fallback, int least) {
    const int value = object.Int(key, fallback);
    if (value < least) {
        object.Field(key).Fail("expected a whole number of at least " + std::to_string(least));
    }
    return value;
}

RoadSubWave ReadSubWave(const FieldReader& object) {
    object.ExpectKeys({"prefab", "delay", "spawnCount", "spacing", "path", "HP", "SH", "speed",
                       "overrideRscGain", "rscGain"});
    RoadSubWave sub;
    sub.prefab = object.String("prefab");
    // Asks for the '@' and at least one character after it. FindCreepTemplate cuts off the first
    // character without looking, so it depends on this check.
    if (sub.prefab.size() < 2 || sub.prefab.front() != '@') {
        object.Field("prefab").Fail("expected a creep template name such as \"@CreepScout\"");
    }
    sub.delay = ReadAtLeastZero(object, "delay", 0.0f);
    sub.spawnCount = ReadCount(object, "spawnCount", 1, 1);
    if (sub.spawnCount > RoadLimits::kMaxSpawnCount) {
        object.Field("spawnCount")
            .Fail(Expected({"at most ", std::to_string(RoadLimits::kMaxSpawnCount), " creeps"}));
    }
    sub.spacing = ReadAtLeastZero(object, "spacing", 0.5f);
    // An empty name means the group names no path: CheckWavePaths skips it and MakeWaves hands on
    // a null path.
    sub.path = object.String("path", "");
    // These three take whatever number the file gives, and MakeWaves copies them on unchanged; -1
    // marks a value the file left out.
    sub.HP = object.Float("HP", -1.0f);
    sub.SH = object.Float("SH", -1.0f);
    sub.speed = object.Float("speed", -1.0f);
    sub.overrideRscGain = object.Bool("overrideRscGain", false);
    if (object.Has("rscGain")) sub.rscGain = object.IntList("rscGain");
    return sub;
}

RoadWave ReadWave(const FieldReader& object) {
    object.ExpectKeys({"subWaveList", "timeToNextWave", "rscGainOnCleared", "perkRscGainOnCleared",
                       "abilityRscGainOnCleared", "lifeGainOnCleared"});
    RoadWave wave;
    for (const FieldReader& sub :
         BoundedList(object, "subWaveList", RoadLimits::kMaxGroupsPerWave, true)) {
        wave.subWaveList.push_back(ReadSubWave(sub));
    }
    // A wave without creeps would never be cleared, and the battle never won.
    if (wave.subWaveList.empty()) object.Field("subWaveList").Fail("expected at least 1 group");
    wave.timeToNextWave = ReadAtLeastZero(object, "timeToNextWave", 5.0f);
    if (object.Has("rscGainOnCleared")) {
        wave.rscGainOnCleared = object.FloatList("rscGainOnCleared");
    }
    wave.perkRscGainOnCleared = ReadCount(object, "perkRscGainOnCleared", 0, 0);
    wave.abilityRscGainOnCleared = ReadCount(object, "abilityRscGainOnCleared", 0, 0);
    wave.lifeGainOnCleared = ReadCount(object, "lifeGainOnCleared", 0, 0);
    return wave;
}

// Needs both paths and waves, so it runs once the whole road is read. The place of the error is
// put together as text: the first group of the third wave is reported as
// waves[2].subWaveList[0].path.
void CheckWavePaths(const RoadData& road, const FieldReader& root) {
    for (size_t w = 0; w < road.waves.size(); ++w) {
        const auto& groups = road.waves[w].subWaveList;
        for (size_t g = 0; g < groups.size(); ++g) {
            const std::string& name = groups[g].path;
            if (name.empty()) continue;
            const bool known = std::any_of(road.paths.begin(), road.paths.end(),
                                           [&](const RoadPath& path) { return path.name == name; });
            if (!known) {
                root.At("waves[" + std::to_string(w) + "].subWaveList[" + std::to_string(g) +
                        "].path")
                    .Fail("no path named '" + name + "'");
            }
        }
    }
}

// A path fitted to the terrain gets a point every step along its length; the step and the
// length are bounded on their own, the number of points they make together is bounded here.
void CheckFittedPoints(const RoadData& road, const RoadPath& path, const FieldReader& field) {
    if (!path.fitPathToTerrain) return;
    // Gives a waypoint's position from the data alone, as no scene objects exist yet. The last
    // return would serve an unknown platform name, but CheckRoad has refused those before it calls
    // this check.
    auto positionOf = [&road](const RoadWaypoint& waypoint) {
        if (waypoint.platform.empty()) return waypoint.point;
        for (const RoadPlatform& platform : road.platforms) {
            if (platform.name == waypoint.platform) return platform.position;
        }
        return waypoint.point;
    };
    double points = 0.0;
    for (size_t w = 1; w < path.waypoints.size(); ++w) {
        const glm::vec3 a = positionOf(path.waypoints[w - 1]);
        const glm::vec3 b = positionOf(path.waypoints[w]);
        // Each segment counts its steps, rounded up, plus one point for its end: 10 units at a
        // step of 0.25 give 40 + 1 = 41, and two such segments 82. The sum is a double, so adding
        // small counts to a large total loses nothing.
        points += std::ceil(glm::distance(a, b) / path.fitPath_stepSize) + 1.0;
    }
    if (points > RoadLimits::kMaxFittedPoints) {
        field.Field("fitPath_stepSize")
            .Fail("fitting the path to the terrain at this step would make more than " +
                  std::to_string(RoadLimits::kMaxFittedPoints) + " points");
    }
}

// Names unique, references resolved, walkable flags true to the paths, and no circle of next
// paths that a loop does not end (chains would never end).
void CheckRoad(const RoadData& road, const FieldReader& root) {
    // The order of the checks matters. Names must be unique before they can stand for one thing,
    // and references must resolve before CheckFittedPoints looks up positions and before the
    // search below calls pathIndex.at, which throws on an unknown name.
    std::set<std::string> platformNames;
    for (size_t i = 0; i < road.platforms.size(); ++i) {
        const FieldReader field = root.Field("platforms").Element(i);
        // insert reports false when the name is already in the set, so the error lands on the
        // second platform of that name, not the first.
        if (!platformNames.insert(road.platforms[i].name).second) {
            field.Field("name").Fail("another platform has this name");
        }
    }
    std::map<std::string, size_t> pathIndex;
    for (size_t i = 0; i < road.paths.size(); ++i) {
        if (!pathIndex.emplace(road.paths[i].name, i).second) {
            root.Field("paths").Element(i).Field("name").Fail("another path has this name");
        }
    }
    for (size_t i = 0; i < road.paths.size(); ++i) {
        const RoadPath& path = road.paths[i];
        const FieldReader field = root.Field("paths").Element(i);
        for (size_t w = 0; w < path.waypoints.size(); ++w) {
            const std::string& name = path.waypoints[w].platform;
            if (!name.empty() && platformNames.count(name) == 0) {
                field.Field("waypoints").Element(w).Fail("no platform named '" + name + "'");
            }
        }
        for (size_t n = 0; n < path.next.size(); ++n) {
            if (pathIndex.count(path.next[n]) == 0) {
                field.Field("next").Element(n).Fail("no path named '" + path.next[n] + "'");
            }
        }
    }
    for (size_t i = 0; i < road.paths.size(); ++i) {
        CheckFittedPoints(road, road.paths[i], root.Field("paths").Element(i));
    }
    for (size_t i = 0; i < road.platforms.size(); ++i) {
        const RoadPlatform& platform = road.platforms[i];
        // The flag has to match in both directions. A platform that appears only as the first
        // waypoint of paths is not crossed, so it must have walkable set to false.
        if (platform.walkable != road.IsCrossed(platform.name)) {
            root.Field("platforms")
                .Element(i)
                .Field("walkable")
                .Fail(platform.walkable ? "no path crosses this platform"
                                        : "a path crosses this platform");
        }
    }
    // Depth-first over next paths; a path met again while still open closes a circle.
    std::vector<int> state(road.paths.size(), 0);  // 0 unseen, 1 open, 2 done
    // Held in a std::function so that the lambda can call itself by name. With A leading to B and
    // B back to A, A is still open when B reaches it, and B's next entry is reported. The
    // recursion goes no deeper than the number of paths, since only unseen ones are entered.
    std::function<void(size_t)> visit = [&](size_t i) {
        state[i] = 1;
        for (size_t n = 0; n < road.paths[i].next.size(); ++n) {
            const size_t next = pathIndex.at(road.paths[i].next[n]);
            if (state[next] == 1) {
                root.Field("paths").Element(i).Field("next").Element(n).Fail(
                    "the next paths go round in a circle; only a loop path may start a path "
                    "again");
            }
            // A path that is done is passed over without complaint: two branches may join again in
            // the same path, as when A leads to B and C and both lead to D.
            if (state[next] == 0) visit(next);
        }
        state[i] = 2;
    };
    for (size_t i = 0; i < road.paths.size(); ++i) {
        // Each path gets its turn as a starting point, because a circle need not be reachable from
        // the first one.
        if (state[i] == 0) visit(i);
    }
}

// Components set up before their creation hooks run, as a scene file would have them: the
// road's object is built switched off.
engine::SceneObject* AddBox(engine::World& world, engine::SceneObject* parent,
                            const std::string& name, int layer, const RoadShape& shape) {
    engine::SceneObject* object = world.CreateObject(name, parent);
    object->SetLayer(layer);
    object->SetPosition(shape.position);
    object->SetRotation(engine::Euler(0.0f, shape.yaw, 0.0f));
    // Only obstacles can arrive with a radius; noBuild and heightProbes are read with spheres
    // disallowed and get a box collider here.
    if (shape.radius > 0.0f) {
        object->AddComponent<engine::SphereCollider>()->SetRadius(shape.radius);
    } else {
        object->AddComponent<engine::BoxCollider>()->SetSize(shape.size);
    }
    return object;
}

void AddTerrain(engine::World& world, engine::SceneObject* root, const RoadTerrain& terrain) {
    engine::SceneObject* ground = world.CreateObject("Terrain", root);
    ground->SetLayer(Vornex::GetLayerTerrain());
    auto* collider = ground->AddComponent<engine::TerrainCollider>();
    // The height field takes the place of the plane, so planeHeight has no effect when a grid is
    // given. The terrain's size goes to the ground renderer alone, not to the collider.
    if (terrain.hasHeightField) {
        collider->SetHeightField(terrain.heightField);
    } else {
        collider->SetPlane(terrain.planeHeight);
    }
    ground->AddComponent<engine::GroundRenderer>()->size = terrain.size;
}

engine::SceneObject* AddPlatform(engine::World& world, engine::SceneObject* parent,
                                 const RoadPlatform& data, float gridSize) {
    engine::SceneObject* object = world.CreateObject(data.name, parent);
    object->SetLayer(Vornex::GetLayerPlatform());
    object->SetPosition(data.position);
    // Lying flat: local x and y are the horizontal axes, local z points down.
    object->SetRotation(engine::Euler(90.0f, data.yaw, 0.0f));
    // The object's scale carries the size, and the collider below is one unit square in local
    // space. 6 by 4 cells at a grid size of 1.5 give a platform of 9 by 6, while z stays at 1 and
    // keeps the collider 0.05 thick.
    object->SetLocalScale(glm::vec3(static_cast<float>(data.columns) * gridSize,
                                    static_cast<float>(data.rows) * gridSize, 1.0f));
    // Thin, so build rays from the camera find the platform.
    object->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(1.0f, 1.0f, 0.05f));
    auto* picture = object->AddComponent<engine::SpriteRenderer>();
    picture->billboard = false;
    picture->sortingOrder = -500;
    picture->color = data.walkable ? engine::Color(0.36f, 0.42f, 0.5f, 1.0f)
                                   : engine::Color(0.3f, 0.34f, 0.4f, 1.0f);
    object->AddComponent<BuildPlatform>()->unavailablePrefabIDList = data.unavailablePrefabIDList;
    return object;
}

void AddObstacle(engine::World& world, engine::SceneObject* parent, const RoadShape& shape,
                 size_t index) {
    engine::SceneObject* object = AddBox(world, parent, "Obstacle" + std::to_string(index),
                                         Vornex::GetLayerObstacle(), shape);
    auto* picture = object->AddComponent<engine::ShapeRenderer>();
    picture->shape = shape.radius > 0.0f ? engine::ShapeKind::Circle : engine::ShapeKind::Square;
    // A circle's size is its diameter. A square has a single side length, so the longer horizontal
    // side is used: a box of 4 by 1 by 2 is drawn 4 wide, and its height y plays no part.
    picture->size =
        shape.radius > 0.0f ? shape.radius * 2.0f : std::max(shape.size.x, shape.size.z);
    picture->color = engine::Color(0.45f, 0.32f, 0.25f, 1.0f);
    picture->showFacing = false;
}

// A path no other path leads to: creeps enter the road there, and its line runs on through the
// paths that follow, so only these get a path line.
bool IsStartOfRoad(const RoadData& road, const std::string& name) {
    // CheckRoad has refused circles of next paths, so going back from any path ends at a start,
    // and each path is covered by the line of at least one start.
    for (const RoadPath& path : road.paths) {
        if (std::find(path.next.begin(), path.next.end(), name) != path.next.end()) return false;
    }
    return true;
}

void AddPathIndicator(engine::World& world, engine::SceneObject* parent, Path* path) {
    // The line object takes the name of its path's object but sits under a different parent.
    // FindRoadPath looks below "Paths", so the two are not confused.
    engine::SceneObject* object = world.CreateObject(path->Owner()->Name(), parent);
    // Turned to face down, the line's width lies flat on the ground.
    object->SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
    auto* line = object->AddComponent<engine::LineRenderer>();
    line->alignment = engine::LineAlignment::TransformZ;
    line->startWidth = line->endWidth = 0.6f;
    line->startColor = {0.3f, 0.9f, 1.0f, 0.6f};
    line->endColor = {1.0f, 0.4f, 0.3f, 0.6f};
    line->texture = "arrow";
    line->textureMode = engine::LineTextureMode::Tile;
    line->tileLength = 0.6f;
    line->sortingOrder = -400;  // above the platforms, below the units
    auto* indicator = object->AddComponent<PathIndicator>();
    indicator->path = path;
    indicator->rend = line;
}

}  // namespace

RoadData RoadData::FromJson(const FieldReader& root) {
    root.ExpectKeys({"name", "gridSize", "terrain", "platforms", "paths", "obstacles", "noBuild",
                     "heightProbes", "waves", "RoadSlow", "flyingBypass"});
    RoadData road;
    // Kept so that MakeWaves can name the file in its errors, long after the reader is gone.
    road.file = root.File();
    road.name = root.String("name");
    road.terrain = ReadTerrain(root);
    road.gridSize = ReadPositive(root, "gridSize", 1.0f, RoadLimits::kMaxGridSize);
    long long cells = 0;
    for (const FieldReader& platform :
         BoundedList(root, "platforms", RoadLimits::kMaxPlatforms, false)) {
        road.platforms.push_back(ReadPlatform(platform));
        // The cast comes before the multiplication, so the product is made in 64 bits. The total
        // is tested after each platform, which puts the error on the one that went over: 20 by 30
        // cells add 600.
        cells += static_cast<long long>(road.platforms.back().columns) * road.platforms.back().rows;
        if (cells > RoadLimits::kMaxCellsPerRoad) {
            platform.Field("cells").Fail("the road's platforms have more than " +
                                         std::to_string(RoadLimits::kMaxCellsPerRoad) +
                                         " cells together");
        }
    }
    // The one list at this level that the file must contain; platforms, the three kinds of shapes
    // and waves may be left out.
    for (const FieldReader& path : BoundedList(root, "paths", RoadLimits::kMaxPaths, true)) {
        road.paths.push_back(ReadPath(path));
    }
    road.obstacles = ReadShapes(root, "obstacles", true);
    road.noBuild = ReadShapes(root, "noBuild", false);
    road.heightProbes = ReadShapes(root, "heightProbes", false);
    for (const FieldReader& wave : BoundedList(root, "waves", RoadLimits::kMaxWaves, false)) {
        road.waves.push_back(ReadWave(wave));
    }
    road.RoadSlow = ReadAtLeastZero(root, "RoadSlow", 0.0f, RoadLimits::kMaxSpeedShare);
    road.flyingBypass = root.Bool("flyingBypass", false);
    CheckRoad(road, root);
    CheckWavePaths(road, root);
    return road;
}

namespace {

// Drops the leading '@' before searching. Null means either that no template has the name or that
// the one found is not a creep, and MakeWaves reports both in the same way.
UnitCreep* FindCreepTemplate(const engine::TemplateStore& templates, const std::string& name) {
    engine::SceneObject* object = templates.Find(name.substr(1));
    return object != nullptr ? object->GetComponent<UnitCreep>() : nullptr;
}

// Follows the layout BuildRoad makes: the road's object, its child "Paths", then an object named
// after the path. Changing that child's name in BuildRoad would make this return null for each
// path.
Path* FindRoadPath(const engine::SceneObject* roadObject, const std::string& name) {
    if (roadObject == nullptr || name.empty()) return nullptr;
    const engine::SceneObject* paths = roadObject->FindChild("Paths");
    const engine::SceneObject* object = paths != nullptr ? paths->FindChild(name) : nullptr;
    return object != nullptr ? object->GetComponent<Path>() : nullptr;
}

}  // namespace

std::vector<Wave> RoadData::MakeWaves(const engine::TemplateStore& templates,
                                      const engine::SceneObject* roadObject) const {
    std::vector<Wave> made;
    made.reserve(waves.size());
    for (size_t w = 0; w < waves.size(); ++w) {
        const RoadWave& data = waves[w];
        Wave wave(static_cast<int>(w));
        // Emptied so that the wave holds just the groups from the file, whatever the constructor
        // put there.
        wave.subWaveList.clear();
        wave.timeToNextWave = data.timeToNextWave;
        wave.rscGainOnCleared = data.rscGainOnCleared;
        wave.perkRscGainOnCleared = data.perkRscGainOnCleared;
        wave.abilityRscGainOnCleared = data.abilityRscGainOnCleared;
        wave.lifeGainOnCleared = data.lifeGainOnCleared;
        for (size_t g = 0; g < data.subWaveList.size(); ++g) {
            const RoadSubWave& group = data.subWaveList[g];
            UnitCreep* creep = FindCreepTemplate(templates, group.prefab);
            // Throwing drops the waves made so far, so the caller gets either the full list or
            // none. The message spells out the same kind of field address that the reading checks
            // use.
            if (creep == nullptr) {
                throw engine::AssetError(file + ": field 'waves[" + std::to_string(w) +
                                         "].subWaveList[" + std::to_string(g) +
                                         "].prefab': no creep template named '" + group.prefab +
                                         "'");
            }
            SubWave sub;
            sub.prefab = creep;
            sub.delay = group.delay;
            sub.spawnCount = group.spawnCount;
            sub.spacing = group.spacing;
            sub.path = FindRoadPath(roadObject, group.path);
            sub.HP = group.HP;
            sub.SH = group.SH;
            sub.speed = group.speed;
            sub.overrideRscGain = group.overrideRscGain;
            sub.rscGain = group.rscGain;
            wave.subWaveList.push_back(std::move(sub));
        }
        made.push_back(std::move(wave));
    }
    return made;
}

// Tells whether creeps walk on over a platform instead of only starting or ending there. The first
// waypoint is not counted, and the last counts only if a next path follows. For A, B, C without a
// next path only B is crossed; with one, B and C are.
bool RoadData::IsCrossed(const std::string& platformName) const {
    for (const RoadPath& path : paths) {
        const size_t count = path.waypoints.size();
        for (size_t i = 1; i < count; ++i) {
            if (path.waypoints[i].platform != platformName) continue;
            if (i + 1 < count || !path.next.empty()) return true;
        }
    }
    return false;
}

// Expects data that passed CheckRoad, since the lookups by name below do not report errors of
// their own. The object is returned still switched off, and turning it on is left to the caller.
engine::SceneObject* BuildRoad(engine::World& world, const RoadData& road,
                               engine::SceneObject* parent) {
    engine::SceneObject* root = world.CreateObject(road.name, parent);
    root->SetActive(false);
    AddTerrain(world, root, road.terrain);

    engine::SceneObject* shapes = world.CreateObject("Obstacles", root);
    for (size_t i = 0; i < road.obstacles.size(); ++i) {
        AddObstacle(world, shapes, road.obstacles[i], i);
    }
    for (size_t i = 0; i < road.noBuild.size(); ++i) {
        AddBox(world, shapes, "NoBuild" + std::to_string(i), Vornex::GetLayerNoBuild(),
               road.noBuild[i]);
    }
    for (size_t i = 0; i < road.heightProbes.size(); ++i) {
        AddBox(world, shapes, "HeightProbe" + std::to_string(i),
               Vornex::GetLayerPlatformHeightOffset(), road.heightProbes[i]);
    }

    // Built before the paths, whose waypoints refer to the platforms' own objects.
    engine::SceneObject* platforms = world.CreateObject("Platforms", root);
    std::map<std::string, engine::SceneObject*> platformObjects;
    for (const RoadPlatform& platform : road.platforms) {
        platformObjects[platform.name] = AddPlatform(world, platforms, platform, road.gridSize);
    }

    engine::SceneObject* pathRoot = world.CreateObject("Paths", root);
    std::map<std::string, Path*> paths;
    for (const RoadPath& data : road.paths) {
        engine::SceneObject* object = world.CreateObject(data.name, pathRoot);
        object->SetLayer(Vornex::GetLayerPath());
        Path* path = object->AddComponent<Path>();
        path->loop = data.loop;
        path->warpToStart = data.warpToStart;
        path->dynamicOffset = data.dynamicOffset;
        path->IsSetOffset = data.IsSetOffset;
        path->fitPathToTerrain = data.fitPathToTerrain;
        path->fitPath_stepSize = data.fitPath_stepSize;
        path->fitPath_heightOffset = data.fitPath_heightOffset;
        for (size_t i = 0; i < data.waypoints.size(); ++i) {
            const RoadWaypoint& waypoint = data.waypoints[i];
            if (!waypoint.platform.empty()) {
                // The platform's object itself serves as the waypoint, so no separate point is
                // made for it.
                path->waypointTList.emplace_back(platformObjects.at(waypoint.platform));
                continue;
            }
            // The number is the waypoint's place in the whole list, platforms included: if the
            // second of three is a platform, the points are named wp0 and wp2.
            engine::SceneObject* point = world.CreateObject("wp" + std::to_string(i), object);
            point->SetPosition(waypoint.point);
            path->waypointTList.emplace_back(point);
        }
        paths[data.name] = path;
    }
    // A second pass, because a path may lead to one listed after it, whose object did not exist
    // yet in the first. An unknown name would add a null entry to the map here; CheckRoad rules
    // that out.
    for (const RoadPath& data : road.paths) {
        for (const std::string& next : data.next)
            paths[data.name]->nextPath.emplace_back(paths[next]);
    }
    engine::SceneObject* lines = world.CreateObject("PathIndicators", root);
    for (const RoadPath& data : road.paths) {
        if (IsStartOfRoad(road, data.name)) AddPathIndicator(world, lines, paths[data.name]);
    }
    return root;
}
