#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "battle/battle_components.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/oscillate_move.h"
#include "battle/core/oscillate_rotate.h"
#include "battle/core/random_size.h"
#include "battle/core/rotate_y_axis.h"
#include "battle/core/select_indicator.h"
#include "battle/core/ui_animate_scale.h"
#include "battle/core/ui_flashing.h"
#include "battle/core/unit_creep.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/math/math.h"
#include "engine/render/particle_emitter.h"
#include "engine/ui/canvas_group.h"
#include "spawn_test_util.h"

namespace {

constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// Equal rotations, blind to the sign of the quaternion.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    const glm::vec4 a(actual.x, actual.y, actual.z, actual.w);
    const glm::vec4 e(expected.x, expected.y, expected.z, expected.w);
    const float apart = std::min(glm::length(a - e), glm::length(a + e));
    EXPECT_LT(apart, 1e-4f) << "actual (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                            << ") expected (" << e.x << ", " << e.y << ", " << e.z << ", " << e.w
                            << ")";
}

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class MotionTest : public spawn_testing::SpawnTest {
  protected:
    // An object that gets its component (and anything `prepare` adds) while inactive, then is
    // switched on, as a scene file would bring it in.
    template <class T>
    T* MakeOn(const std::string& name,
              const std::function<void(engine::SceneObject&, T&)>& prepare = {}) {
        engine::SceneObject* object = World().CreateObject(name);
        object->SetActive(false);
        T* component = object->AddComponent<T>();
        if (prepare) prepare(*object, *component);
        object->SetActive(true);
        return component;
    }
    void Frames(int count, float frameTime) { World().RunFrames(count, frameTime); }
};

// ---- RandomSize ------------------------------------------------------------------------------

// The look sits on the creep's body, a child, so the creep's own facing along its path never
// overwrites the spin; the speed is the root's. Loaded as content is, so the link to the root
// must survive every copy the pool makes.
constexpr const char* kLookingCreep = R"({"templates": [{
    "name": "Creep", "scale": [3, 3, 3],
    "components": [{"type": "UnitCreep"}],
    "children": [{"name": "Body", "scale": [2, 2, 2],
                  "components": [{"type": "RandomSize", "fields": {"ThisCreep": "."}}]}]}]})";

class RandomSizeTest : public MotionTest {
  protected:
    void SetUp() override {
        MotionTest::SetUp();
        path = MakePath("Road", {{0, 0, 0}, {500, 0, 0}});
        InitField();
        RegisterBattleComponents(registry);
        const nlohmann::json document = nlohmann::json::parse(kLookingCreep);
        store.LoadDocuments({{"creeps", &document}}, registry);
        prefab = store.Find("Creep")->GetComponent<UnitCreep>();
        prefab->Owner()->SetLayer(Vornex::GetLayerCreep());
        prefab->statsList[0].hp = 40.0f;
        prefab->statsList[0].speed = 5.0f;
        prefab->pathOffsetMode = UnitCreep::_PathOffsetMode::None;
        // The pool's spare copies roll too when they are made; fill it before scripting rolls.
        ObjectPoolManager::New(prefab->Owner(), 1);
    }

    // Scripts the three rolls of one life: size, spin, then speed.
    void ScriptLife(float sizeUnit, float spinUnit, float speedUnit) {
        random->PushUnit(sizeUnit).PushUnit(spinUnit).PushUnit(speedUnit);
    }
    static void ExpectLook(const UnitCreep& creep, float size, float spinDegrees) {
        const engine::SceneObject* body = creep.Owner()->FindChild("Body");
        ASSERT_NE(body, nullptr);
        // Replaced, not multiplied, and flat: depth back to 1.
        ExpectVec(body->LocalScale(), {size, size, 1.0f});
        ExpectSameRotation(body->LocalRotation(), engine::AngleAxis(spinDegrees, kForward));
        ExpectVec(creep.Owner()->LocalScale(), {3.0f, 3.0f, 3.0f});
    }

    static constexpr int kJustBeforeDelay = 9;  // 0.18 s at 0.02 s a frame
    static constexpr int kPastDelay = 2;        // to 0.22 s

