/*
 * Fills the info popup for a tower, a spaceship or drone, or a pilot. ShowTowerInfo picks the
 * section by its flags; the section looks up the design records and the player's record, sets the
 * heading and stars, clears the old ability rows and adds new ones, combining base stats with
 * bonuses from CorvelValue. CurrentTowerID carries the unit over to the next level-button press,
 * which shows the same tower at another level. The sections use the level config and the profile
 * without testing that they exist, so they must be reached through ShowTowerInfo.
 */
#include "hangar/tower_popup_manager.h"

#include <cmath>

#include "data/corvel_value.h"
#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/tween/tween_system.h"
#include "menu/menu_text.h"

using CorvelLib::CorvelValue;
using menu_text::Concat;
using menu_text::FloatText;

namespace {

// Unit kinds of the formulas.
constexpr int kShipKind = 1;
constexpr int kDroneKind = 2;
constexpr int kPilotKind = 3;

// Looks a record up by position, so it fits only lists whose index is the unit id. A negative id
// or one past the end gives null, which the callers treat as a missing record. The pointer holds
// only while the list is not resized.
template <class Record>
const Record* Entry(const std::vector<Record>& records, int id) {
    if (id < 0 || id >= static_cast<int>(records.size())) return nullptr;
    return &records[static_cast<size_t>(id)];
}

// Turns a fraction into percent without the sign: 0.25 becomes 25 before FloatText formats it.
std::string Percent(float fraction) {
    return FloatText(100.0f * fraction);
}

// "(+25%)", or without the plus for the rows whose bonus shortens a time.
std::string BonusPercent(float c, bool plus = true) {
    return Concat(plus ? "(+" : "(", Percent(c), "%)");
}

int Ship(SpaceShipAbilityType type) {
    return static_cast<int>(type);
}

}  // namespace

void TowerPopupManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "MainTowerImage", MainTowerImage);
    engine::Field(v, "TowerName", TowerName);
    engine::Field(v, "LevelTxt", LevelTxt);
    engine::Field(v, "ListStarLight", ListStarLight);
    engine::Field(v, "ListStarDark", ListStarDark);
    engine::Field(v, "PilotImage", PilotImage);
    engine::Field(v, "WarpPilot", WarpPilot);
    engine::Field(v, "WarpBtnLev", WarpBtnLev);
    engine::Field(v, "LevelButtons", LevelButtons);
    engine::Field(v, "warpAbility", warpAbility);
    engine::Field(v, "ItemAbilty", ItemAbilty);
    engine::Field(v, "NoDataTxt", NoDataTxt);
    engine::Field(v, "CloseBtn", CloseBtn);
    engine::Field(v, "CurrentTowerID", CurrentTowerID);
}

void TowerPopupManager::OnStarted() {
    for (size_t i = 0; i < LevelButtons.size(); ++i) {
        if (engine::ui::Button* button = LevelButtons[i].Get()) {
            // Captured by value in the listener: button 0 opens level 1, button 1 level 2, and so
            // on.
            const int level = static_cast<int>(i) + 1;
            listeners_.emplace_back(
                button, button->Clicked().AddListener([this, level] { showTowerByLevel(level); }));
        }
    }
    // Closing only deactivates the popup's object; the listeners stay until OnTornDown, so the
    // buttons still work when it is shown again.
    if (engine::ui::Button* close = CloseBtn.Get()) {
        listeners_.emplace_back(
            close, close->Clicked().AddListener([this] { Owner()->SetActive(false); }));
    }
}

// Each listener is removed by the id it was given, and only from a button that still exists.
// Clearing the list leaves nothing for a second call to remove.
void TowerPopupManager::OnTornDown() {
    for (auto& [button, id] : listeners_) {
        if (engine::ui::Button* widget = button.Get()) widget->Clicked().RemoveListener(id);
    }
    listeners_.clear();
}

// ---- entry points ----------------------------------------------------------------------------

