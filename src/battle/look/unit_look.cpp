/*
 * Draws battle units out of simple shapes, with a silhouette and colour worked out from the unit's
 * own data unless the look names them. Settle finds the unit on the same object and fixes kind and
 * colour once; nothing is watched or drawn until it succeeds. From then on WatchUnit compares hit
 * points, shield and cooldowns with the previous frame's and restarts timers that count the
 * seconds since a hit, shot or pulse. Draw turns those timers and the game time into shapes,
 * handing towers to the head functions through TowerParts and creeps to the body functions through
 * CreepParts, which keep no state between frames.
 */
#include "battle/look/unit_look.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "battle/core/shoot_object.h"
#include "battle/core/unit.h"
#include "battle/core/unit_creep.h"
#include "battle/field/unit_tower.h"
#include "battle/look/battle_look.h"
#include "battle/look/look_shapes.h"
#include "engine/core/frame_clock.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace {

using engine::Color;
using look::Lit;
using look::Mix;
using look::Outline;
using look::Place;
using look::Shapes;
using look::WithAlpha;
using Kind = UnitLook::Kind;

constexpr float kPi = 3.14159265358979f;

// One row of the table that ties a silhouette's text name to its kind; KindFromName and NameOf
// search it in opposite directions.
struct KindName {
    const char* name;
    Kind kind;
};
// The array size must equal the number of rows. Extra rows do not compile, but a missing one
// leaves an entry with a null name, which KindFromName would then compare a string with.
constexpr std::array<KindName, 18> kKindNames = {{{"blaster", Kind::Blaster},
                                                  {"cryo", Kind::Cryo},
                                                  {"railgun", Kind::Railgun},
                                                  {"missile", Kind::Missile},
                                                  {"extractor", Kind::Extractor},
                                                  {"relay", Kind::Relay},
                                                  {"pulse", Kind::Pulse},
                                                  {"mine", Kind::Mine},
                                                  {"ship", Kind::Ship},
                                                  {"drone", Kind::Drone},
                                                  {"scout", Kind::Scout},
                                                  {"crawler", Kind::Crawler},
                                                  {"brute", Kind::Brute},
                                                  {"flyer", Kind::Flyer},
                                                  {"walker", Kind::Walker},
                                                  {"pulsar", Kind::Pulsar},
                                                  {"warden", Kind::Warden},
                                                  {"hive", Kind::Hive}}};

// Shared metal tones for the towers. They are fully opaque, and Solid applies a tower's fade to a
// copy, so the constants can serve every head.
const Color kSteel{0.42f, 0.47f, 0.56f, 1.0f};
const Color kDarkSteel{0.2f, 0.23f, 0.3f, 1.0f};
const Color kLightSteel{0.62f, 0.68f, 0.78f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Colours for units whose look names none: cool accents for towers, warm bodies for creeps.
constexpr std::array<Color, 8> kTowerAccents = {{{0.3f, 0.9f, 1.0f, 1.0f},
                                                 {0.4f, 1.0f, 0.6f, 1.0f},
                                                 {1.0f, 0.75f, 0.3f, 1.0f},
                                                 {0.75f, 0.55f, 1.0f, 1.0f},
                                                 {0.5f, 0.65f, 1.0f, 1.0f},
                                                 {1.0f, 0.45f, 0.5f, 1.0f},
                                                 {0.75f, 1.0f, 0.35f, 1.0f},
                                                 {1.0f, 0.9f, 0.4f, 1.0f}}};
// AccentOf picks a row by prefab id modulo the table size, so adding or removing a row recolours
// existing creeps: id 10 takes row 2 of eight, but would take row 1 of nine.
constexpr std::array<Color, 8> kCreepBodies = {{{1.0f, 0.45f, 0.25f, 1.0f},
                                                {0.95f, 0.65f, 0.2f, 1.0f},
                                                {0.82f, 0.3f, 0.25f, 1.0f},
                                                {1.0f, 0.8f, 0.2f, 1.0f},
                                                {0.88f, 0.3f, 0.55f, 1.0f},
                                                {1.0f, 0.42f, 0.6f, 1.0f},
                                                {1.0f, 0.6f, 0.35f, 1.0f},
                                                {0.78f, 0.46f, 0.22f, 1.0f}}};

// Yaw in radians about the vertical axis, 0 when facing +Z and growing toward +X, so a forward of
// (1, 0, 0) gives pi/2. Offsets in this code use sin for x and cos for z to match.
float YawOf(const engine::SceneObject& object) {
    const glm::vec3 forward = object.Forward();
    return std::atan2(forward.x, forward.z);
}

// Without a current world the step is 0, so the timers in WatchUnit stand still instead of
// failing.
float GameDelta() {
    const engine::World* world = engine::World::Current();
    return world != nullptr ? world->Clock().deltaTime : 0.0f;
}

// Turns `from` toward `to` by the shorter way, at most `step` radians.
float TurnToward(float from, float to, float step) {
    // The remainder brings the difference into -pi to pi, which is what picks the shorter way
    // across the wrap. From 3.0 to -3.0 the raw difference is -6, the remainder about 0.28, so a
    // step of 0.1 gives 3.1. The result is not wrapped back, which does no harm since the next
    // call takes the remainder again.
    float d = std::remainder(to - from, 2.0f * kPi);
    d = std::clamp(d, -step, step);
    return from + d;
}

// A ballistic or curve shot arcs like a missile; a beam or lightning stays on target; a timed
// effect is a rail.
Kind TurretKindFromShot(const Unit& unit) {
    // The unit's shoot object is inspected for its type and flight settings. A unit with no such
    // object, or one without a ShootObject component, falls back to the blaster shape.
    const engine::SceneObject* shotObject = unit.shootObject.Get();
    const ShootObject* shot =
        shotObject != nullptr ? shotObject->GetComponent<ShootObject>() : nullptr;
    if (shot == nullptr) return Kind::Blaster;
    switch (shot->type) {
        case ShootObject::_Type::Beam:
        case ShootObject::_Type::Lightning:
            return Kind::Cryo;
        case ShootObject::_Type::Effect:
            return Kind::Railgun;
        case ShootObject::_Type::Projectile:
            break;
    }
    // Projectiles that break out of the switch are split here. The straight flag wins: a straight
    // shot with an elevation is still a blaster, while one that is not straight needs a trajectory
    // curve or a positive elevation to count as a missile.
    return !shot->straightProjectile && (shot->useTrajectoryCurve || shot->elevation > 0.0f)
               ? Kind::Missile
               : Kind::Blaster;
}

}  // namespace

// The base class's fields go first, then the three settings that choose the unit's appearance.
// Timers and last-seen values are runtime state and are not offered to the visitor.
void UnitLook::Visit(engine::FieldVisitor& v) {
    Drawable::Visit(v);
    Field(v, "silhouette", silhouette);
    Field(v, "accent", accent);
    Field(v, "scale", scale);
}

// Matches the whole name, case included. On failure it returns false and leaves `out` untouched,
// so a caller must not read an uninitialised kind then.
bool UnitLook::KindFromName(const std::string& name, Kind& out) {
    for (const KindName& entry : kKindNames) {
        if (name == entry.name) {
            out = entry.kind;
            return true;
        }
    }
    return false;
}

