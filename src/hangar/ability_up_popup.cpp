/*
 * Shows one ability of a unit and sells its next level for coins. ShowABPopup looks up the design
 * slot, the player's record and the level, fills the texts and pictures, and leaves the price,
 * lock and max flags in members. AbClickUp acts on those members, so ShowABPopup has to run before
 * a click means anything; after a purchase it runs again to bring them up to date. The effect
 * sentence comes from a table by ability type, except for active skills, whose wording and number
 * depend on the skill id and its own data.
 */
#include "hangar/ability_up_popup.h"

#include <vector>

#include "battle/core/ability_db.h"
#include "data/corvel_value.h"
#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "hangar/hangar_purchase.h"
#include "hangar/hangar_units.h"
#include "hangar/hangar_widgets.h"
#include "menu/menu_text.h"

using CorvelLib::CorvelValue;
using hangar_widgets::SetText;
using hangar_widgets::Show;
using menu_text::Concat;
using menu_text::FloatText;

namespace {

// The price of an ability's next level rises 13 % a level from a start set by its unlock rank.
constexpr float kPriceGrowth = 0.13f;
// Added to the unlock rank before the price is worked out: an ability unlocked at rank 3 passes 8
// to GetAbUpgradePrice.
constexpr int kPriceRankOffset = 5;

// The two halves of a sentence, with the number printed between them. A null prefix marks an entry
// that has no sentence.
struct Sentence {
    const char* prefix;
    const char* suffix;
};

// By SpaceShipAbilityType; SkillActive (15) has its own sentence.
constexpr Sentence kEffects[] = {
    {"Increases damage by ", "%."},
    {"Increases critical damage by ", "%."},
    {"Increases critical hit chance by ", "%."},
    {"Increases attack range by ", "%."},
    {"Increases attack speed by ", "%."},
    {"Increases attack speed by ", "% for linked towers."},
    {"Increases damage by ", "% for linked towers."},
    {"Increases stun chance by ", "%."},
    {"Increases stun duration by ", "%."},
    {"Increases slow chance by ", "%."},
    {"Increases slow effect duration by ", "%."},
    {"Grants ", " coins for every 50 enemies defeated."},
    {"Increases movement speed by ", "%."},
    {"Generates ", " coins every 20 seconds."},
    {"Restores 1 life for every ", " enemies defeated."},
    {nullptr, nullptr},
    {"Increases health by ", "%."},
    {"Increases explosion radius by ", "%."},
    {"Increases tower damage by ", "% for nearby towers."},
    {"Increases attack speed by ", "% for nearby towers."},
};
// Taken from the table itself, so the bounds check in GetEffectTxtValue follows when a row is
// added. The rows are found by position, so a new one must match its enum value.
constexpr int kEffectCount = static_cast<int>(sizeof(kEffects) / sizeof(kEffects[0]));

// By active skill id.
Sentence SkillSentence(int id) {
    // The tests below depend on their order. Id 6 is taken here, so "id <= 5" means 4 and 5, and
    // "id <= 10" means 7 to 10. A negative id would also land here; GetSkillUpString turns those
    // away first.
    if (id <= 3 || id == 6) return {"Deals damage equal to ", "% of the main ship's power."};
    if (id <= 5) return {"Deals damage equal to ", "% of the main ship's power and slows enemies."};
    if (id <= 10) return {"StunEnemy: ", " second"};
    if (id == 11)
        return {"Deals damage equal to ", "% of the main ship's power and stuns enemies."};
    if (id == 12) return {"Buff: ", "% Critical Damage"};
    if (id == 13) return {"Buff: ", "% Damage"};
    // Ids 11 to 13 have already returned, so this covers 14 to 16.
    if (id <= 16) return {"Slow enemy: ", "%"};
    if (id == 17) return {"Increases ", "% Attack Speed"};
    if (id == 18) return {"+40 gold (Cooldown ", "s)"};
    if (id == 19) return {"+1 Life (Cooldown ", "s)"};
    if (id == 20) return {"Summon random turlet (Cooldown ", "s)"};
    if (id == 21) return {"Upgrade random turlet (Cooldown ", "s)"};
    // Ids above 21 have no sentence, and the caller turns the null prefix into an empty string.
    return {nullptr, nullptr};
}

template <class T>
const T* At(const std::vector<T>& list, int index) {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index. The pointer returned refers to the list's own element and lasts only while the list
    // is not resized.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

// The ability slot `AbID` of unit `TowID` of the kind, from its design record.
const SpaceshipAbilityInfo* SlotOf(UnitType type, int TowID, int AbID) {
    // Tabs are numbered one below the UnitType value; the same subtraction is made wherever a tab
    // is needed here.
    const int tab = static_cast<int>(type) - 1;
    const hangar_units::UnitDesign design = hangar_units::DesignOf(tab, TowID);
    if (!design.found || design.abilities == nullptr) return nullptr;
    return At(*design.abilities, AbID);
}

}  // namespace

// The field names are passed as strings, so renaming a member does not rename its field. The
// listener ids and _logic are not visited.
void AbilityUpPopup::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "AbNameTxt", AbNameTxt);
    engine::Field(v, "DetailTxt", DetailTxt);
    engine::Field(v, "PriceTxt", PriceTxt);
    engine::Field(v, "LevelTxt", LevelTxt);
    engine::Field(v, "LockRankTxt", LockRankTxt);
    engine::Field(v, "EffectTxt", EffectTxt);
    engine::Field(v, "MainImage", MainImage);
    engine::Field(v, "ImageTowerSupport", ImageTowerSupport);
    engine::Field(v, "UpBtn", UpBtn);
    engine::Field(v, "CloseBtn", CloseBtn);
    engine::Field(v, "WarpCoin", WarpCoin);
    engine::Field(v, "WarpLock", WarpLock);
    engine::Field(v, "ActiveSprite", ActiveSprite);
    engine::Field(v, "LockSprite", LockSprite);
    engine::Field(v, "IsLock", IsLock);
    engine::Field(v, "currentTowerID", currentTowerID);
    engine::Field(v, "CurrentAbID", CurrentAbID);
    engine::Field(v, "CurrentType", CurrentType);
    engine::Field(v, "CurrentPrice", CurrentPrice);
    engine::Field(v, "StartAbPrice", StartAbPrice);
    engine::Field(v, "MaxAbLevel", MaxAbLevel);
    engine::Field(v, "IsMaxAb", IsMaxAb);
    engine::Field(v, "isActiveSkill", isActiveSkill);
    engine::Field(v, "ActiveSkillID", ActiveSkillID);
    engine::Field(v, "abilityLevel", abilityLevel);
}

