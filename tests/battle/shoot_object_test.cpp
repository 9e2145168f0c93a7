/*
 * Fires shots from a muzzle at a creep and checks flight time, damage, visuals and the return to
 * the pool. MakeKind turns a template into one of eight kinds; Template adds a hit visual, and
 * Fire spawns a pooled copy and hands it the attack. FlyUntilHit then steps the world until the
 * shot's hit flag is set. Damage is read off twice, from the creep's hp and from the texts log,
 * where an applied attack leaves one entry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/core/attack_info.h"
#include "battle/core/shoot_object.h"
#include "engine/math/curve.h"
#include "engine/render/line_renderer.h"
#include "engine/render/trail_renderer.h"
#include "unit_test_util.h"

namespace {

using battle_testing::TextLog;
using battle_testing::UnitTest;
using Type = ShootObject::_Type;

enum class Kind { Straight, Curve, Ballistic, Beam, Effect, Lightning, BareLightning, BareBeam };

struct KindCase {
    const char* name;
    Kind kind;
    float earliest;  // seconds before which the shot cannot have landed
};

// Sets a shot template up as one kind; each lands on a target 5 units away within a second.
void MakeKind(ShootObject& shot, engine::SceneObject& root, Kind kind) {
    // At speed 10 the 5 units take 0.5 s, and the kinds without a flight last 0.3 s, so the tests
    // know when to expect the hit.
    shot.speed = 10.0f;
    shot.effectDuration = 0.3f;
    shot.beamDuration = 0.3f;
    shot.timeOfZap = 0.3f;
    switch (kind) {
        case Kind::Straight:
            shot.straightProjectile = true;
            break;
        case Kind::Curve:
            shot.useTrajectoryCurve = true;
            shot.trajectory =
                engine::Curve({{0, 0}, {0.5f, 1.0f}, {1, 0}}, engine::CurveInterpolation::Linear);
            break;
        case Kind::Ballistic:
            shot.elevation = 2.0f;
            shot.falloffRange = 1.0f;
            break;
        case Kind::Beam:
            shot.type = Type::Beam;
            shot.lines = {root.AddComponent<engine::LineRenderer>()};
            break;
        case Kind::Effect:
            shot.type = Type::Effect;
            break;
        case Kind::Lightning:
            shot.type = Type::Lightning;
            shot.lightningRenderers = {root.AddComponent<engine::LineRenderer>()};
            shot.arcLength = 0.5f;
            shot.arcVariation = 0.5f;
            break;
        // The bare kinds leave the renderer lists empty: they must warn, yet still land and deal
        // their damage.
        case Kind::BareLightning:
            shot.type = Type::Lightning;
            break;
        case Kind::BareBeam:
            shot.type = Type::Beam;
            break;
    }
}

class ShootObjectTest : public UnitTest {
  protected:
    void SetUp() override {
        UnitTest::SetUp();
        texts.Attach();
        hitVisual = std::make_unique<engine::SceneObject>("HitVisual");
        muzzle = World().CreateObject("Muzzle");
        // Both the level's hp and the current hp are 100, so a hit of 7 must leave exactly 93.
        target = MakeCreep("Target", {0, 0, 5}, [](UnitCreep& c) {
            c.statsList[0].hp = 100.0f;
            c.hp = 100.0f;
        });
    }

    engine::SceneObject* Template(Kind kind) {
        return MakeShotTemplate("Shot", [&](ShootObject& shot, engine::SceneObject& root) {
            MakeKind(shot, root, kind);
            shot.effectHit.obj = hitVisual.get();
            // Long enough that a hit visual is still active when a test counts it.
            shot.effectHit.duration = 60.0f;
        });
    }
    // Spawns a copy at the muzzle and starts it at once. The target may be null, and the shot may
    // already be back in the pool when this returns, so a caller must check its state before
    // counting on a flight.
    ShootObject* Fire(engine::SceneObject* prefab, Unit* at, float damage) {
        engine::SceneObject* copy =
            ObjectPoolManager::Spawn(prefab, muzzle->Position(), glm::quat(1, 0, 0, 0));
        ShootObject* shot = copy->GetComponent<ShootObject>();
        AttackInfo attack(damage);
        attack.tgtUnit = at;
        shot->InitShoot(attack, muzzle);
        return shot;
    }
    // Runs frames until the shot has hit or `limit` seconds have passed; the time it took.
    float FlyUntilHit(const ShootObject& shot, float limit) {
        // A shot that has already hit gives 0. Running into the limit ends the loop too, so
        // callers check the hit flag as well as the time.
        float elapsed = 0.0f;
        while (!shot.hit && elapsed < limit) {
            RunSeconds(kFrame);
            elapsed += kFrame;
        }
        return elapsed;
    }

    std::unique_ptr<engine::SceneObject> hitVisual;
    engine::SceneObject* muzzle = nullptr;
    UnitCreep* target = nullptr;
    TextLog texts;
};

class ShotKindTest : public ShootObjectTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ShotKindTest, EveryKindReachesItsTargetAndAppliesTheAttackOnce) {
    const KindCase& c = GetParam();
    engine::SceneObject* prefab = Template(c.kind);
    ShootObject* shot = Fire(prefab, target, 7.0f);
    EXPECT_TRUE(shot->shot);
    const float took = FlyUntilHit(*shot, 2.0f);
    ASSERT_TRUE(shot->hit) << c.name;
    EXPECT_GE(took, c.earliest) << c.name;
    EXPECT_EQ(texts.texts, std::vector<std::string>{"7"}) << c.name;
    EXPECT_EQ(target->hp, 93.0f);
    EXPECT_EQ(ActiveCopies(prefab), 0u) << c.name;  // back in the pool at once
    EXPECT_FALSE(shot->Owner()->ActiveSelf());
    EXPECT_EQ(ActiveCopies(hitVisual.get()), 1u);
    // Half a second more would bring out a second application as another text.
    RunSeconds(0.5f);
    EXPECT_EQ(texts.texts.size(), 1u) << c.name;
}

TEST_P(ShotKindTest, ATargetDestroyedInFlightGetsNothingAndTheShotStillLandsAndReturns) {
    const KindCase& c = GetParam();
    engine::SceneObject* prefab = Template(c.kind);
    ShootObject* shot = Fire(prefab, target, 7.0f);
    // One frame in flight first, so the target is lost after the launch and not before it.
    RunSeconds(kFrame);
    target->hp = 0.0f;  // killed by something else
    const float took = FlyUntilHit(*shot, 2.0f);
    ASSERT_TRUE(shot->hit) << c.name;
    EXPECT_LT(took, 2.0f);
    EXPECT_TRUE(texts.texts.empty()) << c.name;
    EXPECT_EQ(target->hp, 0.0f);
    EXPECT_FALSE(shot->tgtUnit);
    EXPECT_FALSE(shot->attackInfo.has_value());
    EXPECT_EQ(ActiveCopies(prefab), 0u) << c.name;
    EXPECT_EQ(ActiveCopies(hitVisual.get()), 1u) << c.name;  // the hit still shows
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShotKindTest,
    ::testing::Values(KindCase{"straight", Kind::Straight, 0.45f},
                      KindCase{"curve", Kind::Curve, 0.45f},
                      KindCase{"ballistic", Kind::Ballistic, 0.45f},
                      KindCase{"beam", Kind::Beam, 0.29f}, KindCase{"effect", Kind::Effect, 0.29f},
                      KindCase{"lightning", Kind::Lightning, 0.29f},
                      KindCase{"lightning without lines", Kind::BareLightning, 0.29f},
                      KindCase{"beam without lines", Kind::BareBeam, 0.29f}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so blanks are
        // replaced: beam without lines becomes beam_without_lines.
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

TEST_F(ShootObjectTest, ShotsWithoutLinesWarnWhenTheyAreMade) {
    engine::LogCapture log;
    Fire(Template(Kind::BareBeam), target, 1.0f);
    Fire(Template(Kind::BareLightning), target, 1.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Beam type shoot-object hasn't been assigned any LineRenderer"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Lightning type shoot-object hasn't been assigned any LineRenderer"));
}

TEST_F(ShootObjectTest, AShotWithoutTargetGoesBackAtOnce) {
    engine::SceneObject* prefab = Template(Kind::Straight);
    // No frame runs here: InitShoot itself must send the shot back.
    ShootObject* shot = Fire(prefab, nullptr, 7.0f);
    EXPECT_FALSE(shot->Owner()->ActiveSelf());
    EXPECT_EQ(ActiveCopies(prefab), 0u);
}

TEST_F(ShootObjectTest, AShotThatOnlyShowsLandsWithoutAnAttack) {
    engine::SceneObject* prefab = Template(Kind::Straight);
    engine::SceneObject* copy = ObjectPoolManager::Spawn(prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ShootObject* shot = copy->GetComponent<ShootObject>();
    // This overload takes the target directly and no AttackInfo, so the landing has nothing to
    // apply.
    shot->InitShoot(target, muzzle);
    EXPECT_EQ(shot->Owner()->Parent(), muzzle);  // attached to its muzzle by default
    FlyUntilHit(*shot, 2.0f);
    EXPECT_TRUE(shot->hit);
    EXPECT_TRUE(texts.texts.empty());
    EXPECT_EQ(target->hp, 100.0f);
}

// The first flight loses its target, so its attack of 7 is never applied. If the copy kept it, the
// second landing would take the other creep from 50 to 43 and log a text.
TEST_F(ShootObjectTest, AReusedShotCarriesNoAttackFromAFlightWhoseTargetDied) {
    engine::SceneObject* prefab = Template(Kind::Straight);
    ObjectPoolManager::New(prefab, 1);  // one copy only, so it is reused
    ShootObject* first = Fire(prefab, target, 7.0f);
    target->hp = 0.0f;
    FlyUntilHit(*first, 2.0f);
    ASSERT_TRUE(first->hit);

    UnitCreep* other = MakeCreep("Other", {0, 0, 3}, [](UnitCreep& c) { c.hp = 50.0f; });
    engine::SceneObject* copy = ObjectPoolManager::Spawn(prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    // The test means something only if the pool hands out the same copy again.
    ASSERT_EQ(copy, first->Owner());
    first->InitShoot(other, muzzle);  // a muzzle shot that only shows
    FlyUntilHit(*first, 2.0f);
    EXPECT_TRUE(first->hit);
    EXPECT_EQ(other->hp, 50.0f);
    EXPECT_TRUE(texts.texts.empty());
}

TEST_F(ShootObjectTest, AReusedShotStartsWithoutItsOldTrail) {
    engine::SceneObject* prefab =
        MakeShotTemplate("Trailing", [](ShootObject& shot, engine::SceneObject& root) {
            shot.straightProjectile = true;
            shot.speed = 5.0f;
            shot.trailList = {root.AddComponent<engine::TrailRenderer>()};
            // Points last 10 s, far longer than the flight of about a second, so an empty trail
            // can only come from the reset at the spawn.
            shot.trailList[0]->time = 10.0f;
            shot.attachToShootPoint = false;
        });
    ObjectPoolManager::New(prefab, 1);
    ShootObject* shot = Fire(prefab, target, 1.0f);
    RunSeconds(0.5f);
    ASSERT_GT(shot->trailList[0]->PointCount(), 0u);
    FlyUntilHit(*shot, 2.0f);
    ObjectPoolManager::Spawn(prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(shot->trailList[0]->PointCount(), 0u);
}

// Asks the templates directly, without firing. A negative angle points up. With elevation 2 and
// distance 2 a ballistic shot leaves at 45 degrees, while at 0.5 or less it has no arc and leaves
// level. A curve shot uses elevationT, which is set for every case to show that the other kinds
// ignore it.
TEST_F(ShootObjectTest, LaunchAnglesByKind) {
    const struct {
        Kind kind;
        float distance;
        float degrees;
    } cases[] = {{Kind::Ballistic, 2.0f, -45.0f}, {Kind::Ballistic, 0.5f, 0.0f},
                 {Kind::Ballistic, 0.0f, 0.0f},   {Kind::Straight, 2.0f, 0.0f},
                 {Kind::Beam, 2.0f, 0.0f},        {Kind::Curve, 2.0f, -20.0f}};
    for (const auto& c : cases) {
        engine::SceneObject* prefab = Template(c.kind);
        ShootObject* shot = prefab->GetComponent<ShootObject>();
        shot->elevationT = 20.0f;
        EXPECT_NEAR(shot->GetElevationAngle({0, 0, 0}, {0, 0, c.distance}), c.degrees, 1e-4f)
            << static_cast<int>(c.kind) << " at " << c.distance;
    }
}

TEST_F(ShootObjectTest, ABallisticArcGrowsFromNoneToFullOverTheFalloffRange) {
    // Elevation is 2 and falloffRange 1. The pairs put the start of the arc at distance 0.5, half
    // of it, 1, at distance 1.0, and the full 2 from 1.5 on.
    const std::pair<float, float> cases[] = {
        {0.4f, 0.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}, {1.5f, 2.0f}, {4.0f, 2.0f}};
    for (const auto& [distance, arc] : cases) {
        target->Owner()->SetPosition({0, 0, distance});
        ShootObject* shot = Fire(Template(Kind::Ballistic), target, 1.0f);
        EXPECT_NEAR(shot->effElevation, arc, 1e-5f) << distance;
        EXPECT_NEAR(shot->eta, distance / 10.0f, 1e-6f);
    }
}

TEST_F(ShootObjectTest, ABallisticShotClimbsAboveItsLineAndNeverOvershoots) {
    ShootObject* shot = Fire(Template(Kind::Ballistic), target, 1.0f);
    float highest = 0.0f;
    while (!shot->hit) {
        RunSeconds(kFrame);
        highest = std::max(highest, shot->GetPos().y);
        EXPECT_LE(shot->GetPos().z, 5.0f + 1e-4f);
    }
    EXPECT_GT(highest, 0.3f);
}

TEST_F(ShootObjectTest, ACurveShotLandsAtTheLatestJustPastItsLaunchDistance) {
    ShootObject* shot = Fire(Template(Kind::Curve), target, 7.0f);
    // The target runs away; the shot still lands once it has flown 5.1 and delivers.
    float elapsed = 0.0f;
    while (!shot->hit && elapsed < 2.0f) {
        // 0.5 a frame of 0.02 s is 25 units a second, so a shot at speed 10 can never catch up and
        // must land by the distance it has flown. 5.1 units take 0.51 s, which is seen at the
        // frame end at 0.52.
        target->Owner()->SetPosition(target->GetPos() + glm::vec3(0, 0, 0.5f));
        RunSeconds(kFrame);
        elapsed += kFrame;
    }
    ASSERT_TRUE(shot->hit);
    EXPECT_NEAR(elapsed, 0.52f, 0.021f);
    EXPECT_EQ(texts.texts, std::vector<std::string>{"7"});
}

TEST_F(ShootObjectTest, ABeamThinsLinearlyToNothingOverItsDuration) {
    engine::SceneObject* prefab = Template(Kind::Beam);
    ShootObject* shot = Fire(prefab, target, 1.0f);
    engine::LineRenderer* line = shot->lines[0].Get();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->Owner(), prefab);  // the copy's own line
    RunSeconds(0.1f);
    // After 0.1 s, 0.2 of the 0.3 s remain: 0.25 x 2/3 is about 0.167. One frame changes the width
    // by about 0.017, so the tolerance of 0.02 allows a frame of difference.
    EXPECT_NEAR(line->startWidth, 0.25f * (0.2f / 0.3f), 0.02f);
    ASSERT_EQ(line->PositionCount(), 2u);
    EXPECT_NEAR(line->points[1].z, 5.0f - target->unitRadius, 1e-4f);  // the surface point
    RunSeconds(0.1f);
    EXPECT_NEAR(line->startWidth, 0.25f * (0.1f / 0.3f), 0.02f);
}

TEST_F(ShootObjectTest, LightningLastsItsTimeSharedOutOverItsRenderers) {
    engine::SceneObject* prefab =
        MakeShotTemplate("Forked", [](ShootObject& shot, engine::SceneObject& root) {
            shot.type = Type::Lightning;
            // After the first frame 0.2 - 2 x 0.02 = 0.16 s is left, which four more frames use
            // up: about 0.08 s, within the limit of 0.1 checked at the end.
            shot.timeOfZap = 0.2f;
            shot.arcLength = 0.5f;
            shot.arcVariation = 0.5f;
            shot.lightningRenderers = {root.AddComponent<engine::LineRenderer>(),
                                       root.AddComponent<engine::LineRenderer>()};
        });
    ShootObject* shot = Fire(prefab, target, 1.0f);
    RunSeconds(kFrame);
    const engine::LineRenderer& arc = *shot->lightningRenderers[0];
    EXPECT_GE(arc.PositionCount(), 5u);  // about 5 units in segments of 0.25 to 0.5
    EXPECT_EQ(arc.points.front(), shot->GetPos());
    EXPECT_NEAR(arc.points.back().z, 5.0f - target->unitRadius, 1e-4f);
    // Two renderers lower the count-down twice a frame: 0.2 s lasts five frames.
    EXPECT_LE(FlyUntilHit(*shot, 1.0f), 0.1f);
}

TEST_F(ShootObjectTest, ALightningChainThatCannotCloseTheDistanceIsCutShort) {
    engine::SceneObject* prefab =
        MakeShotTemplate("Stuck", [](ShootObject& shot, engine::SceneObject& root) {
            shot.type = Type::Lightning;
            // With no length the chain of segments would never reach the target; the building must
            // stop by itself, and the shot must still land and deal its damage.
            shot.arcLength = 0.0f;  // segments of no length
            shot.lightningRenderers = {root.AddComponent<engine::LineRenderer>()};
        });
    ShootObject* shot = Fire(prefab, target, 7.0f);
    EXPECT_LE(FlyUntilHit(*shot, 1.0f), 0.3f);
    EXPECT_EQ(texts.texts, std::vector<std::string>{"7"});
}

}  // namespace
