#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "data/game_data_manager.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "data/save_json_reader.h"
#include "data/save_json_writer.h"
#include "data/user_data.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/clock.h"
#include "engine/services/json_util.h"
#include "engine/services/log.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "menu/menu_scene.h"
#include "menu/popup_host.h"
#include "test_paths.h"

namespace menu_testing {

// The device's zone in these tests: seven hours east of UTC.
inline constexpr int kOffset = 7 * 60;
inline constexpr float kFrame = 1.0f / 60.0f;
inline const glm::vec2 kScreen{1366.0f, 768.0f};

inline engine::DateTime Now() {
    return engine::DateTime::Local(2025, 3, 14, 9, 30, 0, kOffset);
}

// A profile situation of tests/menu/fixtures/<name>.json, applied over the first-run profile:
//   "wins":    campaign wins booked in order, each [chapter, level] (a win is one star)
//   "wallet":  fields of the wallet to set
//   "profile": top-level fields of the profile to set (flags, counters)
//   "newUnits": {"towers": [i...], "ships": [...], "drones": [...], "divas": n} marked new
//   "store":   save-store values: booleans, and dates given as "<key>HoursAgo": hours
// Every key is checked, so a typo in a fixture fails the test that reads it.
struct ProfileFixture {
    nlohmann::json document;
    std::string file;

    static ProfileFixture Read(const std::string& name) {
        ProfileFixture fixture;
        fixture.file = std::string("fixtures/").append(name).append(".json");
        const std::filesystem::path path =
            std::filesystem::path(NG_TEST_SOURCE_DIR) / "fixtures" / (name + ".json");
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read " + path.string());
        std::stringstream text;
        text << in.rdbuf();
        fixture.document = nlohmann::json::parse(text.str());
        return fixture;
    }

    void ApplyTo(GameDataManager& hub) const {
        const engine::FieldReader root(document, file);
        root.ExpectKeys({"about", "wins", "wallet", "profile", "newUnits", "store"});
        UserData& profile = hub.userData;
        for (const engine::FieldReader& win : root.OptionalArray("wins")) {
            profile.currentSelectChapter = win.Element(0).AsInt();
            profile.currentSelectLevel = win.Element(1).AsInt();
            hub.SetCompleteCurrentLevel();
        }
        nlohmann::json stored = nlohmann::json::parse(SaveText(profile));
        if (root.Has("wallet")) stored["AllResData"].update(root.Field("wallet").Node());
        if (root.Has("profile")) stored.update(root.Field("profile").Node());
        profile = ReadProfile(stored.dump());
        if (root.Has("newUnits")) {
            const engine::FieldReader units = root.Field("newUnits");
            units.ExpectKeys({"towers", "ships", "drones", "divas"});
            auto mark = [&units](const char* key, auto& records) {
                for (const engine::FieldReader& i : units.OptionalArray(key)) {
                    records.at(static_cast<size_t>(i.AsInt())).IsNew = true;
                }
            };
            mark("towers", profile.AllTowerInfo);
            mark("ships", profile.allSpaceShipInfos);
            mark("drones", profile.allDroneInfos);
            for (int i = 0; i < units.Int("divas", 0); ++i)
                profile.AllDivaInfos.push_back(DivaInfo{});
        }
        hub.SaveGame();
        if (!root.Has("store")) return;
        const nlohmann::json& store = root.Field("store").Node();
        for (auto it = store.begin(); it != store.end(); ++it) {
            const std::string& key = it.key();
            const std::string suffix = "HoursAgo";
            if (key.size() > suffix.size() && key.ends_with(suffix)) {
                const double hours = it.value().get<double>();
                engine::Services::Store().PutDateTime(key.substr(0, key.size() - suffix.size()),
                                                      Now().AddSeconds(-hours * 3600.0));
            } else {
                engine::Services::Store().PutBool(key, it.value().get<bool>());
            }
        }
    }

    static std::string SaveText(const UserData& profile) { return SaveJsonWriter::Write(profile); }
    static UserData ReadProfile(const std::string& text) {
        return SaveJsonReader::Read<UserData>(text);
    }
};

// A fake popup host for screens that ask whether a popup is open.
class FakePopupHost : public PopupHost {
    ENGINE_COMPONENT(FakePopupHost)
  public:
    bool shown = false;
    engine::SceneObject* chest = nullptr;
    bool AnyPopupShown() const override { return shown; }
    engine::SceneObject* ChestRewardPopup() const override { return chest; }

