/*
 * Puts the chosen chapter and level into the profile and the level config, saves, raises the
 * game-start event and loads the battle scene, all in one routine begun from OnStarted.
 */
#include "data/test_instant_play.h"

#include "data/game_data_manager.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "engine/core/world.h"
#include "engine/services/log.h"

void TestInstantPlay::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ChapID", ChapID);
    engine::Field(v, "LevelID", LevelID);
}

void TestInstantPlay::OnStarted() {
    StartRoutine(StartLevel());
}

engine::Routine TestInstantPlay::StartLevel() {
    co_await engine::WaitSeconds{0.5f};
    if (!GameDataManager::Exists()) {
        engine::Log::Warning("test starter: no save hub");
        co_return;
    }
    UserData& profile = GameDataManager::_GlobalUserData();
    profile.currentSelectChapter = ChapID;
    profile.currentSelectLevel = LevelID;
    // Without a config instance the choice is carried by the profile alone.
    if (MyLevelConfig* config = MyLevelConfig::instance.Get()) {
        config->SelectedChap = ChapID;
        config->SelectedLevel = LevelID;
    }
    // Saved before the event and the scene load, so what they start finds the new selection.
    GameDataManager::GameDataInstance->SaveGame();
    MyEventControl::TriggerGameStart();
    GetWorld()->LoadScene(kBattleScene);
}