    engine::ComponentRegistry registry;
    engine::TemplateStore store;
    Path* path = nullptr;
    UnitCreep* prefab = nullptr;
};

struct RandomSizeCase {
    float sizeUnit, spinUnit, speedUnit;
    float size, spin, speed;
};

TEST_F(RandomSizeTest, EachRollSpansItsWholeRangeAndTheSpeedFollowsAfterTheDelay) {
    const std::vector<RandomSizeCase> cases = {
        {0.0f, 0.0f, 0.0f, 0.4f, 0.0f, 0.8f},
        {1.0f, 1.0f, 1.0f, 1.0f, 360.0f, 1.6f},
        {0.5f, 0.25f, 0.25f, 0.7f, 90.0f, 1.0f},
    };
    for (const RandomSizeCase& c : cases) {
        SCOPED_TRACE(c.sizeUnit);
        ScriptLife(c.sizeUnit, c.spinUnit, c.speedUnit);
        UnitCreep* creep = Start(prefab, path);
        const float lastSpeed = creep->statsList[0].speed;
        ExpectLook(*creep, c.size, c.spin);

        Frames(kJustBeforeDelay, kFrame);
        EXPECT_FLOAT_EQ(creep->statsList[0].speed, lastSpeed);
        Frames(kPastDelay, kFrame);
        EXPECT_NEAR(creep->statsList[0].speed, c.speed, 1e-5f);
        EXPECT_EQ(random->Remaining(), 0u);
        ObjectPoolManager::Unspawn(creep->Owner());
    }
}

TEST_F(RandomSizeTest, APooledCreepRollsAfreshOnEveryReuseAndOverridesTheSpawnSpeed) {
    ScriptLife(0.0f, 0.0f, 0.0f);
    UnitCreep* first = Start(prefab, path);
    first->SetSpeed(9.0f);  // what a spawner's override does
    Frames(kJustBeforeDelay + kPastDelay, kFrame);
    EXPECT_NEAR(first->statsList[0].speed, 0.8f, 1e-5f);
    ObjectPoolManager::Unspawn(first->Owner());

    ScriptLife(1.0f, 0.5f, 1.0f);
    UnitCreep* again = Start(prefab, path);
    ASSERT_EQ(again, first) << "the pool should hand back the same copy";
    ExpectLook(*again, 1.0f, 180.0f);
    // The delay starts over: the last life's speed stays until 0.2 s into this one.
    Frames(kJustBeforeDelay, kFrame);
    EXPECT_NEAR(again->statsList[0].speed, 0.8f, 1e-5f);
    Frames(kPastDelay, kFrame);
    EXPECT_NEAR(again->statsList[0].speed, 1.6f, 1e-5f);
    // Once set, the speed is not rolled again in the same life.
    Frames(50, kFrame);
    EXPECT_EQ(random->Remaining(), 0u);
    EXPECT_NEAR(again->statsList[0].speed, 1.6f, 1e-5f);
}

// ---- OscillateMove ---------------------------------------------------------------------------

struct MoveCase {
    OscillateMove::_Axis axis;
    int index;
};

TEST_F(MotionTest, OscillateMoveSwingsOnTheChosenAxisOnlyAndStopsWhilePaused) {
    const glm::vec3 start{1.0f, 2.0f, 3.0f};
    const std::vector<MoveCase> cases = {
        {OscillateMove::_Axis::X, 0}, {OscillateMove::_Axis::Y, 1}, {OscillateMove::_Axis::Z, 2}};
    // With speed 5 a cycle is 2 pi / 5 s: a quarter cycle is pi / 10 s, done in 4 frames.
    const float frameTime = glm::pi<float>() / 10.0f / 4.0f;
    struct Sample {
        int frames;
        float offset;  // in units of the magnitude, after that many frames in all
    };
    const std::vector<Sample> samples = {{2, 0.7071068f}, {4, 1.0f},  {8, 0.0f},
                                         {12, -1.0f},     {16, 0.0f}, {18, 0.7071068f}};
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.index);
        auto world = std::make_unique<engine::World>();  // game time since start-up from 0
        engine::SceneObject* object = world->CreateObject("Bob");
        object->SetLocalPosition(start);
        OscillateMove* move = object->AddComponent<OscillateMove>();
        move->axis = c.axis;
        int done = 0;
        for (const Sample& s : samples) {
            world->RunFrames(s.frames - done, frameTime);
            done = s.frames;
            glm::vec3 expected = start;
            expected[c.index] += 0.5f * s.offset;
            ExpectVec(object->LocalPosition(), expected);
        }
        const glm::vec3 before = object->LocalPosition();
        world->SetTimeScale(0.0f);
        world->RunFrames(7, frameTime);
        ExpectVec(object->LocalPosition(), before, 0.0f);
    }
}

