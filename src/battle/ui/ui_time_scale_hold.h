#pragma once

// The battle's panels that stop the battle while they are open (pause, perks): the speed the
// battle ran at is remembered on opening and given back on closing, and the panel's open flag
// guards both so that stacked panels and repeated clicks cannot lose the speed.
namespace time_scale_hold {

// Stops the battle (time scale 0). Only a closed panel remembers the running speed: a second
// opening would take the stopped battle's 0 as the speed to return to, and resuming would leave
// the battle frozen.
void Hold(bool& isOpen, float& cachedTimeScale);

// Gives back the remembered speed. Only a panel that stopped the battle does so: closing a closed
// panel must not undo a stop another panel made.
void Release(bool& isOpen, float cachedTimeScale);

}  // namespace time_scale_hold