void TowerPopupManager::ShowTowerInfo(int TowID, int Level, bool IsTower, bool IsSpaceship,
                                      bool IsDrone, bool IsPilot) {
    if (!IsTower && !IsSpaceship && !IsDrone && !IsPilot) return;
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_game_popup);
    // Stored even when the checks below stop the drawing; showTowerByLevel later passes it back
    // in.
    CurrentTowerID = TowID;
    if (TowID < 0 || !MyLevelConfig::instance || !GameDataManager::Exists()) return;
    if (IsTower) ShowTowerSection(TowID, Level);
    // Ships and drones share one section; if both flags are set, the unit is shown as a ship.
    if (IsSpaceship || IsDrone) ShowShipSection(TowID, !IsSpaceship);
    if (IsPilot) ShowPilotSection(TowID);
}

// Level buttons are for towers, so the kind is fixed to tower here. Levels run from 1 to
// kLevelButtons; anything else is ignored, without a sound.
void TowerPopupManager::showTowerByLevel(int BtnID) {
    if (BtnID < 1 || BtnID > kLevelButtons) return;
    ShowTowerInfo(CurrentTowerID, BtnID, true, false, false, false);
}

// Finds the design record of a tower at a level; a negative Level accepts any level. The scan does
// not stop at a match, so among several the last one wins. The result points into AllDataTower,
// and null means no match.
const TowerScriptAbleObj* TowerPopupManager::GetTowerDataObj(
    const std::vector<TowerScriptAbleObj>& AllDataTower, int ID, int Level) {
    const TowerScriptAbleObj* found = nullptr;
    for (const TowerScriptAbleObj& record : AllDataTower) {
        if (record.TowerID == ID && (Level < 0 || record.TowerLevel == Level)) found = &record;
    }
    return found;
}

// ---- shared steps ----------------------------------------------------------------------------

std::vector<PopupAbilityTower*> TowerPopupManager::Rows() const {
    std::vector<PopupAbilityTower*> rows;
    const engine::SceneObject* container = warpAbility.Get();
    if (container == nullptr) return rows;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        const engine::SceneObject* child = container->Child(i);
        // Rows switched off by ClearRows remain children until the end of the frame; without this
        // test they would be returned along with the new ones.
        if (!child->ActiveSelf()) continue;
        if (auto* row = child->GetComponent<PopupAbilityTower>()) rows.push_back(row);
    }
    return rows;
}

// Old rows are switched off at once (their objects go at the end of the frame), so the list
// lays out only the new ones.
void TowerPopupManager::ClearRows() {
    engine::SceneObject* container = warpAbility.Get();
    if (container == nullptr) return;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        engine::SceneObject* child = container->Child(i);
        child->SetActive(false);
        GetWorld()->Destroy(child);
    }
}

// Copies the row template into the list and fills whichever widgets the copy has. Returns null if
// the container, the template or its PopupAbilityTower is absent. With showBonus false the bonus
// label is hidden, not just left blank.
PopupAbilityTower* TowerPopupManager::AddRow(const std::string& icon, const std::string& name,
                                             const std::string& value, const std::string& bonus,
                                             bool showBonus) {
    engine::SceneObject* container = warpAbility.Get();
    engine::SceneObject* prefab = ItemAbilty.Get();
    if (container == nullptr || prefab == nullptr) return nullptr;
    engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, container);
    copy->SetActive(true);
    auto* row = copy->GetComponent<PopupAbilityTower>();
    if (row == nullptr) return nullptr;
    if (engine::ui::Image* image = row->Icon.Get()) image->SetSprite(icon);
    if (engine::ui::Text* text = row->NameAb.Get()) text->SetText(name);
    if (engine::ui::Text* text = row->MainAbTxt.Get()) text->SetText(value);
    if (engine::ui::Text* text = row->BuffPercentTxt.Get()) {
        text->SetText(bonus);
        text->Owner()->SetActive(showBonus);
    }
    return row;
}

