#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/design_records.h"
#include "data/my_play_mode.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/services/date_time.h"

struct GameConfigTables;

// The game configuration that lives across scenes. It carries the design tables (units, base
// stats, campaign, ability and resource descriptions, from content/config/) and the choices
// that connect the menus with a battle: the menus write the next battle's choices and how it
// was left, the battle reads them. When a scene loads it opens the menu panel that fits how
// the player came back. Created once, after the save hub; a later copy destroys itself.
class MyLevelConfig : public engine::Component {
    ENGINE_COMPONENT(MyLevelConfig)
  public:
    // Empty until the configuration object exists; a scene started on its own has none.
    static engine::Ref<MyLevelConfig> instance;

    // What the return routing may ask of the menu scene. The menu layer installs these; until
    // it does (and in a scene without a home panel) the routing opens nothing.
    struct MenuRoutes {
        std::function<bool()> hasHomePanel;
        std::function<void()> showLevelSelect;      // the campaign level select
        std::function<void()> showDailyQuest;       // the daily quests
        std::function<void(int tab)> delayGoToNav;  // a bottom-bar tab, a moment after the load
    };
    static void SetMenuRoutes(MenuRoutes routes);
    static const MenuRoutes& Routes();

    // --- Design tables; entry i of a unit list, its base stats and the profile's record i
    // describe the same unit.
    std::vector<TowerScriptAbleObj> DataTowers;
    std::vector<TowerScriptAbleObj> DataSpaceships;
    std::vector<TowerScriptAbleObj> DataDrones;
    std::vector<UnitTemplateInfo> AllTowerLv1_4;
    std::vector<UnitTemplateInfo> AllTowerLv1;
    std::vector<UnitTemplateInfo> AllSpaceship;
    std::vector<UnitTemplateInfo> AllDrone;
    std::vector<PilotScriptableObj> AllPillot;
    std::vector<::CampaignChapterInfo> CampaignChapterInfo;
    std::vector<AbilityInfo> RscAbilitys;
    std::vector<SpaceshipAbilityInfo> AllspaceshipAbility;
    std::vector<MyResourceInfo> ListResourceInfo;
    int TotalLevelGenerator = 60;
    int SubwaveCount = 10;  // not used

    // --- Choices, kept across scenes until the next battle starter overwrites them; none saved.
    int SelectedChap = 0;   // written by every battle starter; the battle reads the profile
    int SelectedLevel = 0;  // likewise
    MyPlayMode _PlayMode = MyPlayMode::Nomal;
    int HardMode = 0;  // the daily-quest tier, 0 to 3
    std::vector<bool> ListBoosterUse;
    // True until the battle's main-menu call first returns to the menu; while true the
    // scene-load routing stays quiet.
    bool IsFirstStart = true;
    MyPlayMode ExitMode = MyPlayMode::Nomal;  // how the last battle was left
    engine::DateTime StartGameTime;           // when this run's configuration started

    void Visit(engine::FieldVisitor& v) override;

    // Puts the design tables in place (OnCreated does it with the shipped content).
    void UseTables(const GameConfigTables& tables);
    // Lets the save hub create the starting collections when the profile has none.
    void InitTower();
    // Listener of the game-start event.
    void CheckGameStart();
    // The return routing, run at every scene load.
    void OnSceneLoaded(const std::string& sceneName);

    static int GetChapterByLevel(int LevelNum) { return LevelNum / 10; }
    static int GetLevelOrderByLevel(int LevelNum) { return LevelNum % 10; }
    // The play-time bucket of a span (same as the save hub's), for the quit report.
    static int GetPlaytimeMinute(std::int64_t spanTicks);
    // True for the play modes of the galaxy runs (4 to 7).
    static bool IsGalaxyMode(MyPlayMode mode);

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnTornDown() override;
    void OnQuit() override;

  private:
    bool IsTheInstance() const;

    int sceneLoadedSubscription_ = 0;
};