// ---- OscillateRotate -------------------------------------------------------------------------

struct RockCase {
    OscillateRotate::_Axis axis;
    glm::vec3 worldAxis;
    float signUnit;  // the sign roll: below one half turns positive first
    float sign;
    float speed;
};

// Turn so far, in steps of sign x speed, after the frame count, at frames of 1/8 s with the
// defaults: 0.5 s still (3 frames, the 4th already turns), 7 frames one way, the turning-back
// frame, a 1 s pause, 15 frames the other way and the next turning frame.
struct RockSample {
    int frame;
    float steps;
};
const std::vector<RockSample> kRockProfile = {{3, 0.0f},  {4, 1.0f},  {10, 7.0f},  {11, 6.0f},
                                              {18, 6.0f}, {19, 5.0f}, {33, -9.0f}, {34, -8.0f}};

TEST_F(MotionTest, OscillateRotateRocksAboutTheWorldAxisInPerFrameStepsWithARandomFirstWay) {
    const std::vector<RockCase> cases = {
        {OscillateRotate::_Axis::X, kRight, 0.25f, 1.0f, 1.0f},
        {OscillateRotate::_Axis::Y, kUp, 0.75f, -1.0f, 2.0f},
        {OscillateRotate::_Axis::Z, kForward, 0.25f, 1.0f, 3.0f},
    };
    // Tilted and turned, so its own axes are not the world's.
    const glm::quat initial = engine::Euler(25.0f, 40.0f, 0.0f);
    for (const RockCase& c : cases) {
        SCOPED_TRACE(c.speed);
        random->PushUnit(c.signUnit);
        OscillateRotate* rock =
            MakeOn<OscillateRotate>("Rock", [&](engine::SceneObject& o, OscillateRotate& r) {
                o.SetRotation(initial);
                r.axis = c.axis;
                r.speed = c.speed;
            });
        int done = 0;
        for (const RockSample& s : kRockProfile) {
            Frames(s.frame - done, 0.125f);
            done = s.frame;
            SCOPED_TRACE(s.frame);
            const float degrees = s.steps * c.sign * c.speed;
            ExpectSameRotation(rock->Owner()->Rotation(),
                               engine::AngleAxis(degrees, c.worldAxis) * initial);
        }
        EXPECT_EQ(random->Remaining(), 0u);
        World().Destroy(rock->Owner());
        Frames(1, 0.0f);
    }
}

TEST_F(MotionTest, OscillateRotateHoldsStillWhileTheBattleIsPaused) {
    random->PushUnit(0.25f);
    OscillateRotate* rock = MakeOn<OscillateRotate>("Rock");
    Frames(6, 0.125f);  // turning by now
    const glm::quat turning = rock->Owner()->Rotation();
    World().SetTimeScale(0.0f);
    Frames(30, 0.125f);
    ExpectSameRotation(rock->Owner()->Rotation(), turning);
    World().SetTimeScale(1.0f);
    Frames(4, 0.125f);  // back on the profile: frame 10 is 7 steps in
    ExpectSameRotation(rock->Owner()->Rotation(), engine::AngleAxis(7.0f, kRight));
}

// ---- RotateYAxis -----------------------------------------------------------------------------

struct SpinCase {
    float speed;
    float timeScale;
    int frames;
    float frameTime;
    float degrees;
};

