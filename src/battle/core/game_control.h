#pragma once

#include <string>
#include <vector>

#include "battle/ext/my_game_control.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

// The battle state holder: starts the battle's managers in a fixed order when it is created,
// holds the battle's state, counts lives (with an optional cap and regeneration), ends the
// battle exactly once and pays a win, leaves the battle, and reports refused player actions.
// One per battle scene; every other part reaches it through the static operations, which do
// nothing (or answer neutrally) without one.
class GameControl : public engine::Component {
    ENGINE_COMPONENT(GameControl)
  public:
    enum class _GameState { Init = 0, Playing = 1, Paused = 2, Over = 3 };

    // The game's battle controller, set in the scene; nothing here reads it.
    engine::Ref<::MyGameControl> MyGameControl;
    _GameState gameState = _GameState::Init;
    bool playerWon = false;
    int levelID = -1;
    // The highest levelID of any battle created during this run.
    static int highestLevelID;
    bool capLife = false;
    int life = 10;
    int lifeCap = 10;
    bool regenLife = false;
    float lifeRegen = 0.0f;        // lives per second
    float lifeRegenMul = 1.0f;     // multiplier of lifeRegen
    float lifeRegenCached = 0.0f;  // regenerated fraction not yet paid
    std::vector<float> rscGainOnWin;
    int perkRscGainOnWin = 0;
    static engine::Ref<GameControl> instance;
    std::string nextLevelName;
    std::string mainMenuName = "MenuScene";

    static bool HasGameStarted();
    static bool IsGamePlaying();
    static bool IsGameOver();
    // Pausing is done by the time scale, never by the state, so this stays false.
    static bool IsGamePaused();
    static bool HasPlayerWon();
    static int GetHighestLevelID() { return highestLevelID; }
    static int GetLife();
    static int GetLifeCap();
    static bool CapLife();

    static void GainLife(int value);
    // May end the battle: losing the last life is the only way a battle is lost.
    static void LostLife(int value);
    // Lowering the cap may leave 0 lives without ending the battle; only LostLife ends it.
    static void ModifyLifeCap(int value);
    static void ModifyLifeRegen(float value);
    static void ModifyLifeRegenMultiplier(float value);

    static void StartGame();
    static void SetGameStatePlaying();
    // Ends the battle once; every later call does nothing.
    static void EndGame();

    static void RestartLevel();
    static void NextLevel();
    static void MainMenu();

    // A refused player action: the interface's error clip, the message line, and the layer's
    // own refusal sound.
    static void InvalidAction(const std::string& msg);
    static void TogleMessage(const std::string& msg);

    void VictoryCompleteLevel() {}

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnPhysicsStep() override;

  private:
    static GameControl* Live();
    void _EndGame();
    void PayWinRewards();
    static void ReloadActiveScene(const char* logLine);
};
