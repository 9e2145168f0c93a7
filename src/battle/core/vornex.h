#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/event_slot.h"

namespace engine {
class SceneObject;
}
class Unit;
class UnitTower;
class Ability;

// The static hub of the tower-defence layer: the collision layers every ray and overlap test
// filters by, and the battle events through which managers announce changes to the interface
// and to the game's extensions without knowing them. Slots outlive battle scenes; listeners
// subscribe when activated and unsubscribe when deactivated, so an unloaded scene leaves them
// empty again. Units, towers and abilities are passed by pointer; a null tower is the "no
// tower" of a removal.
class Vornex {
  public:
    Vornex() = delete;

    static constexpr int GetLayerTerrain() { return 31; }
    static constexpr int GetLayerPath() { return 30; }
    static constexpr int GetLayerPlatform() { return 29; }
    static constexpr int GetLayerTower() { return 28; }
    static constexpr int GetLayerCreep() { return 27; }
    static constexpr int GetLayerObstacle() { return 26; }
    static constexpr int GetLayerNoBuild() { return 25; }
    static constexpr int GetLayerPlatformHeightOffset() { return 22; }
    static constexpr int GetLayerUi() { return 5; }

    // The object's scale in the world: its local scale times every ancestor's, component-wise.
    static glm::vec3 GetWorldScale(const engine::SceneObject& transform);

    using PopupMessageHandler = void(const std::string& msg);
    using textOverlayHandler = void(const std::string& msg, glm::vec3 pos);
    using GameOverHandler = void(bool playerWon);
    using RscChangedHandler = void(const std::vector<int>& rsclist);
    using LifeChangedHandler = void(int life);
    using AbilityRscChangedHandler = void(int rsc);
    using PerkRscChangedHandler = void(int rsc);
    using EnableSpawnHandler = void();
    using NewWaveHandler = void(int wave);
    using SpawnCountDownHandler = void();
    using NewUnitHandler = void(Unit* unit);
    using DestroyUnitHandler = void(Unit* unit);
    using DestroyCreepReward = void(Unit* unit);
    using OnTowerConstructHandler = void(UnitTower* tower);
    using NewTowerHandler = void(UnitTower* tower);
    using NewBuildableHandler = void(UnitTower* tower);
    using ReplaceBuildableHandler = void(int idx, UnitTower* tower);
    using NewAbilityHandler = void(Ability* ability);
    using ActivateAbilityHandler = void(Ability* ability);

    static inline EventSlot<PopupMessageHandler> onPopupMessageE{"onPopupMessageE"};
    static inline EventSlot<textOverlayHandler> onTextOverlayE{"onTextOverlayE"};
    static inline EventSlot<GameOverHandler> onGameOverE{"onGameOverE"};
    static inline EventSlot<RscChangedHandler> onRscChangedE{"onRscChangedE"};
    static inline EventSlot<LifeChangedHandler> onLifeChangedE{"onLifeChangedE"};
    static inline EventSlot<AbilityRscChangedHandler> onAbilityRscChangedE{"onAbilityRscChangedE"};
    static inline EventSlot<PerkRscChangedHandler> onPerkRscChangedE{"onPerkRscChangedE"};
    static inline EventSlot<EnableSpawnHandler> onEnableSpawnE{"onEnableSpawnE"};
    static inline EventSlot<NewWaveHandler> onNewWaveE{"onNewWaveE"};
    static inline EventSlot<SpawnCountDownHandler> onSpawnCountDownE{"onSpawnCountDownE"};
    static inline EventSlot<NewUnitHandler> onNewUnitE{"onNewUnitE"};
    static inline EventSlot<DestroyUnitHandler> onDestroyUnitE{"onDestroyUnitE"};
    static inline EventSlot<DestroyCreepReward> onDestroyCreepE{"onDestroyCreepE"};
    static inline EventSlot<OnTowerConstructHandler> onTowerConstructingE{"onTowerConstructingE"};
    static inline EventSlot<NewTowerHandler> onNewTowerE{"onNewTowerE"};
    static inline EventSlot<NewBuildableHandler> onNewBuildableE{"onNewBuildableE"};
    static inline EventSlot<ReplaceBuildableHandler> onReplaceBuildableE{"onReplaceBuildableE"};
    static inline EventSlot<NewAbilityHandler> onNewAbilityE{"onNewAbilityE"};
    static inline EventSlot<ActivateAbilityHandler> onActivateAbilityE{"onActivateAbilityE"};

    static void PopupMessage(const std::string& msg) { onPopupMessageE.Raise(msg); }
    static void TextOverlay(const std::string& msg, glm::vec3 pos) {
        onTextOverlayE.Raise(msg, pos);
    }
    static void OnGameOver(bool playerWon) { onGameOverE.Raise(playerWon); }
    // Listeners get the manager's own stock list and so see its later changes.
    static void OnRscChanged(const std::vector<int>& rsclist) { onRscChangedE.Raise(rsclist); }
    static void OnLifeChanged(int life) { onLifeChangedE.Raise(life); }
    static void OnAbilityRscChanged(int rsc) { onAbilityRscChangedE.Raise(rsc); }
    static void OnPerkRscChanged(int rsc) { onPerkRscChangedE.Raise(rsc); }
    static void OnEnableSpawn() { onEnableSpawnE.Raise(); }
    static void OnNewWave(int wave) { onNewWaveE.Raise(wave); }
    static void OnSpawnCountDown() { onSpawnCountDownE.Raise(); }
    static void OnNewUnit(Unit* unit) { onNewUnitE.Raise(unit); }
    static void OnDestroyUnit(Unit* unit) { onDestroyUnitE.Raise(unit); }
    static void OnDestroyCreep(Unit* unit) { onDestroyCreepE.Raise(unit); }
    static void OnTowerConstructing(UnitTower* tower) { onTowerConstructingE.Raise(tower); }
    static void OnNewTower(UnitTower* tower) { onNewTowerE.Raise(tower); }
    static void OnNewBuildable(UnitTower* tower) { onNewBuildableE.Raise(tower); }
    static void OnReplaceBuildable(int idx, UnitTower* tower) {
        onReplaceBuildableE.Raise(idx, tower);
    }
    static void OnNewAbility(Ability* ability) { onNewAbilityE.Raise(ability); }
    static void OnActivateAbility(Ability* ability) { onActivateAbilityE.Raise(ability); }
};
