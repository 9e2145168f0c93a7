#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/render/drawable.h"

class Unit;
class UnitTower;

// The battle's look as a whole, one per battle scene. Every unit that enters the battle
// without a look of its own gets one (UnitLook), so new templates need no drawing work; the
// old flat shape pictures of a template are switched off then. It also draws what outlives a
// unit for a moment: the burst of shards and light when a creep or tower is destroyed, and the
// rings of area pulses. Those come from a fixed pool, so a busy battle allocates nothing.
//
// When it starts it dresses the road shown: its platforms become plates (PlatformLook), its
// paths lanes with their gate and base (PathLaneLook), its obstacles machinery (ObstacleLook),
// and the flat ground gives way to the backdrop's space, for any road without work per road.
//
// Listens to the battle hub while active (new units, destroyed units and creeps); effects age
// on game time, so they freeze while the battle is paused.
class BattleLook : public engine::Drawable {
    ENGINE_COMPONENT(BattleLook)
  public:
    static engine::Ref<BattleLook> instance;

    void Visit(engine::FieldVisitor& v) override;
    void Draw(engine::DrawContext& context) override;
    // Drawn over everything of the field, so its sort point does not matter.
    glm::vec3 SortPoint() const override { return glm::vec3(0.0f); }

    // A ring that runs out from `at` to `radius` in half a second.
    static void AddPulse(const glm::vec3& at, float radius, const engine::Color& color);
    // Shards, a flash and smoke: `size` 1 for a small creep.
    static void AddBurst(const glm::vec3& at, float size, const engine::Color& color);
    // Gives `unit` its look unless it has one; what the battle does for every new unit.
    static void GiveLook(Unit& unit);

    int ActiveEffects() const;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStarted() override;
    void OnFrame() override;

  private:
    enum class EffectKind { None, Pulse, Burst };
    struct Effect {
        EffectKind kind = EffectKind::None;
        glm::vec3 at{0.0f};
        float size = 1.0f;
        engine::Color color{1.0f};
        float age = 0.0f;
        int seed = 0;
    };
    static constexpr size_t kEffects = 160;

    void DressRoad();
    void OnNewUnit(Unit* unit);
    void OnCreepDestroyed(Unit* unit);
    void OnUnitDestroyed(Unit* unit);
    Effect& Take();
    void DrawPulse(engine::DrawContext& context, const Effect& effect);
    void DrawBurst(engine::DrawContext& context, const Effect& effect);

    std::array<Effect, kEffects> effects_{};
    size_t next_ = 0;
    int seeds_ = 0;
};