// Gives an empty string, not null, for a kind that has no row in the table, so the result can be
// used as text without a check.
const char* UnitLook::NameOf(Kind kind) {
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind) return entry.name;
    }
    return "";
}

// Derives the kind from the unit's flags, and the first match wins, so the order of the tests is
// part of the result. A spaceship that is also a support tower is a Ship, for example. A unit that
// is neither tower nor creep becomes a Crawler.
UnitLook::Kind UnitLook::KindOf(const Unit& unit) {
    if (const auto* tower = dynamic_cast<const UnitTower*>(&unit)) {
        if (tower->IsSpaceship) return Kind::Ship;
        if (tower->IsDrone) return Kind::Drone;
        if (tower->isResource) return Kind::Extractor;
        if (tower->isSupport) return Kind::Relay;
        if (tower->isMine) return Kind::Mine;
        // An area tower that is also a turret is not a Pulse; it falls through and takes its shape
        // from its shot, so that it gets a head that aims.
        if (tower->isAOE && !tower->isTurret) return Kind::Pulse;
        return TurretKindFromShot(unit);
    }
    const auto* creep = dynamic_cast<const UnitCreep*>(&unit);
    if (creep == nullptr) return Kind::Crawler;
    // The first stats entry decides the shape, whatever the unit's level. An empty list yields
    // default stats, so the speed and hit point tests below still have something to read.
    const Stats& stats = unit.statsList.empty() ? Stats{} : unit.statsList.front();
    if (creep->flying) return Kind::Flyer;
    if (creep->isSpawner) return Kind::Hive;
    if (creep->isSupport) return Kind::Warden;
    if (creep->isAOE) return Kind::Pulsar;
    if (creep->isTurret) return Kind::Walker;
    // Speed is tested before toughness, so a creep with speed 3 and 80 hit points is a Scout; at
    // speed 2 the same creep would be a Brute.
    if (stats.speed >= 2.5f) return Kind::Scout;
    if (stats.hp >= 50.0f || stats.armorType == 1 || stats.armorType == 3) return Kind::Brute;
    return Kind::Crawler;
}

// An accent with alpha above zero counts as set and wins; alpha zero means none was chosen. The
// look may be null, in which case the unit's prefab id picks from the tables.
Color UnitLook::AccentOf(const Unit& unit, const UnitLook* look) {
    if (look != nullptr && look->accent.a > 0.0f) return look->accent;
    // A negative id is raised to 0 first, because casting it to size_t would turn it into a huge
    // number and pick an arbitrary row.
    const int id = std::max(0, unit.prefabID);
    if (unit.IsCreep()) return kCreepBodies[static_cast<size_t>(id) % kCreepBodies.size()];
    return kTowerAccents[static_cast<size_t>(id) % kTowerAccents.size()];
}

// A first try at settling. If the unit component is not on the object yet, OnFrame and Draw try
// again.
void UnitLook::OnCreated() {
    Settle();
}

void UnitLook::OnActivated() {
    // A pooled creep comes back as a new one: nothing it showed before carries over.
    lastHP_ = lastSH_ = -1.0f;
    // Ten seconds lies beyond every window the drawing code tests, the longest being the railgun's
    // 0.8 s charge. A fresh unit therefore shows no flash, recoil or pulse, and its railgun and
    // missile tubes look loaded.
    flash_ = shieldFlash_ = shot_ = pulse_ = 10.0f;
    age_ = 0.0f;
    // The head snaps to the unit's present facing rather than swinging round from where it last
    // pointed. Before the first settling there is no unit here, and Settle sets the yaw instead.
    if (const Unit* unit = unit_.Get()) headYaw_ = YawOf(*unit->Owner());
}

// Returns early while there is no owner or no unit component and leaves settled_ false, so the
// next call retries. Once it has succeeded, kind and colour stay fixed, also when the object is
// activated again; a later change of silhouette or accent has no effect on them.
void UnitLook::Settle() {
    if (settled_ || Owner() == nullptr) return;
    Unit* unit = Owner()->GetComponent<UnitTower>();
    if (unit == nullptr) unit = Owner()->GetComponent<UnitCreep>();
    if (unit == nullptr) return;
    unit_ = unit;
    kind_ = KindOf(*unit);
    // Left uninitialised on purpose of the short-circuit below: it is read when KindFromName has
    // returned true. An empty or unknown silhouette keeps the kind that KindOf derived.
    Kind named;
    if (!silhouette.empty() && KindFromName(silhouette, named)) kind_ = named;
    color_ = AccentOf(*unit, this);
    headYaw_ = YawOf(*Owner());
    settled_ = true;
}

void UnitLook::OnFrame() {
    Settle();
    WatchUnit(GameDelta());
}

// Turns changes in the unit's values into timers. The timers advance first and are zeroed
// afterwards, so an event noticed in this frame is drawn at its full strength.
void UnitLook::WatchUnit(float dt) {
    Unit* unit = unit_.Get();
    if (unit == nullptr) return;
    age_ += dt;
    flash_ += dt;
    shieldFlash_ += dt;
    shot_ += dt;
    pulse_ += dt;
    // A negative last value means nothing has been recorded since activation, so the first frame
    // stores the hit points without flashing. Afterwards a drop from 50 to 47 restarts the flash,
    // while healing or a rounding difference below 1e-4 does not.
    if (lastHP_ >= 0.0f && unit->hp < lastHP_ - 1e-4f) flash_ = 0.0f;
    if (lastSH_ >= 0.0f && unit->sh < lastSH_ - 1e-4f) shieldFlash_ = 0.0f;
    // A cooldown that jumps back up has just been spent: a shot, a pulse or a yield.
    if (unit->cooldown > lastCooldown_ + 0.05f) shot_ = 0.0f;
    // A cooldown running down falls from frame to frame and never passes this test; a reset from
    // 0.02 to 1.0 does. The 0.05 margin ignores small upward jitter. The area pulse is also handed
    // to BattleLook with its place, range and colour.
    if (unit->cooldownAOE > lastCooldownAOE_ + 0.05f) {
        pulse_ = 0.0f;
        BattleLook::AddPulse(unit->GetPos(), unit->GetAttackRange_AOE(), color_);
    }
    // A resource yield shares the pulse timer with the area attack, which is what makes the
    // extractor's crystal flare when it pays.
    if (unit->cooldownRsc > lastCooldownRsc_ + 0.05f) pulse_ = 0.0f;
    // The values are stored after all comparisons; storing them earlier would make each one
    // compare equal to itself.
    lastHP_ = unit->hp;
    lastSH_ = unit->sh;
    lastCooldown_ = unit->cooldown;
    lastCooldownAOE_ = unit->cooldownAOE;
    lastCooldownRsc_ = unit->cooldownRsc;
    // The head follows the turret pivot the unit aims with, else the unit's own facing.
    const engine::SceneObject* pivot = unit->turretPivot.Get();
    const float wanted = YawOf(pivot != nullptr ? *pivot : *unit->Owner());
    // The head turns at up to 14 radians per second, about 0.23 in a 1/60 s frame. The step has a
    // floor of 1/120 s, so the head still turns by up to 0.117 radians a frame while game time
    // stands still, as when a tower is placed in a pause.
    headYaw_ = TurnToward(headYaw_, wanted, 14.0f * std::max(dt, 1.0f / 120.0f));
}

