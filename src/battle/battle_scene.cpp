#include "battle/battle_scene.h"

#include "battle/battle_components.h"
#include "battle/core/battle_design_data.h"
#include "battle/ext/all_road_control.h"
#include "battle/field/road_collection.h"
#include "engine/core/static_state.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/services/assets.h"

namespace {

// The scene file read once per run, kept apart from the unit templates so that its object
// names never clash with theirs.
engine::TemplateStore& SceneStore() {
    static engine::TemplateStore store;
    return store;
}

const engine::SceneObject& BattleSceneDescription() {
    engine::TemplateStore& store = SceneStore();
    if (engine::SceneObject* scene = store.Find(kBattleSceneName)) return *scene;
    engine::StaticState::Register("BattleSceneStore", [] { SceneStore().Clear(); });
    // The scene names unit templates ("@CreepScout", "@Boss0"), which live in the global store.
    store.SetFallback(&engine::TemplateStore::Global());
    store.LoadAsset(kBattleSceneAsset);
    engine::SceneObject* scene = store.Find(kBattleSceneName);
    if (scene == nullptr) {
        throw engine::AssetError(engine::Assets::FileLabel(kBattleSceneAsset) +
                                 ": no template named '" + kBattleSceneName + "'");
    }
    return *scene;
}

RoadCollection* RoadsOf(const engine::SceneObject& scene) {
    return scene.GetComponentInChildren<RoadCollection>(true);
}

void BuildBattleScene(engine::World& world) {
    LoadBattleDesignData();
    world.Instantiate(BattleSceneDescription());
}

// The description is a template and never runs hooks, so the road is set on it for the one copy
// and put back at once: the next plain load shows the scene file's road again.
void BuildBattleSceneOnRoad(engine::World& world, int roadIndex) {
    LoadBattleDesignData();
    const engine::SceneObject& scene = BattleSceneDescription();
    RoadCollection* roads = RoadsOf(scene);
    if (roads == nullptr) {
        world.Instantiate(scene);
        return;
    }
    const int fileChoice = roads->roadIndex;
    roads->roadIndex = roadIndex;
    try {
        world.Instantiate(scene);
    } catch (...) {
        roads->roadIndex = fileChoice;
        throw;
    }
    roads->roadIndex = fileChoice;
}

}  // namespace

void RegisterBattleScene(engine::World& world) {
    RegisterBattleComponents(engine::ComponentRegistry::Global());
    world.RegisterScene(kBattleSceneName, &BuildBattleScene);
}

void RegisterBattleScene(engine::World& world, int roadIndex) {
    RegisterBattleComponents(engine::ComponentRegistry::Global());
    world.RegisterScene(kBattleSceneName,
                        [roadIndex](engine::World& w) { BuildBattleSceneOnRoad(w, roadIndex); });
}

std::vector<std::string> BattleSceneRoads() {
    RoadCollection* roads = RoadsOf(BattleSceneDescription());
    return roads != nullptr ? roads->roadList : std::vector<std::string>{};
}

std::string BattleSceneCampaignRoad(int roadID) {
    const AllRoadControl* roads =
        BattleSceneDescription().GetComponentInChildren<AllRoadControl>(true);
    if (roads == nullptr || roadID < 0) return {};
    if (!roads->RoadFiles.empty()) {
        return roadID < static_cast<int>(roads->RoadFiles.size())
                   ? roads->RoadFiles[static_cast<size_t>(roadID)]
                   : std::string();
    }
    return roadID < roads->RoadCount ? AllRoadControl::RoadAsset(roads->RoadFolder, roadID)
                                     : std::string();
}
