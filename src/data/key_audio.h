/*
 * Gathers the sound names as compile-time C strings, so a caller writes KeyAudio::Gate and a
 * misspelt constant stops the build instead of reaching the sound player as an unknown name.
 * Categories and clips share the same plain pointer type, so the compiler cannot tell one from the
 * other when they are passed in the wrong place. kAllClips at the end repeats the clip constants
 * in the order of their declaration, and a new clip has to be entered in both places. Nothing here
 * loads or plays a sound.
 */
#pragma once

#include <array>

// The sound names of the game: the sound player's three categories and the clips. A clip's
// name is its constant's name, except the two that carry a blank.
struct KeyAudio {
    // The members are static constexpr and thus implicitly inline, so several source files can
    // include the header without a separate definition. They are pointers: == between two of them
    // compares addresses, so a test against a name from elsewhere has to compare the characters,
    // for example through std::string_view. The categories are left out of kAllClips, so a walk
    // over the clips does not meet them.
    static constexpr const char* categoryMusic = "Music";
    static constexpr const char* categoryMenuUiSfx = "MenuUiSfx";
    static constexpr const char* categorySFX = "SFX";

    // The clip constants must stay above kAllClips, since its initializer inside the class can use
    // just the static members already declared. Adding a clip takes three edits: the constant, its
    // entry in kAllClips and the array's size. With 71 entries and the size still 70 the build
    // fails; with the size at 71 and 70 entries it compiles, and the last element is a null
    // pointer that a walk would hand on as a name.
    static constexpr const char* MenuUi_BoxItemCollect = "MenuUi_BoxItemCollect";
    static constexpr const char* MenuUi_Buy = "MenuUi_Buy";
    static constexpr const char* MenuUi_Cash = "MenuUi_Cash";
    static constexpr const char* MenuUi_Cash2 = "MenuUi_Cash2";
    static constexpr const char* MenuUi_CollectItem = "MenuUi_CollectItem";
    static constexpr const char* MenuUi_Complete = "MenuUi_Complete";
    static constexpr const char* MenuUi_effect_up = "MenuUi_effect_up";
    static constexpr const char* MenuUi_effect_up2 = "MenuUi_effect_up2";
    static constexpr const char* MenuUi_fail = "MenuUi_fail";
    static constexpr const char* MenuUi_game_popup = "MenuUi_game_popup";
    static constexpr const char* MenuUi_GateUp = "MenuUi_GateUp";
    static constexpr const char* MenuUi_level_up = "MenuUi_level_up";
    static constexpr const char* MenuUi_loading = "MenuUi_loading";
    static constexpr const char* MenuUi_Merge = "MenuUi_Merge";
    static constexpr const char* MenuUi_mo_ruong = "MenuUi_mo_ruong";
    static constexpr const char* MenuUi_Present_Click = "MenuUi_Present_Click";
    static constexpr const char* MenuUi_ready_up = "MenuUi_ready_up";
    static constexpr const char* MenuUi_result = "MenuUi_result";
    static constexpr const char* MenuUi_OpenSkill1 = "MenuUi_OpenSkill1";
    static constexpr const char* MenuUi_selectTik = "MenuUi_selectTik";
    static constexpr const char* MenuUi_ShowResult = "MenuUi_ShowResult";
    static constexpr const char* MenuUi_Spin = "MenuUi_Spin";
    static constexpr const char* MenuUi_Spin_End = "MenuUi_Spin_End";
    static constexpr const char* MenuUi_SpinLong = "MenuUi_SpinLong";
    static constexpr const char* MenuUi_Star = "MenuUi_Star";
    static constexpr const char* MenuUi_StartGame = "MenuUi_StartGame";
    static constexpr const char* MenuUi_Win = "MenuUi_Win";
    static constexpr const char* MenuUi_Win_simple = "MenuUi_Win_simple";
    static constexpr const char* MenuUi_Wrong = "MenuUi_Wrong";
    static constexpr const char* MenuUi_touch = "MenuUi_touch";
    // From here on the names have no MenuUi_ prefix; 30 of the 70 clips carry it and 40 do not.
    // The prefix belongs to the clip's name and is passed along with it.
    static constexpr const char* Buff_2 = "Buff_2";
    static constexpr const char* Buff_Skill = "Buff_Skill";
    static constexpr const char* DualShoot = "DualShoot";
    static constexpr const char* effect_bomb = "effect_bomb";
    static constexpr const char* explode_rocket2 = "explode_rocket2";
    static constexpr const char* explode_rocket_4 = "explode_rocket_4";
    static constexpr const char* Explosion_3 = "Explosion_3";
    static constexpr const char* fire_9mm_silenced = "fire_9mm_silenced";
    static constexpr const char* fire_50BMGb = "fire_50BMGb";
    static constexpr const char* fire_50BMGb_2 = "fire_50BMGb_2";
    static constexpr const char* fire_LaserAuto_c = "fire_LaserAuto_c";
    static constexpr const char* fire_LaserAuto_e = "fire_LaserAuto_e";
    static constexpr const char* forter_ice = "forter_ice";
    static constexpr const char* Gate = "Gate";
    static constexpr const char* Laser = "Laser";
    static constexpr const char* laserRifle = "laserRifle";
    static constexpr const char* LaserShoot = "LaserShoot";
    static constexpr const char* lighting_booster = "lighting_booster";
    static constexpr const char* Lighting_laser = "Lighting_laser";
    static constexpr const char* Lose = "Lose";
    static constexpr const char* Robot_Dead = "Robot_Dead";
    // The string holds a blank where the constant has an underscore, as an identifier cannot
    // contain one. Making the name from the constant's spelling, for example with the
    // preprocessor's # operator, would give "shoot_fx", a different string.
    static constexpr const char* shoot_fx = "shoot fx";
    static constexpr const char* Shoot_Laser_Lighting = "Shoot_Laser_Lighting";
    // Renaming the constant leaves the looked-up name as it is; changing the string changes the
    // name itself, so the two edits are not equivalent.
    static constexpr const char* Skill_FlyBulelt = "Skill_FlyBulelt";
    static constexpr const char* Skill_Heal_2 = "Skill_Heal_2";
    static constexpr const char* Skill_wind = "Skill_wind";
    static constexpr const char* Slow_shoot = "Slow_shoot";
    // The same case as shoot_fx: the string is "Spawn fx", with a blank.
    static constexpr const char* Spawn_fx = "Spawn fx";
    static constexpr const char* SpawnClick = "SpawnClick";
    static constexpr const char* TowerBuild = "TowerBuild";
    static constexpr const char* Upgrade = "Upgrade";
    static constexpr const char* Uplv = "Uplv";
    static constexpr const char* Victory = "Victory";
    static constexpr const char* Warning = "Warning";
    static constexpr const char* Weapon_1cannon_Shoot = "Weapon_1cannon_Shoot";
    static constexpr const char* Weapon_5_fire_Shoot_b = "Weapon_5_fire_Shoot_b";
    static constexpr const char* Weapon_6_Plasma_Shoot = "Weapon_6_Plasma_Shoot";
    static constexpr const char* Weapon_7Energy_Shoot = "Weapon_7Energy_Shoot";
    // Begins with a small w, unlike the ending of MenuUi_Win; a case-sensitive compare keeps the
    // two spellings apart.
    static constexpr const char* win = "win";
    static constexpr const char* WoodBoxHit = "WoodBoxHit";

