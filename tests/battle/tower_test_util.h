#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/build_platform.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "spawn_test_util.h"

namespace tower_testing {

// Two support effects: a damage multiplier and a range modifier.
constexpr const char* kSupportEffects = R"({"effectList": [
    {"prefabID": 0, "name": "Power", "effType": 1, "duration": 2, "stats": {"damageMin": 1.5}},
    {"prefabID": 1, "name": "Reach", "effType": 0, "duration": 2, "stats": {"attackRange": 1}}
]})";

// Counts the construction starts raised on the hub.
struct ConstructLog {
    std::vector<UnitTower*> towers;
    ~ConstructLog() { Vornex::onTowerConstructingE.Unsubscribe(this, &ConstructLog::On); }
    void Attach() { Vornex::onTowerConstructingE.Subscribe(this, &ConstructLog::On); }
    void On(UnitTower* tower) { towers.push_back(tower); }
};

// A started battle with resources (Gold, Gem), a spawner resting between waves, a tower manager
// with cells of 1 and one flat platform of 7 x 1 cells along x (node i at x = i - 3), no path
// crossing it. Towers are built from templates outside the scene, as the tower table holds them.
class TowerTest : public spawn_testing::SpawnTest {
  protected:
    void SetUp() override {
        SpawnTest::SetUp();
        WriteContent("DB/EffectDB", kSupportEffects);
        path = MakePath("P", {{0, 0, 20}, {0, 0, 60}});
        Spawner([](SpawnManager& s) {
            s.waveList = {Wave()};
            s.spawnCDType = SpawnManager::_SpawnCDType::None;
        });
        InitField();
        Add<MyGameControl>("MyGameControl");
        manager =
            AddConfigured<TowerManager>("TowerManager", [](TowerManager& m) { m.gridSize = 1.0f; });
        engine::SceneObject* object = World().CreateObject("Platform");
        object->SetRotation(engine::Euler(glm::vec3(90.0f, 0.0f, 0.0f)));
        object->SetLocalScale(glm::vec3(7.0f, 1.0f, 1.0f));
        platform = object->AddComponent<BuildPlatform>();
        platform->Format(1.0f);
        // What a hand-placed tower's registration finds the platform by.
        object->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(1.0f, 1.0f, 0.1f));
        GameControl::StartGame();
        World().RunFrames(1, kFrame);
        SetStock(1000);
    }

    void SetStock(int gold) { RscManager::GetResourceList() = {gold, 0}; }
    int Gold() const { return RscManager::GetResourceList().at(0); }

    // A template: no turret, one level costing 10 gold, selling for 6, built and sold in 0.5 s.
    UnitTower* Template(const std::string& name,
                        const std::function<void(UnitTower&)>& setup = {}) {
        auto object = std::make_unique<engine::SceneObject>(name);
        object->SetLayer(Vornex::GetLayerTower());
        UnitTower* tower = object->AddComponent<UnitTower>();
        tower->prefabID = static_cast<int>(templates_.size()) + 100;
        tower->isTurret = false;
        Stats& stats = tower->statsList[0];
        stats.cost = {10.0f, 0.0f};
        stats.sellValue = {6.0f, 0.0f};
        stats.buildDuration = 0.5f;
        stats.sellDuration = 0.5f;
        stats.hp = 10.0f;
        if (setup) setup(*tower);
        templates_.push_back(std::move(object));
        return tower;
    }
    // A level record like the first, with the given cost, sell value and HP.
    static Stats Level(float cost, float sellValue, float hp) {
        Stats stats;
        stats.cost = {cost, 0.0f};
        stats.sellValue = {sellValue, 0.0f};
        stats.buildDuration = 0.5f;
        stats.sellDuration = 0.5f;
        stats.hp = hp;
        return stats;
    }

    glm::vec3 NodePos(int node) { return platform->GetNode(node)->pos; }
    UnitTower* OnNode(int node) { return platform->GetNode(node)->GetTower(); }

    // Built on node `node` as the build menu does, paying when `useRsc`.
    UnitTower* BuildOn(UnitTower* tpl, int node, bool useRsc = false) {
        return TowerManager::BuildTower(*tpl, platform, node, useRsc, false, -1);
    }
    // Runs physics steps until the tower's construction is over (its timer idle).
    void Settle(UnitTower* tower) {
        for (int i = 0; i < 2000 && (tower->constructRemained >= 0.0f); ++i) {
            World().RunFrames(1, kFrame);
        }
        ASSERT_LT(tower->constructRemained, 0.0f) << "construction never completed";
    }
    UnitTower* Ready(UnitTower* tpl, int node) {
        UnitTower* tower = BuildOn(tpl, node);
        EXPECT_NE(tower, nullptr);
        if (tower != nullptr) Settle(tower);
        return tower;
    }

    bool Registered(const UnitTower* tower) const {
        for (const auto& ref : TowerManager::GetActiveTowerList()) {
            if (ref.Get() == tower) return true;
        }
        return false;
    }

    // A creep that stands still at `at`, held by the spawner (so a wave is running).
    UnitCreep* CreepAt(glm::vec3 at, float hp = 100.0f) {
        UnitCreep* prefab = CreepTemplate("Creep", [&](UnitCreep& c) {
            c.statsList[0].speed = 0.0f;
            c.statsList[0].hp = hp;
        });
        UnitCreep* creep = Start(prefab, path);
        creep->Owner()->SetPosition(at);
        SpawnManager::SubUnitSpawned(creep);
        return creep;
    }

    TowerManager* manager = nullptr;
    BuildPlatform* platform = nullptr;
    Path* path = nullptr;
};

}  // namespace tower_testing
