#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "spawn_test_util.h"

namespace {

using spawn_testing::SpawnTest;

// The distinct points a creep walked to, in order, until it left the field.
std::vector<glm::vec3> WalkedTargets(UnitCreep& creep, engine::World& world, int maxSteps) {
    std::vector<glm::vec3> targets;
    for (int i = 0; i < maxSteps && !creep.HasLeft(); ++i) {
        world.RunFrames(1, 0.02f);
        if (targets.empty() || glm::distance(targets.back(), creep.targetPos) > 1e-5f) {
            targets.push_back(creep.targetPos);
        }
    }
    return targets;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(SpawnTest, TheReachTestUsesTheDistanceBeforeTheStep) {
    struct Case {
        float gap;    // distance from the first point to the second
        float speed;  // units per second; a step is speed x 0.02
        bool switches;
    };
    const Case cases[] = {
        {1.0f, 25.0f, false},  // step 0.5: exactly half the distance is not enough
        {0.99f, 25.0f, true},  // more than half switches in the same step
        {3.0f, 25.0f, false},
        {0.5f, 0.0f, false},  // a creep that does not move never switches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        Path* path = MakePath("P", {{0, 0, 0}, {0, 0, c.gap}, {0, 0, c.gap + 10.0f}});
        InitField();
        UnitCreep* prefab =
            CreepTemplate("C", [&](UnitCreep& u) { u.statsList[0].speed = c.speed; });
        UnitCreep* creep = Start(prefab, path);
        // The first step reaches the start point, on which the creep stands.
        World().RunFrames(1, kFrame);
        EXPECT_EQ(creep->wpIdx, c.speed > 0.0f ? 1 : 0);
        if (c.speed == 0.0f) {
            World().RunFrames(5, kFrame);
            EXPECT_EQ(creep->wpIdx, 0);
        } else {
            World().RunFrames(1, kFrame);
            EXPECT_EQ(creep->wpIdx, c.switches ? 2 : 1);
            // It moved by one step, even where that passes the point.
            // The first step stood on the start point and did not move.
            EXPECT_NEAR(creep->GetPos().z, c.speed * kFrame, 1e-4f);
        }
        World().Destroy(path->Owner());
        World().Destroy(creep->Owner());
        World().RunFrames(1, kFrame);
    }
}

TEST_F(SpawnTest, ASharedPointBetweenChainedPathsIsWalkedOnce) {
    struct Case {
        float secondStart;
        std::vector<float> walked;  // z of each point walked to
    };
    const Case cases[] = {
        {2.0f, {0.0f, 2.0f, 4.0f}},
        {2.04f, {0.0f, 2.0f, 4.0f}},         // within 0.05: the same point
        {2.06f, {0.0f, 2.0f, 2.06f, 4.0f}},  // 0.06 apart: both are walked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondStart);
        Path* second = MakePath("B", {{0, 0, c.secondStart}, {0, 0, 4}});
        Path* first = MakePath("A", {{0, 0, 0}, {0, 0, 2}}, {second});
        InitField();
        UnitCreep* creep = Start(CreepTemplate("C"), first);
        const int lives = GameControl::GetLife();
        const std::vector<glm::vec3> targets = WalkedTargets(*creep, World(), 400);
        ASSERT_EQ(targets.size(), c.walked.size());
        for (size_t i = 0; i < targets.size(); ++i) EXPECT_NEAR(targets[i].z, c.walked[i], 1e-4f);
        // Arrival at the end of the chain: a life lost, the creep off the path.
        EXPECT_TRUE(creep->HasLeft());
        EXPECT_EQ(creep->path.Get(), nullptr);
        EXPECT_EQ(GameControl::GetLife(), lives - 1);
        ASSERT_EQ(creep->prevPathList.size(), 1u);
        EXPECT_EQ(creep->prevPathList[0].Get(), first);
        EXPECT_TRUE(second->creepOnPath.empty());
        World().Destroy(first->Owner());
        World().Destroy(second->Owner());
        World().RunFrames(2, kFrame);
    }
}

TEST_F(SpawnTest, TheLaneOffsetWidensAtCornersAndVanishesAtAReversal) {
    struct Case {
        glm::vec3 third;
        glm::vec3 atSecond;  // lane offset while walking to the second point
    };
    const float off = 0.5f;
    const Case cases[] = {
        {{0, 0, 10}, {-off, 0, 0}},   // straight: the lane distance itself
        {{5, 0, 5}, {-off, 0, off}},  // right angle: 1.4142 x along the bisector's normal
        {{0, 0, 0}, {0, 0, 0}},       // full reversal: no bisector, no offset
    };
    for (const Case& c : cases) {
        Path* path = MakePath("P", {{0, 0, 0}, {0, 0, 5}, c.third});
        InitField();
        UnitCreep* prefab = CreepTemplate(
            "C", [](UnitCreep& u) { u.pathOffsetMode = UnitCreep::_PathOffsetMode::AlignToPath; });
        engine::SceneObject* object = ObjectPoolManager::Spawn(prefab->Owner(), glm::vec3(0.0f),
                                                               glm::quat(1, 0, 0, 0), -1.0f);
        UnitCreep* creep = object->GetComponent<UnitCreep>();
        random->PushUnit(0.75f);  // lane distance 0.5 of a spread of 1
        creep->Init(0, path, -1, -1, true, false, 1.0f, nullptr, nullptr);
        EXPECT_NEAR(creep->pathOffset, off, 1e-5f);
        // At the start the lane follows the first leg.
        ExpectNear(creep->pathOffsetV, {-off, 0, 0});
        World().RunFrames(1, kFrame);
        ASSERT_EQ(creep->wpIdx, 1);
        ExpectNear(creep->pathOffsetV, c.atSecond);
        EXPECT_NEAR(glm::length(creep->pathOffsetV), glm::length(c.atSecond), 1e-4f);
        World().Destroy(path->Owner());
        World().Destroy(creep->Owner());
        World().RunFrames(1, kFrame);
    }
}

TEST_F(SpawnTest, AReversedCreepWalksBackAcrossPathsAndKeepsItsSide) {
    Path* second = MakePath("B", {{0, 0, 4}, {0, 0, 8}, {0, 0, 12}});
    Path* first = MakePath("A", {{0, 0, 0}, {0, 0, 4}}, {second});
    InitField();
    UnitCreep* creep = Start(CreepTemplate("C"), first);
    creep->pathOffset = 0.3f;
    // Walk on to the second path, toward its second point.
    for (int i = 0; i < 400 && !(creep->path.Get() == second && creep->wpIdx == 1); ++i) {
        World().RunFrames(1, kFrame);
    }
    ASSERT_EQ(creep->path.Get(), second);
    // Towers cut the route ahead: the paths report no way to the end, so it turns back.
    second->hasValidDestination = false;
    first->hasValidDestination = false;
    creep->Reverse();
    EXPECT_TRUE(creep->reverse);
    EXPECT_NEAR(creep->pathOffset, -0.3f, 1e-6f);
    // Back to the shared point, then along the first path to its start.
    std::vector<float> walked;
    Path* onBack = nullptr;
    for (int i = 0; i < 200 && creep->reverse; ++i) {
        World().RunFrames(1, kFrame);
        if (walked.empty() || std::abs(walked.back() - creep->targetPos.z) > 1e-5f) {
            walked.push_back(creep->targetPos.z);
            if (std::abs(creep->targetPos.z) < 1e-5f) onBack = creep->path.Get();
        }
    }
    EXPECT_EQ(walked, (std::vector<float>{4.0f, 0.0f}));
    EXPECT_EQ(onBack, first);
    EXPECT_TRUE(second->creepOnPath.empty());
    EXPECT_TRUE(creep->prevPathList.empty());
    // With nowhere further back it walks forward again.
    EXPECT_FALSE(creep->reverse);
    World().RunFrames(60, kFrame);
    EXPECT_GT(creep->GetPos().z, 1.0f);
}

TEST_F(SpawnTest, AReversedCreepTurnsForwardOnceAWayOpens) {
    Path* path = MakePath("P", {{0, 0, 0}, {0, 0, 4}, {0, 0, 8}, {0, 0, 12}});
    InitField();
    UnitCreep* creep = Start(CreepTemplate("C"), path);
    World().RunFrames(60, kFrame);  // on its way to the third point
    ASSERT_EQ(creep->wpIdx, 2);
    path->hasValidDestination = false;
    creep->Reverse();
    EXPECT_EQ(creep->wpIdx, 1);
    World().RunFrames(3, kFrame);
    EXPECT_TRUE(creep->reverse);
    const float z = creep->GetPos().z;
    path->hasValidDestination = true;
    World().RunFrames(3, kFrame);
    EXPECT_FALSE(creep->reverse);
    // It still walks to the point it was turned toward, then on along the route.
    EXPECT_LT(creep->GetPos().z, z);
    World().RunFrames(100, kFrame);
    EXPECT_GT(creep->GetPos().z, 8.0f);
}

TEST_F(SpawnTest, AnAlternateRouteIsTakenOnlyOnAPlatformSection) {
    Path* path = MakePath("P", {{0, 0, 0}, {0, 0, 4}, {0, 0, 8}});
    InitField();
    UnitCreep* creep = Start(CreepTemplate("C"), path);
    World().RunFrames(1, kFrame);
    const std::vector<glm::vec3> before = creep->subPath;
    creep->SetAlternatePath({{1, 0, 1}, {2, 0, 2}});
    creep->ForceAltPath();
    // A plain waypoint has no route to replace: the detour waits.
    EXPECT_EQ(creep->subPath, before);
    EXPECT_EQ(creep->altPath.size(), 2u);
}

TEST_F(SpawnTest, HeadingsMapToTheirDirections) {
    Path* path = MakePath("P", {{0, 0, 0}, {0, 0, 4}});
    InitField();
    UnitCreep* creep = Start(CreepTemplate("C"), path);
    struct Case {
        glm::vec3 leg;
        float angle;
    };
    const Case cases[] = {{{0, 0, 1}, 0.0f},
                          {{1, 0, 0}, 90.0f},
                          {{0, 0, -1}, 180.0f},
                          {{-1, 0, 0}, 270.0f},
                          {{0, 0, 0}, 0.0f}};
    for (const Case& c : cases) {
        creep->lastTargetPos = glm::vec3(2, 0, 2);
        creep->targetPos = creep->lastTargetPos + c.leg;
        EXPECT_NEAR(creep->GetMoveAngle(), c.angle, 1e-4f);
    }
}

}  // namespace