    // Every clip, for tools and checks that walk them all.
    static constexpr std::array<const char*, 70> kAllClips = {
        MenuUi_BoxItemCollect,
        MenuUi_Buy,
        MenuUi_Cash,
        MenuUi_Cash2,
        MenuUi_CollectItem,
        MenuUi_Complete,
        MenuUi_effect_up,
        MenuUi_effect_up2,
        MenuUi_fail,
        MenuUi_game_popup,
        MenuUi_GateUp,
        MenuUi_level_up,
        MenuUi_loading,
        MenuUi_Merge,
        MenuUi_mo_ruong,
        MenuUi_Present_Click,
        MenuUi_ready_up,
        MenuUi_result,
        MenuUi_OpenSkill1,
        MenuUi_selectTik,
        MenuUi_ShowResult,
        MenuUi_Spin,
        MenuUi_Spin_End,
        MenuUi_SpinLong,
        MenuUi_Star,
        MenuUi_StartGame,
        MenuUi_Win,
        MenuUi_Win_simple,
        MenuUi_Wrong,
        MenuUi_touch,
        Buff_2,
        Buff_Skill,
        DualShoot,
        effect_bomb,
        explode_rocket2,
        explode_rocket_4,
        Explosion_3,
        fire_9mm_silenced,
        fire_50BMGb,
        fire_50BMGb_2,
        fire_LaserAuto_c,
        fire_LaserAuto_e,
        forter_ice,
        Gate,
        Laser,
        laserRifle,
        LaserShoot,
        lighting_booster,
        Lighting_laser,
        Lose,
        Robot_Dead,
        shoot_fx,
        Shoot_Laser_Lighting,
        Skill_FlyBulelt,
        Skill_Heal_2,
        Skill_wind,
        Slow_shoot,
        Spawn_fx,
        SpawnClick,
        TowerBuild,
        Upgrade,
        Uplv,
        Victory,
        Warning,
        Weapon_1cannon_Shoot,
        Weapon_5_fire_Shoot_b,
        Weapon_6_Plasma_Shoot,
        Weapon_7Energy_Shoot,
        win,
        WoodBoxHit,
    };
};