// Settles again because a draw can come before the first OnFrame. Units that are gone or inactive
// are skipped, and the visibility test uses a generous radius, twice the scale plus the unit's
// own, so that tall or floating parts do not vanish at the edge of the view.
void UnitLook::Draw(engine::DrawContext& context) {
    Settle();
    Unit* unit = unit_.Get();
    if (unit == nullptr || !unit->Owner()->ActiveInHierarchy()) return;
    if (!context.painter.MayBeVisible(unit->GetPos(), 2.0f * scale + unit->GetRadius())) return;
    if (UnitTower* tower = unit->GetTower()) {
        DrawTower(context, *tower);
    } else if (UnitCreep* creep = unit->GetCreep()) {
        DrawCreep(context, *creep);
    }
}

// ---- towers ----------------------------------------------------------------------------------

namespace {

// What a head function needs for one frame. It refers to a Shapes object owned by DrawTower and so
// must not outlive that call. Parts placed on `base` keep the tower's facing, and parts placed on
// `head` follow the aim.
struct TowerParts {
    Shapes& shapes;
    Place base;  // on the ground, facing the unit's own way
    Place head;  // at the head's height, facing the target
    Color accent;
    float shot;   // seconds since the last shot
    float pulse;  // seconds since the last pulse or yield
    double time;
    float alpha;  // below 1 while a preview or under construction
};

// Multiplies the alpha instead of replacing it, so a tint that is already translucent keeps its
// proportion when the tower fades.
Color Solid(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The plinth every tower stands on: a bevelled foot, a band of its accent, a lighter deck.
void Plinth(TowerParts& t, const Outline& outline, float radius) {
    // The three layers share their edges: one ends at 0.94 of the radius where the next begins,
    // then at 0.92, so no gap shows. The deck ends at height 0.24, where most heads begin;
    // changing it means moving them too.
    const float a = t.alpha;
    t.shapes.Frustum(t.base, outline, 0.0f, 0.1f, glm::vec2(radius), glm::vec2(radius * 0.94f),
                     Solid(kDarkSteel, a), Solid(kDarkSteel, a));
    t.shapes.Frustum(t.base, outline, 0.1f, 0.14f, glm::vec2(radius * 0.94f),
                     glm::vec2(radius * 0.92f), Solid(t.accent, a), Solid(t.accent, a));
    t.shapes.Frustum(t.base, outline, 0.14f, 0.24f, glm::vec2(radius * 0.92f),
                     glm::vec2(radius * 0.78f), Solid(kSteel, a), Solid(kLightSteel, a));
}

float Recoil(float shot) {
    return shot < 0.16f ? (1.0f - shot / 0.16f) : 0.0f;
}

void MuzzleFlash(TowerParts& t, const glm::vec3& at, float size) {
    // The flash lasts 0.07 s and shrinks as it fades: 1.2 times `size` at the shot, 0.9 times at
    // half its life and 0.6 times at the end.
    if (t.shot >= 0.07f) return;
    const float k = 1.0f - t.shot / 0.07f;
    t.shapes.Glow(at, size * (0.6f + 0.6f * k), WithAlpha(Mix(t.accent, kWhite, 0.6f), k));
}

void BlasterHead(TowerParts& t) {
    const float a = t.alpha;
    Plinth(t, Outline::Regular(4, 45.0f), 0.44f);
    t.shapes.Prism(t.head, Outline::Regular(8), 0.24f, 0.32f, glm::vec2(0.24f),
                   Solid(kDarkSteel, a), Solid(kSteel, a));
    // Barrels and their accent tips slide back by the same amount, up to 0.12, so they stay
    // together; the housing does not move.
    const float back = 0.12f * Recoil(t.shot);
    for (float side : {-0.12f, 0.12f}) {
        t.shapes.Box(t.head, {side, 0.47f, 0.36f - back}, {0.05f, 0.05f, 0.26f},
                     Solid(kLightSteel, a));
        t.shapes.Box(t.head, {side, 0.47f, 0.63f - back}, {0.055f, 0.055f, 0.03f},
                     Solid(t.accent, a));
    }
    t.shapes.Frustum(t.head, Outline::Regular(6, 90.0f), 0.32f, 0.6f, glm::vec2(0.3f, 0.27f),
                     glm::vec2(0.24f, 0.2f), Solid(kLightSteel, a),
                     Solid(Mix(kLightSteel, kWhite, 0.15f), a));
    // Raised 0.002 above the housing's top at 0.6 so the two faces do not lie in one plane. The
    // other flat details use the same small offset.
    t.shapes.Flat(t.head, Outline::Regular(6, 90.0f), 0.602f, glm::vec2(0.12f, 0.1f),
                  Solid(t.accent, a));
    for (float side : {-0.12f, 0.12f}) MuzzleFlash(t, t.head.World({side, 0.47f, 0.72f}), 0.55f);
}

void CryoHead(TowerParts& t) {
    const float a = t.alpha;
    Plinth(t, Outline::Regular(8, 22.5f), 0.44f);
    // The column stands on `base` and keeps still, while the dish and crystal above it stand on
    // `head` and turn with the aim.
    t.shapes.Prism(t.base, Outline::Regular(6), 0.24f, 0.5f, glm::vec2(0.09f), Solid(kSteel, a),
                   Solid(kSteel, a));
    t.shapes.Frustum(t.head, Outline::Regular(10), 0.46f, 0.6f, glm::vec2(0.16f), glm::vec2(0.36f),
                     Solid(kLightSteel, a), Solid(Mix(kSteel, t.accent, 0.35f), a));
    t.shapes.Flat(t.head, Outline::Regular(10), 0.605f, glm::vec2(0.2f),
                  Solid(Mix(t.accent, kWhite, 0.2f), a * 0.9f));
    // The emitter crystal, leaning toward the target.
    const glm::vec3 tip = t.head.World({0.0f, 0.82f, 0.08f});
    // The glow breathes between 0.30 and 0.80, about once a second. For 0.3 s after a shot the
    // halo below also grows from 0.45 to 0.75.
    const float glow = 0.55f + 0.25f * std::sin(static_cast<float>(t.time) * 6.0f);
    t.shapes.Frustum(t.head.Child({0.0f, 0.0f, 0.06f}), Outline::Regular(4), 0.62f, 0.74f,
                     glm::vec2(0.02f), glm::vec2(0.08f), Solid(Mix(t.accent, kWhite, 0.4f), a),
                     Solid(Mix(t.accent, kWhite, 0.5f), a));
    // Upper half of the crystal. It starts at the height and width where the lower half ends, 0.74
    // and 0.08, so the two must be changed together.
    t.shapes.Frustum(t.head.Child({0.0f, 0.0f, 0.06f}), Outline::Regular(4), 0.74f, 0.9f,
                     glm::vec2(0.08f), glm::vec2(0.01f), Solid(Mix(t.accent, kWhite, 0.6f), a),
                     Solid(kWhite, a));
    t.shapes.Glow(tip, 0.45f + (t.shot < 0.3f ? 0.3f : 0.0f), WithAlpha(t.accent, glow * a));
}

void RailgunHead(TowerParts& t) {
    const float a = t.alpha;
    Plinth(t, Outline::Regular(8, 22.5f), 0.45f);
    t.shapes.Prism(t.head, Outline::Regular(8), 0.24f, 0.32f, glm::vec2(0.24f),
                   Solid(kDarkSteel, a), Solid(kSteel, a));
    const float back = 0.2f * Recoil(t.shot);
    // The breech moves by 0.4 of the rails' recoil: at the shot the rails jump back 0.2 and the
    // breech 0.08, which makes the rails seem to slide in it.
    t.shapes.Box(t.head, {0.0f, 0.42f, -0.05f - back * 0.4f}, {0.2f, 0.1f, 0.22f},
                 Solid(kSteel, a));
    for (float side : {-0.08f, 0.08f}) {
        t.shapes.Box(t.head, {side, 0.44f, 0.42f - back}, {0.03f, 0.05f, 0.38f},
                     Solid(kLightSteel, a));
    }
    // The charge between the rails glows up as the next shot nears.
    const float charge = std::clamp(t.shot / 0.8f, 0.0f, 1.0f);
    t.shapes.Box(t.head, {0.0f, 0.44f, 0.4f - back}, {0.03f, 0.025f, 0.34f},
                 Solid(Mix(kDarkSteel, t.accent, charge), a));
    MuzzleFlash(t, t.head.World({0.0f, 0.44f, 0.84f - back}), 0.8f);
}

void MissileHead(TowerParts& t) {
    const float a = t.alpha;
    Plinth(t, Outline::Regular(4, 45.0f), 0.46f);
    t.shapes.Prism(t.head, Outline::Regular(8), 0.24f, 0.32f, glm::vec2(0.2f), Solid(kDarkSteel, a),
                   Solid(kSteel, a));
    // The launcher kicks upward instead of back, since its tubes open at the top. All deck parts
    // add the same lift so that they stay on the housing.
    const float lift = 0.03f * Recoil(t.shot);
    t.shapes.Frustum(t.head, Outline::Rect(1.0f, 1.0f), 0.32f + lift, 0.6f + lift,
                     glm::vec2(0.3f, 0.26f), glm::vec2(0.26f, 0.22f), Solid(kSteel, a),
                     Solid(kLightSteel, a));
    // Four launch tubes on the deck, their missiles' tips showing until they fly.
    for (float x : {-0.12f, 0.12f}) {
        for (float z : {-0.08f, 0.1f}) {
            const Place tube = t.head.Child({x, 0.0f, z});
            t.shapes.Flat(tube, Outline::Regular(8), 0.602f + lift, glm::vec2(0.075f),
                          Solid(kDarkSteel, a));
            // The tips are hidden for half a second after a shot, as if the tubes had been
            // emptied, and then all four return at once.
            if (t.shot > 0.5f) {
                t.shapes.Frustum(tube, Outline::Regular(6), 0.6f + lift, 0.68f + lift,
                                 glm::vec2(0.05f), glm::vec2(0.01f), Solid(t.accent, a),
                                 Solid(t.accent, a));
            }
        }
    }
    if (t.shot < 0.25f) {
        const float k = 1.0f - t.shot / 0.25f;
        t.shapes.Glow(t.head.World({0.0f, 0.75f, 0.0f}), 0.9f * k,
                      WithAlpha(Color(1.0f, 0.6f, 0.25f, 1.0f), 0.8f * k));
    }
}

void ExtractorHead(TowerParts& t) {
    const float a = t.alpha;
    Plinth(t, Outline::Regular(6, 0.0f), 0.46f);
    // A refinery stack with three vanes, and over it a gold crystal that turns and flares when
    // the tower pays.
    const Outline hex = Outline::Regular(6, 0.0f);
    t.shapes.Frustum(t.base, hex, 0.24f, 0.56f, glm::vec2(0.27f), glm::vec2(0.2f), Solid(kSteel, a),
                     Solid(kLightSteel, a));
    t.shapes.Frustum(t.base, hex, 0.5f, 0.58f, glm::vec2(0.22f), glm::vec2(0.22f),
                     Solid(t.accent, a), Solid(Mix(t.accent, kDarkSteel, 0.4f), a));
    for (int vane = 0; vane < 3; ++vane) {
        // The vanes stand 120 degrees apart, at 30, 150 and 270. The same angle gives the offset
        // and the yaw, so each vane is turned to face outward from the stack.
        const float ang = 2.0f * kPi * static_cast<float>(vane) / 3.0f + kPi / 6.0f;
        const Place fin = t.base.Child({std::sin(ang) * 0.28f, 0.0f, std::cos(ang) * 0.28f}, ang);
        t.shapes.Frustum(fin, Outline::Rect(1.0f, 1.0f), 0.2f, 0.5f, glm::vec2(0.04f, 0.1f),
                         glm::vec2(0.03f, 0.03f), Solid(kLightSteel, a), Solid(kLightSteel, a));
    }
    const float spin = static_cast<float>(t.time) * 1.2f;
    // Falls from 1 to 0 over 0.6 s after a yield. It drives the glow's size and strength as well
    // as the ring on the ground.
    const float flare = t.pulse < 0.6f ? 1.0f - t.pulse / 0.6f : 0.0f;
    const float bob = 0.03f * std::sin(static_cast<float>(t.time) * 2.0f);
    const Place gem = t.base.Child({0.0f, bob, 0.0f}, spin);
    t.shapes.Frustum(gem, Outline::Regular(4), 0.66f, 0.8f, glm::vec2(0.02f), glm::vec2(0.14f),
                     Solid(Mix(t.accent, kDarkSteel, 0.2f), a), Solid(t.accent, a));
    t.shapes.Frustum(gem, Outline::Regular(4), 0.8f, 0.98f, glm::vec2(0.14f), glm::vec2(0.01f),
                     Solid(Mix(t.accent, kWhite, 0.35f), a), Solid(kWhite, a));
    // The bob is added by hand because this point is placed from `base`; the gem's halves get it
    // through their own place. Without it the glow would drift off the crystal.
    t.shapes.Glow(t.base.World({0.0f, 0.82f + bob, 0.0f}), 0.55f + 1.0f * flare,
                  WithAlpha(t.accent, (0.4f + 0.6f * flare) * a));
    if (flare > 0.0f) {
        // The ring widens while it fades: 0.3 s after a yield the flare is 0.5, so it spans 0.55
        // to 0.61 at alpha 0.4.
        t.shapes.Ring(t.base, 0.05f, 0.3f + 0.5f * (1.0f - flare), 0.36f + 0.5f * (1.0f - flare),
                      WithAlpha(t.accent, flare * 0.8f), 28, 0.0f, 1.0f,
                      engine::BlendMode::Additive);
    }
}

void RelayHead(TowerParts& t) {
    const float a = t.alpha;
    Plinth(t, Outline::Regular(6, 0.0f), 0.42f);
    t.shapes.Frustum(t.base, Outline::Regular(4, 45.0f), 0.24f, 0.86f, glm::vec2(0.14f),
                     glm::vec2(0.06f), Solid(kSteel, a), Solid(kLightSteel, a));
    // Ring and orb take the same bob and so rise together. The head stands on `base` throughout,
    // as a relay has nothing to aim at.
    const float bob = 0.04f * std::sin(static_cast<float>(t.time) * 2.0f);
    const float spin = static_cast<float>(t.time) * 1.4f;
    t.shapes.Ring(t.base.Child({0.0f, 0.0f, 0.0f}, spin), 0.55f + bob, 0.2f, 0.25f,
                  Solid(t.accent, 0.85f * a), 18, 0.0f, 0.8f);
    const glm::vec3 orb = t.base.World({0.0f, 1.0f + bob, 0.0f});
    t.shapes.Glow(orb, 0.75f, WithAlpha(t.accent, 0.8f * a));
    t.shapes.Sprite(orb, glm::vec2(0.22f), 0.0f, Solid(Mix(t.accent, kWhite, 0.6f), a), "circle");
}

void PulseHead(TowerParts& t) {
    const float a = t.alpha;
    Plinth(t, Outline::Regular(8, 22.5f), 0.46f);
    // A dome of three bands, its core flaring at each pulse.
    const Outline round = Outline::Regular(10);
    t.shapes.Frustum(t.base, round, 0.24f, 0.36f, glm::vec2(0.34f), glm::vec2(0.3f),
                     Solid(kSteel, a), Solid(kSteel, a));
    t.shapes.Frustum(t.base, round, 0.36f, 0.46f, glm::vec2(0.3f), glm::vec2(0.2f),
                     Solid(kLightSteel, a), Solid(kLightSteel, a));
    t.shapes.Frustum(t.base, round, 0.46f, 0.52f, glm::vec2(0.2f), glm::vec2(0.08f),
                     Solid(Mix(kLightSteel, t.accent, 0.5f), a), Solid(t.accent, a));
    // The flare dies out over half a second and is added to a slow idle glow of 0.2 to 0.5, so the
    // core is lit between pulses too.
    const float flare = t.pulse < 0.5f ? 1.0f - t.pulse / 0.5f : 0.0f;
    const float idle = 0.35f + 0.15f * std::sin(static_cast<float>(t.time) * 3.0f);
    t.shapes.Glow(t.base.World({0.0f, 0.56f, 0.0f}), 0.6f + 0.8f * flare,
                  WithAlpha(t.accent, (idle + flare) * a));
    t.shapes.Ring(t.base, 0.17f, 0.4f, 0.44f, Solid(t.accent, (0.5f + 0.5f * flare) * a), 24);
}

// Leaves out the plinth: the disc itself is the base and is only 0.08 high. The four spikes start
// at that height, on the diagonals.
void MineHead(TowerParts& t) {
    const float a = t.alpha;
    const Outline disc = Outline::Regular(8, 22.5f);
    t.shapes.Frustum(t.base, disc, 0.0f, 0.08f, glm::vec2(0.3f), glm::vec2(0.27f),
                     Solid(kDarkSteel, a), Solid(kSteel, a));
    for (int k = 0; k < 4; ++k) {
        const float ang = kPi * 0.25f + kPi * 0.5f * static_cast<float>(k);
        const Place spike = t.base.Child({std::sin(ang) * 0.22f, 0.0f, std::cos(ang) * 0.22f});
        t.shapes.Frustum(spike, Outline::Regular(4), 0.08f, 0.2f, glm::vec2(0.04f),
                         glm::vec2(0.005f), Solid(kLightSteel, a), Solid(kLightSteel, a));
    }
    // It blinks, faster while armed.
    const float blink = std::fmod(static_cast<float>(t.time) * 1.6f, 1.0f) < 0.22f ? 1.0f : 0.25f;
    t.shapes.Flat(t.base, Outline::Regular(8), 0.085f, glm::vec2(0.08f),
                  Solid(Mix(t.accent, kWhite, blink * 0.4f), a));
    t.shapes.Glow(t.base.World({0.0f, 0.12f, 0.0f}), 0.55f * blink + 0.15f,
                  WithAlpha(t.accent, blink * a));
}

void ShipHead(TowerParts& t, bool drone) {
    const float a = t.alpha;
    // The craft floats between 1.04 and 1.16 above the ground. Its body hangs from `head` and
    // turns with the aim, while its shadow stays on the ground at `base`.
    const float hover = 1.1f + 0.06f * std::sin(static_cast<float>(t.time) * 2.2f);
    t.shapes.Flat(t.base, Outline::Regular(12), 0.02f, glm::vec2(drone ? 0.35f : 0.6f),
                  Color(0.0f, 0.0f, 0.0f, 0.35f * a));
    const Place body = t.head.Child({0.0f, hover, 0.0f});
    if (drone) {
        t.shapes.Prism(body, Outline::Regular(6), -0.06f, 0.06f, glm::vec2(0.14f), Solid(kSteel, a),
                       Solid(kLightSteel, a));
        for (int k = 0; k < 4; ++k) {
            const float ang = kPi * 0.25f + kPi * 0.5f * static_cast<float>(k);
            const glm::vec3 hub{std::sin(ang) * 0.25f, 0.0f, std::cos(ang) * 0.25f};
            // An inner radius of 0 fills the ring into a disc, and the fast spin of its ten
            // segments passes for a turning rotor.
            t.shapes.Ring(body.Child(hub, static_cast<float>(t.time) * 20.0f), 0.04f, 0.0f, 0.12f,
                          Color(0.8f, 0.9f, 1.0f, 0.35f * a), 10);
        }
        t.shapes.Glow(body.World({0.0f, 0.08f, 0.0f}), 0.35f, WithAlpha(t.accent, 0.8f * a));
        return;
    }
    // Seen from above, with the nose at +z and the tail at z = -0.42. The left half mirrors the
    // right, so a change to one point needs its twin changed. The engine glow sits just behind the
    // tail, at -0.45.
    const Outline hull = Outline::Of({{0.0f, 0.62f},
                                      {0.16f, 0.1f},
                                      {0.55f, -0.25f},
                                      {0.5f, -0.4f},
                                      {0.14f, -0.32f},
                                      {0.0f, -0.42f},
                                      {-0.14f, -0.32f},
                                      {-0.5f, -0.4f},
                                      {-0.55f, -0.25f},
                                      {-0.16f, 0.1f}});
    t.shapes.Prism(body, hull, -0.05f, 0.05f, glm::vec2(1.0f), Solid(kSteel, a),
                   Solid(kLightSteel, a));
    t.shapes.Flat(body, Outline::Regular(6), 0.055f, glm::vec2(0.06f, 0.14f),
                  Solid(Mix(t.accent, kWhite, 0.5f), a));
    t.shapes.Glow(body.World({0.0f, 0.0f, -0.45f}), 0.5f, WithAlpha(t.accent, 0.9f * a));
}

}  // namespace

void UnitLook::DrawTower(engine::DrawContext& context, UnitTower& tower) {
    Shapes shapes(context.painter);
    const glm::vec3 at = tower.GetPos();
    // Each level makes the tower a little larger, as well as adding a pip.
    const float size = scale * (1.0f + 0.07f * static_cast<float>(std::clamp(tower.level, 0, 3)));
    // Both places share the tower's ground position and size and differ in yaw alone, so the heads
    // give their heights from the ground.
    TowerParts t{shapes,
                 Place{at, YawOf(*tower.Owner()), size},
                 Place{at, headYaw_, size},
                 color_,
                 shot_,
                 pulse_,
                 context.gameTime,
                 tower.isPreview ? 0.55f : 1.0f};
    const bool building = tower.InConstruction();
    // Must come before any shape is drawn, as they all read this alpha. At half progress the
    // factor is 0.35 + 0.275 = 0.625; it tops out at 0.9, so a finished tower visibly steps up to
    // full strength.
    if (building) t.alpha *= 0.35f + 0.55f * tower.GetConstructionStatus();
    // The ground shadow first, so everything stands on it.
    shapes.Flat(t.base, Outline::Regular(12), 0.012f, glm::vec2(0.5f * size),
                Color(0.0f, 0.0f, 0.02f, 0.45f * t.alpha));
    // Blaster has no case of its own and uses the default, as does a creep kind that a silhouette
    // has named for a tower.
    switch (kind_) {
        case Kind::Cryo:
            CryoHead(t);
            break;
        case Kind::Railgun:
            RailgunHead(t);
            break;
        case Kind::Missile:
            MissileHead(t);
            break;
        case Kind::Extractor:
            ExtractorHead(t);
            break;
        case Kind::Relay:
            RelayHead(t);
            break;
        case Kind::Pulse:
            PulseHead(t);
            break;
        case Kind::Mine:
            MineHead(t);
            break;
        case Kind::Ship:
            ShipHead(t, false);
            break;
        case Kind::Drone:
            ShipHead(t, true);
            break;
        default:
            BlasterHead(t);
            break;
    }
    // Level pips on the plinth's edge toward the camera; a branch tower wears a diamond before
    // them. From the second level on a ring of the accent floats around the plinth.
    if (!tower.isPreview && kind_ != Kind::Ship && kind_ != Kind::Drone) {
        glm::vec3 toEye = context.painter.View().Position() - at;
        toEye.y = 0.0f;
        // With the camera straight overhead the flattened vector has almost no length and no
        // useful direction, so the marks keep yaw 0 instead of jittering.
        const float facing = glm::length(toEye) > 1e-4f ? std::atan2(toEye.x, toEye.z) : 0.0f;
        const Place front{at, facing, size};
        const int pips = std::clamp(tower.level + 1, 1, 6);
        const bool branch = tower.TowerLevel > 1;
        const int marks = pips + (branch ? 1 : 0);
        for (int i = 0; i < marks; ++i) {
            // Centres the row: three marks lie at -0.12, 0 and 0.12, and a fourth for a branch
            // shifts them to -0.18, -0.06, 0.06 and 0.18.
            const float x = (static_cast<float>(i) - (marks - 1) * 0.5f) * 0.12f;
            const Place pip = front.Child({x, 0.0f, 0.47f});
            const bool diamond = branch && i == 0;
            const Color c = diamond ? kWhite : Mix(color_, kWhite, 0.25f);
            shapes.Frustum(pip, Outline::Regular(4, diamond ? 0.0f : 45.0f), 0.02f, 0.13f,
                           glm::vec2(diamond ? 0.055f : 0.042f),
                           glm::vec2(diamond ? 0.055f : 0.042f), Solid(c, t.alpha),
                           Solid(Mix(c, kWhite, 0.4f), t.alpha));
        }
        if (tower.level >= 2) {
            // The ring covers 0.85 of the circle; the gap is what makes its slow turning visible.
            const float turn = static_cast<float>(context.gameTime) * 0.6f;
            shapes.Ring(Place{at, turn, size}, 0.3f, 0.5f, 0.54f,
                        WithAlpha(color_, 0.75f * t.alpha), 24, 0.0f, 0.85f,
                        engine::BlendMode::Additive);
        }
    }
    // Support beams: thin, pulsing lines to every tower this one strengthens.
    if (tower.isSupport && !building) {
        const float wave = 0.5f + 0.5f * std::sin(static_cast<float>(context.gameTime) * 4.0f);
        for (const auto& ref : tower.supportTgtList) {
            const UnitTower* target = ref.Get();
            // A listed tower may be gone, and the list may hold this tower itself, which would
            // give a beam from the tower to itself.
            if (target == nullptr || target == &tower) continue;
            // The beam starts at 0.95 of the size, close to the height where RelayHead hangs its
            // orb. The far end uses a fixed height, whatever the size of the target.
            const glm::vec3 from = at + glm::vec3(0.0f, 0.95f * size, 0.0f);
            const glm::vec3 to = target->GetPos() + glm::vec3(0.0f, 0.35f, 0.0f);
            shapes.Beam(from, to, 0.08f, WithAlpha(color_, 0.35f + 0.35f * wave));
            shapes.Glow(to, 0.35f, WithAlpha(color_, 0.3f + 0.4f * wave));
        }
    }
    // Building, upgrading or selling: a ring on the ground that fills with the progress.
    if (building) {
        const float progress = tower.GetConstructionStatus();
        const Color ring = tower.constructState == UnitTower::_ConstructState::Sell
                               ? Color(1.0f, 0.55f, 0.3f, 0.9f)
                               : Color(1.0f, 0.82f, 0.3f, 0.95f);
        shapes.Ring(t.base, 0.03f, 0.5f, 0.58f, Color(0.05f, 0.06f, 0.1f, 0.7f), 32);
        // The bright arc lies 0.005 above its dark track. Its place has yaw 0 instead of the
        // tower's facing, so the fill starts at the same point for all towers; at progress 0.5 it
        // covers half the ring.
        shapes.Ring(Place{at, 0.0f, size}, 0.035f, 0.5f, 0.58f, ring, 32, 0.25f, -progress,
                    engine::BlendMode::Additive);
    }
}

// ---- creeps ----------------------------------------------------------------------------------

namespace {

// What a body function needs for one frame. The body faces +z and stands on the ground at height
// 0; the colours already carry the frame's tints.
struct CreepParts {
    Shapes& shapes;
    Place body;
    Color skin;  // the body colour with this frame's tints
    Color dark;  // the underside
    Color glow;  // eyes, cores, engines
    double time;
};

void ScoutBody(CreepParts& c) {
    const Outline dart =
        Outline::Of({{0.0f, 0.5f}, {0.28f, -0.34f}, {0.0f, -0.18f}, {-0.28f, -0.34f}});
    // The top outline is 0.8 of the bottom one, which slopes the sides. The nose points to +z, and
    // the notch at the back leaves room for the engine glow.
    c.shapes.Frustum(c.body, dart, 0.06f, 0.2f, glm::vec2(1.0f), glm::vec2(0.8f), c.dark, c.skin);
    c.shapes.Flat(c.body, Outline::Of({{0.0f, 0.28f}, {0.07f, 0.0f}, {-0.07f, 0.0f}}), 0.201f,
                  glm::vec2(1.0f), Mix(c.glow, kWhite, 0.4f));
    c.shapes.Glow(c.body.World({0.0f, 0.14f, -0.3f}), 0.35f, WithAlpha(c.glow, 0.8f));
}

void CrawlerBody(CreepParts& c) {
    const float step = static_cast<float>(c.time) * 12.0f;
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < 3; ++k) {
            const float z = 0.18f - 0.18f * static_cast<float>(k);
            // Neighbouring legs are 2.1 radians apart in phase, about a third of a cycle, and the
            // two sides differ by 2, so the legs never all swing together. The pace comes from
            // game time, not from the creep's speed.
            const float swing = 0.06f * std::sin(step + k * 2.1f + side);
            const glm::vec3 hip = c.body.World({side * 0.14f, 0.1f, z});
            const glm::vec3 foot = c.body.World({side * 0.36f, 0.02f, z + swing});
            c.shapes.Beam(hip, foot, 0.045f, c.dark, "white", engine::BlendMode::Alpha);
        }
    }
    const Outline oval = Outline::Regular(10);
    c.shapes.Frustum(c.body, oval, 0.04f, 0.2f, glm::vec2(0.18f, 0.3f), glm::vec2(0.15f, 0.26f),
                     c.dark, c.skin);
    for (float z : {0.1f, -0.05f, -0.18f}) {
        c.shapes.Flat(c.body.Child({0.0f, 0.0f, z}), Outline::Rect(1.0f, 1.0f), 0.201f,
                      glm::vec2(0.12f, 0.012f), Mix(c.skin, c.dark, 0.6f));
    }
    for (float x : {-0.06f, 0.06f}) {
        c.shapes.Glow(c.body.World({x, 0.2f, 0.24f}), 0.12f, c.glow);
    }
}

