#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle_test_util.h"
#include "battle/battle_scene.h"
#include "battle/core/game_control.h"
#include "battle/core/tower_db.h"
#include "battle/ext/all_road_control.h"
#include "battle/ext/my_game_control.h"
#include "battle/ext/my_tower_manager.h"
#include "battle/field/road.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_manager.h"
#include "data/data_scenes.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/services/analytics.h"
#include "engine/services/services.h"

namespace campaign_testing {

// A campaign battle in the shipped battle scene, with the shipped content: the save hub and the
// game configuration are brought up as the boot brings them up, a test changes the profile and
// the configuration's tables in memory (its fixture), and StartLevel loads the battle. Frames
// are a quarter of a second long, so the set-up's 0.1 s steps are over after one frame.
class CampaignTest : public battle_testing::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        engine::Assets::SetContentDir({});
        analytics_ = &engine::Services::Set(std::make_unique<engine::CaptureAnalytics>());
        RegisterBattleComponents(engine::ComponentRegistry::Global());
        RegisterDataComponents(engine::ComponentRegistry::Global());
        engine::TemplateStore::Global().LoadFolder();
        LoadBattleDesignData();
        RegisterBattleScene(World());
        World().CreateObject("GameDataManager")->AddComponent<GameDataManager>();
        World().CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
    }

    static UserData& Profile() { return GameDataManager::_GlobalUserData(); }
    static MyLevelConfig& Config() { return *MyLevelConfig::instance; }
    static GameDataManager& Hub() { return *GameDataManager::GameDataInstance; }
    static MyGameControl& Control() { return *MyGameControl::instance; }
    static CampainLevelInfo& Level(int chapter, int level) {
        return Config()
            .CampaignChapterInfo.at(static_cast<size_t>(chapter))
            .CampainLevelInfos.at(static_cast<size_t>(level));
    }
    static ::CampaignChapterInfo& Chapter(int chapter) {
        return Config().CampaignChapterInfo.at(static_cast<size_t>(chapter));
    }
    // Stars already earned on a level of the profile.
    static void SetStars(int chapter, int level, int stars) {
        SaveLevelData& record = Profile()
                                    .AllChapRewardData.at(static_cast<size_t>(chapter))
                                    .LevelDatas.at(static_cast<size_t>(level));
        record.ListStarCollected = {stars > 0, stars > 1, stars > 2};
    }

    // Loads the battle of the level, as the level select (or the daily quests) leaves it, and
    // runs the frame at whose end the scene is built: the controller's wake has run.
    void LoadLevel(int chapter, int level, MyPlayMode mode = MyPlayMode::Nomal, int tier = 0) {
        Config()._PlayMode = mode;
        Config().HardMode = tier;
        Profile().currentSelectChapter = chapter;
        Profile().currentSelectLevel = level;
        World().LoadScene(kBattleSceneName);
        StepFrames(1);
    }
    // The frames after the wake: the start steps, then the 0.1 s steps.
    void RunStart() { StepFrames(2); }

    // The shown road's platforms that are switched off.
    static int HiddenPlatforms() {
        const engine::SceneObject* platforms =
            AllRoadControl::PlatformRoot(AllRoadControl::GetRoadAvaliable());
        int hidden = 0;
        for (size_t i = 0; platforms != nullptr && i < platforms->ChildCount(); ++i) {
            if (!platforms->Child(i)->ActiveSelf()) ++hidden;
        }
        return hidden;
    }
    // The first campaign road whose file matches `pick`; -1 when none does.
    template <class Pick>
    static int FindRoad(Pick pick) {
        for (int id = 0; id < 98; ++id) {
            const auto road = engine::Assets::Load<RoadData>(BattleSceneCampaignRoad(id));
            if (pick(*road)) return id;
        }
        return -1;
    }
    int TrackingCount(int UserTrackingData::*field) const {
        return GameDataManager::_TrackingData().*field;
    }
    // The analytics events as "name=value" texts, in order.
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const auto& event : analytics_->Events()) out.push_back(event.name + "=" + event.text);
        return out;
    }

  private:
    engine::CaptureAnalytics* analytics_ = nullptr;
};

}  // namespace campaign_testing
