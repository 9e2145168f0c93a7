#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/core/tower_db.h"
#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/field/astar.h"
#include "battle/field/build_platform.h"
#include "battle/field/path.h"
#include "battle/field/road.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "battle_test_util.h"
#include "engine/core/static_state.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/services/assets.h"

namespace field_testing {

// A creep that only records the re-routing orders it is given.
class RecordingCreep : public UnitCreep {
    ENGINE_COMPONENT(RecordingCreep)
  public:
    int forced = 0;
    int reversed = 0;
    void ForceAltPath() override { ++forced; }
    void Reverse() override { ++reversed; }
};

// A battlefield without battle state: routing switches, platforms, obstacles, towers on nodes
// and creeps placed by hand, or a whole road file.
class FieldTest : public battle_testing::BattleTest {
  protected:
    AStar* Switches(bool diagonal, AStar::_Smoothing smoothing = AStar::_Smoothing::None,
                    bool bypass = false) {
        return AddConfigured<AStar>("AStar", [&](AStar& s) {
            s.diagonalNeighbour = diagonal;
            s.pSmoothing = smoothing;
            s.flyingBypass = bypass;
        });
    }
    TowerManager* Manager(float gridSize) {
        return AddConfigured<TowerManager>("TowerManager",
                                           [&](TowerManager& m) { m.gridSize = gridSize; });
    }

    // A platform lying flat at `yaw`, `columns` x `rows` cells of `grid`, not yet formatted.
    BuildPlatform* RawPlatform(const std::string& name, glm::vec3 pos, glm::vec3 euler,
                               glm::vec2 scale) {
        engine::SceneObject* object = World().CreateObject(name);
        object->SetPosition(pos);
        object->SetRotation(engine::Euler(euler));
        object->SetLocalScale(glm::vec3(scale, 1.0f));
        return object->AddComponent<BuildPlatform>();
    }
    BuildPlatform* Platform(int columns, int rows, glm::vec3 pos = glm::vec3(0.0f),
                            float yaw = 0.0f, float grid = 1.0f) {
        BuildPlatform* platform =
            RawPlatform("Platform", pos, {90.0f, yaw, 0.0f},
                        {static_cast<float>(columns) * grid, static_cast<float>(rows) * grid});
        platform->Format(grid);
        return platform;
    }

    engine::SceneObject* Box(int layer, glm::vec3 pos, glm::vec3 size) {
        engine::SceneObject* object = World().CreateObject("Box");
        object->SetLayer(layer);
        object->SetPosition(pos);
        object->AddComponent<engine::BoxCollider>()->SetSize(size);
        return object;
    }
    // An obstacle standing on the cell centred at `pos`, touching no other cell's test sphere.
    void Obstacle(glm::vec3 pos) { Box(Vornex::GetLayerObstacle(), pos, glm::vec3(0.5f)); }

    UnitTower* Tower(glm::vec3 pos, bool mine = false) {
        return AddConfigured<UnitTower>("Tower", [&](UnitTower& tower) {
            tower.Owner()->SetLayer(Vornex::GetLayerTower());
            tower.Owner()->SetPosition(pos);
            tower.isTurret = false;
            tower.isMine = mine;
            tower.constructRemained = 0.0f;
        });
    }
    // A tower put on node `idx` of `platform` (refused nodes fail the test).
    // It is registered at once, so its start of life does not claim a node again later.
    UnitTower* TowerOn(BuildPlatform& platform, int idx, bool updatePath = true) {
        UnitTower* tower = Tower(platform.GetNode(idx)->pos);
        EXPECT_TRUE(platform.BuildTower(idx, tower, updatePath));
        TowerManager::AddTower(tower, &platform, idx, updatePath);
        return tower;
    }

    // A creep on section `wpIdx` of `path`, walking from `from` to `to` and standing at `at`.
    RecordingCreep* Creep(Path& path, int wpIdx, glm::vec3 at, glm::vec3 from, glm::vec3 to) {
        RecordingCreep* creep = AddConfigured<RecordingCreep>("Creep", [&](RecordingCreep& c) {
            c.Owner()->SetLayer(Vornex::GetLayerCreep());
            c.Owner()->SetPosition(at);
            c.wpIdx = wpIdx;
            c.lastTargetPos = from;
            c.targetPos = to;
        });
        path.OnCreepEnter(creep);
        return creep;
    }

    // The shipped road files, or ones a test writes, built and shown with the battle's start-up
    // steps: platforms formatted, then paths initialised.
    // The tower types stay the test's own: the shipped tower table is left empty.
    void UseShippedRoads() {
        Tower_DB::instance = std::make_unique<Tower_DB>();
        engine::StaticState::Register(Tower_DB::kAssetName, &Tower_DB::ResetStatic);
        engine::Assets::SetContentDir({});
    }
    engine::SceneObject* ShowRoad(const std::string& asset) {
        const auto road = engine::Assets::Load<RoadData>(asset);
        // As in the battle scene, which has a tower manager to format the platforms.
        if (!TowerManager::instance) Manager(road->gridSize);
        engine::SceneObject* object = BuildRoad(World(), *road);
        object->SetActive(true);
        TowerManager::Init();
        Path::Init();
        return object;
    }
    Path* FindPath(const std::string& name) {
        for (Path* path : World().FindAll<Path>()) {
            if (path->Owner()->Name() == name) return path;
        }
        ADD_FAILURE() << "no path " << name;
        return nullptr;
    }
    BuildPlatform* FindPlatform(const std::string& name) {
        for (BuildPlatform* platform : World().FindAll<BuildPlatform>()) {
            if (platform->Owner()->Name() == name) return platform;
        }
        ADD_FAILURE() << "no platform " << name;
        return nullptr;
    }
    // The node of `platform` whose horizontal position is (x, z).
    int NodeAt(BuildPlatform& platform, float x, float z) {
        for (const NodeTD& node : platform.nodeGraph) {
            if (std::abs(node.pos.x - x) < 1e-3f && std::abs(node.pos.z - z) < 1e-3f) {
                return node.ID;
            }
        }
        ADD_FAILURE() << "no node at " << x << ", " << z;
        return -1;
    }
};

inline std::vector<glm::vec2> Flat(const std::vector<glm::vec3>& points) {
    std::vector<glm::vec2> flat;
    for (const glm::vec3& p : points) flat.emplace_back(p.x, p.z);
    return flat;
}

inline void ExpectPoints(const std::vector<glm::vec2>& actual,
                         const std::vector<glm::vec2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "point " << i;
    }
}

}  // namespace field_testing
