/*
 * Makes the player-data layer known to the engine: component types under their names, and the boot
 * scene as a builder function. RegisterDataScenes does both, while RegisterMenuSceneShell is a
 * separate step that fills in for a menu scene. The builder creates its objects in a fixed order,
 * because later ones depend on the save hub and the configuration.
 */
#include "data/data_scenes.h"

#include "data/game_data_manager.h"
#include "data/kept_instances.h"
#include "data/loading_scene_manager.h"
#include "data/my_level_config.h"
#include "data/outside_services.h"
#include "data/setting_control.h"
#include "data/test_instant_play.h"
#include "engine/core/component_registry.h"
#include "engine/core/world.h"

namespace {

void BuildBootScene(engine::World& world) {
    // The save hub must be awake before anything reads the profile, the configuration after it.
    world.CreateObject("GameDataManager")->AddComponent<GameDataManager>();
    world.CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
    // The three services share one object, so destroying or deactivating it affects them together.
    engine::SceneObject* services = world.CreateObject("GameServices");
    services->AddComponent<AdsInit>();
    services->AddComponent<GameServicesControl>();
    services->AddComponent<MySocialInit>();
    world.CreateObject("MultiLanguageManager")->AddComponent<MultiLanguageManager>();
    world.CreateObject("LoadingSceneManager")->AddComponent<LoadingSceneManager>();
}

}  // namespace

void RegisterDataComponents(engine::ComponentRegistry& registry) {
    // Each string is the name scene files use for the type, so renaming a class must leave it
    // alone or change those files too.
    registry.Register<GameDataManager>("GameDataManager");
    registry.Register<MyLevelConfig>("MyLevelConfig");
    registry.Register<LoadingSceneManager>("LoadingSceneManager");
    registry.Register<AdsInit>("AdsInit");
    registry.Register<GameServicesControl>("GameServicesControl");
    registry.Register<MySocialInit>("MySocialInit");
    registry.Register<MultiLanguageManager>("MultiLanguageManager");
    registry.Register<TestDont>("TestDont");
    registry.Register<TestInstantPlay>("TestInstantPlay");
    registry.Register<SettingControl>("SettingControl");
    registry.Register<SettingSwitch>("SettingSwitch");
}

void RegisterDataScenes(engine::World& world) {
    RegisterDataComponents(engine::ComponentRegistry::Global());
    world.RegisterScene(kBootScene, &BuildBootScene);
}

void RegisterMenuSceneShell(engine::World& world) {
    // A menu scene registered earlier is kept, so call this after the real menu's registration.
    if (world.HasScene(kMenuScene)) return;
    world.RegisterScene(kMenuScene, [](engine::World& w) { w.CreateObject("MenuShell"); });
}