void AbilityUpPopup::OnActivated() {
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_game_popup);
}

void AbilityUpPopup::OnStarted() {
    // The listener id is kept because OnTornDown needs it to take this handler, which captures the
    // popup, off the button again.
    if (engine::ui::Button* up = UpBtn.Get())
        upListener_ = up->Clicked().AddListener([this] { AbClickUp(); });
    if (engine::ui::Button* close = CloseBtn.Get())
        closeListener_ = close->Clicked().AddListener([this] { CloseEventAbilty(); });
}

void AbilityUpPopup::OnTornDown() {
    // Without a start no listeners were added, and the ids still hold their initial 0.
    if (!HasStarted()) return;
    if (engine::ui::Button* up = UpBtn.Get()) up->Clicked().RemoveListener(upListener_);
    if (engine::ui::Button* close = CloseBtn.Get()) close->Clicked().RemoveListener(closeListener_);
}

void AbilityUpPopup::CloseEventAbilty() {
    Owner()->SetActive(false);
    MyEventControl::TriggerCloseAbility();
}

void AbilityUpPopup::ShowABPopup(int TowID, int AbID, UnitType type) {
    currentTowerID = TowID;
    CurrentAbID = AbID;
    CurrentType = type;
    // The skill state is cleared before the lookups, so if one fails GetSkillUpString answers
    // "None--" and does not describe the previous skill.
    isActiveSkill = false;
    ActiveSkillID = -1;
    abilityLevel = -1;
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    const int tab = static_cast<int>(type) - 1;
    const SpaceshipAbilityInfo* slot = SlotOf(type, TowID, AbID);
    const hangar_units::UnitRecord record = hangar_units::RecordOf(tab, TowID);
    if (config == nullptr || slot == nullptr || !record) return;

    const int level = CorvelValue::GetLevelAb(static_cast<int>(type), TowID, AbID);
    const int rank = *record.RankLevel;
    // The level and the skill id must be stored before the effect text is built: for an active
    // skill GetSkillUpString reads them from the members, not from arguments.
    abilityLevel = level;
    ActiveSkillID = slot->ActiveSkillID;
    SetText(LevelTxt, Concat("Level: ", level));
    SetText(LockRankTxt, Concat("Unlock Rank: ", slot->UnlockRank));
    const int abilityType = static_cast<int>(slot->_SpaceShipAbilityType);
    const auto& catalogue = config->AllspaceshipAbility;
    SetText(AbNameTxt, CorvelValue::GetNameAbByType(catalogue, abilityType));
    hangar_widgets::SetSprite(MainImage, CorvelValue::GetSpriteByType(catalogue, abilityType));
    // Values are stored as fractions and shown times 100. With StartValue 0.1, Increment 0.02 and
    // level 5 the number is (0.1 + 0.1) * 100 = 20. For an active skill this figure is passed
    // along but not used.
    SetText(
        EffectTxt,
        GetEffectTxtValue((slot->StartValue + slot->Increment * static_cast<float>(level)) * 100.0f,
                          abilityType, 100.0f));
    SetText(DetailTxt,
            Concat(CorvelValue::GetinfoAbByType(catalogue, abilityType), "\n", "Increases by ",
                   FloatText(slot->Increment * 100.0f), "% with each level."));

    switch (slot->_SpaceShipAbilityType) {
        case SpaceShipAbilityType::TowerAttSpd:
        case SpaceShipAbilityType::TowerDmg:
            Show(ImageTowerSupport, true);
            // TowerBuffID is an index into AllTowerLv1; one outside the list leaves the picture as
            // it was.
            if (const UnitTemplateInfo* tower = At(config->AllTowerLv1, slot->TowerBuffID))
                hangar_widgets::SetSprite(ImageTowerSupport, tower->icon);
            break;
        // An active skill replaces the catalogue's picture, name and description set above with
        // its own. The icon comes from GetPrefab and the texts from GetItem, so if either finds
        // nothing, its part keeps the catalogue's values.
        case SpaceShipAbilityType::SkillActive: {
            isActiveSkill = true;
            if (const Ability* skill = Ability_DB::GetPrefab(ActiveSkillID))
                hangar_widgets::SetSprite(MainImage, skill->icon);
            Show(ImageTowerSupport, false);
            if (const Ability* skill = Ability_DB::GetItem(ActiveSkillID)) {
                SetText(DetailTxt, skill->desp);
                SetText(AbNameTxt, skill->name);
            }
            break;
        }
        default:
            Show(ImageTowerSupport, false);
            break;
    }

    // The price is worked out from the level already reached, not the one being bought, and kept
    // unrounded by this method in CurrentPrice, which is the amount AbClickUp charges. The label
    // shows only its short form.
    CurrentPrice =
        _logic.GetAbUpgradePrice(level, static_cast<float>(slot->UnlockRank + kPriceRankOffset),
                                 kPriceGrowth, static_cast<int>(StartAbPrice));
    SetText(PriceTxt, _logic.GetShortNumber(CurrentPrice));
    // At the cap "Max" replaces the price just written. CurrentPrice still holds a number, so it
    // is the IsMaxAb test in AbClickUp that stops a payment. With a cap of 40, level 39 can still
    // be raised and level 40 cannot.
    IsMaxAb = MaxAbLevel <= static_cast<float>(level);
    if (IsMaxAb) SetText(PriceTxt, "Max");

    // Reaching the unlock rank exactly is enough: rank 3 opens an ability with UnlockRank 3.
    IsLock = rank < slot->UnlockRank;
    engine::ui::Image* face = UpBtn ? UpBtn->Owner()->GetComponent<engine::ui::Image>() : nullptr;
    Show(WarpCoin, !IsLock);
    Show(WarpLock, IsLock);
    (IsLock ? LockSprite : ActiveSprite).ApplyTo(face);
}