// Dark stars mark the highest rank, light stars the rank reached. Rank 2 of 5 switches on light
// stars 0 and 1 and dark stars 0 to 4. A rank beyond the number of star objects shows all of them.
void TowerPopupManager::ShowStars(int rank, int maxRank) {
    for (size_t i = 0; i < ListStarLight.size(); ++i) {
        if (engine::SceneObject* star = ListStarLight[i].Get()) {
            star->SetActive(static_cast<int>(i) < rank);
        }
    }
    for (size_t i = 0; i < ListStarDark.size(); ++i) {
        if (engine::SceneObject* slot = ListStarDark[i].Get()) {
            slot->SetActive(static_cast<int>(i) < maxRank);
        }
    }
}

// Draws the heading shared by towers, ships and drones, and also empties the list, so it must run
// before the first AddRow.
void TowerPopupManager::ShowUnit(const std::string& icon, const std::string& name, int rank,
                                 int maxRank) {
    if (engine::ui::Image* image = MainTowerImage.Get()) {
        image->SetSprite(icon);
        // The picture starts at kImageFrom and springs to full size; OutBack overshoots 1 slightly
        // before settling.
        image->Owner()->SetLocalScale(glm::vec3(kImageFrom));
        engine::TweenSystem::Install(*GetWorld())
            .Scale(image->Owner(), 1.0f, kImageSeconds)
            .SetEase(engine::Ease::OutBack);
    }
    if (engine::ui::Text* text = TowerName.Get()) text->SetText(name);
    ShowStars(rank, maxRank);
    ClearRows();
}

void TowerPopupManager::ShowNoData(bool noData) {
    if (engine::ui::Text* text = NoDataTxt.Get()) text->Owner()->SetActive(noData);
}

// ---- a tower ---------------------------------------------------------------------------------

