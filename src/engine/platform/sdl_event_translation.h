#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <SDL.h>

#include "engine/input/input_event.h"
#include "engine/platform/window.h"

namespace engine {

// SDL names fingers with large arbitrary numbers; the game sees small ids, the lowest free one
// for each new finger, as touch screens number them.
class FingerIds {
  public:
    int Begin(SDL_FingerID finger);
    // -1 for a finger that never began.
    int Find(SDL_FingerID finger) const;
    void End(SDL_FingerID finger);

  private:
    std::map<SDL_FingerID, int> ids_;
};

// The input events one SDL event means to the game (none for most). Mouse events that SDL makes
// up from touches are dropped, because touches drive the pointer on their own. Key repeats are
// dropped too: a held key is one press.
std::vector<InputEvent> TranslateSdlEvent(const SDL_Event& event, const PointerMapping& mapping,
                                          FingerIds& fingers);

// Lower-case key name of an SDL key ("a", "left", "escape", "left shift").
std::string KeyName(SDL_Keycode key, SDL_Scancode scancode);

}  // namespace engine
