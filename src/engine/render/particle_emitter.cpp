/*
 * Simulates and draws a fixed pool of particles. Each frame Simulate ages and moves the live ones,
 * then works out how many new ones are due; Play and Simulate both emit through Emit, which fills
 * free slots one at a time. Draw derives size and colour from each particle's age, so those are
 * not stored. The alive count is kept in step with the slot flags to let Draw leave early.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/visual_source.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

void ParticleEmitter::Visit(FieldVisitor& v) {
    Drawable::Visit(v);
    Field(v, "texture", texture);
    Field(v, "additive", additive);
    Field(v, "maxParticles", maxParticles);
    Field(v, "emissionRate", emissionRate);
    Field(v, "burstCount", burstCount);
    Field(v, "duration", duration);
    Field(v, "looping", looping);
    Field(v, "playOnActivate", playOnActivate);
    Field(v, "lifetime", lifetime);
    Field(v, "speed", speed);
    Field(v, "speedVariation", speedVariation);
    Field(v, "direction", direction);
    Field(v, "spreadAngle", spreadAngle);
    Field(v, "gravity", gravity);
    Field(v, "startSize", startSize);
    Field(v, "endSize", endSize);
    Field(v, "startColor", startColor);
    Field(v, "endColor", endColor);
    Field(v, "startRotation", startRotation);
    Field(v, "rotationSpeed", rotationSpeed);
    Field(v, "seed", seed);
}

void ParticleEmitter::OnActivated() {
    if (playOnActivate) Play();
}

void ParticleEmitter::OnDeactivated() {
    playing_ = false;
    Clear();
}

// Restarts the emission clock and drops any fraction of a particle still owed. Particles already
// out are kept, so calling it again adds a new burst to them.
void ParticleEmitter::Play() {
    if (!seeded_) {
        // Seeded only once, so a second Play continues the random sequence instead of repeating
        // the first effect, and later changes to the seed have no effect.
        random_ = SeededRandom(static_cast<uint32_t>(seed));
        seeded_ = true;
    }
    playing_ = true;
    playTime_ = 0.0f;
    emitDebt_ = 0.0f;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleEmitter::Stop() {
    playing_ = false;
}

// Frees the slots but keeps the pool's memory for the next emission.
void ParticleEmitter::Clear() {
    for (Particle& particle : pool_) particle.alive = false;
    alive_ = 0;
}

void ParticleEmitter::Emit(int count) {
    if (!seeded_) {
        random_ = SeededRandom(static_cast<uint32_t>(seed));
        seeded_ = true;
    }
    for (int i = 0; i < count; ++i) EmitOne();
}

glm::vec3 ParticleEmitter::RandomDirection() {
    glm::vec3 axis =
        glm::length2(direction) > 1e-8f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    // A direction inside the cone of `spreadAngle` around the axis, uniform over its cap.
    float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
    // Equal steps in cosine cover equal areas of a sphere, which keeps directions from crowding at
    // the axis. With a spread of 90 degrees and a roll of 0.5, the cosine is 0.5, or 60 degrees
    // off the axis.
    float cosine = 1.0f - random_.Value() * (1.0f - std::cos(spread));
    float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
    float turn = random_.Value() * 2.0f * kPi;
    // The helper must not be nearly parallel to the axis, or the cross product below would shrink
    // toward zero and could not be normalised.
    glm::vec3 helper = std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 u = glm::normalize(glm::cross(helper, axis));
    glm::vec3 w = glm::cross(axis, u);
    glm::vec3 local = axis * cosine + (u * std::cos(turn) + w * std::sin(turn)) * sine;
    return Owner() != nullptr ? Owner()->TransformDirection(local) : local;
}

void ParticleEmitter::EmitOne() {
    const size_t capacity = static_cast<size_t>(std::max(0, maxParticles));
    if (pool_.size() != capacity) pool_.resize(capacity);
    auto free =
        std::find_if(pool_.begin(), pool_.end(), [](const Particle& p) { return !p.alive; });
    // The pool is full. Leaving before any roll means a dropped particle does not advance the
    // random sequence.
    if (free == pool_.end()) return;
    Particle& particle = *free;
    glm::vec3 heading = RandomDirection();
    if (glm::length2(heading) > 1e-8f) heading = glm::normalize(heading);
    float variation = std::clamp(speedVariation, 0.0f, 1.0f);
    // Taken once in world space, so particles do not follow the object after they leave it.
    particle.position = Owner() != nullptr ? Owner()->Position() : glm::vec3(0.0f);
    // Variation only slows particles down: at 0.5 with a roll of 0.4, the speed is 80 percent of
    // the full value.
    particle.velocity = heading * speed * (1.0f - variation * random_.Value());
    particle.age = 0.0f;
    // The floor keeps the age / life division in Draw from dividing by zero.
    particle.life = std::max(lifetime, 1e-3f);
    particle.rotation = startRotation;
    particle.alive = true;
    ++alive_;
}

void ParticleEmitter::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    // Existing particles move before new ones are emitted, so a new particle starts at age 0 and
    // first moves on the next call.
    for (Particle& particle : pool_) {
        if (!particle.alive) continue;
        particle.age += seconds;
        if (particle.age >= particle.life) {
            particle.alive = false;
            --alive_;
            continue;
        }
        particle.velocity += gravity * seconds;
        particle.position += particle.velocity * seconds;
        particle.rotation += rotationSpeed * seconds;
    }
    if (!playing_) return;
    float emitting = seconds;
    if (!looping) {
        // Only the part of the step inside the duration emits. With duration 1, play time 0.9 and
        // a step of 0.25, that is 0.1 seconds; playing ends, but this last share still goes out
        // below.
        emitting = std::max(0.0f, std::min(seconds, duration - playTime_));
        if (playTime_ + seconds >= duration) playing_ = false;
    }
    playTime_ += seconds;
    // Fractions carry over between steps. At 10 per second, a step of 0.25 owes 2.5: two are
    // emitted and 0.5 waits for the next step.
    emitDebt_ += emitting * std::max(0.0f, emissionRate);
    // A little slack so that float sums such as 30 x (1/60 x 20) do not lose a particle.
    int count = static_cast<int>(std::floor(emitDebt_ + 1e-4f));
    emitDebt_ -= static_cast<float>(count);
    Emit(count);
}

void ParticleEmitter::OnFrame() {
    // Particles only ever show; where no frame is shown they stay as they are.
    World* world = GetWorld();
    if (world->FramesShown()) Simulate(world->Clock().deltaTime);
}

void ParticleEmitter::Draw(DrawContext& context) {
    if (alive_ == 0) return;
    const AnimationVisual look = Look();
    const BlendMode blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    for (const Particle& particle : pool_) {
        if (!particle.alive) continue;
        // Stays below 1, because Simulate retires a particle once its age reaches its life.
        float t = particle.age / particle.life;
        float drawnSize = (startSize + (endSize - startSize) * t) * look.scale;
        Color tint = ApplyVisual(startColor + (endColor - startColor) * t, look);
        context.painter.Billboard(particle.position, glm::vec2(drawnSize), particle.rotation, tint,
                                  texture, blend);
    }
}

}  // namespace engine
