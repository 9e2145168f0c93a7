/*
 * Settles a finished battle once and fills the panel that shows its outcome. The spins, the gold
 * and gems earned in battle and the play day are booked whatever the outcome; then the play mode
 * decides which groups and texts appear and whether a reward row is paid or a daily quest marked.
 * The mode steps rely on the chapter and level copied from the profile at the beginning, so that
 * copy has to come first. Lookups of the save hub, the level config and the tables give null when
 * nothing is there, and the steps then skip the booking that needs them.
 */
#include "battle/ui/ui_game_over_screen.h"

#include "battle/core/game_control.h"
#include "battle/ext/my_game_control.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "data/tracking_enum.h"
#include "engine/audio/sound_player.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

engine::Ref<UIGameOverScreen> UIGameOverScreen::instance;

namespace {

constexpr const char* kWinClip = "MenuUi_Win";
constexpr const char* kLossClip = "MenuUi_fail";
constexpr const char* kVictoryTitle = "Victory!";
constexpr const char* kDefeatTitle = "Game Over";
// Star counts 0, 1 and 2 before a win pick reward rows 0, 1 and 2; from 3 on a win pays just the
// bonus.
constexpr int kFullStars = 3;

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* widget = label.Get()) widget->SetText(text);
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool flag) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(flag);
}

GameDataManager* SaveHub() {
    GameDataManager* hub = GameDataManager::GameDataInstance.Get();
    return hub != nullptr && !hub->IsDestroyed() ? hub : nullptr;
}

MyLevelConfig* Config() {
    MyLevelConfig* config = MyLevelConfig::instance.Get();
    return config != nullptr && !config->IsDestroyed() ? config : nullptr;
}

// The saved record of a campaign level, when the profile has one.
const SaveLevelData* LevelRecord(const UserData& profile, int chapter, int level) {
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge number.
    if (chapter < 0 || static_cast<size_t>(chapter) >= profile.AllChapRewardData.size()) {
        return nullptr;
    }
    const auto& levels = profile.AllChapRewardData[static_cast<size_t>(chapter)].LevelDatas;
    if (level < 0 || static_cast<size_t>(level) >= levels.size()) return nullptr;
    return &levels[static_cast<size_t>(level)];
}

int StarsOf(const GameDataManager& hub, int chapter, int level) {
    const SaveLevelData* record = LevelRecord(hub.userData, chapter, level);
    // A level without a record counts as 0 stars, so its first win is paid from row 0.
    return record != nullptr ? hub.GetStarCompleteByLv(*record) : 0;
}

// The reward rows of a campaign level in the design tables; empty when there is no such level.
const std::vector<ListLevelReward>* RewardRows(const MyLevelConfig& config, int chapter,
                                               int level) {
    if (chapter < 0 || static_cast<size_t>(chapter) >= config.CampaignChapterInfo.size()) {
        return nullptr;
    }
    const auto& levels = config.CampaignChapterInfo[static_cast<size_t>(chapter)].CampainLevelInfos;
    if (level < 0 || static_cast<size_t>(level) >= levels.size()) return nullptr;
    return &levels[static_cast<size_t>(level)].ListCampaignReward;
}

// Gives a pointer into the config's own table, to be used while that table stays unchanged. A null
// table and an index out of range end the same way: a warning and null, on which the callers pay
// nothing from the row.
const ListLevelReward* RowAt(const std::vector<ListLevelReward>* rows, int index) {
    if (rows == nullptr || index < 0 || static_cast<size_t>(index) >= rows->size()) {
        std::string line = "campaign level without reward row ";
        line += std::to_string(index);
        line += "; nothing paid";
        engine::Log::Warning(line);
        return nullptr;
    }
    return &(*rows)[static_cast<size_t>(index)];
}

void BindClick(UIButton& button, std::function<void()> action) {
    button.Init();
    if (engine::ui::Button* widget = button.button.Get()) widget->Clicked().AddListener(action);
}

}  // namespace

// ---- texts -----------------------------------------------------------------------------------

std::string UIGameOverScreen::StageText(int chapter, int level, int stars) {
    // Chapter and level are counted from 0 and shown from 1, level first: chapter 0, level 4 with
    // 1 star gives "5-1" and, on the next line, "Nomal". A star count outside 0 to 3 shows a dash
    // instead of reading past the words.
    static const char* const kWords[] = {"Easy", "Nomal", "Hard", "-Hard-"};
    std::string text = std::to_string(level + 1);
    text += "-";
    text += std::to_string(chapter + 1);
    text += "\n";
    text += stars >= 0 && stars <= kFullStars ? kWords[stars] : "-";
    return text;
}