  protected:
    void OnCreated() override { SetCurrent(this); }
};

// A fresh program for every test: no static state, an in-memory save store, a pinned clock,
// captured analytics and log lines, a silent sound player, the shipped content; the world has
// the interface and tween systems and a 1366 x 768 screen.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::StaticState::ResetAll();
        engine::Log::SetStderrEnabled(false);
        clock_ = &engine::Services::Set(std::make_unique<engine::FixedClock>(Now()));
        analytics_ = &engine::Services::Set(std::make_unique<engine::CaptureAnalytics>());
        sound_ = engine::SoundPlayer::CreateSilent();
        engine::SoundPlayer::Install(sound_.get());
        log_ = std::make_unique<engine::LogCapture>();
        NewWorld();
    }
    void TearDown() override {
        world_.reset();
        log_.reset();
        engine::SoundPlayer::Install(nullptr);
        sound_.reset();
        engine::StaticState::ResetAll();
    }

    void NewWorld() {
        world_.reset();
        world_ = std::make_unique<engine::World>();
        ui_ = &engine::ui::UISystem::Install(*world_);
        engine::TweenSystem::Install(*world_);
        world_->GetInput().SetScreenSize(kScreen);
    }

    engine::World& World() { return *world_; }
    engine::FixedClock& Clock() { return *clock_; }
    engine::CaptureAnalytics& Analytics() { return *analytics_; }
    engine::LogCapture& Log() { return *log_; }
    engine::SoundPlayer& Sound() { return *sound_; }
    engine::SaveStore& Store() { return engine::Services::Store(); }
    engine::ui::UISystem& UI() { return *ui_; }

    // The save hub and the configuration as the boot scene leaves them, with a profile of the
    // fixture's situation (the first-run profile when `fixture` is empty).
    GameDataManager& Boot(const std::string& fixture = {}) {
        GameDataManager* hub =
            world_->CreateObject("GameDataManager")->AddComponent<GameDataManager>();
        world_->CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
        if (!fixture.empty()) ProfileFixture::Read(fixture).ApplyTo(*hub);
        return *hub;
    }
    UserData& Profile() { return GameDataManager::_GlobalUserData(); }
    // The profile as it was last saved.
    UserData StoredProfile() {
        return ProfileFixture::ReadProfile(Store().ReadString("UserData").value());
    }

    // The menu scene, after its first frames: every panel has started.
    void OpenMenu(bool withHost = true) {
        RegisterMenuSceneAlone(*world_);
        world_->LoadScene(kMenuSceneName);
        Frames(1);
        if (withHost) world_->CreateObject("FakePopupHost")->AddComponent<FakePopupHost>();
        Frames(2);
    }
    FakePopupHost* Host() { return world_->FindFirst<FakePopupHost>(); }

    void Frames(int count) { world_->RunFrames(count, kFrame); }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    // A press and, on the next frame, the release of the mouse over the widget's centre, through
    // the interface's hit testing (something drawn over the widget takes the press instead).
    void Press(const engine::Component* widget) {
        ASSERT_NE(widget, nullptr);
        const auto* rect = engine::ui::RectTransform::Of(widget->Owner());
        ASSERT_NE(rect, nullptr);
        const auto corners = rect->WorldCorners();
        const glm::vec2 at = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        PressAt(at);
    }
    void PressAt(glm::vec2 at) {
        for (const bool down : {true, false}) {
            engine::ui::UIInputFrame frame;
            frame.screenSize = kScreen;
            frame.pointers = {{-1, at, down, down, !down}};
            frame.realDeltaTime = kFrame;
            ui_->ProcessInput(frame, nullptr);
        }
    }

    // How often a clip was started.
    int PlayedCount(std::string_view clip) {
        int count = 0;
        for (const auto& played : Sound().NullBackend()->History())
            count += played.clipName == clip;
        return count;
    }

    std::vector<std::string> Toasts() const { return toasts_; }
    // Records every toast text raised from now on.
    void ListenToToasts() {
        MyEventControl::OnTogleMessage += HubCallback<std::string>::Of(
            this, 1, [this](std::string text) { toasts_.push_back(std::move(text)); });
    }
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const auto& event : analytics_->Events()) out.push_back(event.name + "=" + event.text);
        return out;
    }

  private:
    engine::FixedClock* clock_ = nullptr;
    engine::CaptureAnalytics* analytics_ = nullptr;
    std::unique_ptr<engine::SoundPlayer> sound_;
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<engine::World> world_;
    engine::ui::UISystem* ui_ = nullptr;
    std::vector<std::string> toasts_;
};

}  // namespace menu_testing
