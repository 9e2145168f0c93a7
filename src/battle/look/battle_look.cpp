/*
 * Turns battle events into pictures and restyles the road at the start. Hub events lead either to
 * GiveLook, which adds a UnitLook to a new unit, or to AddBurst, which fills a slot of the effect
 * pool. OnFrame ages the slots and retires them; Draw works out every shape from a slot's age,
 * size and seed, so no shard keeps a state of its own. AddPulse and AddBurst reach the pool
 * through instance and do nothing without one.
 */
#include "battle/look/battle_look.h"

#include <algorithm>
#include <cmath>

#include "battle/core/unit.h"
#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/field/build_platform.h"
#include "battle/field/path_indicator.h"
#include "battle/field/unit_tower.h"
#include "battle/look/battle_backdrop.h"
#include "battle/look/look_shapes.h"
#include "battle/look/road_look.h"
#include "battle/look/unit_look.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"

engine::Ref<BattleLook> BattleLook::instance;

namespace {

using engine::Color;
using look::Mix;
using look::Outline;
using look::Place;
using look::Shapes;
using look::WithAlpha;

constexpr float kPi = 3.14159265358979f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kBurstSeconds = 0.9f;
constexpr int kShards = 10;

// A repeatable value in 0..1 for shard `i` of effect `seed`.
float Hash(int seed, int i, int salt) {
    // The casts come first because signed multiplication could overflow, while unsigned wraps. The
    // salt separates the values one shard needs: angle, speed and lift.
    uint32_t h = static_cast<uint32_t>(seed) * 747796405u + static_cast<uint32_t>(i) * 2891336453u +
                 static_cast<uint32_t>(salt) * 277803737u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float GameDelta(const engine::World* world) {
    // Without a world no time passes, so effects keep their age.
    return world != nullptr ? world->Clock().deltaTime : 0.0f;
}

}  // namespace

void BattleLook::Visit(engine::FieldVisitor& v) {
    Drawable::Visit(v);
}

void BattleLook::OnCreated() {
    // The first look keeps the role while it exists; a second one does not take over the static
    // calls.
    if (!instance) instance = this;
    // Above the field and its units, below nothing but the interface.
    sortingOrder = 500;
}

void BattleLook::OnActivated() {
    // Every subscription here needs its match in OnDeactivated, or the hub would go on calling an
    // inactive look.
    Vornex::onNewUnitE.Subscribe(this, &BattleLook::OnNewUnit);
    Vornex::onDestroyCreepE.Subscribe(this, &BattleLook::OnCreepDestroyed);
    Vornex::onDestroyUnitE.Subscribe(this, &BattleLook::OnUnitDestroyed);
}

void BattleLook::OnDeactivated() {
    Vornex::onNewUnitE.Unsubscribe(this, &BattleLook::OnNewUnit);
    Vornex::onDestroyCreepE.Unsubscribe(this, &BattleLook::OnCreepDestroyed);
    Vornex::onDestroyUnitE.Unsubscribe(this, &BattleLook::OnUnitDestroyed);
}

void BattleLook::OnStarted() {
    DressRoad();
}

void BattleLook::DressRoad() {
    engine::World* world = GetWorld();
    if (world == nullptr) return;
    for (BuildPlatform* platform : world->FindAll<BuildPlatform>(true)) {
        engine::SceneObject* object = platform->Owner();
        // The look component doubles as the mark of a dressed platform, so a second run neither
        // adds another nor touches its picture.
        if (object->GetComponent<PlatformLook>() != nullptr) continue;
        if (auto* picture = object->GetComponent<engine::SpriteRenderer>()) {
            picture->SetEnabled(false);
        }
        object->AddComponent<PlatformLook>();
    }
    const BackdropPalette& palette = BattleBackdrop::CurrentPalette();
    for (PathIndicator* indicator : world->FindAll<PathIndicator>(true)) {
        engine::SceneObject* object = indicator->Owner();
        if (engine::LineRenderer* lane = indicator->rend.Get()) {
            // The energy lane: glowing chevrons from the entry's colour to the base's.
            lane->startColor = WithAlpha(palette.lane, 0.95f);
            lane->endColor = WithAlpha(palette.laneEnd, 0.95f);
            lane->startWidth = lane->endWidth = 0.5f;
            lane->additive = true;
            lane->tileLength = 0.55f;
        }
        // Added even when the indicator has no line renderer, and only once per object.
        if (object->GetComponent<PathLaneLook>() == nullptr) object->AddComponent<PathLaneLook>();
    }
    for (engine::GroundRenderer* ground : world->FindAll<engine::GroundRenderer>(true)) {
        ground->SetEnabled(false);
    }
    const int obstacleLayer = Vornex::GetLayerObstacle();
    for (engine::ShapeRenderer* shape : world->FindAll<engine::ShapeRenderer>(true)) {
        engine::SceneObject* object = shape->Owner();
        // Shapes on other layers stay as they are; only obstacles are replaced.
        if (object->Layer() != obstacleLayer || object->GetComponent<ObstacleLook>() != nullptr) {
            continue;
        }
        shape->SetEnabled(false);
        auto* block = object->AddComponent<ObstacleLook>();
        // Size and roundness are carried over from the hidden shape, so the new block keeps its
        // footprint. Any kind other than Circle counts as not round.
        block->size = shape->size;
        block->round = shape->shape == engine::ShapeKind::Circle;
    }
}

void BattleLook::GiveLook(Unit& unit) {
    engine::SceneObject* object = unit.Owner();
    // A unit that already has a look returns here, before its shapes are switched off.
    if (object == nullptr || object->GetComponent<UnitLook>() != nullptr) return;
    // The flat placeholder pictures of a template give way to the unit's look.
    for (auto* shape : object->GetComponentsInChildren<engine::ShapeRenderer>(true)) {
        shape->SetEnabled(false);
    }
    object->AddComponent<UnitLook>();
}

void BattleLook::OnNewUnit(Unit* unit) {
    if (unit != nullptr) GiveLook(*unit);
}

void BattleLook::OnCreepDestroyed(Unit* unit) {
    if (unit == nullptr) return;
    const UnitLook* look = unit->Owner()->GetComponent<UnitLook>();
    const auto* creep = unit->GetCreep();
    // Radius 0.3 counts as size 1. The boss factor comes after the clamp, so a boss can exceed
    // 2.5: radius 0.9 gives 3, clamped to 2.5, then 4.5.
    const float size = std::clamp(unit->GetRadius() / 0.3f, 0.7f, 2.5f) *
                       (creep != nullptr && creep->IsBoss ? 1.8f : 1.0f);
    glm::vec3 at = unit->GetPos();
    if (creep != nullptr && creep->flying) at.y += 0.8f;
    AddBurst(at, size, UnitLook::AccentOf(*unit, look));
}

void BattleLook::OnUnitDestroyed(Unit* unit) {
    // Creeps are left to OnCreepDestroyed, which sizes and colours their burst by the unit.
    if (unit == nullptr || !unit->IsTower()) return;
    AddBurst(unit->GetPos() + glm::vec3(0.0f, 0.3f, 0.0f), 1.6f, Color(1.0f, 0.7f, 0.35f, 1.0f));
}

BattleLook::Effect& BattleLook::Take() {
    // The oldest effect gives way when the pool is full.
    Effect& effect = effects_[next_];
    // Slots are taken strictly in turn, without looking for a free one: after slot 159 comes slot
    // 0, even if its effect still runs.
    next_ = (next_ + 1) % kEffects;
    // The reset also clears the age; a leftover age would end the new effect early. The fresh seed
    // below makes two bursts on the same spot scatter differently.
    effect = Effect{};
    effect.seed = ++seeds_;
    return effect;
}

void BattleLook::AddPulse(const glm::vec3& at, float radius, const Color& color) {
    BattleLook* look = instance.Get();
    if (look == nullptr) return;
    Effect& effect = look->Take();
    effect.kind = EffectKind::Pulse;
    effect.at = at;
    // A floor of 0.5 keeps small pulses visible, as the ring's band alone is 0.16 wide.
    effect.size = std::max(0.5f, radius);
    effect.color = color;
}

void BattleLook::AddBurst(const glm::vec3& at, float size, const Color& color) {
    BattleLook* look = instance.Get();
    if (look == nullptr) return;
    Effect& effect = look->Take();
    effect.kind = EffectKind::Burst;
    effect.at = at;
    effect.size = size;
    effect.color = color;
}

int BattleLook::ActiveEffects() const {
    return static_cast<int>(std::count_if(effects_.begin(), effects_.end(), [](const Effect& e) {
        return e.kind != EffectKind::None;
    }));
}

void BattleLook::OnFrame() {
    const float dt = GameDelta(GetWorld());
    for (Effect& effect : effects_) {
        if (effect.kind == EffectKind::None) continue;
        effect.age += dt;
        // These are the same lifetimes the draw methods divide by, so an effect has faded out by
        // the time its slot is retired.
        const float life = effect.kind == EffectKind::Pulse ? kPulseSeconds : kBurstSeconds;
        if (effect.age >= life) effect.kind = EffectKind::None;
    }
}

void BattleLook::Draw(engine::DrawContext& context) {
    for (const Effect& effect : effects_) {
        if (effect.kind == EffectKind::Pulse) DrawPulse(context, effect);
        if (effect.kind == EffectKind::Burst) DrawBurst(context, effect);
    }
}

void BattleLook::DrawPulse(engine::DrawContext& context, const Effect& effect) {
    Shapes shapes(context.painter);
    const float t = std::clamp(effect.age / kPulseSeconds, 0.0f, 1.0f);
    // Eases out: the ring starts fast and slows down. Halfway through its time it has covered 0.75
    // of the way, so a pulse of size 4 stands at radius 3.
    const float ease = 1.0f - (1.0f - t) * (1.0f - t);
    const float radius = effect.size * ease;
    const float fade = 1.0f - t;
    const Place place{effect.at, 0.0f, 1.0f};
    // Until the radius passes 0.16 the inner edge is held at 0, so the pulse begins as a filled
    // disc.
    shapes.Ring(place, 0.06f, std::max(0.0f, radius - 0.16f), radius,
                WithAlpha(effect.color, 0.45f * fade), 40, 0.0f, 1.0f, engine::BlendMode::Additive);
    shapes.Flat(place, Outline::Regular(24), 0.05f, glm::vec2(radius),
                WithAlpha(effect.color, 0.08f * fade), engine::BlendMode::Additive);
}

void BattleLook::DrawBurst(engine::DrawContext& context, const Effect& effect) {
    Shapes shapes(context.painter);
    // Here t is in seconds, for the motion, and life is the fraction from 0 to 1, for fading;
    // DrawPulse uses t for the fraction.
    const float t = effect.age;
    const float life = std::clamp(t / kBurstSeconds, 0.0f, 1.0f);
    const float s = effect.size;
    // The flash of light, brief.
    if (t < 0.2f) {
        const float k = 1.0f - t / 0.2f;
        shapes.Glow(effect.at + glm::vec3(0.0f, 0.25f * s, 0.0f), 1.6f * s * (0.6f + 0.4f * k),
                    WithAlpha(Mix(effect.color, Color(1.0f), 0.5f), k));
    }
    // Shards thrown out and falling, each its own way.
    for (int i = 0; i < kShards; ++i) {
        // Each shard gets its own tenth of the circle and a random place within it, so none of the
        // circle is left bare: shard 3 with a hash of 0.5 flies at 126 degrees.
        const float angle =
            2.0f * kPi * (static_cast<float>(i) + Hash(effect.seed, i, 1)) / kShards;
        const float speed = (1.2f + 1.8f * Hash(effect.seed, i, 2)) * s;
        const float up = (1.5f + 2.0f * Hash(effect.seed, i, 3)) * s;
        // Position follows directly from age, as in a throw under gravity. Speed and lift grow
        // with size but the fall does not, so bigger bursts also stay up longer.
        glm::vec3 p =
            effect.at + glm::vec3(std::cos(angle) * speed * t, 0.15f * s + up * t - 4.5f * t * t,
                                  std::sin(angle) * speed * t);
        // Shards stop falling just above the burst's own height but keep moving outward. With size
        // 1 and lift 2.5, the height is 0.275 at 0.5 seconds and would be -1.245 at 0.9.
        p.y = std::max(p.y, effect.at.y + 0.02f);
        // Shards 0, 3, 6 and 9 are warm sparks whatever the effect's colour; the other six take
        // that colour.
        const Color shard = i % 3 == 0 ? Color(1.0f, 0.9f, 0.6f, 1.0f - life)
                                       : WithAlpha(effect.color, 1.0f - life);
        shapes.Sprite(p, glm::vec2(0.16f * s * (1.0f - 0.5f * life)), angle + t * 9.0f, shard,
                      "spark", engine::BlendMode::Additive);
    }
    // Smoke that rises and spreads as the rest fades.
    const float puff = 0.5f + 1.2f * life;
    shapes.Sprite(effect.at + glm::vec3(0.0f, 0.2f * s + 0.5f * life * s, 0.0f),
                  glm::vec2(puff * s), 0.0f, Color(0.25f, 0.22f, 0.25f, 0.45f * (1.0f - life)),
                  "glow");
    // An inner radius of 0 makes this a filled dark disc on the ground plane of the burst, growing
    // from 0.25 to 0.85 of its size while it fades.
    shapes.Ring(Place{effect.at, 0.0f, 1.0f}, 0.04f, 0.0f, (0.25f + 0.6f * life) * s,
                Color(0.05f, 0.04f, 0.05f, 0.35f * (1.0f - life)), 16);
}
