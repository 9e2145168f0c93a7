#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "battle/core/attack_info.h"
#include "battle/core/visual_object.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/render/line_renderer.h"
#include "engine/render/trail_renderer.h"

class Unit;

// A pooled shot: once launched it flies or draws itself toward its target, follows the target
// while it lives, and on arrival delivers the attack it carries, shows its hit, plays its sound
// and goes back to the pool. Four kinds: a projectile (straight, ballistic with a sinking aim
// point, or along a designer curve), a beam, a timed effect and a chain of lightning arcs.
class ShootObject : public engine::Component {
    ENGINE_COMPONENT(ShootObject)
  public:
    enum class _Type { Projectile = 0, Beam = 1, Effect = 2, Lightning = 3 };

    _Type type = _Type::Projectile;
    bool straightProjectile = false;
    float speed = 10.0f;        // world units per second
    float elevation = 2.0f;     // arc height of a ballistic shot at full distance
    float falloffRange = 1.0f;  // distance over which the arc grows to full height
    float eta = 1.0f;           // flight time, set at launch (ballistic)
    float effElevation = 1.0f;  // arc height, set at launch (ballistic)
    bool useTrajectoryCurve = false;
    float elevationT = 0.0f;   // launch angle reported for a curve shot
    engine::Curve trajectory;  // height over the flown fraction of the distance
    float initialDist = 0.0f;
    glm::vec3 initialPos{0.0f};
    glm::vec3 offsetPos{0.0f};  // current height offset of a ballistic aim point
    std::vector<engine::Ref<engine::TrailRenderer>> trailList;
    std::vector<engine::Ref<engine::LineRenderer>> lightningRenderers;
    float arcLength = 0.5f;     // upper length of one arc segment
    float arcVariation = 1.0f;  // lower bound of a segment, as a fraction of arcLength
    float lightningInaccuracy = 0.5f;
    float timeOfZap = 0.25f;  // seconds the lightning is drawn before it hits
    float zapTimer = 0.0f;
    float randomRange = 1.5f;
    float lightningWidth = 0.15f;
    float maxLgtDist = 1.5f;  // a remaining distance above this gets another segment
    std::vector<engine::Ref<engine::LineRenderer>> lines;  // the beam
    float beamDuration = 0.5f;
    float startWidth = 0.25f;  // the beam thins from this to 0
    std::vector<glm::vec3> linePos{glm::vec3(0.0f), glm::vec3(0.0f)};
    glm::vec3 tgtPos{0.0f};
    float effectDuration = 0.5f;
    bool attachToShootPoint = true;
    float aimCooldown = 0.0f;  // the firing unit's aim pause after this shot
    VisualObject effectShoot;
    VisualObject effectHit;
    std::string shootSound;
    std::string hitSound;
    engine::Ref<Unit> tgtUnit;
    float tgtRadius = 0.0f;
    glm::vec3 targetPos{0.0f};
    std::optional<AttackInfo> attackInfo;  // none for a shot that only shows
    float shootTime = 0.0f;
    engine::Ref<engine::SceneObject> shootPoint;
    bool shot = false;
    bool hit = false;
    engine::Ref<engine::SceneObject> thisObj;
    engine::Ref<engine::SceneObject> thisT;

    // Launches a shot that delivers `aInfo` to its target; without a target it goes back to
    // the pool at once.
    void InitShoot(const AttackInfo& aInfo, engine::SceneObject* shootP);
    // Launches a shot that only shows.
    void InitShoot(Unit* tUnit, engine::SceneObject* shootP);
    // The launch angle in degrees (negative is upward) the firing unit pitches its barrel by.
    float GetElevationAngle(const glm::vec3& sPos, const glm::vec3& tPos) const;
    glm::vec3 GetPos() const;
    glm::quat GetRot() const;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnFrame() override;

  private:
    void Launch(Unit* tUnit, engine::SceneObject* shootP);
    void ReturnToPool();
    glm::vec3 SurfacePoint() const;
    void FlyStraight(float dt);
    void FlyCurve(double now);
    void FlyBallistic(double now, float dt);
    void DrawBeam(double now);
    void DrawLightning(float dt);
    void DrawArc(engine::LineRenderer& renderer, const glm::vec3& end);
    glm::vec3 Randomize(const glm::vec3& v, float deviation) const;
    void Hit(const glm::vec3& hitPos);
};