std::string UIGameOverScreen::QuestName(int tier) {
    static const char* const kNames[] = {"Easy Quest", "Nomal Quest", "Hard Quest", "Hell Quest"};
    return tier >= 0 && tier < 4 ? kNames[tier] : "";
}

std::string UIGameOverScreen::HardModeWord(int index) const {
    return index >= 0 && static_cast<size_t>(index) < ListHardMode.size()
               ? ListHardMode[static_cast<size_t>(index)]
               : "";
}

// ---- the result ------------------------------------------------------------------------------

UIGameOverScreen* UIGameOverScreen::Live() {
    // The reference may still name a panel that is already destroyed, so both are tested; Show
    // then does nothing.
    UIGameOverScreen* panel = instance.Get();
    return panel != nullptr && !panel->IsDestroyed() ? panel : nullptr;
}

void UIGameOverScreen::Show(bool playerWon) {
    if (UIGameOverScreen* panel = Live()) panel->_Show(playerWon);
}

void UIGameOverScreen::_Show(bool playerWon) {
    // One result per battle: a second call must not pay again.
    if (shown_) return;
    // Set before the first booking, and read again in OnStarted, which leaves the panel open if a
    // result came before the start.
    shown_ = true;
    GameDataManager* hub = SaveHub();
    if (hub != nullptr) {
        // Spins are granted for a defeat as well as a victory, and saved at once, before the later
        // steps that may return early.
        hub->userData.AllResData.SpinNum += kSpinsPerResult;
        hub->SaveGame();
        // Kept for the rest of the result: the star lookup, the reward rows, the stage text and
        // the logged values all use this pair.
        chapter_ = hub->userData.currentSelectChapter;
        level_ = hub->userData.currentSelectLevel;
    }
    AddGoldGem();
    AddPlayPerDay();
    SetActive(MyVictoryGroup, true);

    const MyLevelConfig* config = Config();
    // The fallback mode is never acted on, since the missing config is tested first below.
    const MyPlayMode mode = config != nullptr ? config->_PlayMode : MyPlayMode::Nomal;
    if (config == nullptr) {
        // A battle started on its own: the outcome, with nothing to book and no bonus row.
        SetActive(VictoryWarp, playerWon);
        SetActive(LoseWarp, !playerWon);
        SetText(lbGameOverMsg, kVictoryTitle);
        SetText(GameOverTxt, kDefeatTitle);
        if (engine::ui::Text* bonus = BonusCoinTxt.Get())
            bonus->Owner()->Parent()->SetActive(false);
        if (!playerWon) buttonContinue.SetActive(false);
    } else if (mode == MyPlayMode::Nomal) {
        ModeNomalWin(playerWon);
        // Read after ModeNomalWin, which on a paid win has already called SetCompleteCurrentLevel.
        // The logged word therefore follows the record after that call, while the stage text on
        // the panel uses the count from before it.
        const int stars = hub != nullptr ? StarsOf(*hub, chapter_, level_) : 0;
        if (hub != nullptr) {
            hub->AddTrackingEvent(
                playerWon ? TrackingEnum::WinNomalTime : TrackingEnum::LoseNomalTime, 1);
        }
        // Level 4 of chapter 0 gives "victory_lv_4_Chap_0_" or "loselv_4_chap_0_" plus the word
        // for the stars. The indices stay zero-based here, unlike on the panel, and the two
        // outcomes differ in spelling, so whoever reads the events has to match both forms.
        std::string value = playerWon ? "victory_lv_" : "loselv_";
        value += std::to_string(level_);
        value += playerWon ? "_Chap_" : "_chap_";
        value += std::to_string(chapter_);
        value += "_";
        value += HardModeWord(stars);
        LogResult(playerWon ? "victory" : "lose", value);
        if (playerWon) CountFirstWinsOfLevel(level_);
    } else if (mode == MyPlayMode::Dailyquest) {
        ModeDailyQuestWin(playerWon);
        // A quest's word comes from the tier in the config, not from the stars of the selected
        // level.
        const int tier = config->HardMode;
        if (hub != nullptr) {
            hub->AddTrackingEvent(
                playerWon ? TrackingEnum::WinQuestTime : TrackingEnum::LoseQuestTime, 1);
        }
        std::string value = playerWon ? "victory_Quest_" : "lose_quest_";
        value += std::to_string(level_);
        value += playerWon ? "_Chap_" : "_chap_";
        value += std::to_string(chapter_);
        value += "_";
        value += HardModeWord(tier);
        LogResult(playerWon ? "victory_Quest" : "lose_quest", value);
    }
    // Comes last so that texts, groups and reward cells are in place when the base screen takes
    // over. A play mode other than the two above arrives here with just the shared bookings done.
    UIScreen::_Show(false, kFadeDuration);
}

