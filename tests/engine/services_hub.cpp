/*
 * Tests the process-wide hub `Services` through its static calls: the data folder, the default
 * desktop services, how a test swaps one in, and what `Reset` undoes. The hub holds one set of
 * services, so a change made through `Set`, `SetDataDir` or `SetApplicationId` stays visible to
 * later calls until `Reset`. Replacements and settings therefore come first, then the call under
 * test, then the check. Answers arrive through callbacks that write into local variables, which
 * lets a test tell an answer given before the call returns from a later one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/services.h"
#include "services_test_util.h"

namespace engine {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
  public:
    // A null `value` removes the variable. The old value is recorded on every call, even when the
    // same name is set again.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copies the old text into a string before the change, because setenv may invalidate the
        // pointer that getenv returned.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // Undoes the newest change first. If XDG_DATA_HOME went from its real value to "/xdg/data"
        // and then to "relative/data", the last restore puts back the real value; going forwards
        // would leave "/xdg/data" behind.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

  private:
    // An empty optional means the variable did not exist, which must be undone by unsetting it and
    // not by setting it to an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

using HubTest = testing::ServicesTest;

// The last argument is the offset from UTC in minutes: 420 / 60 = 7, the "+07:00" expected in the
// analytics line below.
const DateTime kNow = DateTime::Local(2024, 5, 6, 7, 8, 9, 420);

TEST_F(HubTest, DefaultDataFolderFollowsTheXdgRules) {
    ScopedEnv env;
    env.Set("HOME", "/home/tester");
    env.Set("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(Services::DefaultDataDir(), "/xdg/data/nebula-guard");
    env.Set("XDG_DATA_HOME", "relative/data");  // ignored, as the rules say
    EXPECT_EQ(Services::DefaultDataDir(), "/home/tester/.local/share/nebula-guard");
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Services::DefaultDataDir(), "/home/tester/.local/share/nebula-guard");
}

TEST_F(HubTest, NothingIsWrittenBeforeADataFolderIsChosen) {
    ScopedEnv env;
    // Points the default location into the test folder, so a file written to the default by
    // mistake would show up in `Dir()`.
    env.Set("HOME", Dir().c_str());
    env.Set("XDG_DATA_HOME", nullptr);
    Services::Analytics().LogEvent("first_open", "open", "1");
    SaveStore::SetInt("x", 1);
    Log::Info("a line");
    EXPECT_TRUE(std::filesystem::is_empty(Dir()));
    EXPECT_TRUE(Services::DataDir().empty());
}

TEST_F(HubTest, DesktopAnalyticsAppendsOneJsonLinePerEvent) {
    Services::SetDataDir(Dir() / "data");
    Services::Set(std::make_unique<FixedClock>(kNow));
    // The quotes and the newline must be escaped in the file. A raw newline would split this event
    // over two lines and the reads below would get out of step.
    Services::Analytics().LogEvent("level_complete", "level", "chapter \"1\"\n");
    Services::Analytics().LogEvent("play_time_minute", "minute", "play_5_minute");

    std::istringstream lines(testing::ReadBytes(Dir() / "data" / FileAnalytics::kFileName));
    std::string first, second, rest;
    std::getline(lines, first);
    std::getline(lines, second);
    // A third read has to fail, which proves that two events gave exactly two lines.
    EXPECT_FALSE(std::getline(lines, rest));
    // Compares the text and not the parsed JSON, so the order of the keys is fixed too. In the raw
    // string, `\n` is a backslash and an n, as it must stand in the file.
    EXPECT_EQ(first,
              R"({"time":"2024-05-06T07:08:09+07:00","event":"level_complete","param":"level",)"
              R"("value":"chapter \"1\"\n"})");
    const nlohmann::json parsed = nlohmann::json::parse(second);
    EXPECT_EQ(parsed["event"], "play_time_minute");
    EXPECT_EQ(parsed["value"], "play_5_minute");
}

TEST_F(HubTest, CaptureAnalyticsReplacesTheDefaultUntilReset) {
    // The hub takes over the object and hands back a reference, so `capture` is read before
    // `Reset` replaces the service.
    auto& capture = Services::Set(std::make_unique<CaptureAnalytics>());
    Services::Analytics().LogEvent("rate", "stars", "5");
    EXPECT_EQ(capture.Events(), (std::vector<AnalyticsEvent>{{"rate", "stars", "5"}}));
    Services::Reset();
    EXPECT_NE(dynamic_cast<FileAnalytics*>(&Services::Analytics()), nullptr);
}

TEST_F(HubTest, RewardedVideoWithoutPresenterCountsAsWatchedAtOnce) {
    std::vector<bool> answers;
    ASSERT_TRUE(Services::RewardedVideo().IsReady());
    // The check follows directly, so the callback has to run before `Show` returns.
    Services::RewardedVideo().Show([&](bool watched) { answers.push_back(watched); });
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(HubTest, RewardedVideoTestModeFixesBothAnswers) {
    DesktopRewardedVideo* video = Services::DesktopVideo();
    ASSERT_NE(video, nullptr);
    std::vector<bool> answers;
    auto record = [&](bool watched) { answers.push_back(watched); };

    // The first argument decides `IsReady`, the second the answer. Not being ready wins: with
    // (false, true) `Show` still answers false.
    video->SetTestMode(false, true);
    EXPECT_FALSE(video->IsReady());
    video->Show(record);
    video->SetTestMode(true, false);
    EXPECT_TRUE(video->IsReady());
    video->Show(record);
    video->SetTestMode(true, true);
    video->SetPresenter([](RewardedVideoService::Done) { FAIL() << "test mode bypasses it"; });
    video->Show(record);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
}

TEST_F(HubTest, RewardedVideoPresenterAnswersOnceAndBlocksASecondShow) {
    DesktopRewardedVideo* video = Services::DesktopVideo();
    // Keeps the callback given to the presenter, so the test decides when the video ends.
    RewardedVideoService::Done finish;
    video->SetPresenter([&](RewardedVideoService::Done done) { finish = std::move(done); });
    std::vector<bool> answers;

    video->Show([&](bool watched) { answers.push_back(watched); });
    ASSERT_TRUE(finish);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(video->IsReady());
    video->Show([&](bool watched) { answers.push_back(watched); });  // refused while showing
    // The one answer so far is the refusal of the second call. The first call is still open, and
    // `finish` still belongs to it.
    EXPECT_EQ(answers, std::vector<bool>{false});

    finish(false);  // closed early
    finish(true);   // a stray second answer pays nothing
    // Two answers in all: the refusal and the early close. The stray `finish(true)` adds none.
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_TRUE(video->IsReady());
}

TEST_F(HubTest, ALatePresenterAnswerAfterResetIsHarmless) {
    RewardedVideoService::Done finish;
    Services::DesktopVideo()->SetPresenter(
        [&](RewardedVideoService::Done done) { finish = std::move(done); });
    bool answered = false;
    Services::RewardedVideo().Show([&](bool) { answered = true; });
    // Replaces the service while its video is still showing. The callback held in `finish` must
    // work without that service and still reach the caller.
    Services::Reset();
    finish(true);
    EXPECT_TRUE(answered);
}

TEST_F(HubTest, OfflineSignInAndSocialSucceedWithTheLocalPlayer) {
    EXPECT_FALSE(Services::SignIn().IsSignedIn());
    EXPECT_EQ(Services::SignIn().Player(), PlayerIdentity{});
    bool signedIn = false, socialReady = false;
    Services::SignIn().SignIn([&](bool success) { signedIn = success; });
    Services::Social().Initialize([&](bool ready) { socialReady = ready; });
    EXPECT_TRUE(signedIn);
    EXPECT_TRUE(socialReady);
    EXPECT_TRUE(Services::Social().IsReady());
    EXPECT_EQ(Services::SignIn().Player(), (PlayerIdentity{"local", "Player"}));
}

TEST_F(HubTest, StorePageRequestIsOnlyLogged) {
    // Must exist before the first request, since it sees only lines logged during its lifetime.
    LogCapture capture;
    Services::OpenStorePage();
    Services::SetApplicationId("org.example.other");
    Services::OpenStorePage();
    EXPECT_EQ(capture.Texts(LogLevel::Info),
              (std::vector<std::string>{"open store page com.nebulaguard.game",
                                        "open store page org.example.other"}));
    Services::Reset();
    EXPECT_EQ(Services::ApplicationId(), "com.nebulaguard.game");
}

TEST_F(HubTest, ResetForgetsTheStoreTheClockAndTheFolder) {
    Services::SetDataDir(Dir());
    Services::Set(std::make_unique<FixedClock>(kNow));
    SaveStore::SetInt("x", 1);
    Services::Reset();
    EXPECT_FALSE(SaveStore::HasKey("x"));
    EXPECT_TRUE(Services::DataDir().empty());
    EXPECT_NE(dynamic_cast<SystemClock*>(&Services::Clock()), nullptr);
}

TEST_F(HubTest, OpenStoreKeepsValuesAcrossRuns) {
    Services::SetDataDir(Dir());
    EXPECT_EQ(Services::OpenStore().result, SaveStoreOpenResult::Created);
    SaveStore::SetString("UserData", "{\"IsFirstPlayStep\":0}");
    // Stands in for the end of the first run: the store is closed and the folder forgotten, so
    // both have to be set up again below.
    Services::Reset();
    Log::SetStderrEnabled(false);

    Services::SetDataDir(Dir());
    // `Opened` instead of `Created` shows that the file of the first run was found.
    EXPECT_EQ(Services::OpenStore().result, SaveStoreOpenResult::Opened);
    EXPECT_EQ(SaveStore::GetString("UserData"), "{\"IsFirstPlayStep\":0}");
}

}  // namespace
}  // namespace engine