TEST_F(MotionTest, RotateYAxisTurnsAboutWorldUpBy35DegreesPerSpeedPerSecond) {
    const std::vector<SpinCase> cases = {
        {5.0f, 1.0f, 10, 0.1f, 175.0f},  {5.0f, 1.0f, 4, 0.05f, 35.0f},
        {-2.0f, 1.0f, 10, 0.1f, -70.0f}, {5.0f, 0.5f, 10, 0.1f, 87.5f},
        {5.0f, 0.0f, 10, 0.1f, 0.0f},
    };
    const glm::quat initial = engine::Euler(0.0f, 0.0f, 50.0f);  // rolled: its up is not world up
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        World().SetTimeScale(c.timeScale);
        RotateYAxis* spin =
            MakeOn<RotateYAxis>("Spin", [&](engine::SceneObject& o, RotateYAxis& r) {
                o.SetRotation(initial);
                r.speed = c.speed;
            });
        Frames(c.frames, c.frameTime);
        ExpectSameRotation(spin->Owner()->Rotation(), engine::AngleAxis(c.degrees, kUp) * initial);
        World().Destroy(spin->Owner());
        Frames(1, 0.0f);
    }
}

// ---- SelectIndicator -------------------------------------------------------------------------

engine::ParticleEmitter* QuietEmitter(engine::SceneObject& object) {
    auto* emitter = object.AddComponent<engine::ParticleEmitter>();
    emitter->playOnActivate = false;  // only the marker starts it
    emitter->looping = true;
    return emitter;
}

TEST_F(MotionTest, SelectIndicatorTurnsItsParticlesToTheObjectsYawOnEveryActivation) {
    struct YawCase {
        glm::quat rotation;
        float radians;
    };
    const float degree = glm::pi<float>() / 180.0f;
    const std::vector<YawCase> cases = {
        {engine::Euler(0.0f, 0.0f, 0.0f), 0.0f},
        {engine::Euler(0.0f, 90.0f, 0.0f), 90.0f * degree},
        {engine::Euler(0.0f, -90.0f, 0.0f), 270.0f * degree},  // made positive
        {engine::Euler(0.0f, 200.0f, 0.0f), 200.0f * degree},
        {engine::Euler(30.0f, 120.0f, 0.0f), 120.0f * degree},  // a tilt is not a turn
    };
    engine::ParticleEmitter* emitter = nullptr;
    SelectIndicator* marker = MakeOn<SelectIndicator>(
        "Marker", [&](engine::SceneObject& o, SelectIndicator&) { emitter = QuietEmitter(o); });
    ASSERT_EQ(marker->pSystem.Get(), emitter);
    // The same marker shown again and again, each time where its object now faces.
    for (const YawCase& c : cases) {
        SCOPED_TRACE(c.radians);
        marker->Owner()->SetActive(false);
        EXPECT_FALSE(emitter->IsPlaying());
        marker->Owner()->SetRotation(c.rotation);
        marker->Owner()->SetActive(true);
        EXPECT_NEAR(emitter->startRotation, c.radians, 1e-4f);
        EXPECT_TRUE(emitter->IsPlaying());
    }
}

TEST_F(MotionTest, SelectIndicatorWithoutItsOwnParticleSystemLeavesOthersAlone) {
    engine::ParticleEmitter* childEmitter = nullptr;
    SelectIndicator* marker =
        MakeOn<SelectIndicator>("Marker", [&](engine::SceneObject& o, SelectIndicator&) {
            o.SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
            engine::SceneObject* child = World().CreateObject("Sparks", &o);
            childEmitter = QuietEmitter(*child);
        });
    EXPECT_TRUE(marker->init);
    EXPECT_EQ(marker->pSystem.Get(), nullptr);
    EXPECT_FALSE(childEmitter->IsPlaying());
    EXPECT_FLOAT_EQ(childEmitter->startRotation, 0.0f);
}

// ---- UI_AnimateScale -------------------------------------------------------------------------

struct PulseCase {
    float timeScale;
    float magnitude;
    int frames;  // of pi / 80 s real time: 4 frames take the pulse from its middle to its top
    float value;
};

