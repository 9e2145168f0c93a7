#include "battle/core/shoot_object.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "battle/core/audio_manager.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/unit.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

namespace {

constexpr glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
// A chain that wanders off its target (the bends are random) stops growing here and jumps to
// the target, so one frame of lightning is always bounded.
constexpr size_t kMaxArcSegments = 256;

template <class T>
void DropEmpty(std::vector<engine::Ref<T>>& list) {
    std::erase_if(list, [](const engine::Ref<T>& entry) { return !entry; });
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void ShootObject::OnCreated() {
    thisT = Owner();
    thisObj = Owner();
    if (type == _Type::Beam) {
        DropEmpty(lines);
        if (lines.empty()) {
            engine::Log::Warning("Beam type shoot-object hasn't been assigned any LineRenderer");
        }
    } else if (type == _Type::Lightning) {
        DropEmpty(lightningRenderers);
        for (const engine::Ref<engine::LineRenderer>& renderer : lightningRenderers) {
            renderer->SetPositionCount(1);
            renderer->startWidth = lightningWidth;
            renderer->endWidth = lightningWidth;
        }
        if (lightningRenderers.empty()) {
            engine::Log::Warning(
                "Lightning type shoot-object hasn't been assigned any LineRenderer");
        }
        zapTimer = 0.0f;
    }
}

void ShootObject::OnActivated() {
    // A reused shot draws no trail from its previous flight.
    for (const engine::Ref<engine::TrailRenderer>& trail : trailList) {
        if (trail) trail->Clear();
    }
}

glm::vec3 ShootObject::GetPos() const {
    return Owner()->Position();
}

glm::quat ShootObject::GetRot() const {
    return Owner()->Rotation();
}

void ShootObject::ReturnToPool() {
    ObjectPoolManager::Unspawn(Owner());
}

// ---- launch ----------------------------------------------------------------------------------

namespace {

// How much of its full arc a ballistic shot gets at distance `dist`: none up to half the
// fall-off range, all of it from one and a half. A fall-off of 0 gives every shot its full arc.
float ArcRatio(float dist, float falloffRange) {
    if (!(falloffRange > 0.0f)) return dist > 0.0f ? 1.0f : 0.0f;
    return std::clamp((dist - 0.5f * falloffRange) / falloffRange, 0.0f, 1.0f);
}

}  // namespace

void ShootObject::InitShoot(const AttackInfo& aInfo, engine::SceneObject* shootP) {
    Unit* target = aInfo.tgtUnit.Get();
    if (target == nullptr) {
        ReturnToPool();
        return;
    }
    Launch(target, shootP);
    attackInfo = aInfo;
}

void ShootObject::InitShoot(Unit* tUnit, engine::SceneObject* shootP) {
    if (tUnit == nullptr) {
        ReturnToPool();
        return;
    }
    Launch(tUnit, shootP);
}

void ShootObject::Launch(Unit* tUnit, engine::SceneObject* shootP) {
    engine::SceneObject* self = Owner();
    // A pooled copy may come back from an earlier flight that ended without its target.
    attackInfo.reset();
    shootPoint = shootP;
    if (attachToShootPoint && shootP != nullptr) self->SetParent(shootP);

    tgtUnit = tUnit;
    tgtRadius = tUnit->GetRadius();
    targetPos = tUnit->GetTargetPoint();
    shot = true;
    hit = false;
    shootTime = static_cast<float>(GetWorld()->Clock().gameTime);

    switch (type) {
        case _Type::Projectile:
            if (!straightProjectile) {
                initialDist = glm::distance(GetPos(), targetPos);
                initialPos = GetPos();
                if (!useTrajectoryCurve) {
                    eta = initialDist / speed;
                    effElevation = elevation * ArcRatio(initialDist, falloffRange);
                }
            }
            self->SetLocalRotation(kNoRotation);
            break;
        case _Type::Beam:
            if (shootP != nullptr) self->SetParent(shootP);
            break;
        case _Type::Effect:
            self->SetRotation(engine::LookRotation(targetPos - GetPos()));
            break;
        case _Type::Lightning:
            if (shootP != nullptr) self->SetParent(shootP);
            zapTimer = timeOfZap;
            for (const engine::Ref<engine::LineRenderer>& renderer : lightningRenderers) {
                if (renderer) renderer->SetPositionCount(1);
            }
            break;
    }

    effectShoot.Spawn(GetPos(), GetRot());
    AudioManager::PlaySound(shootSound, GetPos());
}

float ShootObject::GetElevationAngle(const glm::vec3& sPos, const glm::vec3& tPos) const {
    if (type != _Type::Projectile || straightProjectile) return 0.0f;
    if (useTrajectoryCurve) return -elevationT;
    const float dist = glm::distance(sPos, tPos);
    if (!(dist > 0.0f)) return 0.0f;
    const float ratio = ArcRatio(dist, falloffRange);
    return -glm::degrees(std::atan(elevation * ratio / dist));
}

// ---- flight ----------------------------------------------------------------------------------

glm::vec3 ShootObject::SurfacePoint() const {
    return targetPos + engine::SafeNormalize(GetPos() - targetPos) * tgtRadius;
}

void ShootObject::OnFrame() {
    if (!shot || hit) return;
    if (tgtUnit && tgtUnit->IsDestroyed()) tgtUnit = nullptr;
    if (Unit* target = tgtUnit.Get()) {
        targetPos = target->GetTargetPoint();
    } else {
        // The shot flies on to the last point its target was at.
        tgtRadius = 0.1f;
    }

    const double now = GetWorld()->Clock().gameTime;
    const float dt = GetWorld()->Clock().deltaTime;
    switch (type) {
        case _Type::Projectile:
            if (straightProjectile) {
                FlyStraight(dt);
            } else if (useTrajectoryCurve) {
                FlyCurve(now);
            } else {
                FlyBallistic(now, dt);
            }
            break;
        case _Type::Beam:
            DrawBeam(now);
            break;
        case _Type::Effect:
            if (now - shootTime > effectDuration) Hit(SurfacePoint());
            break;
        case _Type::Lightning:
            DrawLightning(dt);
            break;
    }
}

void ShootObject::FlyStraight(float dt) {
    engine::SceneObject* self = Owner();
    self->SetRotation(engine::LookRotation(targetPos - GetPos()));
    const float dist = glm::distance(GetPos(), targetPos + offsetPos);
    if (dist <= tgtRadius) {
        Hit(GetPos());
        return;
    }
    // Never past the aim point.
    self->SetPosition(GetPos() + self->Forward() * std::min(dt * speed, dist));
}

void ShootObject::FlyCurve(double now) {
    engine::SceneObject* self = Owner();
    const glm::vec3 dir = engine::SafeNormalize(targetPos - initialPos);
    // The curve is laid over the launch distance, so a shot lands at the latest 0.1 past it
    // even when its target runs from it faster than it flies.
    const float span = initialDist;
    const float flown = static_cast<float>(now - shootTime) * speed;
    // A target at the launch point has no distance to share out: the curve reads its end.
    const float fraction = span > 0.0f ? flown / span : 1.0f;
    glm::vec3 next = initialPos + dir * flown;
    next.y += trajectory.Evaluate(fraction);
    if (next != GetPos()) self->SetRotation(engine::LookRotation(next - GetPos()));
    self->SetPosition(next);
    if (flown > span + 0.1f || glm::distance(GetPos(), targetPos) < tgtRadius) Hit(GetPos());
}

void ShootObject::FlyBallistic(double now, float dt) {
    engine::SceneObject* self = Owner();
    // The aim point starts effElevation above the target and sinks onto it at eta, which bends
    // the flight into an arc. A shot launched on its target has no flight time: no arc.
    const float ratio =
        eta > 0.0f ? std::min(static_cast<float>(now - shootTime) / eta, 1.0f) : 1.0f;
    offsetPos = glm::vec3(0.0f, effElevation * (1.0f - ratio), 0.0f);
    const glm::vec3 aimPoint = targetPos + offsetPos;
    const glm::vec3 dir = engine::SafeNormalize(aimPoint - GetPos());
    self->SetRotation(engine::LookRotation(dir));
    const float dist = glm::distance(GetPos(), aimPoint);
    if (dist <= tgtRadius) {
        Hit(GetPos());
        return;
    }
    self->SetPosition(GetPos() + dir * std::min(dt * speed, dist));
}

void ShootObject::DrawBeam(double now) {
    const float remaining =
        std::min(beamDuration - static_cast<float>(now - shootTime), beamDuration);
    if (remaining <= 0.0f) {
        Hit(SurfacePoint());
        return;
    }
    linePos = {GetPos(), SurfacePoint()};
    const float width = startWidth * engine::Clamp01(remaining / beamDuration);
    for (const engine::Ref<engine::LineRenderer>& line : lines) {
        if (!line) continue;
        line->SetPositions(linePos);
        line->startWidth = width;
        line->endWidth = width;
    }
}

void ShootObject::DrawLightning(float dt) {
    if (lightningRenderers.empty()) {
        // Without lines to draw, the zap still takes its time and hits, as a bare beam does.
        zapTimer -= dt;
        if (zapTimer <= 0.0f) Hit(SurfacePoint());
        return;
    }
    // The count-down is lowered once per renderer and frame.
    const std::vector<engine::Ref<engine::LineRenderer>> renderers = lightningRenderers;
    for (const engine::Ref<engine::LineRenderer>& renderer : renderers) {
        if (!renderer) continue;
        if (zapTimer <= 0.0f) {
            renderer->SetPositionCount(1);
            continue;
        }
        const glm::vec3 end = SurfacePoint();
        DrawArc(*renderer, end);
        zapTimer -= dt;
        if (zapTimer <= 0.0f) Hit(end);
    }
}

void ShootObject::DrawArc(engine::LineRenderer& renderer, const glm::vec3& end) {
    std::vector<glm::vec3> points{GetPos()};
    glm::vec3 at = GetPos();
    engine::RandomSource& random = engine::Services::Random();
    while (glm::distance(at, end) > maxLgtDist && points.size() < kMaxArcSegments) {
        const glm::vec3 dir = Randomize(engine::SafeNormalize(end - at), lightningInaccuracy);
        const float length = random.Range(arcLength * arcVariation, arcLength);
        // A segment of no length would never close the distance.
        if (!(length > 0.0f)) break;
        at += dir * length;
        points.push_back(at);
    }
    points.push_back(end);
    renderer.SetPositions(std::move(points));
}

glm::vec3 ShootObject::Randomize(const glm::vec3& v, float deviation) const {
    engine::RandomSource& random = engine::Services::Random();
    // Drawn x, then y, then z.
    const float x = random.Range(-randomRange, randomRange);
    const float y = random.Range(-randomRange, randomRange);
    const float z = random.Range(-randomRange, randomRange);
    return engine::SafeNormalize(v + glm::vec3(x, y, z) * deviation);
}

void ShootObject::Hit(const glm::vec3& hitPos) {
    if (hit) return;
    hit = true;
    effectHit.Spawn(hitPos, kNoRotation);
    AudioManager::PlaySound(hitSound, hitPos);
    if (attackInfo) {
        if (Unit* target = tgtUnit.Get()) target->ApplyAttack(*attackInfo);
    }
    // Cleared whether or not it landed, so the copy carries nothing into its next flight.
    tgtUnit = nullptr;
    attackInfo.reset();
    ReturnToPool();
}

// ---- fields ----------------------------------------------------------------------------------

void ShootObject::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    Field(v, "type", type);
    Field(v, "straightProjectile", straightProjectile);
    Field(v, "speed", speed);
    Field(v, "elevation", elevation);
    Field(v, "falloffRange", falloffRange);
    Field(v, "useTrajectoryCurve", useTrajectoryCurve);
    Field(v, "elevationT", elevationT);
    Field(v, "trajectory", trajectory);
    Field(v, "trailList", trailList);
    Field(v, "lightningRenderers", lightningRenderers);
    Field(v, "arcLength", arcLength);
    Field(v, "arcVariation", arcVariation);
    Field(v, "lightningInaccuracy", lightningInaccuracy);
    Field(v, "timeOfZap", timeOfZap);
    Field(v, "randomRange", randomRange);
    Field(v, "lightningWidth", lightningWidth);
    Field(v, "maxLgtDist", maxLgtDist);
    Field(v, "lines", lines);
    Field(v, "beamDuration", beamDuration);
    Field(v, "startWidth", startWidth);
    Field(v, "effectDuration", effectDuration);
    Field(v, "attachToShootPoint", attachToShootPoint);
    Field(v, "aimCooldown", aimCooldown);
    Field(v, "effectShoot", effectShoot);
    Field(v, "effectHit", effectHit);
    Field(v, "shootSound", shootSound);
    Field(v, "hitSound", hitSound);
}