void BruteBody(CreepParts& c) {
    c.shapes.Frustum(c.body, Outline::Rect(1.0f, 1.0f), 0.05f, 0.34f, glm::vec2(0.3f, 0.34f),
                     glm::vec2(0.26f, 0.3f), c.dark, c.skin);
    c.shapes.Frustum(c.body.Child({0.0f, 0.0f, 0.02f}), Outline::Rect(1.0f, 1.0f), 0.34f, 0.44f,
                     glm::vec2(0.2f, 0.22f), glm::vec2(0.14f, 0.16f), c.skin,
                     Mix(c.skin, kWhite, 0.15f));
    // The visor sits on the sloping front: between heights 0.05 and 0.34 the depth shrinks from
    // 0.34 to 0.30, so at 0.27 the surface is at about 0.31, where this box is centred.
    c.shapes.Box(c.body, {0.0f, 0.27f, 0.31f}, {0.16f, 0.025f, 0.01f}, Mix(c.glow, kWhite, 0.3f));
    for (float x : {-0.32f, 0.32f}) {
        c.shapes.Box(c.body, {x, 0.18f, 0.0f}, {0.05f, 0.12f, 0.22f}, c.dark);
    }
}

void FlyerBody(CreepParts& c) {
    // A shadow on the ground below it, then the flyer up in the air.
    c.shapes.Flat(c.body, Outline::Regular(10), 0.015f, glm::vec2(0.2f, 0.26f),
                  Color(0.0f, 0.0f, 0.0f, 0.35f));
    // All parts but the shadow hang from this raised place, between 0.75 and 0.85 above the
    // ground, so they bob as one.
    const float hover = 0.8f + 0.05f * std::sin(static_cast<float>(c.time) * 5.0f);
    const Place up = c.body.Child({0.0f, hover, 0.0f});
    const float flap = 0.5f + 0.5f * std::sin(static_cast<float>(c.time) * 40.0f);
    for (float side : {-1.0f, 1.0f}) {
        // Multiplying x by the side mirrors a single wing outline, so both wings keep the same
        // shape.
        const Outline wing = Outline::Of(
            {{0.0f, 0.06f}, {side * 0.42f, 0.16f}, {side * 0.36f, -0.04f}, {0.0f, -0.06f}});
        c.shapes.Flat(up, wing, 0.06f + 0.05f * flap, glm::vec2(1.0f),
                      Color(0.85f, 0.95f, 1.0f, 0.45f), engine::BlendMode::Alpha);
    }
    c.shapes.Frustum(up, Outline::Regular(8), -0.06f, 0.08f, glm::vec2(0.09f, 0.26f),
                     glm::vec2(0.07f, 0.22f), c.dark, c.skin);
    for (float z : {0.0f, -0.12f}) {
        c.shapes.Flat(up.Child({0.0f, 0.0f, z}), Outline::Rect(1.0f, 1.0f), 0.081f,
                      glm::vec2(0.07f, 0.02f), Color(0.15f, 0.08f, 0.05f, 1.0f));
    }
    c.shapes.Glow(up.World({0.0f, 0.08f, 0.2f}), 0.16f, c.glow);
}

