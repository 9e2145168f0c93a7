#include <gtest/gtest.h>

#include "battle/core/game_control.h"
#include "battle/core/perk_manager.h"
#include "battle/field/wave.h"
#include "spawn_test_util.h"

namespace {

class WaveClearGainTest : public spawn_testing::SpawnTest {
  protected:
    void TearDown() override {
        PerkManager::lifeGainOnWaveClearedMul = 1.0f;
        PerkManager::abRscGainOnWaveClearedMul = 1.0f;
        SpawnTest::TearDown();
    }
};

// A cleared wave's lives go through the wave-cleared perk terms: 3 lives at a factor of 1.5
// give 4 (4.5 rounds to even).
TEST_F(WaveClearGainTest, ClearedWavePaysLivesBentByThePerkTerms) {
    control->life = 5;
    PerkManager::lifeGainOnWaveClearedMul = 1.5f;
    Wave wave(0);
    wave.lifeGainOnCleared = 3;
    wave.Cleared();
    EXPECT_TRUE(wave.IsCleared());
    EXPECT_EQ(GameControl::GetLife(), 9);
}

}  // namespace
