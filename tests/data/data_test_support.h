#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "data/user_data.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/assets.h"
#include "engine/services/clock.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

namespace data_testing {

// A fresh folder per test: the cases run in parallel under CTest.
inline std::filesystem::path UniqueTempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (c == '/' || c == '\\') c = '_';
    }
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("ngd_" + name + "_" + std::to_string(::getpid()));
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir);
    return dir;
}

// The device's zone in these tests: seven hours east of UTC.
inline constexpr int kOffset = 7 * 60;

inline engine::DateTime LocalTime(int year, int month, int day, int hour, int minute = 0,
                                  int second = 0) {
    return engine::DateTime::Local(year, month, day, hour, minute, second, kOffset);
}

// Every test starts from a fresh program: no static state, an in-memory save store, a pinned
// clock, captured analytics and log lines, a silent sound player, the shipped content.
class DataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::StaticState::ResetAll();
        engine::Log::SetStderrEnabled(false);
        clock_ = &engine::Services::Set(
            std::make_unique<engine::FixedClock>(LocalTime(2025, 3, 14, 9, 30)));
        analytics_ = &engine::Services::Set(std::make_unique<engine::CaptureAnalytics>());
        sound_ = engine::SoundPlayer::CreateSilent();
        engine::SoundPlayer::Install(sound_.get());
        log_ = std::make_unique<engine::LogCapture>();
        world_ = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world_.reset();
        log_.reset();
        engine::SoundPlayer::Install(nullptr);
        sound_.reset();
        engine::StaticState::ResetAll();
    }

    engine::World& World() { return *world_; }
    // A new run of the program on the same services: the old world is torn down first.
    void ResetWorld() {
        world_.reset();
        world_ = std::make_unique<engine::World>();
    }
    engine::FixedClock& Clock() { return *clock_; }
    engine::CaptureAnalytics& Analytics() { return *analytics_; }
    engine::LogCapture& Log() { return *log_; }
    engine::SoundPlayer& Sound() { return *sound_; }
    engine::SaveStore& Store() { return engine::Services::Store(); }

    // The analytics events as "name=value" texts, in order.
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const auto& event : analytics_->Events()) {
            EXPECT_EQ(event.name, event.parameterName) << "parameter named unlike its event";
            out.push_back(event.name + "=" + event.text);
        }
        return out;
    }

    // The save hub and, when asked, the configuration, as the boot scene makes them.
    GameDataManager* MakeHub() {
        return world_->CreateObject("GameDataManager")->AddComponent<GameDataManager>();
    }
    MyLevelConfig* MakeConfig() {
        return world_->CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
    }
    void StepFrames(int count, float frameTime = 1.0f / 60.0f) {
        world_->RunFrames(count, frameTime);
    }

  private:
    engine::FixedClock* clock_ = nullptr;
    engine::CaptureAnalytics* analytics_ = nullptr;
    std::unique_ptr<engine::SoundPlayer> sound_;
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<engine::World> world_;
};

// A goal mission of a kind, as the goal screen would create it.
inline GoalMission Mission(EGoalType type) {
    GoalMission mission;
    mission._Type = type;
    return mission;
}

}  // namespace data_testing
