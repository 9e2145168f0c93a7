#pragma once

#include <optional>

#include "battle/ext/my_enemy_manager.h"
#include "battle/ui/ui_hud_button.h"
#include "data/design_records.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

// The game's own battle controller: builds each battle from the chosen level and the player's
// loadout. So far it holds the two timed steps that call into the battle state; the level,
// loadout and counters come with the battle extensions, which also start these steps.
class MyGameControl : public engine::Component {
    ENGINE_COMPONENT(MyGameControl)
  public:
    static engine::Ref<MyGameControl> instance;

    // The level being played; empty in the galaxy runs, which have no level record.
    std::optional<CampainLevelInfo> _levelInfo;
    engine::Ref<MyEnemyManager> _EnemyManager;
    float LevelHP = 0.0f;    // the level's creep HP base
    float LevelSH = 0.0f;    // the level's creep shield base
    int TotalEnemyKill = 0;  // creeps killed in this battle
    int CurrentLevel = 0;    // 0-based level of the chapter being played
    int CurentChapter = 0;   // 0-based chapter
    bool IsGalaxyMode = false;
    // From the moment the player's ship, drone or galaxy tower is picked for a move until the
    // move ends; the input controller leaves presses on the field to the ship meanwhile.
    bool IsSelectSpaceShip = false;
    // Collected in this battle; the result panel pays them into the wallet.
    double IngameCoinReward = 0.0;
    double IngameGemReward = 0.0;
    // The top bar showing the collected gold and gems; set with the scene, may be empty.
    engine::Ref<UIHUDButton> TopUi;

    // Adds `Num` to the collected gems (`IsGem`) or gold and refreshes the top bar.
    void AddGemGold(bool IsGem, double Num);

    // After 0.1 s of game time takes `NumRemo` lives off the cap (which clamps the lives); does
    // nothing when the battle has no life cap or `NumRemo` is 0. Leaving 0 lives does not end
    // the battle.
    engine::Routine RemoveLive(int NumRemo);
    // After 1 s of game time sets the battle playing (the galaxy runs start so).
    engine::Routine SetGamestate();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
};