void WalkerBody(CreepParts& c) {
    const float step = static_cast<float>(c.time) * 5.0f;
    for (float side : {-1.0f, 1.0f}) {
        // The legs are half a cycle apart, so one swings forward while the other swings back.
        const float swing = 0.08f * std::sin(step + (side > 0 ? 0.0f : kPi));
        c.shapes.Box(c.body, {side * 0.2f, 0.18f, swing}, {0.06f, 0.18f, 0.07f}, c.dark);
    }
    c.shapes.Frustum(c.body, Outline::Regular(6, 90.0f), 0.3f, 0.56f, glm::vec2(0.34f),
                     glm::vec2(0.26f), c.skin, Mix(c.skin, kWhite, 0.12f));
    c.shapes.Flat(c.body, Outline::Regular(6, 90.0f), 0.561f, glm::vec2(0.13f), c.dark);
    const float beat = 0.6f + 0.4f * std::sin(static_cast<float>(c.time) * 4.0f);
    c.shapes.Glow(c.body.World({0.0f, 0.6f, 0.0f}), 0.45f, WithAlpha(c.glow, beat));
    c.shapes.Box(c.body, {0.0f, 0.44f, 0.33f}, {0.05f, 0.04f, 0.12f}, c.dark);
}

void PulsarBody(CreepParts& c) {
    const float spin = static_cast<float>(c.time) * 1.5f;
    Outline star;
    // The count must match the points filled in the loop. Radii alternate between 1.0 and 0.6, so
    // sixteen points make a star with eight tips.
    star.count = 16;
    for (int i = 0; i < 16; ++i) {
        const float r = i % 2 == 0 ? 1.0f : 0.6f;
        const float a = 2.0f * kPi * static_cast<float>(i) / 16.0f;
        star.points[i] = {std::cos(a) * r, std::sin(a) * r};
    }
    c.shapes.Frustum(c.body.Child({}, spin), star, 0.06f, 0.26f, glm::vec2(0.32f), glm::vec2(0.24f),
                     c.dark, c.skin);
    const float beat = 0.5f + 0.5f * std::sin(static_cast<float>(c.time) * 6.0f);
    c.shapes.Glow(c.body.World({0.0f, 0.32f, 0.0f}), 0.35f + 0.2f * beat,
                  WithAlpha(Mix(c.glow, kWhite, 0.5f), 0.9f));
}