void TowerPopupManager::ShowTowerSection(int TowID, int Level) {
    const MyLevelConfig& config = *MyLevelConfig::instance;
    const UserData& profile = GameDataManager::_GlobalUserData();
    if (engine::SceneObject* levels = WarpBtnLev.Get()) levels->SetActive(true);
    if (engine::SceneObject* pilot = WarpPilot.Get()) pilot->SetActive(false);

    const int level = Level < 0 ? 1 : Level;
    const UnitTemplateInfo* unit = nullptr;
    for (const UnitTemplateInfo& candidate : config.AllTowerLv1_4) {
        if (candidate.TowerID == TowID && candidate.TowerLevel == level) unit = &candidate;
    }
    const MyTowerInfo* owned = Entry(profile.AllTowerInfo, TowID);
    // Stats are looked up only once the template is found; the check below needs the template, the
    // stats and the player's record together.
    const TowerScriptAbleObj* s =
        unit ? GetTowerDataObj(config.DataTowers, unit->TowerID, unit->TowerLevel) : nullptr;
    if (unit == nullptr || s == nullptr || owned == nullptr) {
        // Nothing to show for that tower or level: its name, its stars and an empty list.
        const UnitTemplateInfo* base = Entry(config.AllTowerLv1, TowID);
        ShowUnit(base ? base->icon : std::string(), base ? base->unitName : std::string(),
                 owned ? owned->RankLevel : 0, base ? base->MaxRank : 0);
        if (engine::ui::Text* text = NoDataTxt.Get()) {
            text->SetText(Concat("No data for level ", level, " yet"));
        }
        ShowNoData(true);
        return;
    }
    ShowNoData(false);
    ShowUnit(unit->icon, unit->unitName, owned->RankLevel, unit->MaxRank);
    if (engine::ui::Text* text = LevelTxt.Get())
        text->SetText(Concat("Level:\n", owned->TotalLevel));

    for (size_t k = 0; k < unit->AllAbilityType.size(); ++k) {
        const TowerAbilitySelect& entry = unit->AllAbilityType[k];
        // The bonus is requested by position k in AllAbilityType, not by ability type, so the
        // order of a tower's abilities decides which bonus a row gets.
        const float c = CorvelValue::GetTowerBuff(TowID, static_cast<int>(k));
        // The factor for stats that a bonus scales: c = 0.2 turns a range of 5 into 6. Chances,
        // coin gain and target count add c instead.
        const float one = c + 1.0f;
        std::string name = entry.NameAb;
        std::string value;
        std::string bonus = BonusPercent(c);
        bool fromTemplate = false;
        switch (entry._ability) {
            case AbilityType::Atk:
                name = "Damage";
                value = menu_text::WholeText((s->DamageMin + 0.5f * s->DamageMax) * one);
                break;
            case AbilityType::CritDmg:
                name = "Critical Damage";
                value = Concat(Percent(one), "%");
                break;
            case AbilityType::CritChance:
                // The bonus adds percentage points: a base of 0.1 and c = 0.05 give 15%.
                name = "Critical Chance";
                value = Concat(Percent(s->CritChance + c), "%");
                break;
            case AbilityType::Range:
                value = Concat(FloatText(s->AttackRange * one), "m");
                break;
            case AbilityType::GoldValue:
                name = "Coin Value";
                value = FloatText(s->CoinGain + c);
                bonus = Concat("(+", FloatText(c), ")");
                break;
            case AbilityType::GoldTime:
                // A time shrinks only when c is negative: c = -0.1 turns 10 s into 9 s. The bonus
                // text then carries the sign of c itself, so no plus is written.
                name = "Mining Time";
                value = Concat(FloatText(s->CoinCooldown * one), "s");
                bonus = BonusPercent(c, false);
                break;
            case AbilityType::Cooldown:
                name = "Shooting Cooldown";
                value = Concat(FloatText(s->Cooldown * one), "s");
                bonus = BonusPercent(c, false);
                break;
            case AbilityType::StunTime:
                value = Concat(FloatText(s->StunTime * one), "s");
                break;
            case AbilityType::StunChance:
                value = Concat(Percent(s->StunChance + c), "%");
                break;
            case AbilityType::NumTarget:
                value = FloatText(c + static_cast<float>(s->TargetCount));
                bonus = Concat("(+", FloatText(c), ")");
                break;
            case AbilityType::SlowTime:
                value = Concat(FloatText(s->SlowTime * one), "s");
                break;
            case AbilityType::SlowMul:
                value = Concat(FloatText(s->SlowMul * one), "%");
                break;
            case AbilityType::BuildTime:
                value = Concat(FloatText(s->BuildTime + s->BuildTime * c), "s");
                bonus = BonusPercent(c, false);
                break;
            case AbilityType::DoubleCoin:
                // No base stat takes part here: the bonus is the whole value.
                value = Concat(Percent(c), "%");
                break;
            case AbilityType::PowerBuff:
                value = Concat(Percent(s->DamageBuff * one), "%");
                break;
            case AbilityType::CritDmgBuff:
                value = Concat(Percent(s->CritBuff * one), "%");
                break;
            case AbilityType::AtkSpd:
            case AbilityType::DamageOverTime:
                fromTemplate = true;
                break;
        }
        if (fromTemplate) {
            // These rows keep the template's own value and bonus texts.
            PopupAbilityTower* row = AddRow(entry.AbSprite, name, {}, {});
            const PopupAbilityTower* templ =
                ItemAbilty ? ItemAbilty->GetComponent<PopupAbilityTower>() : nullptr;
            if (row != nullptr && templ != nullptr) {
                if (row->MainAbTxt && templ->MainAbTxt) {
                    row->MainAbTxt->SetText(templ->MainAbTxt->GetText());
                }
                if (row->BuffPercentTxt && templ->BuffPercentTxt) {
                    row->BuffPercentTxt->SetText(templ->BuffPercentTxt->GetText());
                }
            }
            // Without this the ordinary AddRow below would add the same ability a second time.
            continue;
        }
        AddRow(entry.AbSprite, name, value, bonus);
    }
}

// ---- a spaceship or a drone ------------------------------------------------------------------

