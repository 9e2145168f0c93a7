#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/drawable.h"
#include "engine/services/random.h"

namespace engine {

// Simple pooled particles: camera-facing sprites thrown out from the object, each living
// `lifetime` seconds of game time while its size and colour move from the start values to the
// end values. The pool holds at most `maxParticles`; emission past that is dropped, never
// allocated. The emitter rolls its own seeded numbers, so effects never disturb the game's
// random sequence (battles stay reproducible whatever is on screen).
class ParticleEmitter : public Drawable {
    ENGINE_COMPONENT(ParticleEmitter)

  public:
    std::string texture = "glow";
    bool additive = true;
    int maxParticles = 64;
    float emissionRate = 10.0f;  // particles per second while playing
    int burstCount = 0;          // emitted at once when play starts
    float duration = 1.0f;       // emission time of one play when not looping
    bool looping = true;
    bool playOnActivate = true;
    float lifetime = 1.0f;
    float speed = 2.0f;
    float speedVariation = 0.0f;            // 0..1: each speed is scaled by 1 - variation x random
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // in the object's space
    float spreadAngle = 25.0f;              // degrees around the direction
    glm::vec3 gravity{0.0f};
    float startSize = 0.4f;
    float endSize = 0.1f;
    Color startColor{1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float startRotation = 0.0f;  // radians, on screen
    float rotationSpeed = 0.0f;  // radians per second
    int seed = 1;

    void Visit(FieldVisitor& v) override;
    void Draw(DrawContext& context) override;

    void Play();
    // Stops emitting; particles already out live on.
    void Stop();
    // Removes every particle at once.
    void Clear();
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    int AliveCount() const { return alive_; }
    // Advances the particles by `seconds` (the frame hook does this with game frame time).
    void Simulate(float seconds);

  protected:
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

  private:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float life = 1.0f;
        float rotation = 0.0f;
        bool alive = false;
    };
    void EmitOne();
    glm::vec3 RandomDirection();

    std::vector<Particle> pool_;
    int alive_ = 0;
    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    SeededRandom random_{1};
    bool seeded_ = false;
};

}  // namespace engine