void AbilityUpPopup::AbClickUp() {
    // Lock is tested before max, so a locked ability reports the lock whatever its level. Both
    // refusals return before the touch sound and before any coins move.
    if (IsLock) {
        MyEventControl::TriggerShowTogleMessage("Ability Is Lock!");
        return;
    }
    if (IsMaxAb) {
        MyEventControl::TriggerShowTogleMessage("Ability Is Max!");
        return;
    }
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_touch);
    // The record is looked up again from the stored type and id, because the new level has to be
    // written into the player's own list.
    const hangar_units::UnitRecord record =
        hangar_units::RecordOf(static_cast<int>(CurrentType) - 1, currentTowerID);
    // AbilityLevel is checked both as a pointer and for what it points to, as the double
    // dereference below needs the two.
    if (!record || record.AbilityLevel == nullptr || !*record.AbilityLevel) return;
    std::vector<int>& levels = **record.AbilityLevel;
    // The slot is checked before paying, so no coins are taken for an ability that has no level
    // entry.
    if (CurrentAbID < 0 || CurrentAbID >= static_cast<int>(levels.size())) return;
    // A refused payment ends the click with the level unchanged.
    if (!hangar_purchase::Pay(hangar_purchase::Currency::Coins, CurrentPrice)) return;
    int& level = levels[static_cast<size_t>(CurrentAbID)];
    if (static_cast<float>(level) < MaxAbLevel) level += 1;
    // Commit follows both the payment and the raise, so neither is committed without the other.
    hangar_purchase::Commit();
    // Redrawing recomputes price, lock and max from the new level; without it the next click would
    // charge the old price.
    ShowABPopup(currentTowerID, CurrentAbID, CurrentType);
}

