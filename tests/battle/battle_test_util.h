#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "battle/battle_components.h"
#include "battle/core/battle_design_data.h"
#include "battle/core/game_control.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace battle_testing {

// A fresh folder per test: the cases run in parallel under CTest.
inline std::filesystem::path UniqueTempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (c == '/' || c == '\\') c = '_';
    }
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("ngb_" + name + "_" + std::to_string(::getpid()));
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir);
    return dir;
}

// One resource kind per name, all carrying over.
inline std::string RscTable(const std::vector<std::string>& names) {
    std::string items;
    for (const std::string& name : names) {
        if (!items.empty()) items += ",";
        items += R"({"name": ")" + name + R"(", "icon": "icon_)" + name + R"("})";
    }
    return R"({"rscList": [)" + items + "]}";
}

// Every test starts from a fresh program: no static battle state, its own content folder, a
// world of its own with the physics step the examples use, a silent sound player it can watch.
class BattleTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.25f;

    void SetUp() override {
        engine::StaticState::ResetAll();
        engine::Log::SetStderrEnabled(false);
        dir_ = UniqueTempDir();
        engine::Assets::SetContentDir(dir_);
        sound_ = engine::SoundPlayer::CreateSilent();
        engine::SoundPlayer::Install(sound_.get());
        world_ = std::make_unique<engine::World>();
        world_->SetFixedStep(kStep);
        WriteContent("DB/RscDB", RscTable({"Gold"}));
    }
    void TearDown() override {
        world_.reset();
        engine::SoundPlayer::Install(nullptr);
        sound_.reset();
        engine::StaticState::ResetAll();
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }

    // Writes <content>/<name>.json and forgets cached files.
    void WriteContent(const std::string& name, const std::string& text) {
        const std::filesystem::path file = dir_ / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        engine::Assets::ClearCache();
    }
    void RemoveContent(const std::string& name) {
        std::filesystem::remove(dir_ / (name + ".json"));
        engine::Assets::ClearCache();
    }

    engine::World& World() { return *world_; }
    engine::NullAudioBackend& SoundLog() { return *sound_->NullBackend(); }

    // Adds a component whose fields `setup` sets before its creation hooks run, as a scene
    // file would.
    template <class T, class Setup>
    T* AddConfigured(const std::string& name, Setup setup) {
        engine::SceneObject* object = world_->CreateObject(name);
        object->SetActive(false);
        T* component = object->template AddComponent<T>();
        setup(*component);
        object->SetActive(true);
        return component;
    }
    template <class T>
    T* Add(const std::string& name) {
        return AddConfigured<T>(name, [](T&) {});
    }

    void StepFrames(int count) { world_->RunFrames(count, kStep); }

    const std::filesystem::path& Dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::SoundPlayer> sound_;
    std::unique_ptr<engine::World> world_;
};

// A test of the design data the game ships: the build's content folder, every template loaded
// and the design tables read from it.
class ShippedDataTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        engine::Assets::SetContentDir({});
        RegisterBattleComponents(engine::ComponentRegistry::Global());
        engine::TemplateStore::Global().LoadFolder("templates");
        LoadBattleDesignData();
    }
};

// Records what hub events a test cares about, in order.
struct EventRecorder {
    std::vector<std::string> events;
    std::vector<int> lives;
    std::vector<bool> gameOvers;
    std::vector<std::string> messages;
    const std::vector<int>* lastStock = nullptr;

    void OnLife(int life) {
        events.push_back("life");
        lives.push_back(life);
    }
    void OnGameOver(bool won) {
        events.push_back("gameOver");
        gameOvers.push_back(won);
    }
    void OnRsc(const std::vector<int>& stock) {
        events.push_back("rsc");
        lastStock = &stock;
    }
    void OnMessage(const std::string& msg) {
        events.push_back("message");
        messages.push_back(msg);
    }

    void Attach() {
        Vornex::onLifeChangedE.Subscribe(this, &EventRecorder::OnLife);
        Vornex::onGameOverE.Subscribe(this, &EventRecorder::OnGameOver);
        Vornex::onRscChangedE.Subscribe(this, &EventRecorder::OnRsc);
        Vornex::onPopupMessageE.Subscribe(this, &EventRecorder::OnMessage);
    }
    ~EventRecorder() {
        Vornex::onLifeChangedE.Unsubscribe(this, &EventRecorder::OnLife);
        Vornex::onGameOverE.Unsubscribe(this, &EventRecorder::OnGameOver);
        Vornex::onRscChangedE.Unsubscribe(this, &EventRecorder::OnRsc);
        Vornex::onPopupMessageE.Unsubscribe(this, &EventRecorder::OnMessage);
    }
};

}  // namespace battle_testing
