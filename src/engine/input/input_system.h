#pragma once

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_source.h"

namespace engine {

// Starts every frame's input phase: clears the previous frame's edges on the world's Input,
// lets each source feed its events (in the order the sources were added), then eases the
// axes. Add it before any system that reads input in the same phase (the interface toolkit).
class InputSystem : public FrameSystem {
  public:
    template <class T>
    T* AddSource(std::unique_ptr<T> source) {
        T* raw = source.get();
        sources_.push_back(std::move(source));
        return raw;
    }
    void RemoveSource(InputSource* source);

    void OnInputPhase(World& world) override;

  private:
    std::vector<std::unique_ptr<InputSource>> sources_;
};

}  // namespace engine
