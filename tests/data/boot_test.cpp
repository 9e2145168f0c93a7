/*
 * Boots the game headless and checks what the boot leaves in the world, the store, the log and the
 * reported events. BootTest loads a registered scene, steps frames until the menu is active and
 * reads the saved profile back from its stored text, so saving is tested along with the live
 * state. SettingsTest opens a panel with two sliders and follows volumes between the sliders, the
 * sound categories and the store. Loads and destructions are checked after at least one further
 * frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/data_scenes.h"
#include "data/kept_instances.h"
#include "data/key_save.h"
#include "data/my_audio_volume.h"
#include "data/my_event_control.h"
#include "data/save_json_reader.h"
#include "data/setting_control.h"
#include "data/test_instant_play.h"
#include "data_test_support.h"

namespace {

using data_testing::DataTest;

// Scenes are registered on a world, so a test that calls ResetWorld and boots again has to
// register both anew.
class BootTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        RegisterDataScenes(World());
        RegisterMenuSceneShell(World());
    }
    // Frames of a headless run (1/60 s) until the menu scene is active; -1 if it never is.
    int FramesUntilMenu(int limit) {
        // Counting from 1 makes the result the number of frames stepped, so callers can reject the
        // -1 of an exhausted limit with a plain "greater than 0".
        for (int frame = 1; frame <= limit; ++frame) {
            StepFrames(1);
            if (World().ActiveSceneName() == kMenuScene) return frame;
        }
        return -1;
    }
};

TEST_F(BootTest, TheBootSceneWaitsOneSecondOfGameTimeThenLoadsTheMenu) {
    World().LoadScene(kBootScene);
    StepFrames(1);
    ASSERT_EQ(World().ActiveSceneName(), kBootScene);
    // Taken once the boot scene is active, so the frame that loaded it is not part of the wait.
    const double booted = World().Clock().gameTime;
    const int frames = FramesUntilMenu(120);
    ASSERT_GT(frames, 0);
    // The loader starts on the frame after the boot scene appears and its wait ends on the
    // first frame at which a full second has passed; the load takes effect at that frame's end.
    const double waited = World().Clock().gameTime - booted;
    // The 1e-6 absorbs rounding in the summed frame times. The upper bound allows two frames,
    // about 1.033 s: one for the loader's later start and one for rounding the wait up to a whole
    // frame.
    EXPECT_GE(waited, 1.0 - 1e-6);
    EXPECT_LE(waited, 1.0 + 2.0 / 60.0 + 1e-6);
    ASSERT_TRUE(GameDataManager::Exists());
    ASSERT_TRUE(MyLevelConfig::instance);
    ASSERT_TRUE(MultiLanguageManager::instance);
    EXPECT_NE(World().FindObject("MenuShell"), nullptr);
    EXPECT_EQ(World().FindObject("LoadingSceneManager"), nullptr)
        << "the boot scene was not unloaded";
}

TEST_F(BootTest, SlowedGameTimeSlowsTheBoot) {
    World().SetTimeScale(0.5f);
    World().LoadScene(kBootScene);
    // At half speed a frame adds 1/120 s of game time, so one second takes 120 frames. A boot that
    // never ends gives -1 and fails here too.
    EXPECT_GE(FramesUntilMenu(200), 120);
}

TEST_F(BootTest, TheFirstBootCreatesTheProfileCountsTheStartAndStartsServices) {
    World().LoadScene(kBootScene);
    ASSERT_GT(FramesUntilMenu(120), 0);
    // Parsed from the store, not taken from the live profile, so a boot that counted the start
    // without saving it would fail.
    const UserData stored =
        SaveJsonReader::Read<UserData>(Store().ReadString(KeySave::UserData).value());
    EXPECT_EQ(stored.StartHomeNum, 1);
    EXPECT_EQ(stored.AllChapRewardData.size(), 60u);
    EXPECT_FALSE(stored.AllTowerInfo.empty()) << "the configuration gave the starting units";
    EXPECT_TRUE(Store().Has(KeySave::UserTrackingData));
    // The event carries the starts before this one: 0 while the stored count is already 1.
    EXPECT_EQ(Reports(), std::vector<std::string>{"home_start=start_home_time0"});
    EXPECT_TRUE(engine::Services::SignIn().IsSignedIn());
    EXPECT_TRUE(engine::Services::Social().IsReady());
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "game services sign-in succeeded"));
    // An empty store is the normal state of a first boot, so it may not leave even a warning.
    EXPECT_TRUE(Log().Texts(engine::LogLevel::Error).empty());
    EXPECT_TRUE(Log().Texts(engine::LogLevel::Warning).empty());
}

TEST_F(BootTest, TheNextRunCountsOnFromTheStoredProfile) {
    World().LoadScene(kBootScene);
    ASSERT_GT(FramesUntilMenu(120), 0);
    GameDataManager::_GlobalUserData().AllResData.Coins = 250;
    // Saved explicitly, so the second run finds the 250 coins without relying on a save at
    // shutdown.
    GameDataManager::GameDataInstance->SaveGame();
    // A new run: a new world on the same store.
    ResetWorld();
    RegisterDataScenes(World());
    RegisterMenuSceneShell(World());
    // Drops the first run's event, as the comparison below expects exactly one.
    Analytics().Clear();
    World().LoadScene(kBootScene);
    ASSERT_GT(FramesUntilMenu(120), 0);
    EXPECT_EQ(GameDataManager::_GlobalUserData().AllResData.Coins, 250.0);
    EXPECT_EQ(GameDataManager::_GlobalUserData().StartHomeNum, 2);
    EXPECT_EQ(Reports(), std::vector<std::string>{"home_start=start_home_time1"});
}

TEST_F(BootTest, AHeadlessRunKeepsItsProfileInTheDataFolder) {
    const std::filesystem::path dir = data_testing::UniqueTempDir();
    engine::Services::SetDataDir(dir);
    engine::Services::OpenStore();
    World().LoadScene(kBootScene);
    ASSERT_GT(FramesUntilMenu(120), 0);
    ResetWorld();
    engine::Services::Reset();  // the program ends; the next one opens the folder again
    engine::Log::SetStderrEnabled(false);
    engine::Services::SetDataDir(dir);
    const auto& report = engine::Services::OpenStore();
    EXPECT_EQ(report.result, engine::SaveStoreOpenResult::Opened);
    // Read after reopening the folder, which proves that the profile reached the disk.
    const std::optional<std::string> text = engine::Services::Store().ReadString(KeySave::UserData);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(SaveJsonReader::Read<UserData>(*text).StartHomeNum, 1);
    engine::Services::Reset();
    // With an error code, a failed delete does not throw and fail the test.
    std::error_code error;
    std::filesystem::remove_all(dir, error);
}

TEST_F(BootTest, ASingleInstanceKeptAcrossLoadsDestroysItsCopies) {
    World().CreateObject("A")->AddComponent<TestDont>();
    // The Ref turns false when its component is destroyed, which a raw pointer could not show.
    engine::Ref<TestDont> copy(World().CreateObject("B")->AddComponent<TestDont>());
    StepFrames(1);
    EXPECT_FALSE(copy);
    ASSERT_TRUE(TestDont::instance);
    World().LoadScene(kMenuScene);
    StepFrames(1);
    EXPECT_TRUE(TestDont::instance);
}

TEST_F(BootTest, TheTestStarterOpensTheChosenLevelHalfASecondLater) {
    // A one-object scene is enough to see the starter's load take effect.
    World().RegisterScene("GameMain", [](engine::World& w) { w.CreateObject("Battle"); });
    GameDataManager* hub = MakeHub();
    MyLevelConfig* config = MakeConfig();
    config->_PlayMode = MyPlayMode::Dailyquest;
    int starts = 0;
    MyEventControl::OnGameStart += HubCallback<>::Of(&starts, 0, [&] { ++starts; });
    TestInstantPlay* starter = World().CreateObject("Starter")->AddComponent<TestInstantPlay>();
    starter->ChapID = 4;
    starter->LevelID = 7;
    // Half a second is 30 frames: none may start by frame 29, and exactly one must have by frame
    // 31. The load then gets one more frame.
    StepFrames(29);
    EXPECT_EQ(starts, 0);
    StepFrames(2);
    EXPECT_EQ(starts, 1);
    StepFrames(1);
    EXPECT_EQ(World().ActiveSceneName(), "GameMain");
    EXPECT_EQ(hub->userData.currentSelectChapter, 4);
    EXPECT_EQ(hub->userData.currentSelectLevel, 7);
    EXPECT_EQ(config->SelectedChap, 4);
    EXPECT_EQ(config->SelectedLevel, 7);
    // The starter picks the level but has to leave the play mode set above alone.
    EXPECT_EQ(config->_PlayMode, MyPlayMode::Dailyquest);
    const UserData stored =
        SaveJsonReader::Read<UserData>(Store().ReadString(KeySave::UserData).value());
    EXPECT_EQ(stored.currentSelectChapter, 4);
}

// --- Sound settings --------------------------------------------------------------------------

class SettingsTest : public DataTest {
  protected:
    // The panel stays inactive until both sliders are assigned, so SettingControl never becomes
    // active without them. The step then lets it load and show the volumes.
    SettingControl* MakePanel() {
        engine::SceneObject* panel = World().CreateObject("Settings");
        panel->SetActive(false);
        sfx = World().CreateObject("SfxSlider", panel)->AddComponent<engine::ui::Slider>();
        music = World().CreateObject("MusicSlider", panel)->AddComponent<engine::ui::Slider>();
        SettingControl* control = panel->AddComponent<SettingControl>();
        control->sliderVolumeSFX = sfx;
        control->sliderVolumeMusic = music;
        panel->SetActive(true);
        StepFrames(1);
        return control;
    }
    engine::ui::Slider* sfx = nullptr;
    engine::ui::Slider* music = nullptr;
};

TEST_F(SettingsTest, TheFirstOpeningStoresFullVolumesAndShowsThem) {
    ASSERT_FALSE(Store().Has(KeySave::MyAudioVolume));
    MakePanel();
    ASSERT_TRUE(Store().Has(KeySave::MyAudioVolume));
    EXPECT_EQ(MyAudioVolume::Load(), (MyAudioVolume{1.0f, 1.0f}));
    EXPECT_EQ(sfx->Value(), 1.0f);
    EXPECT_EQ(music->Value(), 1.0f);
    EXPECT_EQ(Sound().CategoryVolume("Music"), 1.0f);
}

TEST_F(SettingsTest, StoredVolumesAreAppliedAndShownWithoutBeingSavedAgain) {
    // Music comes first, then effects, which drive both MenuUiSfx and SFX. Different values would
    // expose a swap.
    MyAudioVolume{0.25f, 0.5f}.Save();
    MakePanel();
    EXPECT_EQ(Sound().CategoryVolume("Music"), 0.25f);
    EXPECT_EQ(Sound().CategoryVolume("MenuUiSfx"), 0.5f);
    EXPECT_EQ(Sound().CategoryVolume("SFX"), 0.5f);
    EXPECT_EQ(sfx->Value(), 0.5f);
    EXPECT_EQ(music->Value(), 0.25f);
    EXPECT_EQ(MyAudioVolume::Load(), (MyAudioVolume{0.25f, 0.5f}));
}

TEST_F(SettingsTest, MovingASliderKeepsTheOtherVolumeAsStoredMeanwhile) {
    MakePanel();
    MyAudioVolume{0.6f, 1.0f}.Save();  // the battle's pause panel changed the music meanwhile
    // The control has to reload the stored pair before it changes its own half. Writing back the
    // 1.0 music seen at opening would undo the 0.6.
    sfx->SetValue(0.3f);
    EXPECT_EQ(Sound().CategoryVolume("MenuUiSfx"), 0.3f);
    EXPECT_EQ(Sound().CategoryVolume("SFX"), 0.3f);
    EXPECT_EQ(MyAudioVolume::Load(), (MyAudioVolume{0.6f, 0.3f}));
    music->SetValue(0.1f);
    EXPECT_EQ(Sound().CategoryVolume("Music"), 0.1f);
    EXPECT_EQ(MyAudioVolume::Load(), (MyAudioVolume{0.1f, 0.3f}));
}

TEST_F(SettingsTest, AGonePanelNoLongerHearsItsSliders) {
    SettingControl* control = MakePanel();
    // Only the component is destroyed, so the slider can still be moved. A handler left behind
    // would store 0.4 in place of the 1.0 from the first opening.
    World().Destroy(control);
    StepFrames(1);
    sfx->SetValue(0.4f);
    EXPECT_EQ(MyAudioVolume::Load().SfxVolume, 1.0f);
}

}  // namespace
