#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

// A scene's music: when its object becomes active the sound player plays `clip` as music, in
// the "Music" category. A scene loaded again, or another scene with the same track, lets the
// piece play on without a break; a track of another clip takes over.
class MusicTrack : public Component {
    ENGINE_COMPONENT(MusicTrack)
  public:
    std::string clip;
    bool loop = true;
    float volume = 1.0f;

    void Visit(FieldVisitor& v) override;

  protected:
    void OnActivated() override;
};

}  // namespace engine
