#pragma once

#include "engine/core/component.h"

// Markers the menu scene carries on its popup layer and home panel; they have no behaviour.
class TopPopupManager : public engine::Component {
    ENGINE_COMPONENT(TopPopupManager)
};

class HomeNotiCheck : public engine::Component {
    ENGINE_COMPONENT(HomeNotiCheck)
};
