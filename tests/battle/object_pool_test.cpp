/*
 * Checks the object pool from the outside: the tests call ObjectPoolManager's static requests,
 * then read the pool's active and inactive lists to see where a copy went. The fixture starts a
 * manager for each test and keeps one template, which Spawn copies and PoolOf maps back to its
 * pool. Timing is counted in frames of a quarter second, so four StepFrames make one second. Where
 * a test expects an object to be destroyed, it holds an engine::Ref, which turns false once the
 * object is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/core/object_pool_manager.h"
#include "battle_test_util.h"

namespace {

using battle_testing::BattleTest;

class ObjectPoolTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Comes after the base set-up, which prepares the world, and before any test body, since
        // the bodies use ObjectPoolManager::instance without checking it.
        ObjectPoolManager::Init();
        shot = std::make_unique<engine::SceneObject>("Shot");
        // A place no test asks for, so an idle copy found at height 9 must have taken it from the
        // template.
        shot->SetLocalPosition({0.0f, 9.0f, 0.0f});
    }
    void TearDown() override {
        // The flag is static and outlives the test that sets it. Left on, it would make the next
        // test spawn plain copies with no pool behind them.
        ObjectPoolManager::disablePooling = false;
        BattleTest::TearDown();
    }

    // A template without a pool has the ID -1, which fails the check, and the cast then turns it
    // into a huge index that at() refuses. The result refers into poolList, so it must not be used
    // after ClearAll has emptied that list.
    Pool& PoolOf(const engine::SceneObject& prefab) {
        int id = ObjectPoolManager::instance->GetPoolID(&prefab);
        EXPECT_GE(id, 0);
        return ObjectPoolManager::instance->poolList.at(static_cast<size_t>(id));
    }
    // The default duration of -1 means no lifetime: such a copy stays out until someone returns
    // it. The quaternion (1, 0, 0, 0) has w first and is no rotation.
    static engine::SceneObject* Spawn(engine::SceneObject& prefab, glm::vec3 at,
                                      float activeDuration = -1.0f) {
        return ObjectPoolManager::Spawn(&prefab, at, glm::quat(1, 0, 0, 0), activeDuration);
    }
    // Needs a live manager. Without one GetOPMTransform gives null, and an inactive object that
    // has no parent would pass as parked.
    static bool Parked(const engine::SceneObject* copy) {
        return !copy->ActiveSelf() && copy->Parent() == ObjectPoolManager::GetOPMTransform();
    }

    std::unique_ptr<engine::SceneObject> shot;  // a template outside the scene
};

TEST_F(ObjectPoolTest, AFirstRequestMakesThePoolWithTwoCopiesAndHandsOutTheOldest) {
    engine::SceneObject* copy = Spawn(*shot, {1, 2, 3});
    ASSERT_NE(copy, nullptr);
    Pool& pool = PoolOf(*shot);
    EXPECT_EQ(pool.GetTotalObjectCount(), 2);
    // Two copies were made for a single request: one went out and one stays idle under the
    // manager.
    ASSERT_EQ(pool.activeList.size(), 1u);
    ASSERT_EQ(pool.inactiveList.size(), 1u);
    EXPECT_EQ(pool.activeList[0].Get(), copy);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->Position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Parked(pool.inactiveList[0].Get()));
    EXPECT_EQ(pool.inactiveList[0]->Position(), glm::vec3(0, 9, 0));  // the template's place
}

// Filling to 1 and then asking three times makes the pool grow to 3. The copies go back as b, a, c
// and must come out in that order; a pool that reused the latest return would give c first.
TEST_F(ObjectPoolTest, IdleCopiesAreReusedOldestReturnFirst) {
    ObjectPoolManager::New(shot.get(), 1);
    engine::SceneObject* a = Spawn(*shot, {});
    engine::SceneObject* b = Spawn(*shot, {});
    engine::SceneObject* c = Spawn(*shot, {});
    ObjectPoolManager::Unspawn(b);
    ObjectPoolManager::Unspawn(a);
    ObjectPoolManager::Unspawn(c);
    EXPECT_EQ(Spawn(*shot, {}), b);
    EXPECT_EQ(Spawn(*shot, {}), a);
    EXPECT_EQ(Spawn(*shot, {}), c);
    EXPECT_EQ(PoolOf(*shot).GetTotalObjectCount(), 3);
}

TEST_F(ObjectPoolTest, AReturnedCopyComesBackOnAtTheNewPose) {
    // With a single copy in the pool the next request has no choice but to reuse it. A pool made
    // by the first request would hold a second, older idle copy.
    ObjectPoolManager::New(shot.get(), 1);
    engine::SceneObject* first = Spawn(*shot, {1, 0, 0});
    ObjectPoolManager::Unspawn(first);
    EXPECT_TRUE(Parked(first));
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    engine::SceneObject* again = ObjectPoolManager::Spawn(shot.get(), {4, 5, 6}, turned);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->ActiveInHierarchy());
    EXPECT_EQ(again->Parent(), nullptr);
    EXPECT_EQ(again->Position(), glm::vec3(4, 5, 6));
    // Two unit quaternions with the same components have a dot product of 1. The negated
    // quaternion is the same rotation but gives -1, so this also expects the sign to be kept.
    EXPECT_NEAR(glm::dot(again->Rotation(), turned), 1.0f, 1e-5f);
}

TEST_F(ObjectPoolTest, ReturningACopyTwiceChangesNothing) {
    engine::SceneObject* copy = Spawn(*shot, {});
    ObjectPoolManager::Unspawn(copy);
    ObjectPoolManager::Unspawn(copy);
    // Gives a pending destruction a frame to happen. The second return finds the copy outside the
    // active list, and it must not be treated like an object that no pool made.
    StepFrames(1);
    Pool& pool = PoolOf(*shot);
    // The first request made two copies, so 2 is the full pool; a second entry for the same copy
    // would show as 3.
    EXPECT_EQ(pool.inactiveList.size(), 2u);
    EXPECT_TRUE(pool.activeList.empty());
    EXPECT_FALSE(copy->IsDestroyed());
}

// A lifetime ends in two steps. At 2 s, frame 8, the copy is switched off but keeps its place in
// the active list, so it can't be handed out again; at 3 s, frame 12, it is parked.
TEST_F(ObjectPoolTest, ALifetimeSwitchesTheCopyOffThenReturnsItASecondLater) {
    engine::SceneObject* copy = Spawn(*shot, {}, 2.0f);
    Pool& pool = PoolOf(*shot);
    StepFrames(7);  // 1.75 s
    EXPECT_TRUE(copy->ActiveSelf());
    StepFrames(1);  // 2 s
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(pool.activeList.size(), 1u);  // leaving, not yet idle
    StepFrames(3);
    EXPECT_EQ(pool.activeList.size(), 1u);
    StepFrames(1);  // 3 s
    EXPECT_TRUE(pool.activeList.empty());
    EXPECT_TRUE(Parked(copy));
}

// A delay of 0 is not the same as a return without a delay, which parks the copy at once. Here the
// copy goes off immediately but still spends its last second, four frames, in the active list.
TEST_F(ObjectPoolTest, ADelayedReturnOfZeroSwitchesOffAtOnce) {
    engine::SceneObject* copy = Spawn(*shot, {});
    ObjectPoolManager::Unspawn(copy, 0.0f);
    EXPECT_FALSE(copy->ActiveSelf());
    Pool& pool = PoolOf(*shot);
    StepFrames(3);
    EXPECT_EQ(pool.activeList.size(), 1u);
    StepFrames(1);
    EXPECT_TRUE(pool.activeList.empty());
}

// The first use would switch the copy off at 2 s and park it at 3 s. It is returned and reused at
// 0.5 s, and 12 more frames reach 3.5 s, past both moments. A timer that knew only the object, not
// which use it belongs to, would take the copy from its new user.
TEST_F(ObjectPoolTest, AnOldTimedReturnLeavesAReusedCopyAlone) {
    ObjectPoolManager::New(shot.get(), 1);
    engine::SceneObject* copy = Spawn(*shot, {}, 2.0f);
    StepFrames(2);
    ObjectPoolManager::Unspawn(copy);  // returned early by someone else
    engine::SceneObject* reused = Spawn(*shot, {});
    ASSERT_EQ(reused, copy);
    StepFrames(12);  // well past the old lifetime and its last second
    EXPECT_TRUE(reused->ActiveSelf());
    ASSERT_EQ(PoolOf(*shot).activeList.size(), 1u);
    EXPECT_EQ(PoolOf(*shot).activeList[0].Get(), reused);
}

TEST_F(ObjectPoolTest, AnOldTimedReturnInItsLastSecondLeavesAReusedCopyAlone) {
    ObjectPoolManager::New(shot.get(), 1);
    engine::SceneObject* copy = Spawn(*shot, {}, 1.0f);
    // At 1.25 s the copy is off and its parking is due at 2 s. The 8 frames after the reuse reach
    // 3.25 s, so a leftover second step would have shown.
    StepFrames(5);  // switched off, leaving
    ASSERT_FALSE(copy->ActiveSelf());
    ObjectPoolManager::Unspawn(copy);
    engine::SceneObject* reused = Spawn(*shot, {});
    ASSERT_EQ(reused, copy);
    StepFrames(8);
    EXPECT_TRUE(reused->ActiveSelf());
    EXPECT_EQ(PoolOf(*shot).activeList.size(), 1u);
}

TEST_F(ObjectPoolTest, AnObjectNoPoolMadeIsDestroyedOnReturn) {
    engine::SceneObject* stranger = World().CreateObject("Stranger");
    engine::Ref<engine::SceneObject> handle(stranger);
    ObjectPoolManager::Unspawn(stranger);
    StepFrames(1);
    EXPECT_FALSE(handle);
}

TEST_F(ObjectPoolTest, FillingStopsAtTheCountAndRefusesCountsAboveTheCap) {
    Spawn(*shot, {});
    Spawn(*shot, {});
    Spawn(*shot, {});
    Pool& pool = PoolOf(*shot);
    ASSERT_EQ(pool.GetTotalObjectCount(), 3);
    // The count is a target for the whole pool, copies in use included: with 3 out, asking for 5
    // adds 2 idle ones. The result is the pool's ID, here 0 for the first pool.
    EXPECT_EQ(ObjectPoolManager::New(shot.get(), 5), 0);
    EXPECT_EQ(pool.GetTotalObjectCount(), 5);
    EXPECT_EQ(pool.inactiveList.size(), 2u);
    // A count above 1000 is refused whole, not cut down to the cap, so the pool stays at 5.
    // Exactly 1000 is still accepted.
    ObjectPoolManager::New(shot.get(), 1001);
    EXPECT_EQ(pool.GetTotalObjectCount(), 5);
    ObjectPoolManager::New(shot.get(), 1000);
    EXPECT_EQ(pool.GetTotalObjectCount(), 1000);
}

TEST_F(ObjectPoolTest, PoolsAreFoundByTemplateInOrderOfFirstUse) {
    auto other = std::make_unique<engine::SceneObject>("Spark");
    // The spark is requested first and gets ID 0, although the fixture made the shot earlier. The
    // ID doubles as the index into poolList, which PoolOf relies on.
    Spawn(*other, {});
    Spawn(*shot, {});
    EXPECT_EQ(ObjectPoolManager::instance->GetPoolID(other.get()), 0);
    EXPECT_EQ(ObjectPoolManager::instance->GetPoolID(shot.get()), 1);
    EXPECT_EQ(ObjectPoolManager::instance->GetPoolID(nullptr), -1);
}

TEST_F(ObjectPoolTest, ARequestWithoutTemplateWarnsAndGivesNothing) {
    engine::LogCapture log;
    EXPECT_EQ(ObjectPoolManager::Spawn(nullptr, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "NullReferenceException: obj unspecified"));
}

TEST_F(ObjectPoolTest, AnUninitiatedTemplateIsReportedWhenAsked) {
    // The warning is asked for here by a flag, and the shot has had no New call, so this request
    // has to make its pool.
    ObjectPoolManager::instance->showUninitiatedPoolWarning = true;
    engine::LogCapture log;
    Spawn(*shot, {});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "ObjectPoolManager: trying to spawn uninitiated object (Shot), "
                             "creating new pool"));
}

TEST_F(ObjectPoolTest, ASecondPoolManagerComplainsAndTheFirstStaysInCharge) {
    ObjectPoolManager* first = ObjectPoolManager::instance.Get();
    engine::LogCapture log;
    Add<ObjectPoolManager>("Another");
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error,
                     "Error, there are multiple instance of ObjectPoolManager in the scene"));
    EXPECT_EQ(ObjectPoolManager::instance.Get(), first);
}

TEST_F(ObjectPoolTest, WithPoolingOffCopiesArePlainAndDieWithTheirLifetime) {
    ObjectPoolManager::disablePooling = true;
    engine::Ref<engine::SceneObject> timed(Spawn(*shot, {}, 1.0f));
    engine::Ref<engine::SceneObject> plain(Spawn(*shot, {}));
    EXPECT_TRUE(ObjectPoolManager::instance->poolList.empty());
    ObjectPoolManager::Unspawn(plain.Get());
    // One second is enough for the timed copy to be gone. Without a pool there is no extra second
    // between switching off and the end.
    StepFrames(4);
    EXPECT_FALSE(plain);
    EXPECT_FALSE(timed);
}

TEST_F(ObjectPoolTest, ClearAllDestroysEveryCopyAndForgetsThePools) {
    engine::Ref<engine::SceneObject> active(Spawn(*shot, {}));
    // The pool's second copy, never handed out. Clearing must reach both lists, so one handle
    // watches each.
    engine::Ref<engine::SceneObject> idle(PoolOf(*shot).inactiveList[0]);
    ObjectPoolManager::ClearAll();
    StepFrames(1);
    EXPECT_FALSE(active);
    EXPECT_FALSE(idle);
    EXPECT_TRUE(ObjectPoolManager::instance->poolList.empty());
}

TEST_F(ObjectPoolTest, TheRequestsNeedAPoolManagerAndDoNotMakeOne) {
    World().Destroy(ObjectPoolManager::instance->Owner());
    // The destruction needs a frame before the instance handle reads as empty.
    StepFrames(1);
    EXPECT_FALSE(ObjectPoolManager::instance);
    EXPECT_EQ(Spawn(*shot, {}), nullptr);
    EXPECT_FALSE(ObjectPoolManager::instance);
    EXPECT_EQ(ObjectPoolManager::GetOPMTransform(), nullptr);
}

}  // namespace