std::string AbilityUpPopup::GetEffectTxtValue(float TotalUpValue, int AbType,
                                              float /*SpaceShipDmg*/) const {
    // Active skills must branch off before the table is used, because their row there holds null
    // pointers.
    if (AbType == static_cast<int>(SpaceShipAbilityType::SkillActive))
        return GetSkillUpString(TotalUpValue);
    if (AbType < 0 || AbType >= kEffectCount) return {};
    const Sentence& sentence = kEffects[AbType];
    return Concat(sentence.prefix, FloatText(TotalUpValue), sentence.suffix);
}

// The number is built from the skill's own data, ActiveSkillID and abilityLevel, so ShowABPopup
// must have set those two first.
std::string AbilityUpPopup::GetSkillUpString(float /*TotalValue*/) const {
    if (ActiveSkillID < 0) return "None--";
    const Ability* skill = Ability_DB::GetItem(ActiveSkillID);
    if (skill == nullptr) return {};
    // With UpValue 0.1, level 5 and PercentEffect 2, u is 0.5: IsMul gives 1.5 * 2 * 100 = 300,
    // IsAdd gives 1.5 * 2 = 3, and IsSub gives (0.5 + 2) * 100 = 250. If several flags are set the
    // last one tested wins; with none w stays 0.
    const float u = skill->UpValue * static_cast<float>(abilityLevel);
    float w = 0.0f;
    if (skill->IsMul) w = (u + 1.0f) * skill->PercentEffect * 100.0f;
    if (skill->IsAdd) w = (u + 1.0f) * skill->PercentEffect;
    if (skill->IsSub) w = (u + skill->PercentEffect) * 100.0f;
    // These four sentences print a cooldown in seconds, which shrinks as the level grows and
    // replaces whatever the flags gave. UpValue 2 at level 10 gives 120 - 20 = 100.
    if (ActiveSkillID >= 18 && ActiveSkillID <= 21) w = 120.0f - u;
    const Sentence sentence = SkillSentence(ActiveSkillID);
    if (sentence.prefix == nullptr) return {};
    return Concat(sentence.prefix, FloatText(w), sentence.suffix);
}

void AbilityUpPopup::InitDbTest() {
    if (!GameDataManager::Exists()) return;
    // A reference to the live wallet, so the amounts reach the saved data, and every further call
    // adds another 500 of each.
    AllResourceData& wallet = GameDataManager::_GlobalUserData().AllResData;
    wallet.ProFragmentSpaceShip += 500;
    wallet.ProFragmentDrone += 500;
    wallet.ProFragmentPilot += 500;
    GameDataManager::GameDataInstance->SaveGame();
}
