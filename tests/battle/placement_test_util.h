#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/core/effect_db.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/tower_db.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/core/template_store.h"
#include "engine/input/input.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/camera.h"
#include "field_test_util.h"

namespace placement_testing {

// What a tower template of a test is made of.
struct TowerRecipe {
    std::string name;
    int prefabID = 0;
    float cost = 50.0f;
    bool mine = false;
    bool support = false;
    int limitInScene = 0;
    bool hidden = false;
};

// A battlefield seen from straight above, with a tower table of its own, a stock of resources
// and the pointer driven frame by frame.
class PlacementTest : public field_testing::FieldTest {
  protected:
    // Frames of a tenth of a second: the drag grace of 0.15 s ends between the first and the
    // second frame after a drag starts.
    static constexpr float kFrame = 0.1f;

    engine::SceneObject* MakeTemplate(const TowerRecipe& recipe) {
        auto object = std::make_unique<engine::SceneObject>(recipe.name);
        object->SetLayer(Vornex::GetLayerTower());
        auto* tower = object->AddComponent<UnitTower>();
        tower->prefabID = recipe.prefabID;
        tower->unitName = recipe.name;
        tower->isTurret = false;
        tower->isMine = recipe.mine;
        tower->isSupport = recipe.support;
        tower->limitInScene = recipe.limitInScene;
        tower->hideInInspector = recipe.hidden;
        tower->statsList[0].cost = {recipe.cost};
        tower->statsList[0].buildDuration = 2.5f;
        object->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
        return engine::TemplateStore::Global().Add(std::move(object));
    }
    // Installs the tower table; the templates stay reachable by prefab ID through it.
    void InstallTowers(const std::vector<TowerRecipe>& recipes) {
        Tower_DB::instance = std::make_unique<Tower_DB>();
        // Installed by hand, the table must still be forgotten when the test ends.
        engine::StaticState::Register(Tower_DB::kAssetName, &Tower_DB::ResetStatic);
        for (const TowerRecipe& recipe : recipes) {
            engine::SceneObject* object = MakeTemplate(recipe);
            Tower_DB::instance->objList.emplace_back(object);
            Tower_DB::instance->towerList.emplace_back(object->GetComponent<UnitTower>());
        }
    }
    void InstallEffects(const std::vector<int>& prefabIDs) {
        Effect_DB::instance = std::make_unique<Effect_DB>();
        engine::StaticState::Register(Effect_DB::kAssetName, &Effect_DB::ResetStatic);
        for (int id : prefabIDs) {
            Effect effect;
            effect.prefabID = id;
            effect.name = "Effect" + std::to_string(id);
            effect.duration = 3.0f;
            Effect_DB::instance->effectList.push_back(effect);
        }
    }
    static UnitTower* Template(int prefabID) { return Tower_DB::GetPrefab(prefabID); }

    TowerManager* ConfiguredManager(float gridSize, bool freeForm = false,
                                    std::vector<int> unavailable = {}) {
        return AddConfigured<TowerManager>("TowerManager", [&](TowerManager& m) {
            m.gridSize = gridSize;
            m.freeFormMode = freeForm;
            m.unavailablePrefabIDList = unavailable;
        });
    }
    RscManager* Stock(int gold) {
        return AddConfigured<RscManager>("RscManager", [&](RscManager& r) { r.rscList = {gold}; });
    }
    static int Gold() { return RscManager::GetResourceList().at(0); }

    // Straight above `centre`, looking down, `halfHeight` world units to the top of the screen.
    engine::Camera* TopCamera(glm::vec3 centre = glm::vec3(0.0f), float halfHeight = 25.0f) {
        engine::SceneObject* object = World().CreateObject("Main Camera");
        object->SetPose(centre + glm::vec3(0.0f, 50.0f, 0.0f), engine::Euler(90.0f, 0.0f, 0.0f));
        camera_ = object->AddComponent<engine::Camera>();
        camera_->lens.projection = engine::Projection::Orthographic;
        camera_->lens.orthographicSize = halfHeight;
        return camera_;
    }
    engine::SceneObject* FlatTerrain(float height = 0.0f) {
        engine::SceneObject* ground = World().CreateObject("Terrain");
        ground->SetLayer(Vornex::GetLayerTerrain());
        ground->AddComponent<engine::TerrainCollider>()->SetPlane(height);
        return ground;
    }
    // A formatted platform that build rays can hit, as the road builder makes them.
    BuildPlatform* HitPlatform(int columns, int rows, glm::vec3 pos = glm::vec3(0.0f),
                               float yaw = 0.0f) {
        BuildPlatform* platform = Platform(columns, rows, pos, yaw, TowerManager::GetGridSize());
        platform->Owner()->AddComponent<engine::BoxCollider>()->SetSize(
            glm::vec3(1.0f, 1.0f, 0.05f));
        return platform;
    }

    glm::vec2 PixelOf(glm::vec3 world) const { return glm::vec2(camera_->WorldToScreen(world)); }
    SelectInfo QueryAt(glm::vec3 world, int ID = -1) {
        return TowerManager::GetSelectInfo(glm::vec3(PixelOf(world), 0.0f), ID);
    }

    // One frame with these pointer events, as the window would deliver them.
    void Frame(std::initializer_list<engine::InputEvent> events = {}) {
        engine::Input& input = World().GetInput();
        input.BeginFrame();
        for (const engine::InputEvent& event : events) input.Apply(event);
        World().Step(kFrame);
    }
    // Starts a drag, lets the grace pass with the pointer over `world`, then releases there.
    // The handle reads empty once a refused copy is gone.
    engine::Ref<UnitTower> DragAndDrop(int prefabID, glm::vec3 world) {
        engine::Ref<UnitTower> dragged = TowerManager::CreateDragNDropTower(*Template(prefabID));
        const glm::vec2 pixel = PixelOf(world);
        Frame({engine::InputEvent::Move(pixel),
               engine::InputEvent::Press(engine::PointerButton::Primary, pixel)});
        Frame();
        Frame({engine::InputEvent::Release(engine::PointerButton::Primary, pixel)});
        return dragged;
    }

    static std::vector<int> PrefabIDs(const std::vector<engine::Ref<UnitTower>>& towers) {
        std::vector<int> ids;
        for (const engine::Ref<UnitTower>& tower : towers)
            ids.push_back(tower ? tower->prefabID : -1);
        return ids;
    }

    battle_testing::EventRecorder recorder;
    engine::Camera* camera_ = nullptr;
};

}  // namespace placement_testing
