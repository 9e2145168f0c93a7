/*
 * Runs a battle's lives and its ending around one live holder. Creation publishes the holder and
 * starts the managers; after that the static operations look the holder up through Live and work
 * on its state. Lives change through GainLife, LostLife and ModifyLifeCap, which pass the new
 * total to Vornex, and a loss that reaches zero leads into EndGame. There the state turns Over
 * first, then the result is fixed, a win is paid and the outcome is announced. The calls that
 * leave the battle finish by setting the time scale back to 1.
 */
#include "battle/core/game_control.h"

#include <algorithm>
#include <cmath>

#include "battle/core/audio_manager.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "battle/field/path.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_manager.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/log.h"

// Static, so it outlasts the single battle and its holder; the callback registered in OnCreated
// sets it back to 0.
int GameControl::highestLevelID = 0;
engine::Ref<GameControl> GameControl::instance;

namespace {

const char* StateName(GameControl::_GameState state) {
    switch (state) {
        case GameControl::_GameState::Init:
            return "Init";
        case GameControl::_GameState::Playing:
            return "Playing";
        case GameControl::_GameState::Paused:
            return "Paused";
        case GameControl::_GameState::Over:
            return "Over";
    }
    return "";
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void GameControl::OnCreated() {
    // A later holder replaces an earlier one; there is no duplicate check.
    instance = this;
    engine::StaticState::Register("GameControl", [] { highestLevelID = 0; });
    // The order matters: the spawner takes the paths that Path::Init has linked.
    ObjectPoolManager::Init();
    TowerManager::Init();
    Path::Init();
    SpawnManager::Init();
    // Taking the maximum keeps the mark from falling when an earlier level is played again: after
    // level 5, creating level 2 leaves it at 5. Perk::UpdateStatus compares a perk's minLevel with
    // this value.
    highestLevelID = std::max(highestLevelID, levelID);
}

void GameControl::OnStarted() {
    RscManager::MatchRscList(rscGainOnWin, 0.0f);
}

void GameControl::OnPhysicsStep() {
    // Regeneration runs in every state, also after the end.
    if (!regenLife || lifeRegen == 0.0f || (capLife && life >= lifeCap)) return;
    // With lifeRegen 0.5, a multiplier of 1.2 and a step of 0.02 seconds each step adds 0.012, so
    // the first life comes at step 84, when the sum is 1.008.
    lifeRegenCached += lifeRegen * lifeRegenMul * GetWorld()->Clock().fixedDeltaTime;
    // Strictly above 1: a fraction of exactly 1 waits for the next step.
    if (lifeRegenCached > 1.0f) {
        // More than one life can be due in a step: 2.3 pays 2 and keeps 0.3 for later.
        const float whole = std::floor(lifeRegenCached);
        GainLife(static_cast<int>(whole));
        // The whole part is taken off even when the cap let GainLife pay less.
        lifeRegenCached -= whole;
    }
}

// gameState, playerWon and lifeRegenCached are not listed, so a visitor sees the settings and the
// lives but not the progress of the battle.
void GameControl::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    Field(v, "MyGameControl", MyGameControl);
    Field(v, "levelID", levelID);
    Field(v, "capLife", capLife);
    Field(v, "life", life);
    Field(v, "lifeCap", lifeCap);
    Field(v, "regenLife", regenLife);
    Field(v, "lifeRegen", lifeRegen);
    Field(v, "lifeRegenMul", lifeRegenMul);
    Field(v, "rscGainOnWin", rscGainOnWin);
    Field(v, "perkRscGainOnWin", perkRscGainOnWin);
    Field(v, "nextLevelName", nextLevelName);
    Field(v, "mainMenuName", mainMenuName);
}

// A holder that is already destroyed counts as none, so the callers need only one null check
// before they fall back on their neutral answer.
GameControl* GameControl::Live() {
    GameControl* holder = instance.Get();
    return holder != nullptr && !holder->IsDestroyed() ? holder : nullptr;
}

// ---- state -----------------------------------------------------------------------------------

bool GameControl::HasGameStarted() {
    // Stays true after the end as well, because every state but Init counts as started.
    GameControl* holder = Live();
    return holder != nullptr && holder->gameState != _GameState::Init;
}

bool GameControl::IsGamePlaying() {
    GameControl* holder = Live();
    return holder != nullptr && holder->gameState == _GameState::Playing;
}

bool GameControl::IsGameOver() {
    GameControl* holder = Live();
    return holder != nullptr && holder->gameState == _GameState::Over;
}

bool GameControl::IsGamePaused() {
    GameControl* holder = Live();
    return holder != nullptr && holder->gameState == _GameState::Paused;
}

// False both while the battle is undecided and after a loss; IsGameOver tells the two apart.
bool GameControl::HasPlayerWon() {
    GameControl* holder = Live();
    return holder != nullptr && holder->playerWon;
}

int GameControl::GetLife() {
    GameControl* holder = Live();
    return holder != nullptr ? holder->life : 0;
}

int GameControl::GetLifeCap() {
    GameControl* holder = Live();
    return holder != nullptr ? holder->lifeCap : 0;
}

bool GameControl::CapLife() {
    GameControl* holder = Live();
    return holder != nullptr && holder->capLife;
}

void GameControl::StartGame() {
    if (GameControl* holder = Live()) holder->gameState = _GameState::Playing;
}

void GameControl::SetGameStatePlaying() {
    StartGame();
}

// ---- lives -----------------------------------------------------------------------------------

void GameControl::GainLife(int value) {
    GameControl* holder = Live();
    if (holder == nullptr || value == 0) return;
    if (holder->capLife) {
        if (holder->life >= holder->lifeCap) return;
        // The gain is cut to the room left: with 8 lives and a cap of 10, a gain of 5 adds 2.
        value = std::min(value, holder->lifeCap - holder->life);
    }
    holder->life += value;
    Vornex::OnLifeChanged(holder->life);
}

void GameControl::LostLife(int value) {
    GameControl* holder = Live();
    if (holder == nullptr || value == 0) return;
    // Held at 0, so losing 5 of 3 lives reports 0 and not -2.
    holder->life = std::max(0, holder->life - value);
    Vornex::OnLifeChanged(holder->life);
    // The last life goes to EndGame, which makes its own announcement of the defeat; OnLostLife is
    // for losses the battle survives.
    if (holder->life <= 0) {
        EndGame();
    } else {
        AudioManager::OnLostLife();
    }
}

void GameControl::ModifyLifeCap(int value) {
    GameControl* holder = Live();
    if (holder == nullptr || value == 0 || !holder->capLife) return;
    holder->lifeCap += value;
    // A raised cap brings its lives along: 7 of 10 raised by 5 becomes 12 of 15. A lowered cap
    // only cuts what lies above it: 7 of 10 lowered by 5 becomes 5 of 5.
    if (value > 0) holder->life += value;
    holder->life = std::min(holder->life, holder->lifeCap);
    Vornex::OnLifeChanged(holder->life);
}

void GameControl::ModifyLifeRegen(float value) {
    if (GameControl* holder = Live()) holder->lifeRegen += value;
}

void GameControl::ModifyLifeRegenMultiplier(float value) {
    // Added, not multiplied: perks stack their shares.
    if (GameControl* holder = Live()) holder->lifeRegenMul += value;
}

// ---- the end ---------------------------------------------------------------------------------

void GameControl::EndGame() {
    if (GameControl* holder = Live()) holder->_EndGame();
}

void GameControl::_EndGame() {
    if (gameState == _GameState::Over) return;
    // Set before the rewards and announcements, so an EndGame call that arises from them returns
    // at the check above.
    gameState = _GameState::Over;
    // The lives at this moment decide, so ending the battle while lives are left counts as a win.
    playerWon = life > 0;
    if (playerWon) {
        PayWinRewards();
        AudioManager::OnPlayerWon();
    } else {
        AudioManager::OnPlayerLost();
    }
    engine::Log::Info(std::string("Game Over ") + (playerWon ? "True" : "False") + "    " +
                      StateName(gameState));
    // Comes last, so whoever reacts to it finds the state, the result and the rewards settled.
    Vornex::OnGameOver(playerWon);
}

void GameControl::PayWinRewards() {
    // The perk shaping of generic gains rewrites rscGainOnWin in place.
    RscManager::GainRsc(rscGainOnWin, RscManager::_GainType::Generic);
    PerkManager::GainRsc(perkRscGainOnWin);
    // Both cache calls follow the gains, so the win's rewards are already in what they work on.
    RscManager::CachedRsc();
    PerkManager::CachedProgress();
}

// ---- leaving ---------------------------------------------------------------------------------

void GameControl::ReloadActiveScene(const char* logLine) {
    engine::Log::Info(logLine);
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    world->ReloadScene();
    // Pausing works through the time scale, so a battle left while paused would otherwise start
    // again frozen.
    world->SetTimeScale(1.0f);
}

void GameControl::RestartLevel() {
    ReloadActiveScene("Restart level");
}

// The battle that then starts is the one the profile and the configuration select.
void GameControl::NextLevel() {
    ReloadActiveScene("load next level");
}

void GameControl::MainMenu() {
    engine::Log::Info("load main menu");
    if (MyLevelConfig* config = MyLevelConfig::instance.Get()) {
        // So the menu scene opens the panel that fits how the battle was left.
        config->IsFirstStart = false;
        engine::Log::Info("dsfdsfd");
    }
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    GameControl* holder = Live();
    // Without a live holder the default scene name is used, so the way to the menu stays open.
    world->LoadScene(holder != nullptr ? holder->mainMenuName : std::string("MenuScene"));
    world->SetTimeScale(1.0f);
}

// ---- refusals --------------------------------------------------------------------------------

void GameControl::InvalidAction(const std::string& msg) {
    // None of these three calls needs a live holder, so an action can be turned down outside a
    // running battle too.
    engine::SoundPlayer::Current().Play("MenuUi_Wrong");
    Vornex::PopupMessage(msg);
    AudioManager::OnInvalidAction();
}

void GameControl::TogleMessage(const std::string& msg) {
    InvalidAction(msg);
}