void UIGameOverScreen::AddGoldGem() {
    const MyGameControl* control = MyGameControl::instance.Get();
    GameDataManager* hub = SaveHub();
    if (control == nullptr || hub == nullptr) return;
    // One positive amount is enough to book both: 120 coins and 0 gems are added and saved, 0 and
    // 0 return without a save. The negated form also treats a NaN as nothing earned.
    if (!(control->IngameCoinReward > 0.0) && !(control->IngameGemReward > 0.0)) return;
    hub->userData.AllResData.Coins += control->IngameCoinReward;
    hub->userData.AllResData.Gems += control->IngameGemReward;
    hub->SaveGame();
}

// A play day is a calendar date where the player is, as the usage counters keep it, so the
// same day number of another month is another day.
void UIGameOverScreen::AddPlayPerDay() {
    if (GameDataManager* hub = SaveHub()) hub->AddPlayPerDay();
}

void UIGameOverScreen::ModeNomalWin(bool playerWon) {
    MyLevelConfig* config = Config();
    if (config == nullptr) return;
    // Noted before the outcome is looked at, so defeat and victory leave the same exit mode.
    config->ExitMode = MyPlayMode::Nomal;
    GameDataManager* hub = SaveHub();
    const std::vector<ListLevelReward>* rows = RewardRows(*config, chapter_, level_);
    // Must be read before SetCompleteCurrentLevel runs further down: this count chooses the reward
    // row and the word in the stage text, and both belong to the state before this win.
    const int starsBefore = hub != nullptr ? StarsOf(*hub, chapter_, level_) : 0;
    const std::string stage = StageText(chapter_, level_, starsBefore);

    if (!playerWon) {
        engine::SoundPlayer::Current().Play(kLossClip);
        SetActive(VictoryWarp, false);
        SetActive(LoseWarp, true);
        // A defeat leaves restart and the main menu on offer; a victory below hides restart too.
        buttonContinue.SetActive(false);
        SetText(OverStageTxt, stage);
        SetText(GameOverTxt, kDefeatTitle);
        return;
    }
    engine::SoundPlayer::Current().Play(kWinClip);
    buttonRestart.SetActive(false);
    buttonContinue.SetActive(false);
    // What a watched video would add is not decided; the button does nothing yet.
    if (engine::ui::Button* ads = AdsBonus.Get()) ads->Clicked().AddListener([] {});
    SetActive(VictoryWarp, true);
    SetActive(LoseWarp, false);
    SetText(lbGameOverMsg, kVictoryTitle);
    SetText(StageWinTxt, stage);
    // Has to precede the payment, which adds its cells to this same container.
    if (engine::SceneObject* cells = warpReward.Get()) GameDataManager::ClearChild(cells);
    // Without a save hub the victory is still shown, but no row is paid and no completion
    // recorded.
    if (hub == nullptr) return;

    UserData& profile = hub->userData;
    // With 1 star before the win, row 1 is paid. The wallet is saved before the level is marked
    // complete, and a missing row skips the payment but not the completion.
    if (starsBefore < kFullStars) {
        const ListLevelReward* row = RowAt(rows, starsBefore);
        if (row != nullptr) PayRewardRow(profile, *row);
        hub->SaveGame();
        hub->SetCompleteCurrentLevel();
        return;
    }
    // A level already at full stars adds no cells and pays half the gold of row 2, or 0 if that
    // row is missing.
    const ListLevelReward* last = RowAt(rows, kFullStars - 1);
    PayBonus(profile, last != nullptr ? last->GoldReward : 0);
    hub->SaveGame();
    engine::Log::Info("Da win 3 lan ! -> không thưởng");
}

