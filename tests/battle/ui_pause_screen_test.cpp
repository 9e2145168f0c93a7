/*
 * Checks the pause panel of a battle: how it stops and resumes time, fades, changes and saves
 * volumes, and leaves or restarts the battle. The fixture builds the panel from JSON inside a
 * registered scene, so a restart can build it a second time. LoadBattle must run before a test
 * touches the panel, while saved volumes and a level configuration are put in place ahead of it
 * when the panel should find them at its start. Expectations are read from the panel, the world's
 * time scale, the sound player and a save file private to the test.
 */
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/ui/ui_pause_screen.h"
#include "battle_test_util.h"
#include "data/key_audio.h"
#include "data/key_save.h"
#include "data/my_audio_volume.h"
#include "data/my_level_config.h"
#include "engine/core/template_store.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"

namespace {

using battle_testing::BattleTest;
using engine::SceneObject;
namespace eui = engine::ui;

// The panel as a scene holds it: a canvas with the panel, its two sliders and three buttons,
// the panel naming its widgets by path.
constexpr const char* kPauseCanvas = R"({"templates": [{
  "name": "PauseCanvas", "components": [{"type": "Canvas"}],
  "children": [{"name": "PausePanel",
    "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [1366, 768]}},
      {"type": "UIPauseScreen", "fields": {
        "sliderVolumeSFX": "PausePanel/SfxSlider",
        "sliderVolumeUI": "PausePanel/MusicSlider",
        "buttonResume": {"rootObj": "PausePanel/Resume"},
        "buttonRestart": {"rootObj": "PausePanel/Restart"},
        "buttonMainMenu": {"rootObj": "PausePanel/MainMenu"}}}],
    "children": [
      {"name": "SfxSlider", "position": [0, 200, 0], "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 40]}}, {"type": "Slider"}]},
      {"name": "MusicSlider", "position": [0, 100, 0], "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 40]}}, {"type": "Slider"}]},
      {"name": "Resume", "position": [0, 0, 0], "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 60]}},
        {"type": "Image"}, {"type": "Button"}]},
      {"name": "Restart", "position": [0, -100, 0], "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 60]}},
        {"type": "Image"}, {"type": "Button"}]},
      {"name": "MainMenu", "position": [0, -200, 0], "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 60]}},
        {"type": "Image"}, {"type": "Button"}]}]}]}]})";

constexpr glm::vec2 kScreen{1366.0f, 768.0f};
// Half of the 1366 by 768 screen in both directions. Resume sits at position 0, 0 of the centred
// panel, so this point falls in the middle of its 200 by 60 rectangle.
constexpr glm::vec2 kResumeOnScreen{683.0f, 384.0f};
// One frame at sixty per second. Twenty of them make a third of a second, longer than the panel's
// quarter-second fade.
constexpr float kFrame = 1.0f / 60.0f;

class PauseScreenTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        // A store file of this test's own, so "saved" means written where the next run reads.
        storeFile_ = Dir() / "save.db";
        engine::Services::SetStore(engine::SaveStore::Open(storeFile_));
        // Both sets of component types must be registered before the document is loaded, because
        // the JSON refers to them by their type names.
        RegisterBattleComponents(registry_);
        eui::RegisterUIComponents(registry_);
        const nlohmann::json document = nlohmann::json::parse(kPauseCanvas);
        templates_.LoadDocuments({{"pause", &document}}, registry_);
        system_ = &eui::UISystem::Install(World());
        // The builder runs at every load of the scene, so Restart gets a new GameControl and a new
        // panel. It looks the template up in templates_, which therefore has to live as long as
        // scenes may be loaded.
        World().RegisterScene("GameMain", [this](engine::World& w) {
            w.CreateObject("GameControl")->AddComponent<GameControl>();
            w.Instantiate(*templates_.Find("PauseCanvas"));
        });
        // One plain object is enough for the menu: the tests check which scene is active and that
        // the panel has gone.
        World().RegisterScene("MenuScene", [](engine::World& w) { w.CreateObject("Menu"); });
    }

    // The battle scene with the panel, after its first frame (the panel has started).
    UIPauseScreen* LoadBattle() {
        // The load takes effect at the end of the first frame; the panel starts in the next.
        World().LoadScene("GameMain");
        Frames(2);
        // Lays the widgets out for the screen size that ClickAt uses, so that a pointer position
        // meets the button drawn there.
        system_->Refresh(kScreen);
        return UIPauseScreen::instance.Get();
    }

    // Call it before LoadBattle when the panel should know the play mode from its start. The
    // object outlives the scene load, so a test can go on reading the returned pointer afterwards.
    MyLevelConfig* MakeConfig(MyPlayMode playMode) {
        auto* config = World().CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
        config->_PlayMode = playMode;
        return config;
    }

    void Frames(int count) { World().RunFrames(count, kFrame); }

    // Forgets the open store and reads the file again, as the next run of the game would.
    static MyAudioVolume StoredAfterRestart(const std::filesystem::path& file) {
        engine::Services::SetStore(engine::SaveStore::Open(file));
        return MyAudioVolume::Load();
    }

    // A press and, one frame later, the release of the mouse at one point.
    void ClickAt(glm::vec2 at) {
        // Both frames carry the same pointer id and position, so the release completes the press
        // on one button. The world is not stepped here, so neither battle time nor a fade advances
        // during the click.
        const std::vector<eui::PointerInput> frames = {{-1, at, true, true, false},
                                                       {-1, at, false, false, true}};
        for (const eui::PointerInput& pointer : frames) {
            eui::UIInputFrame frame;
            frame.screenSize = kScreen;
            frame.pointers = {pointer};
            frame.realDeltaTime = kFrame;
            system_->ProcessInput(frame, nullptr);
        }
    }

    static float Category(const char* name) {
        return engine::SoundPlayer::Current().CategoryVolume(name);
    }
    static float Alpha(const UIPauseScreen& panel) { return panel.canvasGroup->Alpha(); }
    // Not the same as IsOpen: a closing panel stops being open at once but remains visible until
    // its fade has ended.
    static bool Visible(const UIPauseScreen& panel) { return panel.Owner()->ActiveInHierarchy(); }

    // Kept so that a test can open the same file a second time and see what was really written.
    std::filesystem::path storeFile_;
    engine::ComponentRegistry registry_;
    engine::TemplateStore templates_;
    eui::UISystem* system_ = nullptr;
};

// ---- start -----------------------------------------------------------------------------------

TEST_F(PauseScreenTest, StartsHiddenWithTheSavedVolumesAndSavesNothing) {
    // The record holds the music volume first and the effects volume second. The effects slider
    // must therefore show 0.5 and the music slider, named sliderVolumeUI, 0.25; equal numbers
    // would hide a mix-up.
    MyAudioVolume{0.25f, 0.5f}.Save();
    UIPauseScreen* panel = LoadBattle();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Visible(*panel));
    EXPECT_FLOAT_EQ(panel->sliderVolumeSFX->Value(), 0.5f);
    EXPECT_FLOAT_EQ(panel->sliderVolumeUI->Value(), 0.25f);
    // The hidden panel must not have paused the battle by starting.
    EXPECT_EQ(World().TimeScale(), 1.0f);
    // The widgets came from the scene by path and were wrapped at start.
    EXPECT_EQ(panel->buttonResume.button->Owner()->Name(), "Resume");
    EXPECT_EQ(panel->buttonMainMenu.button->Owner()->Name(), "MainMenu");
}

TEST_F(PauseScreenTest, StartingWithoutASavedRecordShowsFullVolumeAndCreatesNoRecord) {
    UIPauseScreen* panel = LoadBattle();
    EXPECT_FLOAT_EQ(panel->sliderVolumeSFX->Value(), 1.0f);
    EXPECT_FLOAT_EQ(panel->sliderVolumeUI->Value(), 1.0f);
    // Setting the sliders to their first values must not count as a move by the player, which
    // would write a record.
    EXPECT_FALSE(MyAudioVolume::IsStored());
}

TEST_F(PauseScreenTest, OpenedBeforeItsFirstFrameItStaysOpenWhenItStarts) {
    World().LoadScene("GameMain");
    Frames(1);  // the scene is built, the panel has not started yet
    UIPauseScreen* panel = UIPauseScreen::instance.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->HasStarted());
    // Show comes before the panel's own start. That start normally hides the panel, and here it
    // must respect that the panel is already open and leave the pause in place.
    UIPauseScreen::Show();
    Frames(1);
    EXPECT_TRUE(panel->HasStarted());
    EXPECT_TRUE(Visible(*panel));
    EXPECT_EQ(World().TimeScale(), 0.0f);
}

// ---- time scale ------------------------------------------------------------------------------

