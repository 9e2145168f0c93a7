#include "battle/battle_components.h"

#include "battle/core/ability_manager.h"
#include "battle/core/audio_manager.h"
#include "battle/core/creep_sprite_animation.h"
#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/shoot_object.h"
#include "battle/core/unit_creep.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/field_components.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_buff_spot.h"
#include "battle/field/unit_tower.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_components.h"

void RegisterBattleComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameControl>("GameControl");
    registry.Register<RscManager>("RscManager");
    registry.Register<ObjectPoolManager>("ObjectPoolManager");
    registry.Register<AudioManager>("AudioManager");
    registry.Register<AbilityManager>("AbilityManager");
    registry.Register<PerkManager>("PerkManager");
    engine::RegisterAudioComponents(registry);
    registry.Register<UnitTower>("UnitTower");
    registry.Register<UnitCreep>("UnitCreep");
    registry.Register<CreepSpriteAnimation>("CreepSpriteAnimation");
    registry.Register<ShootObject>("ShootObject");
    // Unit, shot and effect templates carry drawables and animators.
    engine::RegisterRenderComponents(registry);
    engine::RegisterAnimationComponents(registry);
    registry.Register<MyGameControl>("MyGameControl");
    RegisterFieldComponents(registry);
    registry.Register<TowerBuffSpot>("TowerBuffSpot");
    registry.Register<SpawnManager>("SpawnManager");
    registry.Register<MyEnemyManager>("MyEnemyManager");
}