TEST_F(MotionTest, UIAnimateScaleGrowsFromItsOwnScaleOnRealTimeEvenWhilePaused) {
    const float frame = glm::pi<float>() / 80.0f;
    const std::vector<PulseCase> cases = {
        {1.0f, 0.5f, 4, 0.5f}, {1.0f, 0.5f, 8, 0.25f}, {1.0f, 0.5f, 12, 0.0f},
        {0.0f, 0.5f, 4, 0.5f}, {0.0f, 0.5f, 12, 0.0f}, {1.0f, 0.2f, 4, 0.2f},
        {0.0f, 0.2f, 8, 0.1f},
    };
    const glm::vec3 own{2.0f, 1.0f, 3.0f};
    for (const PulseCase& c : cases) {
        SCOPED_TRACE(c.frames);
        auto world = std::make_unique<engine::World>();  // real time since start-up from 0
        world->SetTimeScale(c.timeScale);
        engine::SceneObject* object = world->CreateObject("Button");
        object->SetLocalScale(own);
        UI_AnimateScale* pulse = object->AddComponent<UI_AnimateScale>();
        pulse->magnitude = c.magnitude;
        world->RunFrames(c.frames, frame);
        EXPECT_NEAR(pulse->value, c.value, 1e-4f);
        ExpectVec(object->LocalScale(), own + glm::vec3(c.value));
        EXPECT_EQ(pulse->defaultScale, own);
    }
}

// ---- UI_Flashing -----------------------------------------------------------------------------

struct FlashCase {
    bool inverse;
    float min, max, frequency;
    int frames;  // of 0.05 s
    float alpha;
};

TEST_F(MotionTest, UIFlashingRampsItsGroupsAlphaInASawTooth) {
    const std::vector<FlashCase> cases = {
        {false, 0.0f, 1.0f, 1.0f, 5, 0.75f},   // defaults: falls from 1 to 0 over a second
        {true, 0.0f, 1.0f, 1.0f, 5, 0.25f},    // inverse rises
        {false, 0.0f, 1.0f, 1.0f, 25, 0.75f},  // and starts over each second
        {false, 0.2f, 0.8f, 1.0f, 10, 0.5f},
        {true, 0.2f, 0.8f, 1.0f, 15, 0.65f},
        {false, 0.0f, 1.0f, 2.0f, 6, 0.7f},   // at 2 per second only part of the ramp shows
        {false, 0.0f, 1.0f, 2.0f, 14, 0.8f},  // and jumps back every half second
        {false, 0.0f, 1.0f, 0.5f, 30, 0.0f},  // slower than 1: holds the end for the rest
        {true, 0.0f, 1.0f, 0.5f, 30, 1.0f},
        {false, 0.0f, 1.0f, 0.0f, 200, 0.0f},  // no frequency: one ramp, then held
    };
    for (const FlashCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.frequency) + " x" + std::to_string(c.frames));
        UI_Flashing* flash =
            MakeOn<UI_Flashing>("Flash", [&](engine::SceneObject&, UI_Flashing& f) {
                f.inverse = c.inverse;
                f.min = c.min;
                f.max = c.max;
                f.frequency = c.frequency;
            });
        ASSERT_NE(flash->canvasG.Get(), nullptr);
        Frames(c.frames, 0.05f);
        EXPECT_NEAR(flash->canvasG->Alpha(), c.alpha, 1e-4f);
        World().Destroy(flash->Owner());
        Frames(1, 0.0f);
    }
}

TEST_F(MotionTest, UIFlashingUsesAGroupAlreadyOnTheObject) {
    engine::ui::CanvasGroup* existing = nullptr;
    UI_Flashing* flash = MakeOn<UI_Flashing>("Flash", [&](engine::SceneObject& o, UI_Flashing&) {
        existing = o.AddComponent<engine::ui::CanvasGroup>();
    });
    std::vector<engine::ui::CanvasGroup*> groups;
    flash->Owner()->GetComponents(groups);
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_EQ(flash->canvasG.Get(), existing);
}

}  // namespace
