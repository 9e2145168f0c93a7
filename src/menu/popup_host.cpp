#include "menu/popup_host.h"

#include "engine/core/static_state.h"

namespace {

// Empties itself when the host goes with its scene; the reset is for tests that start afresh.
engine::Ref<PopupHost>& CurrentHost() {
    static engine::Ref<PopupHost> host;
    static const bool registered = [] {
        engine::StaticState::Register("PopupHost.current", [] { host.Clear(); });
        return true;
    }();
    (void)registered;
    return host;
}

}  // namespace

PopupHost* PopupHost::Current() {
    return CurrentHost().Get();
}

void PopupHost::SetCurrent(PopupHost* host) {
    CurrentHost() = host;
}
