// The hangar's detail panel: the selected unit's picture, rank, level bar, stat line, level
// button look with its price and fragments, and its ability buttons.

#include "battle/core/ability_db.h"
#include "data/corvel_value.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/core/world.h"
#include "hangar/ability_up_popup.h"
#include "hangar/hangar_units.h"
#include "hangar/hangar_widgets.h"
#include "hangar/space_ship_scene_manager.h"
#include "hangar/spaceship_ability_item.h"
#include "hangar/warp_popup_manager.h"
#include "menu/menu_text.h"

using CorvelLib::CorvelValue;
using hangar_widgets::SetSprite;
using hangar_widgets::SetText;
using hangar_widgets::Show;
using menu_text::Concat;
using menu_text::FloatText;

namespace {

// Converts 0 to 255 channels into the 0 to 1 floats of engine::Color; 100 becomes about 0.39.
engine::Color Rgba(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}
const engine::Color kAbilityTint = Rgba(100, 214, 226, 255);
const engine::Color kAbilityLockedTint = Rgba(180, 180, 180, 170);
constexpr float kTowerBuffIconScale = 1.6f;

// Gives null for a negative index or one past the end, so callers can test the result instead of
// the range. The pointer refers into the caller's vector and must not be kept once that vector may
// change.
template <class T>
const T* At(const std::vector<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

}  // namespace

// Looks only at tab 0, the spaceships, so TowID must be a ship index. A ship without a record
// shows zero stars.
void SpaceShipSceneManager::CheckStarSelect(int TowID) {
    const hangar_units::UnitRecord record = hangar_units::RecordOf(0, TowID);
    hangar_widgets::ShowFirst(ListCurrentStarRank, record ? *record.RankLevel : 0);
}

void SpaceShipSceneManager::ShowCurrentSelectSpaceShip(int TabID, int CurrentItemID) {
    // The tab is remembered before the checks below, so it changes even when the panel cannot be
    // filled.
    currentTabSelect = TabID;
    if (!hangar_units::IsTab(TabID)) return;
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    // An id of -1 means nothing is chosen yet and falls back to the first unit of the tab.
    const int i = CurrentItemID == -1 ? 0 : CurrentItemID;
    const hangar_units::UnitDesign design = hangar_units::DesignOf(TabID, i);
    const hangar_units::UnitRecord record = hangar_units::RecordOf(TabID, i);
    // The code below reads through all three, so if one is missing the panel keeps what it showed
    // before.
    if (config == nullptr || !design.found || !record) return;

    if (TabID == 0 || TabID == 1) {
        const bool ship = TabID == 0;
        const TowerScriptAbleObj* base = At(ship ? config->DataSpaceships : config->DataDrones, i);
        const int kind = static_cast<int>(hangar_units::TypeOfTab(TabID));
        if (base != nullptr) {
            const float average = (base->DamageMin + base->DamageMax) * 0.5f;
            // Bonuses are fractions added together, not multiplied: an attack bonus of 0.1 and a
            // level bonus of 0.2 give a factor of 1.3.
            float factor =
                1.0f +
                CorvelValue::GetShipBuff(kind, i, static_cast<int>(SpaceShipAbilityType::Atk)) +
                CorvelValue::GetMainLvBuff(kind, i);
            // Only ships gain from the equipped pilot. If the pilot id is outside the list, At
            // returns null and the factor stays as it is.
            if (ship) {
                const int pilot = CorvelValue::GetCurrentShipID(static_cast<int>(UnitType::Pilot));
                if (const PilotScriptableObj* equipped = At(config->AllPillot, pilot))
                    factor += CorvelValue::GetPilotMainBuff(*equipped);
            }
            // Average damage times the factor, per second of cooldown: damage 10 to 20, factor 1.2
            // and cooldown 0.5 give 15 * 1.2 / 0.5 = 36. A cooldown of zero shows 0 rather than
            // dividing by it.
            const float dps = base->Cooldown > 0.0f ? factor * average / base->Cooldown : 0.0f;
            SetText(DpsTxt, Concat("Dps: ", _logic.GetShortNumber(dps)));
        }
        if (ship) {
            CheckStarSelect(i);
            SetSprite(CurrentSpaceShipUse, design.picture);
        }
    } else {
        const PilotScriptableObj& pilot = config->AllPillot[static_cast<size_t>(i)];
        // Pilot values are stored as fractions and shown as percentages, so a buff of 0.15 with an
        // increment of 0.05 reads as 15 and 5.
        SetText(DpsTxt,
                Concat("Buff Atk: ", FloatText(CorvelValue::GetPilotMainBuff(pilot) * 100.0f),
                       "%\n+", FloatText(pilot.increment * 100.0f), "% each level"));
    }

    // The cap depends on the unit's rank, and the text, the bar and the rank-up test below all use
    // this one value.
    const int cap = _logic.GetMaxLevel(*record.RankLevel);
    SetText(CurrenrRankexp, Concat(*record.RankExp, "/", cap));
    // Both sides are cast before dividing; integer division would keep the bar at 0 until it was
    // full. Experience 3 of 10 fills 0.3.
    if (engine::ui::Image* bar = CurrentExpSlider.Get())
        bar->SetFillAmount(static_cast<float>(*record.RankExp) / static_cast<float>(cap));
    SetText(CurrenrRankTxt, Concat("Rank ", *record.RankLevel));
    // Written before the ownership check, because a unit that is not owned replaces this price
    // with "Lock" further down.
    SetText(CurentPriceTxt, GetTextPriceUpgrade(TabID, i));
    SetText(TxtFragment, GetFragmentString(TabID, i));

    engine::ui::Image* button =
        CurentUpgradeBtn ? CurentUpgradeBtn->Owner()->GetComponent<engine::ui::Image>() : nullptr;
    const bool owned = *record.IsActive;
    if (owned) {
        NomalBtnSprite.ApplyTo(button);
        Show(CoinObj, true);
        Show(LockIcon, false);
    } else {
        LockBtnSprite.ApplyTo(button);
        Show(CoinObj, false);
        Show(LockIcon, true);
        SetText(CurentPriceTxt, "Lock");
    }
    // This must follow the ownership branch, since it overrides the button look and the coin set
    // there. With a cap of 10 and a top rank of 5, a unit at rank 2 with experience 10 is offered
    // a rank-up; at rank 5 it keeps the look chosen above.
    if (*record.RankExp == cap && *record.RankLevel < design.maxRank) {
        RankUpBtnSprite.ApplyTo(button);
        Show(CoinObj, false);
        Show(RankUpObj, true);
        Show(CurentPriceTxt, false);
    } else {
        // The panel is reused for every selection, so the price hidden by a previous unit's
        // rank-up offer has to be shown again.
        Show(RankUpObj, false);
        Show(CurentPriceTxt, true);
    }
    SetSprite(CurrentSelectImage, design.picture);
    SetText(MainSpaceshipName, design.name);
    if (design.abilities != nullptr) ShowAbilityButtons(TabID, i, *design.abilities, owned);
}

void SpaceShipSceneManager::ShowAbilityButtons(int tab, int index,
                                               const std::vector<SpaceshipAbilityInfo>& list,
                                               bool owned) {
    engine::SceneObject* container = WarpCurrentAbility.Get();
    engine::SceneObject* prefab = AbilityItemTemplate.Get();
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (container == nullptr || prefab == nullptr || config == nullptr) return;
    // The buttons are made anew on each call; without clearing, those of the previous unit would
    // stay beside them.
    hangar_widgets::ClearChildren(container);
    const UnitType type = hangar_units::TypeOfTab(tab);
    const int kind = static_cast<int>(type);
    for (size_t k = 0; k < list.size(); ++k) {
        const SpaceshipAbilityInfo& ability = list[k];
        engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, container);
        copy->SetActive(true);
        auto* item = copy->GetComponent<SpaceshipAbilityItem>();
        if (item == nullptr) continue;
        item->Parrent = Owner();
        // The ability's id is its position in the unit's list, the same index that GetLevelAb is
        // asked with below, so the order of the list matters.
        item->AbilityID = static_cast<int>(k);
        item->TowID = index;
        item->_Type = type;
        engine::ui::Image* icon = item->ImageAbility.Get();
        // A starting look for ships and drones, with the lock following ownership. It lasts only
        // if the catalogue has no entry of this type; a match below sets the lock by rank instead.
        if (tab != 2) {
            if (icon != nullptr) {
                icon->Owner()->SetLocalScale(glm::vec3(1.0f));
                icon->SetColor(kAbilityTint);
            }
            Show(item->LockIcon, !owned);
        }
        // The catalogue entry of the ability's type; with several, the last one decides.
        for (const SpaceshipAbilityInfo& entry : config->AllspaceshipAbility) {
            if (entry._SpaceShipAbilityType != ability._SpaceShipAbilityType) continue;
            std::string picture = entry.AbilitySprite;
            // Active skills take their picture from the skill itself, because the catalogue entry
            // is shared by every skill of that type.
            if (ability._SpaceShipAbilityType == SpaceShipAbilityType::SkillActive) {
                const Ability* skill = Ability_DB::GetPrefab(ability.ActiveSkillID);
                picture = skill != nullptr ? skill->icon : std::string();
            }
            SetSprite(item->ImageAbility, picture);
            SetText(item->A_Name, entry.AbilityName);
            const int rank = CorvelValue::GetRankLevel(kind, index);
            // The unlock rank itself is enough: with UnlockRank 3, rank 2 is locked and rank 3 is
            // open.
            const bool locked = rank < ability.UnlockRank;
            Show(item->LockIcon, locked);
            const int level = CorvelValue::GetLevelAb(kind, index, static_cast<int>(k));
            SetText(item->LevelAbility, Concat("Lv:", level));
            // The level appears only for an owned unit, an unlocked ability and a level above 0,
            // so "Lv:0" is never shown.
            Show(item->LevelAbility, level > 0 && owned && !locked);
            engine::ui::Image* frame = item->FrameBg.Get();
            if (locked) {
                item->LockSprite.ApplyTo(frame);
                if (icon != nullptr) icon->SetColor(kAbilityLockedTint);
            } else {
                item->NomalSprite.ApplyTo(frame);
                if (icon != nullptr) icon->SetColor(kAbilityTint);
            }
            const bool towerBuff =
                ability._SpaceShipAbilityType == SpaceShipAbilityType::TowerDmg ||
                ability._SpaceShipAbilityType == SpaceShipAbilityType::TowerAttSpd;
            // Tower buffs show the picture of the tower they strengthen, larger and untinted. This
            // has to come after the catalogue picture and the tint, which it replaces; if the
            // tower is not in the list, the catalogue picture stays.
            if (towerBuff && icon != nullptr) {
                icon->Owner()->SetLocalScale(glm::vec3(kTowerBuffIconScale));
                icon->SetColor(engine::Color(1.0f));
                if (const UnitTemplateInfo* tower = At(config->AllTowerLv1, ability.TowerBuffID))
                    icon->SetSprite(locked ? tower->LockSprite : tower->icon);
            }
        }
    }
}

// Opens the shared ability popup for one ability of one unit. The type arrives as the integer
// value of UnitType and is cast back for the popup. If the popup host or the popup is missing, the
// click has no effect.
void SpaceShipSceneManager::AbilityClick(int TowID, int AbID, int type) {
    warpPopupManager* host = warpPopupManager::instance.Get();
    if (host == nullptr) return;
    engine::SceneObject* popup = host->popupAbilityUp.Get();
    if (popup == nullptr) return;
    popup->SetActive(true);
    if (auto* ability = popup->GetComponent<AbilityUpPopup>())
        ability->ShowABPopup(TowID, AbID, static_cast<UnitType>(type));
}