void WardenBody(CreepParts& c) {
    const Outline fin = Outline::Of(
        {{0.0f, 0.4f}, {0.27f, 0.06f}, {0.2f, -0.34f}, {-0.2f, -0.34f}, {-0.27f, 0.06f}});
    c.shapes.Frustum(c.body, fin, 0.04f, 0.46f, glm::vec2(1.0f), glm::vec2(0.5f),
                     Mix(c.skin, c.dark, 0.4f), Mix(c.skin, kWhite, 0.15f));
    const float turn = static_cast<float>(c.time) * 1.2f;
    // The halo gets its own place at the body's origin and scale, so it turns with time alone and
    // not with the creep's facing. It floats at 0.62, clear of the body's top at 0.46.
    c.shapes.Ring(Place{c.body.World({0.0f, 0.0f, 0.0f}), turn, c.body.scale}, 0.62f, 0.18f, 0.22f,
                  WithAlpha(Mix(c.glow, kWhite, 0.3f), 0.85f), 20, 0.0f, 0.7f,
                  engine::BlendMode::Additive);
    c.shapes.Glow(c.body.World({0.0f, 0.45f, 0.05f}), 0.3f, c.glow);
}

void HiveBody(CreepParts& c) {
    const Outline round = Outline::Regular(10);
    // The waist at height 0.18 is scaled by this factor in both halves, between 0.96 and 1.04, so
    // they stay joined while the foot keeps its width.
    const float breathe = 1.0f + 0.04f * std::sin(static_cast<float>(c.time) * 2.5f);
    c.shapes.Frustum(c.body, round, 0.04f, 0.18f, glm::vec2(0.2f), glm::vec2(0.26f * breathe),
                     c.dark, c.skin);
    c.shapes.Frustum(c.body, round, 0.18f, 0.34f, glm::vec2(0.26f * breathe),
                     glm::vec2(0.14f * breathe), c.skin, Mix(c.skin, kWhite, 0.1f));
    for (int k = 0; k < 5; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 5.0f + 0.4f;
        const glm::vec3 pod = c.body.World({std::sin(a) * 0.19f, 0.25f, std::cos(a) * 0.19f});
        // Adding the index shifts each pod by one radian, so the five glow in turn rather than
        // together.
        const float glow = 0.5f + 0.5f * std::sin(static_cast<float>(c.time) * 3.0f + k);
        c.shapes.Glow(pod, 0.18f, WithAlpha(c.glow, 0.5f + 0.5f * glow));
    }
}

}  // namespace

