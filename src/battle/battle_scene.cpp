#include "battle/battle_scene.h"

#include "battle/battle_components.h"
#include "battle/core/battle_design_data.h"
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
    store.LoadAsset(kBattleSceneAsset);
    engine::SceneObject* scene = store.Find(kBattleSceneName);
    if (scene == nullptr) {
        throw engine::AssetError(engine::Assets::FileLabel(kBattleSceneAsset) +
                                 ": no template named '" + kBattleSceneName + "'");
    }
    return *scene;
}

void BuildBattleScene(engine::World& world) {
    LoadBattleDesignData();
    world.Instantiate(BattleSceneDescription());
}

}  // namespace

void RegisterBattleScene(engine::World& world) {
    RegisterBattleComponents(engine::ComponentRegistry::Global());
    world.RegisterScene(kBattleSceneName, &BuildBattleScene);
}
