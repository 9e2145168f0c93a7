#pragma once

// How a battle is played; also how it was left, so the menu knows which screen to open.
enum class MyPlayMode {
    Nomal = 0,
    Dailyquest = 1,
    GalaxyMap = 2,
    Endless = 3,
    GoldMode = 4,
    DefenseMode = 5,
    BossMode = 6,
    PirateMode = 7,
};