TEST_F(PauseScreenTest, OpeningStopsTheBattleAndClosingGivesBackTheScaleItFound) {
    UIPauseScreen* panel = LoadBattle();
    // Scales other than 1 tell a restored value apart from a plain reset to normal speed.
    for (float before : {1.0f, 3.0f, 0.5f}) {
        SCOPED_TRACE(before);
        World().SetTimeScale(before);
        UIPauseScreen::Show();
        EXPECT_EQ(World().TimeScale(), 0.0f);
        EXPECT_TRUE(panel->IsOpen());
        // Twenty frames let the fade run out, so each round begins with the panel fully closed or
        // fully open.
        Frames(20);
        UIPauseScreen::Hide();
        EXPECT_EQ(World().TimeScale(), before);  // at once, not when the fade ends
        Frames(20);
    }
}

TEST_F(PauseScreenTest, OpeningAgainWhileOpenStillResumesAtTheScaleBeforeThePause) {
    LoadBattle();
    World().SetTimeScale(3.0f);
    UIPauseScreen::Show();
    Frames(5);
    // The second Show finds a time scale of 0. Were it to remember that value, Hide would put back
    // 0 and the battle would stay frozen; the 3 remembered by the first Show has to survive.
    UIPauseScreen::Show();
    UIPauseScreen::Hide();
    EXPECT_EQ(World().TimeScale(), 3.0f);
}

TEST_F(PauseScreenTest, ClosingAClosedPanelLeavesAnotherPanelsPause) {
    LoadBattle();
    World().SetTimeScale(0.0f);  // the perk panel is open
    // The panel was not open, so it has no scale to give back. Writing one here would end a pause
    // that another panel still needs.
    UIPauseScreen::Hide();
    EXPECT_EQ(World().TimeScale(), 0.0f);
}

TEST_F(PauseScreenTest, WithoutAPanelShowAndHideDoNothing) {
    // No scene has been loaded, so there is no panel instance. The static calls must cope with
    // that, and a scale of 2 shows that they neither pause nor reset.
    World().SetTimeScale(2.0f);
    UIPauseScreen::Show();
    EXPECT_EQ(World().TimeScale(), 2.0f);
    UIPauseScreen::Hide();
    EXPECT_EQ(World().TimeScale(), 2.0f);
}

// ---- fades -----------------------------------------------------------------------------------

TEST_F(PauseScreenTest, FadesRunOnRealTimeWhileTheBattleStandsStill) {
    UIPauseScreen* panel = LoadBattle();
    // Opened over another pause, so the battle stands still through both fades.
    World().SetTimeScale(0.0f);
    UIPauseScreen::Show();
    EXPECT_TRUE(Visible(*panel));
    EXPECT_FLOAT_EQ(Alpha(*panel), 0.0f);
    // The fade lasts a quarter of a second, so a step of 0.125 brings it exactly half way. With
    // the time scale at 0, alpha could not move at all if it followed battle time.
    World().Step(0.125f);
    EXPECT_FLOAT_EQ(Alpha(*panel), 0.5f);
    World().Step(0.125f);
    EXPECT_FLOAT_EQ(Alpha(*panel), 1.0f);
    EXPECT_TRUE(panel->canvasGroup->Interactable());

    // Show found a scale of 0, so Hide gives back 0, and the fade out has to run on real time as
    // well.
    UIPauseScreen::Hide();
    ASSERT_EQ(World().TimeScale(), 0.0f);
    World().Step(0.125f);
    EXPECT_FLOAT_EQ(Alpha(*panel), 0.5f);
    // While it fades the object must stay active, or the fade would be cut off; it is switched off
    // when alpha reaches 0.
    EXPECT_TRUE(Visible(*panel));
    World().Step(0.125f);
    EXPECT_FLOAT_EQ(Alpha(*panel), 0.0f);
    EXPECT_FALSE(Visible(*panel));
}

// ---- volumes ---------------------------------------------------------------------------------

struct VolumeCase {
    const char* name;
    bool effectsSlider;  // else the music slider
    float value;
    // The whole record expected after the move, music first, starting from 0.7 and 0.8.
    MyAudioVolume stored;
    float menuUiSfx, sfx, music;  // the sound player's categories afterwards
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages in
// place of the raw bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << c.name;
}

class PauseVolume : public PauseScreenTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(PauseVolume, MovingASliderSetsItsCategoriesAndSavesOnlyItsVolume) {
    const VolumeCase& c = GetParam();
    // The record (0.7 and 0.8), the sound player (0.9) and the slider values all differ, so a
    // result shows where it came from. Moving the effects slider to 0.4 must give a record of 0.7
    // and 0.4, both effects categories at 0.4, and music still at 0.9. That 0.9 also shows that
    // loading the panel does not push the saved volumes into the player.
    MyAudioVolume{0.7f, 0.8f}.Save();
    engine::SoundPlayer& sound = engine::SoundPlayer::Current();
    for (const char* category :
         {KeyAudio::categoryMenuUiSfx, KeyAudio::categorySFX, KeyAudio::categoryMusic}) {
        sound.SetCategoryVolume(category, 0.9f);
    }
    UIPauseScreen* panel = LoadBattle();
    UIPauseScreen::Show();
    eui::Slider* slider =
        c.effectsSlider ? panel->sliderVolumeSFX.Get() : panel->sliderVolumeUI.Get();
    slider->SetValue(c.value);

