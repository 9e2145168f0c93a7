/*
 * Runs the next-wave button, its count-down and the title of the battle. Spawn events show or hide
 * the button and start the count-down, which OnFrame then refreshes by polling SpawnManager until
 * no time is left; `coutingDown` is the switch between the two. The title is built once at start
 * from the level number and the stars in the saved profile, unless the play mode puts its own name
 * in its place. Gold and gems are read from MyGameControl whenever initGemGold is called.
 */
#include "battle/ui/ui_hud_button.h"

#include <cstdio>

#include "battle/core/perk_manager.h"
#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/spawn_manager.h"
#include "battle/ui/ui_hud_time_scale.h"
#include "battle/ui/ui_pause_screen.h"
#include "battle/ui/ui_perk_screen.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/core/fields.h"
#include "engine/ui/button.h"

namespace {

constexpr const char* kSpawnClip = "SpawnClick";
constexpr const char* kTickClip = "MenuUi_selectTik";

// A collected amount as a double prints without a format: general form, no trailing zeros.
std::string DefaultNumberText(double value) {
    // 12.0 prints as "12" and 2.5 as "2.5". Fifteen significant digits also hide binary rounding,
    // so a sum of 0.1 and 0.2 prints as "0.3". From 1e15 upwards the form changes to an exponent.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* widget = label.Get()) widget->SetText(text);
}

// Switches the slider's whole scene object, not just the component.
void SetActive(const engine::Ref<engine::ui::Slider>& slider, bool flag) {
    if (engine::ui::Slider* widget = slider.Get()) widget->Owner()->SetActive(flag);
}

MyPlayMode CurrentPlayMode() {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    // Without a level config the battle counts as a normal one, so the title stays the plain level
    // title.
    return config != nullptr ? config->_PlayMode : MyPlayMode::Nomal;
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void UIHUDButton::OnStarted() {
    buttonSpawn.Init();
    buttonSpawn.SetActive(false);
    ShowTitle();
    SetUpSpawnButton();
    SetUpPerkButton();
    buttonFF.Init();
    buttonPause.Init();
    Listen(buttonFF, ffListener_, &UIHUDButton::OnFFButton);
    Listen(buttonPause, pauseListener_, &UIHUDButton::OnPauseButton);
    // Has to come after SetUpSpawnButton, which switches the button on and would undo this.
    const MyGameControl* control = MyGameControl::instance.Get();
    if (control != nullptr && control->IsGalaxyMode) buttonSpawn.SetActive(false);
}

void UIHUDButton::ShowTitle() {
    // A first-chapter battle on its third level with no stars gives "Level: 3 - Easy".
    // CheckQuestName then returns either this text or the name that replaces it.
    const std::string title = "Level: " + std::to_string(GetLevelNumber()) + " - " + GetModeTxt();
    SetText(LevelName, CheckQuestName(title));
}

void UIHUDButton::SetUpSpawnButton() {
    Listen(buttonSpawn, spawnListener_, &UIHUDButton::OnSpawnButton);
    buttonSpawn.SetActive(true);
    // The slider belongs to the count-down and stays hidden until OnSpawnCountDown shows it.
    SetActive(sliderSpawnTimer, false);
}

void UIHUDButton::SetUpPerkButton() {
    if (PerkManager::IsEnabled()) {
        // Perks may be enabled in a scene whose bar has no perk button; there is then nothing to
        // set up.
        if (buttonPerk.rootObj.Get() == nullptr) return;
        buttonPerk.Init();
        Listen(buttonPerk, perkListener_, &UIHUDButton::OnPerkButton);
    } else {
        buttonPerk.SetActive(false);
    }
}

void UIHUDButton::OnActivated() {
    // These three events drive the next-wave button: enabling shows it, a new wave hides it, and a
    // count-down changes its label and slider. Each needs its match in OnDeactivated.
    Vornex::onEnableSpawnE.Subscribe(this, &UIHUDButton::OnEnableSpawn);
    Vornex::onSpawnCountDownE.Subscribe(this, &UIHUDButton::OnSpawnCountDown);
    Vornex::onNewWaveE.Subscribe(this, &UIHUDButton::UpdateWaveDisplay);
}

void UIHUDButton::OnDeactivated() {
    Vornex::onEnableSpawnE.Unsubscribe(this, &UIHUDButton::OnEnableSpawn);
    Vornex::onSpawnCountDownE.Unsubscribe(this, &UIHUDButton::OnSpawnCountDown);
    Vornex::onNewWaveE.Unsubscribe(this, &UIHUDButton::UpdateWaveDisplay);
}

void UIHUDButton::OnTornDown() {
    // Buttons may outlive the bar; their listeners must not reach a gone bar. A copy that never
    // started holds its original's listener numbers, not its own.
    if (!HasStarted()) return;
    Forget(buttonSpawn, spawnListener_);
    Forget(buttonPerk, perkListener_);
    Forget(buttonFF, ffListener_);
    Forget(buttonPause, pauseListener_);
}

// Stores the listener's number so that OnTornDown can take exactly this listener off again. The
// lambda captures a bare `this` and must not outlive the bar.
void UIHUDButton::Listen(UIButton& button, int& listener, void (UIHUDButton::*press)()) {
    if (engine::ui::Button* widget = button.button.Get()) {
        listener = widget->Clicked().AddListener([this, press] { (this->*press)(); });
    }
}

void UIHUDButton::Forget(UIButton& button, int listener) {
    if (engine::ui::Button* widget = button.button.Get())
        widget->Clicked().RemoveListener(listener);
}

// ---- next wave -------------------------------------------------------------------------------

void UIHUDButton::OnEnableSpawn() {
    buttonSpawn.SetActive(true);
}

void UIHUDButton::UpdateWaveDisplay(int) {
    buttonSpawn.SetActive(false);
}

void UIHUDButton::OnSpawnCountDown() {
    // Set before the refresh, which clears it again if no time is left. The refresh also gives the
    // slider its value before it becomes visible.
    coutingDown = true;
    RefreshCountDown();
    // A count-down that is already over has hidden the slider again and must leave it so.
    if (coutingDown) SetActive(sliderSpawnTimer, true);
}

void UIHUDButton::OnSpawnButton() {
    engine::SoundPlayer::Current().Play(kSpawnClip);
    SpawnManager::Spawn();
    // Hidden even when the spawner refused: the next spawn-enabled event brings it back.
    buttonSpawn.SetActive(false);
}

void UIHUDButton::OnFrame() {
    if (coutingDown) RefreshCountDown();
}

void UIHUDButton::RefreshCountDown() {
    const float secondsLeft = SpawnManager::GetTimeToNextWave();
    // Done before the time is tested, so the last pass of a count-down still changes the label
    // back to plain "Spawn".
    buttonSpawn.SetLabel(SpawnLabel(secondsLeft));
    if (secondsLeft > 0.0f) {
        if (engine::ui::Slider* slider = sliderSpawnTimer.Get()) {
            slider->SetValue(SpawnManager::GetTimeToNextWaveRatio());
        }
        return;
    }
    SetActive(sliderSpawnTimer, false);
    // Ends the polling in OnFrame until the next count-down event.
    coutingDown = false;
}

std::string UIHUDButton::SpawnLabel(float secondsLeft) {
    // Only 0 or less counts as over: 0.04 seconds still gives "Spawn (0.0s)".
    if (secondsLeft <= 0.0f) return "Spawn";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(secondsLeft));
    return std::string("Spawn (") + buffer + "s)";
}

// ---- other buttons ---------------------------------------------------------------------------

void UIHUDButton::OnPerkButton() {
    UIPerkScreen::Show();
}

void UIHUDButton::OnFFButton() {
    engine::SoundPlayer::Current().Play(kTickClip);
    // The label is whatever text the toggle returns for the new state.
    buttonFF.SetLabel(HudTimeScale::ToggleFastForward(kFastForwardScale));
}

void UIHUDButton::OnPauseButton() {
    UIPauseScreen::Show();
    engine::SoundPlayer::Current().Play(kTickClip);
}

// Reads the amounts instead of receiving them, so a caller has to update the controller's rewards
// first. The bar's own set-up does not call this; until someone does, both texts keep what they
// had.
void UIHUDButton::initGemGold() {
    const MyGameControl* control = MyGameControl::instance.Get();
    if (control == nullptr) return;
    SetText(GemTxt, DefaultNumberText(control->IngameGemReward));
    SetText(GoldTxt, DefaultNumberText(control->IngameCoinReward));
}

// ---- title -----------------------------------------------------------------------------------

int UIHUDButton::GetLevelNumber() const {
    const MyGameControl* control = MyGameControl::instance.Get();
    if (control == nullptr) return 1;
    // Chapter and level count from 0 and a chapter takes ten numbers: chapter 2, level 4 gives 2 *
    // 10 + 4 + 1 = 25. Numbers stay unique only while levels run from 0 to 9.
    return control->CurentChapter * 10 + control->CurrentLevel + 1;
}

std::string UIHUDButton::GetModeTxt() const {
    return ModeTextForStars(StarsOfPlayedLevel());
}

// A count outside 0 to 3 gives an empty word, which leaves the title ending in " - ".
std::string UIHUDButton::ModeTextForStars(int stars) {
    switch (stars) {
        case 0:
            return "Easy";
        case 1:
            return "Nomal";
        case 2:
            return "Hard";
        case 3:
            return "Hard.";
        default:
            return "";
    }
}

// A level without saved progress (no save hub, or a chapter or level beyond the profile's
// records, as in the galaxy runs) has no stars yet rather than stopping the battle.
int UIHUDButton::StarsOfPlayedLevel() const {
    const MyGameControl* control = MyGameControl::instance.Get();
    GameDataManager* hub = GameDataManager::GameDataInstance.Get();
    if (control == nullptr || hub == nullptr) return 0;
    const std::vector<SaveChapterData>& chapters = hub->userData.AllChapRewardData;
    const int chapter = control->CurentChapter;
    // The sign is tested before the cast to size_t, where a negative index would turn into a huge
    // one. The level below gets the same test against its own chapter's list, since chapters may
    // differ in length.
    if (chapter < 0 || chapter >= static_cast<int>(chapters.size())) return 0;
    const std::vector<SaveLevelData>& levels = chapters[static_cast<size_t>(chapter)].LevelDatas;
    const int level = control->CurrentLevel;
    if (level < 0 || level >= static_cast<int>(levels.size())) return 0;
    return hub->GetStarCompleteByLv(levels[static_cast<size_t>(level)]);
}

// The mode decides first: both galaxy modes drop the level title altogether, a daily quest swaps
// it for the name of its tier, and any other mode returns it unchanged.
std::string UIHUDButton::CheckQuestName(const std::string& LvName) const {
    const MyPlayMode mode = CurrentPlayMode();
    if (mode == MyPlayMode::GoldMode || mode == MyPlayMode::PirateMode) return "Galaxy";
    if (mode != MyPlayMode::Dailyquest) return LvName;
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    // The config is present here, because without one CurrentPlayMode reports Nomal and the method
    // has already returned.
    switch (config != nullptr ? config->HardMode : 0) {
        case 0:
            return "Easy Quest";
        case 1:
            return "Nomal Quest";
        case 2:
            return "Hard Quest";
        case 3:
            return "Hell Quest";
        default:
            // A tier outside 0 to 3 keeps the level title, so the bar is not left without one.
            return LvName;
    }
}

// `coutingDown` is visited along with the widgets; the listener numbers are not, as they are valid
// only for the bar that registered them.
void UIHUDButton::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "buttonSpawn", buttonSpawn);
    engine::Field(v, "sliderSpawnTimer", sliderSpawnTimer);
    engine::Field(v, "LevelName", LevelName);
    engine::Field(v, "buttonPerk", buttonPerk);
    engine::Field(v, "buttonFF", buttonFF);
    engine::Field(v, "buttonPause", buttonPause);
    engine::Field(v, "GemTxt", GemTxt);
    engine::Field(v, "GoldTxt", GoldTxt);
    engine::Field(v, "coutingDown", coutingDown);
}
