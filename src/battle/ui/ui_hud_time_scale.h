#pragma once

#include <string>

// The fast-forward toggle both battle bars share: the battle runs at `fastScale` when it ran at
// normal speed, and at normal speed otherwise (a paused battle too).
struct HudTimeScale {
    // Switches the speed and gives the label the button shows for the new speed.
    static std::string ToggleFastForward(float fastScale);
};