    EXPECT_FLOAT_EQ(Category(KeyAudio::categoryMenuUiSfx), c.menuUiSfx);
    EXPECT_FLOAT_EQ(Category(KeyAudio::categorySFX), c.sfx);
    EXPECT_FLOAT_EQ(Category(KeyAudio::categoryMusic), c.music);
    EXPECT_EQ(MyAudioVolume::Load(), c.stored);
    // The line before reads through the open store; this one reopens the file, so the change must
    // have reached the disk without a separate save.
    EXPECT_EQ(StoredAfterRestart(storeFile_), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Sliders, PauseVolume,
    ::testing::Values(VolumeCase{"EffectsToFourTenths", true, 0.4f, {0.7f, 0.4f}, 0.4f, 0.4f, 0.9f},
                      VolumeCase{"EffectsToSilence", true, 0.0f, {0.7f, 0.0f}, 0.0f, 0.0f, 0.9f},
                      VolumeCase{"MusicToThreeTenths", false, 0.3f, {0.3f, 0.8f}, 0.9f, 0.9f, 0.3f},
                      VolumeCase{"MusicToFull", false, 1.0f, {1.0f, 0.8f}, 0.9f, 0.9f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel must read the record again at each move and not write back a copy taken at its start.
// With a stale copy the first move would store 1.0 and 0.4, undoing the 0.6 saved in between.
TEST_F(PauseScreenTest, EachMoveKeepsTheOtherVolumeTheSettingsPanelSavedMeanwhile) {
    MyAudioVolume{1.0f, 1.0f}.Save();
    UIPauseScreen* panel = LoadBattle();
    MyAudioVolume{0.6f, 1.0f}.Save();  // the menu's settings panel, after the pause panel started
    panel->sliderVolumeSFX->SetValue(0.4f);
    EXPECT_EQ(MyAudioVolume::Load(), (MyAudioVolume{0.6f, 0.4f}));
    MyAudioVolume{0.6f, 0.2f}.Save();
    panel->sliderVolumeUI->SetValue(0.5f);
    EXPECT_EQ(MyAudioVolume::Load(), (MyAudioVolume{0.5f, 0.2f}));
}

TEST_F(PauseScreenTest, AMoveWithoutASavedRecordCreatesItWithTheOtherVolumeFull) {
    UIPauseScreen* panel = LoadBattle();
    panel->sliderVolumeUI->SetValue(0.25f);
    // Only the music slider moved, so the effects volume of the new record takes the full volume
    // that stands for a missing record.
    EXPECT_EQ(StoredAfterRestart(storeFile_), (MyAudioVolume{0.25f, 1.0f}));
}

// ---- buttons ---------------------------------------------------------------------------------

TEST_F(PauseScreenTest, ThePointerOnResumeClosesThePausedPanel) {
    UIPauseScreen* panel = LoadBattle();
    World().SetTimeScale(3.0f);
    UIPauseScreen::Show();
    // Finishes the fade in, so the button is fully shown and interactable when the pointer
    // arrives.
    World().Step(0.25f);
    ClickAt(kResumeOnScreen);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(World().TimeScale(), 3.0f);
    // The scale came back with the click itself; the panel needs this further quarter second to
    // fade out and disappear.
    World().Step(0.25f);
    EXPECT_FALSE(Visible(*panel));
}

TEST_F(PauseScreenTest, RestartReloadsTheBattleAtFullSpeed) {
    UIPauseScreen* panel = LoadBattle();
    // Ids, not addresses: a new object may take the memory of the one it replaces.
    const uint64_t battle = GameControl::instance->InstanceId();
    const uint64_t oldPanel = panel->InstanceId();
    UIPauseScreen::Show();
    panel->buttonRestart.button->Click();
    // The scale is already 1 before the new scene exists, so the reloaded battle does not begin
    // frozen.
    EXPECT_EQ(World().TimeScale(), 1.0f);
    // The first frame ends with the scene change, and in the second the new panel starts and hides
    // itself.
    Frames(2);
    EXPECT_EQ(World().ActiveSceneName(), "GameMain");
    ASSERT_TRUE(GameControl::instance);
    EXPECT_NE(GameControl::instance->InstanceId(), battle);
    ASSERT_TRUE(UIPauseScreen::instance);
    EXPECT_NE(UIPauseScreen::instance->InstanceId(), oldPanel);
    EXPECT_FALSE(UIPauseScreen::instance->IsOpen());
    EXPECT_FALSE(Visible(*UIPauseScreen::instance));
    EXPECT_EQ(World().TimeScale(), 1.0f);
}

struct PlayModeCase {
    MyPlayMode playMode;
    // Whether the Restart button is switched on while the panel is open.
    bool restartShown;
    MyPlayMode exitMode;  // after the menu button, from an ExitMode of BossMode
};

// BossMode as the earlier exit mode tells "unchanged" apart from every value the button writes.
constexpr MyPlayMode kEarlierExit = MyPlayMode::BossMode;

// Restart is offered in the first four modes and withheld in the last four, which all report
// GoldMode when left. Dailyquest reports itself, and the other three leave the exit mode as they
// found it. The BossMode row is telling: its result is GoldMode, not the mode being played.
const std::vector<PlayModeCase> kPlayModes = {
    {MyPlayMode::Nomal, true, kEarlierExit},
    {MyPlayMode::Dailyquest, true, MyPlayMode::Dailyquest},
    {MyPlayMode::GalaxyMap, true, kEarlierExit},
    {MyPlayMode::Endless, true, kEarlierExit},
    {MyPlayMode::GoldMode, false, MyPlayMode::GoldMode},
    {MyPlayMode::DefenseMode, false, MyPlayMode::GoldMode},
    {MyPlayMode::BossMode, false, MyPlayMode::GoldMode},
    {MyPlayMode::PirateMode, false, MyPlayMode::GoldMode},
};

void PrintTo(const PlayModeCase& c, std::ostream* os) {
    *os << "play mode " << static_cast<int>(c.playMode);
}

// GoogleTest accepts letters and digits in a case name, so the mode is given by its number, for
// example Mode0 for a mode whose value is 0.
std::string PlayModeName(const ::testing::TestParamInfo<PlayModeCase>& info) {
    return "Mode" + std::to_string(static_cast<int>(info.param.playMode));
}

class PausePlayMode : public PauseScreenTest, public ::testing::WithParamInterface<PlayModeCase> {};

TEST_P(PausePlayMode, RestartIsOfferedOutsideGalaxyRunsAndStaysHiddenInThem) {
    MakeConfig(GetParam().playMode);
    UIPauseScreen* panel = LoadBattle();
    // The second round shows that opening the panel again does not bring a hidden Restart button
    // back.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        UIPauseScreen::Show();
        World().Step(0.25f);
        // ActiveSelf reads the button's own switch, whatever the state of the panel around it.
        EXPECT_EQ(panel->buttonRestart.rootObj->ActiveSelf(), GetParam().restartShown);
        UIPauseScreen::Hide();
        World().Step(0.25f);
    }
}

TEST_P(PausePlayMode, MainMenuTellsTheMenuHowTheBattleWasLeft) {
    MyLevelConfig* config = MakeConfig(GetParam().playMode);
    // Set before the click, so that a mode which writes nothing can be recognised by this value.
    config->ExitMode = kEarlierExit;
    UIPauseScreen* panel = LoadBattle();
    UIPauseScreen::Show();
    panel->buttonMainMenu.button->Click();
    EXPECT_EQ(config->ExitMode, GetParam().exitMode);
    EXPECT_FALSE(config->IsFirstStart);
    EXPECT_EQ(World().TimeScale(), 1.0f);
    // One frame is enough here, since the scene changes at its end and no new panel has to start.
    Frames(1);
    EXPECT_EQ(World().ActiveSceneName(), "MenuScene");
    // The panel went away with its scene, and the instance reference must read as empty and not
    // point at the destroyed object.
    EXPECT_FALSE(UIPauseScreen::instance);
}

INSTANTIATE_TEST_SUITE_P(Modes, PausePlayMode, ::testing::ValuesIn(kPlayModes), PlayModeName);

TEST_F(PauseScreenTest, WithoutAConfigurationRestartIsOfferedAndTheMenuStillLoads) {
    // No configuration object exists in this test, so the panel must get by without a play mode to
    // read or an exit mode to write.
    UIPauseScreen* panel = LoadBattle();
    UIPauseScreen::Show();
    EXPECT_TRUE(panel->buttonRestart.rootObj->ActiveSelf());
    panel->buttonMainMenu.button->Click();
    Frames(1);
    EXPECT_EQ(World().ActiveSceneName(), "MenuScene");
}

}  // namespace