void TowerPopupManager::ShowShipSection(int TowID, bool isDrone) {
    const MyLevelConfig& config = *MyLevelConfig::instance;
    const UserData& profile = GameDataManager::_GlobalUserData();
    if (engine::SceneObject* pilot = WarpPilot.Get()) pilot->SetActive(false);
    if (engine::SceneObject* levels = WarpBtnLev.Get()) levels->SetActive(false);

    const int kind = isDrone ? kDroneKind : kShipKind;
    // Template and stats are both taken by position, so index TowID must mean the same unit in
    // both lists.
    const UnitTemplateInfo* unit = Entry(isDrone ? config.AllDrone : config.AllSpaceship, TowID);
    const TowerScriptAbleObj* s = Entry(isDrone ? config.DataDrones : config.DataSpaceships, TowID);
    // A unit with no profile record keeps rank and level 0, yet its design stats are still shown;
    // only a missing template or stats record leads to the empty page.
    int rank = 0;
    int totalLevel = 0;
    if (isDrone) {
        if (const MyDroneInfo* owned = Entry(profile.allDroneInfos, TowID)) {
            rank = owned->RankLevel;
            totalLevel = owned->TotalLevel;
        }
    } else if (const MySpaceShipInfo* owned = Entry(profile.allSpaceShipInfos, TowID)) {
        rank = owned->RankLevel;
        totalLevel = owned->TotalLevel;
    }
    if (unit == nullptr || s == nullptr) {
        ShowUnit({}, {}, 0, 0);
        ShowNoData(true);
        return;
    }
    ShowNoData(false);
    ShowUnit(unit->icon, unit->unitName, rank, unit->MaxRank);
    if (engine::ui::Text* text = LevelTxt.Get()) text->SetText(Concat("Level:\n", totalLevel));

    const auto& catalogue = config.AllspaceshipAbility;
    // Reads this unit's bonus for one ability type. The kind is needed because ships and drones
    // both number their units from 0.
    auto b = [kind, TowID](SpaceShipAbilityType type) {
        return CorvelValue::GetShipBuff(kind, TowID, Ship(type));
    };
    auto icon = [&catalogue](SpaceShipAbilityType type) {
        return CorvelValue::GetSpriteByType(catalogue, Ship(type));
    };
    // Damage takes the ability bonus and the main level bonus as one sum. A damage of 10 to 20
    // with f = 0.5 shows (10 + 20) * 0.5 * 1.5 = 22.5.
    const float f = b(SpaceShipAbilityType::Atk) + CorvelValue::GetMainLvBuff(kind, TowID);
    engine::Log::Info(Concat("buff:", FloatText(f)));
    AddRow(icon(SpaceShipAbilityType::Atk), "Damage",
           FloatText((s->DamageMin + s->DamageMax) * 0.5f * (1.0f + f)),
           Concat("(+", Percent(f), "%)"));
    // These rows hide the bonus label, because the value passed in already contains the bonus.
    // iconType chooses only the picture; the caller reads the bonus itself.
    auto row = [&](SpaceShipAbilityType iconType, const char* name, const std::string& value) {
        AddRow(icon(iconType), name, value, {}, false);
    };
    // The bonus is taken off as a share of the base: 2 s with a bonus of 0.1 gives 1.8 s.
    row(SpaceShipAbilityType::TowerAttSpd, "Shooting Cooldown",
        Concat(FloatText(s->Cooldown - b(SpaceShipAbilityType::AtkSpd) * s->Cooldown), "s"));
    row(SpaceShipAbilityType::Range, "Range",
        Concat(FloatText((b(SpaceShipAbilityType::Range) + 1.0f) * s->AttackRange), "m"));
    // The stored value is the extra on top of a normal hit: CritDamage 0.5 with a bonus of 0.2
    // gives (1.2 * 0.5 + 1) * 100 = 160%.
    row(SpaceShipAbilityType::CritDmg, "Critical Damage",
        Concat(
            FloatText(((b(SpaceShipAbilityType::CritDmg) + 1.0f) * s->CritDamage + 1.0f) * 100.0f),
            "%"));
    // For effects that a unit may lack: a base of 0 stays 0 under any bonus, and the row is then
    // left out instead of showing a zero.
    auto optional = [&](SpaceShipAbilityType iconType, const char* name, float value, bool shown,
                        const char* unitText) {
        if (shown) row(iconType, name, Concat(FloatText(value), unitText));
    };
    // Here the bonus scales the chance: a base of 0.1 with a bonus of 0.5 gives 15%, where a
    // tower's chance would add the two.
    const float crit = (b(SpaceShipAbilityType::CritChance) + 1.0f) * s->CritChance * 100.0f;
    optional(SpaceShipAbilityType::CritChance, "Critical Chance", crit, crit > 0.0f, "%");
    const float stunTime = (b(SpaceShipAbilityType::StunTime) + 1.0f) * s->StunTime;
    // This row depends on the base stun time, not on the scaled value as the other optional rows
    // do.
    optional(SpaceShipAbilityType::StunTime, "Stun Time", stunTime, s->StunTime > 0.0f, "s");
    const float stun = (b(SpaceShipAbilityType::StunChance) + 1.0f) * s->StunChance * 100.0f;
    optional(SpaceShipAbilityType::StunChance, "Stun Chance", stun, stun > 0.0f, " %");
    // The record's slow chance is shown as a time, scaled by the slow-chance bonus.
    const float slowTime = (b(SpaceShipAbilityType::SlowChance) + 1.0f) * s->SlowChance;
    optional(SpaceShipAbilityType::SlowMul, "Slow Time", slowTime, slowTime > 0.0f, "s");
    const float slow = (b(SpaceShipAbilityType::SlowMul) + 1.0f) * s->SlowMul * 100.0f;
    optional(SpaceShipAbilityType::SlowMul, "Slow Power", slow, slow > 0.0f, " %");
    const float power = (b(SpaceShipAbilityType::BuffDmgInRange) + 1.0f) * s->DamageBuff * 100.0f;
    optional(SpaceShipAbilityType::BuffDmgInRange, "Power Buff", power, power > 0.0f, " %");
    const float speed = (b(SpaceShipAbilityType::BuffAttSpdInRange) + 1.0f) * s->CritBuff * 100.0f;
    optional(SpaceShipAbilityType::BuffAttSpdInRange, "Attack Speed Buff", speed, speed > 0.0f,
             " %");
}

