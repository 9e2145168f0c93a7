/*
 * Exercises the battle's interface widgets against real managers: the top bar, the status bar, the
 * message stack, and the full battle scene that holds them. Each fixture builds its widgets by
 * hand in a test world, runs a frame so that they can start, then drives them with clicks, Vornex
 * events or simulated frames. Results are read back from label texts, active flags, slider values,
 * the time scale and the sound log. Managers have to exist before a bar is built, because several
 * checks concern what the bar shows right after its first frame. Much state is static (manager
 * instances, the current wave, the stack's instance), so the base fixtures' SetUp runs first in
 * each SetUp here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_scene.h"
#include "battle/core/ability_manager.h"
#include "battle/core/game_control.h"
#include "battle/core/perk_db.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/spawn_manager.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_hud.h"
#include "battle/ui/ui_hud_button.h"
#include "battle/ui/ui_message.h"
#include "battle/ui/ui_pause_screen.h"
#include "battle/ui/ui_perk_screen.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/core/template_store.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "spawn_test_util.h"

namespace {

using engine::SceneObject;
namespace eui = engine::ui;

// Seconds per simulated frame, so 50 frames make one second. The bare frame counts below rest on
// this: 55 frames are 1.1 s and 255 are 5.1 s, each just past a whole-second deadline.
constexpr float kFrame = 0.02f;

// Interface pieces as a scene holds them: rectangles, labels, buttons with a "Text" child,
// sliders and counters with an "Image" and a "Text" child.
struct InterfaceBuilder {
    // Has to be set before the first call, since each builder creates its objects through this
    // pointer.
    engine::World* world = nullptr;

    SceneObject* Rect(const std::string& name, SceneObject* parent) const {
        SceneObject* object = world->CreateObject(name, parent);
        object->AddComponent<eui::RectTransform>();
        return object;
    }
    eui::Text* Label(const std::string& name, SceneObject* parent) const {
        return Rect(name, parent)->AddComponent<eui::Text>();
    }
    SceneObject* Button(const std::string& name, SceneObject* parent) const {
        SceneObject* object = Rect(name, parent);
        object->AddComponent<eui::Image>();
        object->AddComponent<eui::Button>();
        Label("Text", object);
        return object;
    }
    // Returns the slider component rather than the object, so callers that need the object or its
    // children go through Owner().
    eui::Slider* Slider(const std::string& name, SceneObject* parent) const {
        SceneObject* object = Rect(name, parent);
        Label("Text", object);
        Rect("Image", object)->AddComponent<eui::Image>();
        return object->AddComponent<eui::Slider>();
    }
    SceneObject* Counter(const std::string& name, SceneObject* parent) const {
        SceneObject* object = Rect(name, parent);
        Rect("Image", object)->AddComponent<eui::Image>();
        Label("Text", object);
        return object;
    }
    SceneObject* Canvas() const {
        SceneObject* canvas = world->CreateObject("Canvas");
        canvas->AddComponent<eui::Canvas>();
        return canvas;
    }
};

// A missing label yields a marker text, so a test fails with a readable mismatch instead of
// dereferencing null.
std::string LabelOf(const UIObject& item) {
    return item.label ? item.label->GetText() : "<no label>";
}

// ---- the top bar ------------------------------------------------------------------------------

// A battle with a spawner over one path, a battle controller, an in-memory store for the pause
// panel's volumes, and the top bar built as the scene builds it.
class TopBarTest : public spawn_testing::SpawnTest {
  protected:
    // The base fixture comes first because the canvas is created in its world.
    void SetUp() override {
        SpawnTest::SetUp();
        engine::Services::SetStore(engine::SaveStore::OpenInMemory());
        ui.world = &World();
        canvas = ui.Canvas();
    }

    // Chapter and level are zero-based: chapter 1 with level 3 is shown to the player as level 14.
    MyGameControl* Controller(int chapter = 0, int level = 0, bool galaxy = false) {
        return AddConfigured<MyGameControl>("BattleController", [&](MyGameControl& c) {
            c.CurentChapter = chapter;
            c.CurrentLevel = level;
            c.IsGalaxyMode = galaxy;
        });
    }

    // Three waves of one creep each, coming a second after the call and five seconds apart,
    // on a long path; started.
    SpawnManager* Waves() {
        // The order matters for the timing of the tests: with a delay of 1 s the creep appears 50
        // frames after the call, and the 5 s to the next wave take another 250 frames.
        MakePath("P", {{0, 0, 0}, {0, 0, 100}});
        UnitCreep* prefab = CreepTemplate("C");
        std::vector<Wave> waves;
        for (int i = 0; i < 3; ++i) {
            Wave wave;
            SubWave group;
            group.prefab = prefab;
            group.spawnCount = 1;
            group.delay = 1.0f;
            wave.subWaveList = {group};
            wave.timeToNextWave = 5.0f;
            waves.push_back(wave);
        }
        // With the Spawned type the count-down starts once the wave's creep is out, not at the
        // call. Being skippable is what lets a test call the next wave while that count-down still
        // runs.
        SpawnManager* m = Spawner([&](SpawnManager& s) {
            s.waveList = waves;
            s.spawnCDType = SpawnManager::_SpawnCDType::Spawned;
            s.skippable = true;
        });
        InitField();
        return m;
    }

    // Requires nothing but the canvas, though managers that should affect the first display must
    // be added earlier. A second call builds another bar beside the first and points the bar
    // member at the new one, so later checks read the newest.
    UIHUDButton* Bar() {
        SceneObject* root = ui.Rect("TopBar", canvas);
        SceneObject* spawn = ui.Button("Spawn", root);
        eui::Slider* slider = ui.Slider("Timer", root);
        eui::Text* title = ui.Label("Title", root);
        SceneObject* perk = ui.Button("Perk", root);
        SceneObject* ff = ui.Button("FF", root);
        SceneObject* pause = ui.Button("Pause", root);
        eui::Text* gem = ui.Label("Gem", root);
        eui::Text* gold = ui.Label("Gold", root);
        // The root stays inactive while the component is added and its references are filled in,
        // and is switched on once they are complete. The component therefore does not become
        // active with half of its fields empty.
        root->SetActive(false);
        bar = root->AddComponent<UIHUDButton>();
        // Just the root object is assigned for each button. The button and label members that the
        // tests use are filled in by the bar itself, so Press and SpawnText work only after Bar().
        bar->buttonSpawn.rootObj = spawn;
        bar->sliderSpawnTimer = slider;
        bar->LevelName = title;
        bar->buttonPerk.rootObj = perk;
        bar->buttonFF.rootObj = ff;
        bar->buttonPause.rootObj = pause;
        bar->GemTxt = gem;
        bar->GoldTxt = gold;
        root->SetActive(true);
        Frames(1);
        return bar;
    }

    void Frames(int count) { World().RunFrames(count, kFrame); }
    void Press(const UIButton& button) { button.button->Click(); }
    // Reads the object's own flag, which does not depend on whether its parents are active.
    bool Shown(const UIButton& button) const { return button.rootObj->ActiveSelf(); }
    bool SliderShown() const { return bar->sliderSpawnTimer->Owner()->ActiveSelf(); }
    std::string SpawnText() const { return LabelOf(bar->buttonSpawn); }

    InterfaceBuilder ui;
    SceneObject* canvas = nullptr;
    UIHUDButton* bar = nullptr;
};

// One row of the title table. The displayed number is chapter * 10 + level + 1, so chapter 2 with
// level 9 gives 2 * 10 + 9 + 1 = 30.
struct TitleCase {
    const char* what;
    MyPlayMode mode;
    // Goes into the config's HardMode. It decides the title in the Dailyquest rows and is left at
    // 0 in the others.
    int questTier;
    int chapter;
    int level;
    int stars;  // on the played level's saved record; -1: the profile has no record of it
    const char* expected;
};

class TopBarTitle : public TopBarTest, public ::testing::WithParamInterface<TitleCase> {};

// Config, profile and controller are all in place before Bar(), as the title is read straight
// after the bar's first frame.
TEST_P(TopBarTitle, ReadsLevelStarsAndMode) {
    const TitleCase& c = GetParam();
    AddConfigured<MyLevelConfig>("Config", [&](MyLevelConfig& config) {
        config._PlayMode = c.mode;
        config.HardMode = c.questTier;
    });
    GameDataManager* hub = Add<GameDataManager>("SaveHub");
    // Three chapter entries cover the chapter indices 0 to 2 used in the table. With stars at -1
    // the level list stays as a fresh SaveChapterData has it, which stands for a profile without a
    // record.
    hub->userData.AllChapRewardData.assign(3, SaveChapterData{});
    if (c.stars >= 0) {
        std::vector<SaveLevelData>& levels =
            hub->userData.AllChapRewardData[static_cast<size_t>(c.chapter)].LevelDatas;
        // Ten levels per chapter match the factor of ten in the title's number and make index 9,
        // the highest in the table, valid.
        levels.assign(10, SaveLevelData{});
        std::vector<bool>& flags = levels[static_cast<size_t>(c.level)].ListStarCollected;
        flags.assign(3, false);
        // Collected stars fill the flags from the front: two stars give true, true, false.
        for (int i = 0; i < c.stars; ++i) flags[static_cast<size_t>(i)] = true;
    }
    Controller(c.chapter, c.level);
    Bar();
    EXPECT_EQ(bar->LevelName->GetText(), c.expected) << c.what;
}

// Stars pick the suffix, from Easy for none to "Hard." with its full stop for three, and the texts
// are compared exactly. Quest tiers 0 to 3 replace the whole title and ignore the stars, as the
// tier 0 row with two stars shows. Tier 4 has no quest title and falls back to level and stars,
// and gold and pirate runs read "Galaxy" whatever the level.
INSTANTIATE_TEST_SUITE_P(
    Titles, TopBarTitle,
    ::testing::Values(
        TitleCase{"no stars", MyPlayMode::Nomal, 0, 0, 0, 0, "Level: 1 - Easy"},
        TitleCase{"one star, chapter 2 level 4", MyPlayMode::Nomal, 0, 1, 3, 1,
                  "Level: 14 - Nomal"},
        TitleCase{"two stars", MyPlayMode::Nomal, 0, 2, 9, 2, "Level: 30 - Hard"},
        TitleCase{"all three stars", MyPlayMode::Nomal, 0, 0, 4, 3, "Level: 5 - Hard."},
        TitleCase{"no saved record", MyPlayMode::Nomal, 0, 1, 2, -1, "Level: 13 - Easy"},
        TitleCase{"quest tier 0", MyPlayMode::Dailyquest, 0, 0, 0, 2, "Easy Quest"},
        TitleCase{"quest tier 1", MyPlayMode::Dailyquest, 1, 0, 0, 0, "Nomal Quest"},
        TitleCase{"quest tier 2", MyPlayMode::Dailyquest, 2, 0, 0, 0, "Hard Quest"},
        TitleCase{"quest tier 3", MyPlayMode::Dailyquest, 3, 0, 0, 0, "Hell Quest"},
        TitleCase{"quest tier outside 0..3", MyPlayMode::Dailyquest, 4, 0, 1, 1,
                  "Level: 2 - Nomal"},
        TitleCase{"gold run", MyPlayMode::GoldMode, 0, 0, 0, 0, "Galaxy"},
        TitleCase{"pirate run", MyPlayMode::PirateMode, 0, 0, 0, 0, "Galaxy"},
        TitleCase{"endless", MyPlayMode::Endless, 0, 0, 0, 1, "Level: 1 - Nomal"}));

TEST_F(TopBarTest, TheNextWaveButtonIsShownAtStartButNotInGalaxyRuns) {
    Controller(0, 0, false);
    Bar();
    EXPECT_TRUE(Shown(bar->buttonSpawn));
    EXPECT_FALSE(SliderShown());

    // The flag is changed on the live controller and a new bar is built afterwards, so the check
    // concerns what a bar decides when it starts.
    MyGameControl::instance->IsGalaxyMode = true;
    Bar();
    EXPECT_FALSE(Shown(bar->buttonSpawn));
}

TEST_F(TopBarTest, TheNextWaveButtonCallsTheSpawnerAndTheCountDownFollows) {
    SpawnManager* spawner = Waves();
    Bar();
    // Emptying the log first ensures that the sound found below comes from this click.
    SoundLog().ClearHistory();
    Press(bar->buttonSpawn);
    EXPECT_EQ(SoundLog().LastPlayed("SFX"), "SpawnClick");
    EXPECT_TRUE(GameControl::HasGameStarted());
    // The index is -1 until a wave has been called, so 0 means that this press both started the
    // battle and called the first wave.
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    EXPECT_FALSE(Shown(bar->buttonSpawn));

    // The wave is out: the count-down starts and the spawner enables the button again.
    Frames(55);
    EXPECT_TRUE(spawner->readyToSpawn);
    EXPECT_TRUE(Shown(bar->buttonSpawn));
    ASSERT_TRUE(bar->coutingDown);
    EXPECT_TRUE(SliderShown());
    // Of the 55 frames before this, 50 went to the creep's delay, leaving about 4.9 s on the
    // count-down. Another 35 frames take 0.7 s, so about 4.2 s remain, well inside the bounds
    // asserted next.
    Frames(35);
    const float left = SpawnManager::GetTimeToNextWave();
    ASSERT_GT(left, 3.0f);
    ASSERT_LT(left, 4.9f);
    // The expected text is computed from the same remaining time, so this checks that the label
    // was refreshed in the latest frame. The format itself is covered by SpawnLabelTest.
    EXPECT_EQ(SpawnText(), UIHUDButton::SpawnLabel(left));
    EXPECT_FLOAT_EQ(bar->sliderSpawnTimer->Value(), SpawnManager::GetTimeToNextWaveRatio());

    // Called early: the remaining time becomes -1 and the display ends with the next frame.
    Press(bar->buttonSpawn);
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 1);
    EXPECT_FALSE(Shown(bar->buttonSpawn));
    // The button hides within the click, but the label and slider are reset by the bar's per-frame
    // update, hence this single frame.
    Frames(1);
    EXPECT_EQ(SpawnText(), "Spawn");
    EXPECT_FALSE(bar->coutingDown);
    EXPECT_FALSE(SliderShown());
}

TEST_F(TopBarTest, ACountDownRunningOutEndsTheDisplay) {
    Waves();
    Bar();
    Press(bar->buttonSpawn);
    Frames(55);
    ASSERT_TRUE(bar->coutingDown);
    // Past the five seconds the spawner calls the wave itself; its creep is a second away.
    Frames(255);
    // By now 310 frames, or 6.2 s, have passed since the press: 1 s for the creep, 5 s of
    // count-down and a little over. The second wave's creep is due at about 7 s, so there is a gap
    // in which no count-down runs.
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 1);
    EXPECT_EQ(SpawnText(), "Spawn");
    EXPECT_FALSE(bar->coutingDown);
    EXPECT_FALSE(SliderShown());
    // Once that wave is out the next count-down shows again.
    Frames(55);
    EXPECT_TRUE(bar->coutingDown);
    EXPECT_TRUE(SliderShown());
    EXPECT_EQ(SpawnText(), UIHUDButton::SpawnLabel(SpawnManager::GetTimeToNextWave()));
}

// The press hides the button without waiting for the spawner's answer. Afterwards visibility
// follows the events alone: OnEnableSpawn shows the button and OnNewWave hides it, even though no
// wave was called in this battle.
TEST_F(TopBarTest, ARefusedCallStillHidesTheButtonUntilSpawningIsEnabledAgain) {
    Waves();
    Bar();
    GameControl::LostLife(GameControl::GetLife());  // the battle is over: calls are refused
    ASSERT_TRUE(GameControl::IsGameOver());
    Press(bar->buttonSpawn);
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), -1);
    EXPECT_FALSE(Shown(bar->buttonSpawn));
    Vornex::OnEnableSpawn();
    EXPECT_TRUE(Shown(bar->buttonSpawn));
    Vornex::OnNewWave(2);
    EXPECT_FALSE(Shown(bar->buttonSpawn));
}

// The event is raised by hand and no frame is run afterwards, so the bar has to notice within the
// handler itself that no time is left, without flashing the slider.
TEST_F(TopBarTest, ACountDownAlreadyOverLeavesTheSliderHidden) {
    Bar();
    Vornex::OnSpawnCountDown();  // no spawner: no time left
    EXPECT_EQ(SpawnText(), "Spawn");
    EXPECT_FALSE(bar->coutingDown);
    EXPECT_FALSE(SliderShown());
}

// Any positive time keeps the brackets, even when it rounds down to nothing: 0.04 gives "(0.0s)",
// while exactly 0 and the -1 of an early call give the bare word.
TEST(SpawnLabelTest, ShowsTenthsWhileTimeIsLeft) {
    const struct {
        float seconds;
        const char* expected;
    } cases[] = {{4.31f, "Spawn (4.3s)"},
                 {10.0f, "Spawn (10.0s)"},
                 {0.04f, "Spawn (0.0s)"},
                 {0.0f, "Spawn"},
                 {-1.0f, "Spawn"}};
    for (const auto& c : cases) {
        EXPECT_EQ(UIHUDButton::SpawnLabel(c.seconds), c.expected) << c.seconds;
    }
}

// Normal speed goes to 3, and the other scales tried go back to 1. A press while the time scale is
// 0 therefore resumes at normal speed instead of tripling, and the label describes the new speed,
// not the old.
TEST_F(TopBarTest, FastForwardTogglesBetweenNormalAndTripleSpeed) {
    Bar();
    const struct {
        float before;
        float after;
        const char* label;
    } cases[] = {{1.0f, 3.0f, ">>"}, {3.0f, 1.0f, ">"}, {0.0f, 1.0f, ">"}, {0.5f, 1.0f, ">"}};
    for (const auto& c : cases) {
        World().SetTimeScale(c.before);
        SoundLog().ClearHistory();
        Press(bar->buttonFF);
        EXPECT_EQ(World().TimeScale(), c.after) << c.before;
        EXPECT_EQ(LabelOf(bar->buttonFF), c.label) << c.before;
        EXPECT_EQ(SoundLog().LastPlayed("MenuUiSfx"), "MenuUi_selectTik") << c.before;
    }
    // Two presses in a row without setting the scale in between show that the toggle returns to
    // where it began.
    World().SetTimeScale(1.0f);
    Press(bar->buttonFF);
    Press(bar->buttonFF);
    EXPECT_EQ(World().TimeScale(), 1.0f);
    EXPECT_EQ(LabelOf(bar->buttonFF), ">");
}

// The panel is created before the bar, so its own start-up happens in the frame that Bar() runs.
// Only then is it asserted to be closed, which makes the click the cause of its opening.
TEST_F(TopBarTest, ThePauseButtonOpensThePausePanel) {
    SceneObject* panelObj = ui.Rect("PausePanel", canvas);
    UIPauseScreen* panel = panelObj->AddComponent<UIPauseScreen>();
    Bar();
    ASSERT_FALSE(panel->IsOpen());
    SoundLog().ClearHistory();
    Press(bar->buttonPause);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(panelObj->ActiveSelf());
    EXPECT_EQ(World().TimeScale(), 0.0f);
    EXPECT_EQ(SoundLog().LastPlayed("MenuUiSfx"), "MenuUi_selectTik");
}

// No PerkManager is added in this fixture, and that absence is what makes IsEnabled() false.
TEST_F(TopBarTest, WithoutPerksThePerkButtonIsHidden) {
    Bar();
    ASSERT_FALSE(PerkManager::IsEnabled());
    EXPECT_FALSE(Shown(bar->buttonPerk));
}

TEST_F(TopBarTest, CollectedGoldAndGemsShowAfterEachGain) {
    MyGameControl* control = Controller();
    Bar();
    // The link is made by hand here, after the bar exists. The controller pushes new totals
    // through it.
    control->TopUi = bar;
    // Gains add up, and each row lists both labels so that a gain of one kind is seen to leave the
    // other alone: 25 + 0.75 gives 25.75 while the gems stay at 2.5. The last row shows that a
    // large total is written in full, without an exponent. The amounts are exact in binary, so no
    // rounding reaches the text.
    const struct {
        bool gem;
        double amount;
        const char* gold;
        const char* gems;
    } gains[] = {{false, 25.0, "25", "0"},
                 {true, 2.5, "25", "2.5"},
                 {false, 0.75, "25.75", "2.5"},
                 {true, 1e6, "25.75", "1000002.5"}};
    for (const auto& g : gains) {
        control->AddGemGold(g.gem, g.amount);
        EXPECT_EQ(bar->GoldTxt->GetText(), g.gold);
        EXPECT_EQ(bar->GemTxt->GetText(), g.gems);
    }
    EXPECT_DOUBLE_EQ(control->IngameCoinReward, 25.75);
    EXPECT_DOUBLE_EQ(control->IngameGemReward, 1000002.5);
}

// TopUi is left unset, so the totals have to be kept before, or independently of, any display.
TEST_F(TopBarTest, GainsWithoutATopBarAreStillCounted) {
    MyGameControl* control = Controller();
    control->AddGemGold(false, 10.0);
    control->AddGemGold(true, 3.0);
    EXPECT_DOUBLE_EQ(control->IngameCoinReward, 10.0);
    EXPECT_DOUBLE_EQ(control->IngameGemReward, 3.0);
}

// ---- the status bar ---------------------------------------------------------------------------

// A battle with three resource kinds, capped lives, ability points, perk points and a spawner
// with five waves (no paths: nothing is spawned), and the status bar in a row of its groups.
class StatusBarTest : public battle_testing::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The icon names in these tables are what the bar's images are compared with later, and
        // the three resources fix the number of counters at three.
        WriteContent("DB/RscDB", battle_testing::RscTable({"Gold", "Gem", "Ore"}));
        WriteContent("DB/PerkDB", R"({"rscIcon": "perk_point", "perkList": []})");
        WriteContent("DB/AbilityDB", R"({"rscIcon": "ability_point", "abilityList": []})");
        // Static perk data outlives a single test's world, so it is cleared before this test adds
        // a manager.
        Perk_DB::ResetStatic();
        ui.world = &World();
        canvas = ui.Canvas();
        // The battle's input controller, which says whether the scene is a battle.
        Add<UIControl>("Controller");
    }

    // What varies between battles. The defaults describe a capped, finite battle with perks, so
    // each test changes just the field it is about.
    struct Battle {
        bool capLife = true;
        bool endless = false;
        bool perks = true;
        bool perksCostRsc = false;
    };

    // Call before Bar(). The amounts are chosen to give distinct texts: 7 of 10 lives, 20 of 80
    // ability points (a slider value of 0.25) and 4 perk points. The five empty waves are there to
    // be counted.
    void Managers(const Battle& b) {
        Add<RscManager>("Rsc");
        AddConfigured<GameControl>("GameControl", [&](GameControl& c) {
            c.capLife = b.capLife;
            c.life = 7;
            c.lifeCap = 10;
        });
        AddConfigured<SpawnManager>("Spawner", [&](SpawnManager& s) {
            s.waveList.assign(5, Wave{});
            s.endlessMode = b.endless;
            s.spawnCDType = SpawnManager::_SpawnCDType::None;
        });
        AddConfigured<AbilityManager>("Abilities", [](AbilityManager& a) {
            a.rsc = 20;
            a.rscCap = 80;
        });
        if (b.perks) {
            AddConfigured<PerkManager>("Perks", [&](PerkManager& p) {
                p.rsc = 4;
                p.useRscManagerForCost = b.perksCostRsc;
            });
        }
    }

    // Creation order is display order here: each group is followed by its spacer, and the tests
    // rely on those positions. As with the top bar, the row is inactive while the component is
    // added and wired.
    UIHUD* Bar() {
        row = ui.Rect("StatusBar", canvas);
        SceneObject* wave = ui.Counter("Wave", row);
        SceneObject* spaceWave = ui.Rect("SpaceWave", row);
        SceneObject* life = ui.Counter("Life", row);
        SceneObject* spaceLife = ui.Rect("SpaceLife", row);
        SceneObject* rsc = ui.Counter("Rsc", row);
        SceneObject* spaceRsc = ui.Rect("SpaceRsc", row);
        eui::Slider* ability = ui.Slider("Ability", row);
        SceneObject* spaceAbility = ui.Rect("SpaceAbility", row);
        SceneObject* perk = ui.Counter("Perk", row);
        SceneObject* ff = ui.Button("FF", row);
        row->SetActive(false);
        bar = row->AddComponent<UIHUD>();
        bar->waveItem.rootObj = wave;
        bar->spaceObjWave = spaceWave;
        bar->lifeItem.rootObj = life;
        bar->spaceObjLife = spaceLife;
        // A single entry goes in as the template. The bar extends the list to one counter per
        // resource when it starts.
        bar->rscItemList.emplace_back();
        bar->rscItemList[0].rootObj = rsc;
        bar->spaceObjRsc = spaceRsc;
        bar->sliderAbilityRsc = ability;
        bar->lbAbilityRsc = ability->Owner()->FindChild("Text")->GetComponent<eui::Text>();
        bar->imgAbilityRsc = ability->Owner()->FindChild("Image")->GetComponent<eui::Image>();
        bar->spaceObjAbility = spaceAbility;
        bar->perkRscItem.rootObj = perk;
        bar->buttonFF.rootObj = ff;
        row->SetActive(true);
        World().RunFrames(1, kFrame);
        return bar;
    }

    bool Shown(const char* child) const { return row->FindChild(child)->ActiveSelf(); }

    InterfaceBuilder ui;
    SceneObject* canvas = nullptr;
    SceneObject* row = nullptr;
    UIHUD* bar = nullptr;
};

TEST_F(StatusBarTest, StartsWithLivesWaveStockAbilityAndPerkPoints) {
    Managers({});
    Bar();
    EXPECT_EQ(LabelOf(bar->lifeItem), "7/10");
    // No wave has been called yet, but the display already counts the first one, so it starts at 1
    // and not 0.
    EXPECT_EQ(LabelOf(bar->waveItem), "1/5");
    ASSERT_EQ(bar->rscItemList.size(), 3u);
    EXPECT_EQ(LabelOf(bar->rscItemList[0]), std::to_string(RscManager::GetResourceList()[0]));
    EXPECT_EQ(bar->lbAbilityRsc->GetText(), "20/80");
    EXPECT_FLOAT_EQ(bar->sliderAbilityRsc->Value(), 0.25f);
    EXPECT_EQ(bar->imgAbilityRsc->Sprite(), "ability_point");
    EXPECT_EQ(LabelOf(bar->perkRscItem), "4");
    EXPECT_EQ(bar->perkRscItem.image->Sprite(), "perk_point");
    for (const char* spacer : {"SpaceWave", "SpaceLife", "SpaceRsc", "SpaceAbility"}) {
        EXPECT_TRUE(Shown(spacer)) << spacer;
    }
}

TEST_F(StatusBarTest, ResourceCountersFollowTheTemplateInResourceOrder) {
    Managers({});
    Bar();
    // In Bar() the template is child 4 and its spacer child 5. With two copies inserted directly
    // behind the template, the counters take 4, 5 and 6 and the spacer moves to 7, which is
    // templateIndex + 3.
    const int templateIndex = row->FindChild("Rsc")->SiblingIndex();
    const std::vector<std::string> icons = {"icon_Gold", "icon_Gem", "icon_Ore"};
    for (size_t i = 0; i < 3; ++i) {
        const SceneObject* counter = bar->rscItemList[i].rootObj.Get();
        EXPECT_EQ(counter->Name(), "Rsc");
        EXPECT_EQ(counter->SiblingIndex(), templateIndex + static_cast<int>(i));
        EXPECT_EQ(bar->rscItemList[i].image->Sprite(), icons[i]);
    }
    EXPECT_EQ(row->Child(static_cast<size_t>(templateIndex + 3))->Name(), "SpaceRsc");

    Vornex::OnRscChanged({11, 22, 33});
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(LabelOf(bar->rscItemList[i]), std::to_string(11 * (i + 1)));
    }
    // A shorter list leaves the counters it does not reach.
    Vornex::OnRscChanged({5});
    EXPECT_EQ(LabelOf(bar->rscItemList[0]), "5");
    EXPECT_EQ(LabelOf(bar->rscItemList[2]), "33");
}

// The wave is the number passed to OnNewWave and is shown unchanged, so unlike
// GetCurrentWaveIndex() it counts from one.
struct HubCase {
    const char* what;
    bool capLife;
    bool endless;
    int life;
    int wave;
    const char* lifeText;
    const char* waveText;
};

class StatusBarHub : public StatusBarTest, public ::testing::WithParamInterface<HubCase> {};

// The events are raised directly, without changing the managers. The life shown therefore comes
// from the event's argument, while the cap and the wave total come from the battle's settings.
TEST_P(StatusBarHub, LivesAndWaveRefreshOnTheirEvents) {
    const HubCase& c = GetParam();
    Battle battle;
    battle.capLife = c.capLife;
    battle.endless = c.endless;
    Managers(battle);
    Bar();
    Vornex::OnLifeChanged(c.life);
    Vornex::OnNewWave(c.wave);
    EXPECT_EQ(LabelOf(bar->lifeItem), c.lifeText) << c.what;
    EXPECT_EQ(LabelOf(bar->waveItem), c.waveText) << c.what;
}

// Without a cap the "/10" disappears, and in endless mode the "/5" does, so wave 12 can be shown
// although only five waves are listed.
INSTANTIATE_TEST_SUITE_P(Events, StatusBarHub,
                         ::testing::Values(HubCase{"capped", true, false, 7, 3, "7/10", "3/5"},
                                           HubCase{"uncapped", false, false, 7, 3, "7", "3/5"},
                                           HubCase{"endless", true, true, 2, 12, "2/10", "12"},
                                           HubCase{"none left", true, false, 0, 5, "0/10", "5/5"}));

// The labels change inside the GainRsc calls, with no frame run in between: 20 + 40 gives 60 of
// 80, a slider value of 0.75, and 4 + 3 gives 7 perk points.
TEST_F(StatusBarTest, AbilityAndPerkPointsRefreshFromTheirManagers) {
    Managers({});
    Bar();
    AbilityManager::GainRsc(40);
    EXPECT_EQ(bar->lbAbilityRsc->GetText(), "60/80");
    EXPECT_FLOAT_EQ(bar->sliderAbilityRsc->Value(), 0.75f);
    PerkManager::GainRsc(3);
    EXPECT_EQ(LabelOf(bar->perkRscItem), std::to_string(PerkManager::GetRsc()));
    EXPECT_EQ(PerkManager::GetRsc(), 7);
}

// The spacer after the ability slider separates it from the perk counter. With that counter hidden
// it would leave a gap at the end of the group, so it is hidden too, whereas the resource spacer
// still has a shown neighbour on both sides.
TEST_F(StatusBarTest, WithoutPerksTheLastShownSpacerGoesToo) {
    Battle battle;
    battle.perks = false;
    Managers(battle);
    Bar();
    EXPECT_FALSE(Shown("Perk"));
    EXPECT_FALSE(Shown("SpaceAbility"));
    EXPECT_TRUE(Shown("SpaceRsc"));
    EXPECT_TRUE(Shown("Ability"));
}

// Shares the speed toggle and labels of the top bar's button but plays no click. The count covers
// the whole log, not one channel.
TEST_F(StatusBarTest, ItsFastForwardIsSilent) {
    Managers({});
    Bar();
    SoundLog().ClearHistory();
    bar->buttonFF.button->Click();
    EXPECT_EQ(World().TimeScale(), 3.0f);
    EXPECT_EQ(LabelOf(bar->buttonFF), ">>");
    EXPECT_EQ(SoundLog().PlayCount(), 0);
}

// An event missed while inactive is not caught up on. The same value is sent again after switching
// on, to show that listening resumes and does so with the next event.
TEST_F(StatusBarTest, StopsListeningWhenSwitchedOff) {
    Managers({});
    Bar();
    row->SetActive(false);
    Vornex::OnLifeChanged(3);
    EXPECT_EQ(LabelOf(bar->lifeItem), "7/10");
    row->SetActive(true);
    Vornex::OnLifeChanged(3);
    EXPECT_EQ(LabelOf(bar->lifeItem), "3/10");
}

// ---- the message stack ------------------------------------------------------------------------

// The stack with its template line, in a battle paused by a time scale of 0.
class MessageStackTest : public battle_testing::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        ui.world = &World();
        SceneObject* canvas = ui.Canvas();
        stackObj = ui.Rect("Messages", canvas);
        SceneObject* line = ui.Rect("TextMessage", stackObj);
        line->AddComponent<eui::Text>();
        stackObj->SetActive(false);
        stack = stackObj->AddComponent<UIMessage>();
        stack->messageObj = line;
        stackObj->SetActive(true);
        // Stops scaled time before the first frame, so whatever moves in these tests must be
        // running on real time.
        World().SetTimeScale(0.0f);
        Frames(1);
    }

    void Frames(int count) { World().RunFrames(count, kFrame); }
    // Adding 0.5 rounds to the nearest frame. A plain cast could lose one where the float quotient
    // falls just short: 0.16 / 0.02 might come out below 8 and be cut to 7.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    const UIMessage::UIMsgItem& Line(size_t i) const { return stack->msgList[i]; }
    bool Visible(size_t i) const { return Line(i).rootObj->ActiveSelf(); }
    float Alpha(size_t i) const { return Line(i).canvasG->Alpha(); }
    float Scale(size_t i) const { return Line(i).rootObj->LocalScale().x; }

    InterfaceBuilder ui;
    SceneObject* stackObj = nullptr;
    UIMessage* stack = nullptr;
};

// The template serves as the first line and four copies are numbered from 2. Neither the lines nor
// the stack's group may block the pointer, or a message would swallow clicks meant for what lies
// beneath it.
TEST_F(MessageStackTest, StartsWithFiveFreeLinesThatNeverTakeThePointer) {
    ASSERT_EQ(UIMessage::instance.Get(), stack);
    ASSERT_EQ(stack->msgList.size(), 5u);
    const std::vector<std::string> names = {"TextMessage", "TextMessage2", "TextMessage3",
                                            "TextMessage4", "TextMessage5"};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Line(i).rootObj->Name(), names[i]);
        EXPECT_EQ(Line(i).rootObj->Parent(), stackObj);
        EXPECT_FALSE(Visible(i));
        EXPECT_FALSE(Line(i).canvasG->Interactable());
        EXPECT_FALSE(Line(i).canvasG->BlocksPointer());
    }
    const eui::CanvasGroup* group = stack->canvasGroup.Get();
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(group->BlocksPointer());
}

// Times from the message, in real seconds, with the battle paused throughout.
TEST_F(MessageStackTest, ALineZoomsInHoldsAndFadesOnRealTime) {
    Vornex::PopupMessage("Not enough gold");
    EXPECT_EQ(Line(0).label->GetText(), "Not enough gold");
    // Each row gives an absolute time since the message and ranges for alpha and scale. Ranges are
    // used because a sample falls on a frame boundary, not on an exact point of the animation.
    const struct {
        float at;
        bool visible;
        float alphaMin, alphaMax;
        float scaleMin, scaleMax;
    } timeline[] = {
        {0.06f, true, 0.3f, 0.9f, 1.02f, 1.15f},    // fading in, growing
        {0.12f, true, 1.0f, 1.0f, 1.10f, 1.15f},    // at full size
        {0.30f, true, 1.0f, 1.0f, 1.02f, 1.12f},    // shrinking back
        {0.50f, true, 1.0f, 1.0f, 1.00f, 1.01f},    // normal size
        {2.30f, true, 1.0f, 1.0f, 1.00f, 1.01f},    // still held
        {2.90f, true, 0.35f, 0.65f, 1.00f, 1.01f},  // fading out
        {3.40f, false, 0.0f, 0.0f, 1.00f, 1.01f},   // free again
    };
    float now = 0.0f;
    for (const auto& step : timeline) {
        // Advances by the difference to the previous row: from 0.12 to 0.30 is 0.18 s, or 9
        // frames.
        Seconds(step.at - now);
        now = step.at;
        EXPECT_EQ(Visible(0), step.visible) << step.at;
        EXPECT_GE(Alpha(0), step.alphaMin) << step.at;
        EXPECT_LE(Alpha(0), step.alphaMax) << step.at;
        EXPECT_GE(Scale(0), step.scaleMin) << step.at;
        EXPECT_LE(Scale(0), step.scaleMax) << step.at;
    }
    // Game time has not moved at all, which confirms that the animation did not depend on it.
    EXPECT_EQ(World().Clock().gameTime, 0.0);
}

TEST_F(MessageStackTest, SixMessagesAtOnceShowTogetherTheNewestLast) {
    for (int i = 1; i <= 6; ++i) {
        Vornex::PopupMessage("message " + std::to_string(i));
        // Six pauses of 0.16 s add up to 0.96 s, so the oldest message is still held when the
        // checks run. The sixth therefore finds the first five lines taken, and the stack has to
        // add one.
        Seconds(0.16f);
    }
    ASSERT_EQ(stack->msgList.size(), 6u);
    EXPECT_EQ(Line(5).rootObj->Name(), "TextMessage6");
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(Visible(i)) << i;
        EXPECT_EQ(Line(i).label->GetText(), "message " + std::to_string(i + 1));
        EXPECT_EQ(Line(i).rootObj->SiblingIndex(), static_cast<int>(i)) << "newest last";
    }
}

// The burst runs no frames between messages, so a line must count as taken from the moment it is
// used, not from its first animated frame. Otherwise the six messages would share lines and the
// stack would not grow.
TEST_F(MessageStackTest, AFreedLineIsTakenAgainAndTheStackNeverShrinks) {
    for (int i = 0; i < 6; ++i) Vornex::PopupMessage("burst");
    ASSERT_EQ(stack->msgList.size(), 6u);
    // Longer than the 3.4 s after which the timeline test finds a line free again.
    Seconds(3.5f);
    for (size_t i = 0; i < 6; ++i) EXPECT_FALSE(Visible(i)) << i;

    Vornex::PopupMessage("first again");
    Vornex::PopupMessage("second");
    EXPECT_EQ(stack->msgList.size(), 6u);
    // Free lines are searched from the front of msgList, whose order stays fixed. Display order is
    // kept separately through the sibling index.
    EXPECT_EQ(Line(0).label->GetText(), "first again");
    EXPECT_EQ(Line(1).label->GetText(), "second");
    EXPECT_TRUE(Visible(0));
    EXPECT_TRUE(Visible(1));
    EXPECT_FALSE(Visible(2));
    // The line shown last sits at the end of the stack.
    EXPECT_EQ(Line(1).rootObj->SiblingIndex(), static_cast<int>(stackObj->ChildCount()) - 1);
}

// Covers the route from a refused game action to the screen, with no direct call to the stack or
// to PopupMessage.
TEST_F(MessageStackTest, RefusedActionsReachTheStack) {
    GameControl::InvalidAction("Cannot build here");
    EXPECT_TRUE(Visible(0));
    EXPECT_EQ(Line(0).label->GetText(), "Cannot build here");
}

// The message is neither queued nor shown late: after switching on again, every line is still
// free.
TEST_F(MessageStackTest, AStackSwitchedOffHearsNothing) {
    stackObj->SetActive(false);
    Vornex::PopupMessage("unheard");
    stackObj->SetActive(true);
    for (size_t i = 0; i < stack->msgList.size(); ++i) EXPECT_FALSE(Visible(i));
}

// Runs without a fixture or world. The reset clears any instance left over from earlier tests, so
// the call has to cope with there being no stack.
TEST(MessageStackAbsentTest, MessagesWithoutAStackAreDropped) {
    engine::StaticState::ResetAll();
    UIMessage::DisplayMessageStack("nobody listens");
    EXPECT_FALSE(UIMessage::instance);
}

// ---- the shipped battle scene -----------------------------------------------------------------

class ShippedHudTest : public battle_testing::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        engine::Services::SetStore(engine::SaveStore::OpenInMemory());
        // The scene is registered under its name here so that the test can load it by that name.
        RegisterBattleScene(World());
        engine::Assets::SetContentDir({});
        engine::TemplateStore::Global().LoadFolder();
    }
};

TEST_F(ShippedHudTest, TheBattleSceneHoldsTheBarsTheMessagesAndBothPanels) {
    World().LoadScene(kBattleSceneName);
    StepFrames(2);
    const std::vector<UIHUDButton*> topBars = World().FindAll<UIHUDButton>();
    ASSERT_EQ(topBars.size(), 1u);
    UIHUDButton* top = topBars[0];
    ASSERT_TRUE(MyGameControl::instance);
    // Here the scene makes the link between controller and top bar, which the fixture tests above
    // set by hand.
    EXPECT_EQ(MyGameControl::instance->TopUi.Get(), top);
    EXPECT_EQ(top->Owner()->Parent()->Name(), "BattleCanvas");
    // With a fresh store, this is the title for chapter 0, level 0 without stars.
    EXPECT_EQ(top->LevelName->GetText(), "Level: 1 - Easy");
    EXPECT_TRUE(top->buttonSpawn.button);
    EXPECT_TRUE(top->buttonFF.button);
    EXPECT_TRUE(top->buttonPause.button);
    EXPECT_TRUE(top->sliderSpawnTimer);
    EXPECT_TRUE(top->GoldTxt);
    EXPECT_TRUE(top->GemTxt);

    const std::vector<UIHUD*> statusBars = World().FindAll<UIHUD>();
    ASSERT_EQ(statusBars.size(), 1u);
    EXPECT_EQ(LabelOf(statusBars[0]->lifeItem), std::to_string(GameControl::GetLife()) + "/" +
                                                    std::to_string(GameControl::GetLifeCap()));

    ASSERT_TRUE(UIMessage::instance);
    EXPECT_EQ(UIMessage::instance->msgList.size(), 5u);
    // Both panels start inactive but can already be reached through their static instances, which
    // is what lets the buttons open them.
    ASSERT_TRUE(UIPauseScreen::instance);
    EXPECT_FALSE(UIPauseScreen::instance->Owner()->ActiveSelf());
    ASSERT_TRUE(UIPerkScreen::instance);
    EXPECT_FALSE(UIPerkScreen::instance->Owner()->ActiveSelf());

    // From here on the parts are tried together in the loaded scene, to show that its wiring works
    // as the hand-built bars do.
    MyGameControl::instance->AddGemGold(false, 12.0);
    EXPECT_EQ(top->GoldTxt->GetText(), "12");

    Vornex::PopupMessage("hello");
    EXPECT_TRUE(UIMessage::instance->msgList[0].rootObj->ActiveSelf());

    top->buttonPause.button->Click();
    EXPECT_TRUE(UIPauseScreen::instance->IsOpen());
    EXPECT_EQ(World().TimeScale(), 0.0f);
    // Closing the pause panel restores the speed to 1. That has to happen before the perk screen
    // is tried, or the time scale of 0 checked at the end could be left over from the pause.
    UIPauseScreen::Hide();
    EXPECT_EQ(World().TimeScale(), 1.0f);

    ASSERT_TRUE(PerkManager::IsEnabled());
    ASSERT_TRUE(top->buttonPerk.button);
    top->buttonPerk.button->Click();
    EXPECT_TRUE(UIPerkScreen::instance->IsOpen());
    EXPECT_EQ(World().TimeScale(), 0.0f);
}

}  // namespace
