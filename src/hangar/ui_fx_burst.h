#pragma once

#include "engine/core/component.h"

// A small interface flourish that plays each time its object is shown: the object swells from
// `startScale` to `endScale`, rises by `rise` units and its pictures fade out over `seconds`
// (the heart of a feed, the flash of a level-up). Plays on game time, so it holds still in a
// paused menu like every other effect there.
class UiFxBurst : public engine::Component {
    ENGINE_COMPONENT(UiFxBurst)
  public:
    float startScale = 0.6f;
    float endScale = 1.25f;
    float rise = 0.0f;
    float seconds = 0.7f;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnActivated() override;
};