// ---- a pilot ---------------------------------------------------------------------------------

void TowerPopupManager::ShowPilotSection(int TowID) {
    const MyLevelConfig& config = *MyLevelConfig::instance;
    const UserData& profile = GameDataManager::_GlobalUserData();
    const PilotScriptableObj* pilot = nullptr;
    // Pilots are matched by PilotID, with the last match winning, while the player's record below
    // is taken by position TowID.
    for (const PilotScriptableObj& candidate : config.AllPillot) {
        if (candidate.PilotID == TowID) pilot = &candidate;
    }
    if (engine::SceneObject* levels = WarpBtnLev.Get()) levels->SetActive(false);
    if (engine::SceneObject* view = WarpPilot.Get()) view->SetActive(true);
    const MyPilotInfo* owned = Entry(profile.allPilotInfos, TowID);
    if (pilot == nullptr) {
        // Pilots have their own picture and do not go through ShowUnit, so this section clears the
        // old rows itself on both paths.
        ClearRows();
        ShowNoData(true);
        return;
    }
    ShowNoData(false);
    if (engine::ui::Image* image = PilotImage.Get()) image->SetSprite(pilot->ImageSprite);
    if (engine::ui::Text* text = TowerName.Get()) text->SetText(pilot->PilotName);
    ShowStars(owned ? owned->RankLevel : 0, pilot->MaxRank);
    ClearRows();
    const auto& catalogue = config.AllspaceshipAbility;
    AddRow(CorvelValue::GetSpriteByType(catalogue, Ship(SpaceShipAbilityType::BuffAttSpdInRange)),
           "Main Buff", Concat("+", Percent(CorvelValue::GetPilotMainBuff(*pilot)), "%"), {},
           false);
    // One row per ability follows the main buff, in the pilot's own order. The value is the bonus
    // alone, with no base stat to scale: a bonus of 0.08 reads as +8%.
    for (const SpaceshipAbilityInfo& ability : pilot->ListAbilityUse) {
        const int type = static_cast<int>(ability._SpaceShipAbilityType);
        AddRow(CorvelValue::GetSpriteByType(catalogue, type),
               CorvelValue::GetNameAbByType(catalogue, type),
               Concat("+", Percent(CorvelValue::GetShipBuff(kPilotKind, TowID, type)), "%"), {},
               false);
    }
}