void UnitLook::DrawCreep(engine::DrawContext& context, UnitCreep& creep) {
    Shapes shapes(context.painter);
    const bool boss = creep.IsBoss || creep.IsMidBoss;
    // The body grows with the unit's own radius, so a big template looks big; even the
    // smallest creep stays large enough to read at the zoom that frames a long road.
    const float size = scale * 1.25f * std::clamp(creep.GetRadius() / 0.3f, 0.9f, 1.6f) *
                       (boss ? (creep.IsBoss ? 1.35f : 1.15f) : 1.0f);
    const glm::vec3 at = creep.GetPos();
    const Place place{at, YawOf(*creep.Owner()), size};
    // Tints, strongest last: frost while slowed, then the white of a fresh hit.
    Color skin = color_;
    // Set slightly below 1 so that rounding in the speed factor does not count as a slow.
    const bool slowed = creep.GetMulSpeed() < 0.99f;
    if (slowed) skin = Mix(skin, Color(0.55f, 0.85f, 1.0f, 1.0f), 0.55f);
    // The tint starts at 0.85 white and fades over 0.09 s, down to 0.425 at half time. It goes on
    // after the frost, so a hit shows on a slowed creep too.
    if (flash_ < 0.09f) skin = Mix(skin, kWhite, 0.85f * (1.0f - flash_ / 0.09f));
    // The underside is derived from the tinted skin and so takes part in frost and hit flash; the
    // glow comes from the plain colour and keeps its hue.
    CreepParts c{shapes,
                 place,
                 skin,
                 Mix(skin, Color(0.08f, 0.05f, 0.08f, 1.0f), 0.55f),
                 Mix(color_, Color(1.0f, 0.95f, 0.6f, 1.0f), 0.6f),
                 context.gameTime};
    // Flyers are left out because FlyerBody draws its own longer shadow to fit its shape.
    if (kind_ != Kind::Flyer) {
        shapes.Flat(place, Outline::Regular(10), 0.012f, glm::vec2(0.34f),
                    Color(0.0f, 0.0f, 0.02f, 0.4f));
    }
    if (boss) {
        const float beat = 0.5f + 0.5f * std::sin(static_cast<float>(context.gameTime) * 3.0f);
        shapes.Ring(Place{at, static_cast<float>(context.gameTime) * 0.8f, size}, 0.02f, 0.45f,
                    0.52f + 0.05f * beat, Color(1.0f, 0.3f, 0.25f, 0.55f + 0.3f * beat), 28, 0.0f,
                    1.0f, engine::BlendMode::Additive);
        shapes.Glow(at + glm::vec3(0.0f, 0.4f * size, 0.0f), 1.6f * size,
                    Color(1.0f, 0.25f, 0.2f, 0.25f + 0.15f * beat));
    }
    // Crawler uses the default, and so does a tower kind that a silhouette has named for a creep.
    switch (kind_) {
        case Kind::Scout:
            ScoutBody(c);
            break;
        case Kind::Brute:
            BruteBody(c);
            break;
        case Kind::Flyer:
            FlyerBody(c);
            break;
        case Kind::Walker:
            WalkerBody(c);
            break;
        case Kind::Pulsar:
            PulsarBody(c);
            break;
        case Kind::Warden:
            WardenBody(c);
            break;
        case Kind::Hive:
            HiveBody(c);
            break;
        default:
            CrawlerBody(c);
            break;
    }
    // Rough height of the body's top. It places the stun sparks and the middle of the shield
    // bubble, so both follow a flyer into the air.
    const float top = (kind_ == Kind::Flyer ? 1.0f : 0.55f) * size;
    if (slowed) {
        shapes.Ring(place, 0.03f, 0.3f, 0.34f, Color(0.6f, 0.9f, 1.0f, 0.4f), 16, 0.0f, 1.0f,
                    engine::BlendMode::Additive);
    }
    // Stunned: three sparks circling over its head.
    if (creep.IsStunned()) {
        const float turn = static_cast<float>(context.gameTime) * 7.0f;
        for (int k = 0; k < 3; ++k) {
            // The sparks are a third of a circle apart and share one turning angle, which also
            // spins their sprites.
            const float a = turn + 2.0f * kPi * static_cast<float>(k) / 3.0f;
            const glm::vec3 spark =
                at + glm::vec3(std::cos(a) * 0.22f * size, top + 0.1f, std::sin(a) * 0.22f * size);
            shapes.Sprite(spark, glm::vec2(0.2f), turn, Color(1.0f, 0.95f, 0.4f, 1.0f), "spark",
                          engine::BlendMode::Additive);
        }
    }
    // A shield: a bubble as clear as the shield is full, bright for a moment when it is hit.
    if (creep.sh > 0.0f) {
        // With the shield half full and a hit 0.1 s ago, ratio and hit are both 0.5, so the fill
        // has alpha 0.08 + 0.05 + 0.15 = 0.28 and the rim 0.2 + 0.15 + 0.15 = 0.5. A hit that
        // empties the shield draws no bubble at all.
        const float ratio = std::clamp(creep.GetSHRatio(), 0.0f, 1.0f);
        const float hit = shieldFlash_ < 0.2f ? 1.0f - shieldFlash_ / 0.2f : 0.0f;
        const glm::vec3 middle = at + glm::vec3(0.0f, top * 0.55f, 0.0f);
        const float r = 0.42f * size;
        shapes.Sprite(middle, glm::vec2(r * 2.0f), 0.0f,
                      Color(0.35f, 0.65f, 1.0f, 0.08f + 0.1f * ratio + 0.3f * hit), "circle",
                      engine::BlendMode::Additive);
        shapes.Sprite(middle, glm::vec2(r * 2.0f), 0.0f,
                      Color(0.55f, 0.8f, 1.0f, 0.2f + 0.3f * ratio + 0.3f * hit), "ring",
                      engine::BlendMode::Additive);
    }
}
