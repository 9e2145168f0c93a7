#pragma once

#include "engine/core/component.h"

// The components that start the outside services when they wake. Each acts once; a failure of
// a service changes nothing in the game.

// Starts the rewarded-video service.
class AdsInit : public engine::Component {
    ENGINE_COMPONENT(AdsInit)
  protected:
    void OnCreated() override;
};

// Signs in to the platform game service, and counts and reports each start of itself
// ("home_start") in the profile's StartHomeNum. Needs the save hub awake before it starts.
class GameServicesControl : public engine::Component {
    ENGINE_COMPONENT(GameServicesControl)
  protected:
    void OnCreated() override;
    void OnStarted() override;
};

// Starts the social network service and reports an app activation to it.
class MySocialInit : public engine::Component {
    ENGINE_COMPONENT(MySocialInit)
  protected:
    void OnCreated() override;
};