// Shows each reward as a cell and adds it to the wallet in memory; the caller has to save. A row
// with 101 gold brings 151 coins in total: 101 here and 50 from PayBonus.
void UIGameOverScreen::PayRewardRow(UserData& profile, const ListLevelReward& row) {
    AllResourceData& wallet = profile.AllResData;
    const ChestRewardItem* cell = PrefabRewardItem.Get();
    // The sprite names are read from the prefab, so without one they stay empty; AddCell then
    // makes no cell, yet the wallet is still credited.
    const std::string gold = cell != nullptr ? cell->GoldSprite : "";
    const std::string gem = cell != nullptr ? cell->GemSprite : "";
    AddCell(gold, std::to_string(row.GoldReward));
    wallet.Coins += row.GoldReward;
    AddCell(gem, std::to_string(row.DiamondReward));
    wallet.Gems += row.DiamondReward;
    // Display only: the star itself is not booked here but left to SetCompleteCurrentLevel in the
    // caller.
    AddCell(StarSprite, "1");
    // The numeric value of the weapon type indexes the sprite list, so the list has to keep the
    // order of that enum. A value outside the list gives an empty sprite name.
    const int kind = static_cast<int>(row.ItemType);
    const std::string fragment = kind >= 0 && static_cast<size_t>(kind) < ListProFragSprite.size()
                                     ? ListProFragSprite[static_cast<size_t>(kind)]
                                     : "";
    AddCell(fragment, std::to_string(row.FragmentRewardNum));
    switch (row.ItemType) {
        case WeaponType::Tower:
            wallet.ProFragmentTower += row.FragmentRewardNum;
            break;
        case WeaponType::Spaceship:
            wallet.ProFragmentSpaceShip += row.FragmentRewardNum;
            break;
        case WeaponType::drone:
            wallet.ProFragmentDrone += row.FragmentRewardNum;
            break;
        case WeaponType::Pilot:
            wallet.ProFragmentPilot += row.FragmentRewardNum;
            break;
        // An unknown kind withholds the fragments alone: gold and gems are already added, and the
        // bonus follows after the switch.
        default:
            std::string line = "reward row with fragments of unknown kind ";
            line += std::to_string(kind);
            line += "; none paid";
            engine::Log::Warning(line);
            break;
    }
    PayBonus(profile, row.GoldReward);
}

// Half the row's gold, rounded toward zero.
void UIGameOverScreen::PayBonus(UserData& profile, int gold) {
    const int bonus = gold / 2;
    SetText(BonusCoinTxt, std::to_string(bonus));
    profile.AllResData.Coins += bonus;
}

// Returns null when the prefab or the container is not set. Payment does not depend on the result,
// because the callers credit the wallet themselves.
ChestRewardItem* UIGameOverScreen::AddCell(const std::string& sprite, const std::string& value) {
    const ChestRewardItem* prefab = PrefabRewardItem.Get();
    engine::SceneObject* parent = warpReward.Get();
    if (prefab == nullptr || parent == nullptr) return nullptr;
    engine::SceneObject* copy =
        GetWorld()->Instantiate(*prefab->Owner(), Owner()->Position(), Owner()->Rotation());
    copy->SetParent(parent, false);
    // The copy is switched on explicitly, so a template kept inactive in the scene still yields an
    // active cell.
    copy->SetActive(true);
    ChestRewardItem* cell = copy->GetComponent<ChestRewardItem>();
    if (cell != nullptr) cell->Show(sprite, value);
    return cell;
}

void UIGameOverScreen::ModeDailyQuestWin(bool playerWon) {
    MyLevelConfig* config = Config();
    if (config == nullptr) return;
    // The tier serves twice, for the quest's name and as the index of its cleared mark. Unlike a
    // campaign win, a quest win pays no reward row here.
    const int tier = config->HardMode;
    config->ExitMode = MyPlayMode::Dailyquest;
    const std::string name = QuestName(tier);
    if (!playerWon) {
        engine::SoundPlayer::Current().Play(kLossClip);
        SetActive(VictoryWarp, false);
        SetActive(DailyQuestVicWarp, false);
        SetActive(LoseWarp, true);
        buttonContinue.SetActive(false);
        SetText(OverStageTxt, name);
        SetText(GameOverTxt, kDefeatTitle);
        return;
    }
    engine::SoundPlayer::Current().Play(kWinClip);
    // Exactly one of the three groups is left active: this one for a quest victory, LoseWarp for a
    // defeat, and VictoryWarp for neither.
    SetActive(VictoryWarp, false);
    SetActive(LoseWarp, false);
    SetActive(DailyQuestVicWarp, true);
    SetText(DailyQuestNameLv, name);
    if (GameDataManager* hub = SaveHub()) {
        std::vector<bool>& cleared = hub->userData.DailyQuestData.ListQuestClear;
        // The bound matches the four names in QuestName and the size given to the list below; a
        // further tier means changing all three.
        if (tier >= 0 && tier < 4) {
            // A profile from before the quests existed has no entries yet.
            if (cleared.size() <= static_cast<size_t>(tier)) cleared.resize(4, false);
            // A list of 2 entries grows to 4 for tier 3 and keeps its first two; for tier 1 it
            // stays at 2. Winning the same quest again leaves the mark as it is.
            cleared[static_cast<size_t>(tier)] = true;
        } else {
            std::string line = "daily quest of tier ";
            line += std::to_string(tier);
            line += " won; no such quest to mark";
            engine::Log::Warning(line);
        }
        hub->SaveGame();
    }
    buttonRestart.SetActive(false);
    buttonContinue.SetActive(false);
}

