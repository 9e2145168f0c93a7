#pragma once

// The tabs of the menu's bottom bar; the value indexes both the tab list and the panel list.
enum class MenuTab : int {
    Shop = 0,
    Hangar = 1,
    Home = 2,
    Divas = 3,
    Galaxy = 4,
};

inline constexpr int kMenuTabCount = 5;
