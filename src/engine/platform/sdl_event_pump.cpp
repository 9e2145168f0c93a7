/*
 * Drains SDL's event queue into the engine's input once per Feed. Quit and window events are dealt
 * with here, and the rest go through TranslateSdlEvent using the current pointer mapping and
 * finger ids. The mapping is taken on attaching and again whenever the window changes size.
 */
#include "engine/platform/sdl_event_pump.h"

#include "engine/input/input.h"
#include "engine/platform/window.h"

namespace engine {

void SdlEventPump::Attach(Input& input) {
    attached_ = true;
    mapping_ = window_.Mapping();
    input.SetScreenSize(mapping_.drawableSize);
    InputPlatformHooks hooks;
    // The hooks capture nothing, so they do not depend on this pump staying alive.
    hooks.getClipboard = [] {
        char* text = SDL_GetClipboardText();
        std::string copy = text != nullptr ? text : "";
        // SDL allocates the text, so it must go back through SDL_free once copied.
        SDL_free(text);
        return copy;
    };
    hooks.setClipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    hooks.setTextInputActive = [](bool active) {
        if (active) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    };
    input.SetPlatformHooks(std::move(hooks));
    // Text events only while an input field asks for them (this also keeps the on-screen
    // keyboard of touch devices closed).
    if (!input.TextInputActive()) SDL_StopTextInput();
}

void SdlEventPump::Feed(uint64_t, Input& input) {
    if (!attached_) Attach(input);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            // Only a flag is set; events still queued behind the quit are applied as usual.
            quitRequested_ = true;
            continue;
        }
        if (HandleWindowEvent(event, input)) continue;
        for (const InputEvent& translated : TranslateSdlEvent(event, mapping_, fingers_)) {
            input.Apply(translated);
        }
    }
}

bool SdlEventPump::HandleWindowEvent(const SDL_Event& event, Input& input) {
    if (event.type != SDL_WINDOWEVENT) return false;
    // Events of another window count as handled, so they neither resize nor close this one.
    if (event.window.windowID != SDL_GetWindowID(window_.Native())) return true;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Refreshed at once, so pointer events later in the same queue already use the new
            // size.
            mapping_ = window_.Mapping();
            input.Apply(InputEvent::ScreenSize(mapping_.drawableSize));
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            break;
        default:
            break;
    }
    return true;
}

}  // namespace engine
