/*
 * Gives a component registry the types a battle is built from, each under the string by which
 * scene and template data name it. One function does it all, mixing single registrations with
 * calls to group functions of the audio, render, animation, UI, ext and field code, which add
 * lists of their own. RegisterBattleScene runs it on the global registry before it registers the
 * scene builder, so the names are in place before that builder first reads the scene file. Nothing
 * is created here: objects and their components come later, when the scene is instantiated.
 */
#include "battle/battle_components.h"

#include "battle/core/ability_manager.h"
#include "battle/core/audio_manager.h"
#include "battle/core/creep_sprite_animation.h"
#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/oscillate_move.h"
#include "battle/core/oscillate_rotate.h"
#include "battle/core/perk_manager.h"
#include "battle/core/random_size.h"
#include "battle/core/rotate_y_axis.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/select_indicator.h"
#include "battle/core/shoot_object.h"
#include "battle/core/ui_animate_scale.h"
#include "battle/core/ui_flashing.h"
#include "battle/core/unit_creep.h"
#include "battle/ext/ext_components.h"
#include "battle/field/field_components.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_buff_spot.h"
#include "battle/field/unit_tower.h"
#include "battle/look/battle_backdrop.h"
#include "battle/look/battle_look.h"
#include "battle/look/road_look.h"
#include "battle/look/shot_look.h"
#include "battle/look/unit_look.h"
#include "battle/ui/check_ui_booster.h"
#include "battle/ui/chest_reward_item.h"
#include "battle/ui/ui.h"
#include "battle/ui/ui_ability_button.h"
#include "battle/ui/ui_build_button.h"
#include "battle/ui/ui_construct_overlay_item.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_damage_flash.h"
#include "battle/ui/ui_dnd_status_overlay.h"
#include "battle/ui/ui_game_over_screen.h"
#include "battle/ui/ui_hp_overlay_item.h"
#include "battle/ui/ui_hud.h"
#include "battle/ui/ui_hud_button.h"
#include "battle/ui/ui_item_callback.h"
#include "battle/ui/ui_message.h"
#include "battle/ui/ui_overlay_construct.h"
#include "battle/ui/ui_overlay_hp.h"
#include "battle/ui/ui_overlay_text.h"
#include "battle/ui/ui_pause_screen.h"
#include "battle/ui/ui_perk_screen.h"
#include "battle/ui/ui_screen.h"
#include "battle/ui/ui_tooltip.h"
#include "battle/ui/ui_tower_select.h"
#include "battle/ui/ui_wave_banner.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"

void RegisterBattleComponents(engine::ComponentRegistry& registry) {
    // The string is the key that data files use and is independent of the C++ name. A class can be
    // renamed freely while its string stays, but a changed string no longer matches files that
    // still use the old one.
    registry.Register<GameControl>("GameControl");
    registry.Register<RscManager>("RscManager");
    registry.Register<ObjectPoolManager>("ObjectPoolManager");
    registry.Register<AudioManager>("AudioManager");
    // AbilityManager makes itself the live instance when it is created, so its static functions
    // have nothing to work on until an object carrying this component exists.
    registry.Register<AbilityManager>("AbilityManager");
    registry.Register<PerkManager>("PerkManager");
    // Which audio types this adds is decided in the engine's own function, so look there for a
    // name that is not listed here.
    engine::RegisterAudioComponents(registry);
    registry.Register<UnitTower>("UnitTower");
    registry.Register<UnitCreep>("UnitCreep");
    registry.Register<CreepSpriteAnimation>("CreepSpriteAnimation");
    registry.Register<ShootObject>("ShootObject");
    // The battle's look: backdrop, road, units, shots and their effects.
    registry.Register<BattleBackdrop>("BattleBackdrop");
    registry.Register<BattleLook>("BattleLook");
    registry.Register<UnitLook>("UnitLook");
    registry.Register<ShotLook>("ShotLook");
    // PlatformLook, PathLaneLook and ObstacleLook have no header of their own name in the include
    // list; they arrive through a header named after something else.
    registry.Register<PlatformLook>("PlatformLook");
    registry.Register<PathLaneLook>("PathLaneLook");
    registry.Register<ObstacleLook>("ObstacleLook");
    // Unit, shot and effect templates carry drawables and animators.
    engine::RegisterRenderComponents(registry);
    engine::RegisterAnimationComponents(registry);
    // These two calls bring in whole groups, so a component of the ext or field code may be
    // registered without its name appearing in this function.
    RegisterExtComponents(registry);
    RegisterFieldComponents(registry);
    // TowerBuffSpot and SpawnManager also have their headers in battle/field, yet they are
    // registered singly, beside the group call for the field components.
    registry.Register<TowerBuffSpot>("TowerBuffSpot");
    registry.Register<SpawnManager>("SpawnManager");
    registry.Register<UI>("UI");
    registry.Register<UIItemCallback>("UIItemCallback");
    registry.Register<UIScreen>("UIScreen");
    // The battle canvas and its widgets.
    engine::ui::RegisterUIComponents(registry);
    // The input controller with the interface settings, and the panels it opens.
    registry.Register<UIControl>("UIControl");
    registry.Register<UIBuildButton>("UIBuildButton");
    registry.Register<UITooltip>("UITooltip");
    registry.Register<UIDnDStatusOverlay>("UIDnDStatusOverlay");
    registry.Register<UIAbilityButton>("UIAbilityButton");
    registry.Register<UITowerSelect>("UITowerSelect");
    // Like the look types above, TowerInfoAbility is declared in a header that does not carry its
    // name.
    registry.Register<TowerInfoAbility>("TowerInfoAbility");
    registry.Register<UIGameOverScreen>("UIGameOverScreen");
    registry.Register<ChestRewardItem>("ChestRewardItem");
    // Bars and floating texts over the battle's units.
    registry.Register<UIOverlayHP>("UIOverlayHP");
    registry.Register<UIHPOverlayItem>("UIHPOverlayItem");
    registry.Register<UIOverlayConstruct>("UIOverlayConstruct");
    registry.Register<UIConstructOverlayItem>("UIConstructOverlayItem");
    registry.Register<UIOverlayText>("UIOverlayText");
    registry.Register<UITextOverlayItem>("UITextOverlayItem");
    registry.Register<UIPerkScreen>("UIPerkScreen");
    registry.Register<UIPauseScreen>("UIPauseScreen");
    registry.Register<CheckUiBooster>("CheckUiBooster");
    // The top bars and the message stack.
    registry.Register<UIHUDButton>("UIHUDButton");
    registry.Register<UIHUD>("UIHUD");
    registry.Register<UIWaveBanner>("UIWaveBanner");
    registry.Register<UIDamageFlash>("UIDamageFlash");
    registry.Register<UIMessage>("UIMessage");
    // Small looks: size, bobbing, rocking, spinning, markers, pulsing and flashing.
    registry.Register<RandomSize>("RandomSize");
    registry.Register<OscillateMove>("OscillateMove");
    registry.Register<OscillateRotate>("OscillateRotate");
    registry.Register<RotateYAxis>("RotateYAxis");
    registry.Register<SelectIndicator>("SelectIndicator");
    // The underscore belongs to the key: data must write "UI_AnimateScale" and "UI_Flashing",
    // unlike the other UI names, which have none.
    registry.Register<UI_AnimateScale>("UI_AnimateScale");
    registry.Register<UI_Flashing>("UI_Flashing");
}