void UIGameOverScreen::LogResult(const char* event, const std::string& value) const {
    engine::Services::Analytics().LogEvent(event, event, value);
}

// Sends an event the first time a level with a milestone is won. The flags live in the tracking
// data, which is saved separately from the game.
void UIGameOverScreen::CountFirstWinsOfLevel(int level) {
    GameDataManager* hub = SaveHub();
    if (hub == nullptr) return;
    UserTrackingData& tracking = hub->_userTrackingData;
    struct Milestone {
        // A pointer to a member lets each table row name its own flag, so a new milestone takes
        // one row and one bool in the tracking data.
        bool UserTrackingData::*flag;
        int level;
        const char* event;
    };
    static const Milestone kMilestones[] = {
        {&UserTrackingData::CompleteLv2, 2, "complete_lv2"},
        {&UserTrackingData::CompleteLv6, 6, "complete_lv6"},
        {&UserTrackingData::CompleteLv9, 9, "complete_lv9"},
    };
    for (const Milestone& milestone : kMilestones) {
        // Winning level 6 passes over the rows for 2 and 9, and sets CompleteLv6 if it is still
        // clear; a later win of level 6 finds the flag set and sends nothing.
        if (tracking.*milestone.flag || level != milestone.level) continue;
        // Marked and saved before the event goes out, so a repeated win does not send it again.
        tracking.*milestone.flag = true;
        hub->SaveTrackingData();
        LogResult(milestone.event, milestone.event);
    }
}

// ---- buttons ---------------------------------------------------------------------------------

void UIGameOverScreen::OnContinueButton() {
    // The campaign and quest results hide this button for both outcomes; it serves results that
    // leave it visible, such as a win without a level config.
    GameControl::NextLevel();
}

void UIGameOverScreen::OnRestartButton() {
    GameControl::RestartLevel();
}

void UIGameOverScreen::OnMenuButton() {
    GameControl::MainMenu();
}

// ---- life cycle ------------------------------------------------------------------------------

void UIGameOverScreen::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    UIScreen::Visit(v);
    Field(v, "lbGameOverMsg", lbGameOverMsg);
    Field(v, "VictoryWarp", VictoryWarp);
    Field(v, "MyVictoryGroup", MyVictoryGroup);
    Field(v, "StageWinTxt", StageWinTxt);
    Field(v, "warpReward", warpReward);
    Field(v, "PrefabRewardItem", PrefabRewardItem);
    Field(v, "BonusCoinTxt", BonusCoinTxt);
    Field(v, "AdsBonus", AdsBonus);
    Field(v, "StarSprite", StarSprite);
    Field(v, "ListProFragSprite", ListProFragSprite);
    Field(v, "LoseWarp", LoseWarp);
    Field(v, "GameOverTxt", GameOverTxt);
    Field(v, "OverStageTxt", OverStageTxt);
    Field(v, "DailyQuestVicWarp", DailyQuestVicWarp);
    Field(v, "DailyQuestNameLv", DailyQuestNameLv);
    Field(v, "buttonContinue", buttonContinue);
    Field(v, "buttonRestart", buttonRestart);
    Field(v, "buttonMainMenu", buttonMainMenu);
}

void UIGameOverScreen::OnCreated() {
    UIScreen::OnCreated();
    // Registered at creation, ahead of OnStarted, so Show can already find the panel in the first
    // frame.
    instance = this;
}

void UIGameOverScreen::OnStarted() {
    // The listeners hold this reference instead of a bare pointer and test it on each click, so a
    // click that outlives the panel does nothing.
    engine::Ref<UIGameOverScreen> self(this);
    BindClick(buttonContinue, [self] {
        if (self) self->OnContinueButton();
    });
    BindClick(buttonRestart, [self] {
        if (self) self->OnRestartButton();
    });
    BindClick(buttonMainMenu, [self] {
        if (self) self->OnMenuButton();
    });
    // A result in the very first frame must not be closed by the start.
    if (!shown_) Owner()->SetActive(false);
}
