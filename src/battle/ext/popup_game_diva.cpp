/*
 * Copies the player's Diva team out of the user data when the scene starts, builds their tiles,
 * and then answers the new-wave event. For the Divas due at that wave it fills and opens the
 * announcement, sends their bonuses to MyGameControl, and gives out gold and towers. ListDivaInUse
 * decides who acts, while AllAngelItems only mirrors it on screen, so a Diva without a tile still
 * gives her bonuses. InitDivaAvaliable must have run before a wave can have an effect.
 */
#include "battle/ext/popup_game_diva.h"

#include <array>
#include <string>

#include "battle/core/rounding.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "data/diva_rules.h"
#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/my_event_control.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

engine::Ref<PopupGameDiva> PopupGameDiva::instance;

namespace {

// The ability sums in the order they are applied; the four daily-gift kinds act only on the
// Diva screen.
enum Sum {
    // Each value indexes the sums array of ActiveAngelAb, so they run from zero without gaps, and
    // kSums must stay last because it is the array's length.
    kDamage,
    kAttackSpeed,
    kCritDamage,
    kCritChance,
    kRange,
    kStartGold,
    kTowerBuild,
    kSums
};

// Kinds without a slot give -1, which ActiveAngelAb tests for before it indexes. A new kind has no
// effect in battle until it has both a Sum value and a case here.
int SumOf(EnumDivaAb kind) {
    switch (kind) {
        case EnumDivaAb::Damage:
            return kDamage;
        case EnumDivaAb::AttackSpeed:
            return kAttackSpeed;
        case EnumDivaAb::CritDamage:
            return kCritDamage;
        case EnumDivaAb::CritChance:
            return kCritChance;
        case EnumDivaAb::Range:
            return kRange;
        case EnumDivaAb::StartGold:
            return kStartGold;
        case EnumDivaAb::TowerBuild:
            return kTowerBuild;
        default:
            return -1;
    }
}

std::string PercentText(float fraction) {
    std::string text("+");
    text.append(std::to_string(RoundHalfToEven(fraction * 100.0f)));
    text += '%';
    return text;
}

// A decimal number as the panel prints amounts: whole values without decimals.
std::string NumberText(float value) {
    // std::to_string writes six decimals: 2.5 is "2.500000" and 100 is "100.000000". Stripping
    // zeros leaves "2.5" and "100."; the point protects the zeros of 100 and is then dropped
    // itself.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Like Show below, does nothing when the reference resolves to no object, so callers need no check
// of their own.
void SetText(const engine::Ref<engine::ui::Text>& text, std::string value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(std::move(value));
}

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void IngameAngelItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "AngelImage", AngelImage);
    engine::Field(v, "OrderID", OrderID);
    engine::Field(v, "DivaId", DivaId);
    engine::Field(v, "StatusDone", StatusDone);
    engine::Field(v, "CheckImage", CheckImage);
    engine::Field(v, "BuffValue", BuffValue);
    engine::Field(v, "WaveNumTxt", WaveNumTxt);
    engine::Field(v, "WaveNum", WaveNum);
    engine::Field(v, "warpWaveName", warpWaveName);
    engine::Field(v, "ReadyObj", ReadyObj);
}

// ListDivaInUse, AllAngelItems and closing_ are not visited, since InitDivaAvaliable and
// CheckAngelPerWave set them while the battle runs.
void PopupGameDiva::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "WarpAngelItem", WarpAngelItem);
    engine::Field(v, "AngelItemPrefab", AngelItemPrefab);
    engine::Field(v, "DivaPopup", DivaPopup);
    engine::Field(v, "MainChar", MainChar);
    engine::Field(v, "Titletxt", Titletxt);
    engine::Field(v, "CoinObj", CoinObj);
    engine::Field(v, "CoinTxt", CoinTxt);
    engine::Field(v, "powerUpTxt", powerUpTxt);
    engine::Field(v, "warpAllDivaImage", warpAllDivaImage);
    engine::Field(v, "ItemList", ItemList);
    engine::Field(v, "AngelVoice", AngelVoice);
    engine::Field(v, "AnnouncementSeconds", AnnouncementSeconds);
}

// ---- life cycle ------------------------------------------------------------------------------

void PopupGameDiva::OnCreated() {
    instance = this;
    engine::StaticState::Register("PopupGameDiva.instance", [] { instance.Clear(); });
    Show(DivaPopup, false);
}

// Paired with OnDeactivated, so a deactivated panel neither hands out bonuses nor stays registered
// with the event.
void PopupGameDiva::OnActivated() {
    Vornex::onNewWaveE.Subscribe(this, &PopupGameDiva::CheckAngelPerWave);
}

void PopupGameDiva::OnDeactivated() {
    Vornex::onNewWaveE.Unsubscribe(this, &PopupGameDiva::CheckAngelPerWave);
}

void PopupGameDiva::OnStarted() {
    InitDivaAvaliable();
}

void PopupGameDiva::OnTornDown() {
    // Clears the reference only while it still names this panel, so tearing down an old one leaves
    // a newer one reachable.
    if (instance.Get() == this) instance.Clear();
}

// ---- the tiles -------------------------------------------------------------------------------

const DivaInfo* PopupGameDiva::GetDiva(int UniqueDivaID) {
    // The result points into AllDivaInfos and holds only while that list is unchanged, which is
    // why InitDivaAvaliable copies the Diva into the team. An unknown id gives null too.
    if (!GameDataManager::Exists()) return nullptr;
    for (const DivaInfo& diva : GameDataManager::_GlobalUserData().AllDivaInfos) {
        if (diva.UniqueID == UniqueDivaID) return &diva;
    }
    return nullptr;
}

void PopupGameDiva::ClearChild(engine::SceneObject* parent) {
    if (parent == nullptr) return;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        parent->Child(i)->SetActive(false);
        parent->GetWorld()->Destroy(parent->Child(i));
    }
}

// Starts from nothing each time, so a second call replaces the tiles and the team instead of
// adding to them.
void PopupGameDiva::InitDivaAvaliable() {
    ClearChild(WarpAngelItem.Get());
    AllAngelItems.clear();
    std::vector<DivaInfo> team;
    if (GameDataManager::Exists()) {
        for (const int id : GameDataManager::_GlobalUserData().ListIDDivaUsed) {
            if (id < 0) continue;
            const DivaInfo* diva = GetDiva(id);
            if (diva == nullptr) continue;
            // She joins the team before her tile is tried, so a missing parent, template or tile
            // component costs the picture but not the bonuses.
            team.push_back(*diva);
            engine::SceneObject* parent = WarpAngelItem.Get();
            engine::SceneObject* prefab = AngelItemPrefab.Get();
            if (parent == nullptr || prefab == nullptr) continue;
            engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, parent);
            copy->SetActive(true);
            auto* tile = copy->GetComponent<IngameAngelItem>();
            if (tile == nullptr) continue;
            // MarkActed finds the tile by this value, so it has to be the UniqueID and not the
            // DivaID, which chooses the picture.
            tile->OrderID = diva->UniqueID;
            tile->DivaId = diva->DivaID;
            tile->WaveNum = diva->StartWave;
            if (engine::ui::Image* picture = tile->AngelImage.Get()) {
                picture->SetSprite(diva_rules::PictureName(diva->DivaID));
            }
            Show(tile->CheckImage, false);
            Show(tile->ReadyObj, false);
            Show(tile->warpWaveName, true);
            SetText(tile->BuffValue, PercentText(diva->DamageBuff));
            SetText(tile->WaveNumTxt, std::to_string(diva->StartWave));
            AllAngelItems.push_back(tile);
        }
    }
    ListDivaInUse = std::move(team);
}

// ---- a wave starts ---------------------------------------------------------------------------

std::vector<DivaInfo> PopupGameDiva::GetDivaInWave(int WaveNum) const {
    std::vector<DivaInfo> acting;
    for (const DivaInfo& diva : ListDivaInUse) {
        if (diva.StartWave == WaveNum) acting.push_back(diva);
    }
    return acting;
}

void PopupGameDiva::CheckAngelPerWave(int WaveNum) {
    const std::vector<DivaInfo> acting = GetDivaInWave(WaveNum);
    // Without a Diva due, the wave passes with no sound or popup. The code below relies on acting
    // having at least one entry.
    if (acting.empty()) return;
    engine::SoundPlayer::Current().Play(KeyAudio::Skill_wind);
    if (engine::SceneObject* popup = DivaPopup.Get()) {
        // Off and then on, so an announcement still open from an earlier wave is activated anew.
        popup->SetActive(false);
        popup->SetActive(true);
    }
    engine::RandomSource& random = engine::Services::Random();
    const DivaInfo& shown =
        acting[static_cast<size_t>(random.Range(0, static_cast<int>(acting.size())))];
    if (engine::ui::Image* main = MainChar.Get()) {
        main->SetSprite(diva_rules::PictureName(shown.DivaID));
    }
    ClearChild(warpAllDivaImage.Get());

    // Sums DamageBuff only: 0.1 and 0.15 make 0.25, sent as one Atk buff and shown as "+25%".
    // Damage abilities go through ActiveAngelAb as a separate Atk buff and are not part of that
    // figure.
    float total = 0.0f;
    std::vector<DivaAbility> abilities;
    bool coinShown = false;
    for (const DivaInfo& diva : acting) {
        engine::SceneObject* row = warpAllDivaImage.Get();
        engine::SceneObject* prefab = ItemList.Get();
        if (row != nullptr && prefab != nullptr) {
            engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, row);
            copy->SetActive(true);
            if (auto* picture = copy->GetComponent<engine::ui::Image>()) {
                picture->SetSprite(diva_rules::PictureName(diva.DivaID));
            }
        }
        for (size_t i = 0; i < diva.ListDivaAbilities.size(); ++i) {
            // RareNum is the number of open abilities: with RareNum 2 and four in the list,
            // entries 0 and 1 count. The loop's own size test covers a RareNum above the list
            // length.
            if (static_cast<int>(i) >= diva.RareNum) break;
            const DivaAbility& ability = diva.ListDivaAbilities[i];
            if (ability.AbType == EnumDivaAb::StartGold) {
                SetText(CoinTxt, std::string("+").append(NumberText(ability.BuffValue)));
                coinShown = true;
            }
            abilities.push_back(ability);
        }
        MarkActed(diva.UniqueID);
        total += diva.DamageBuff;
    }
    ActiveAngelAb(abilities);
    Show(CoinObj, coinShown);
    if (MyGameControl* control = MyGameControl::instance.Get()) {
        control->BuffTower(AbilityType::Atk, total, -1);
    }
    // An empty AngelVoice has no valid index, hence the bounds test. One number picks both text
    // and clip, which keeps the shown and the spoken line together.
    const int line = random.Range(0, static_cast<int>(AngelVoice.size()));
    if (line >= 0 && line < static_cast<int>(AngelVoice.size())) {
        SetText(Titletxt, AngelVoice[static_cast<size_t>(line)]);
        engine::SoundPlayer::Current().Play(VoiceClip(line));
    }
    SetText(powerUpTxt, PercentText(total));
    std::string note("Divas act at wave ");
    note.append(std::to_string(WaveNum)).append(": ").append(std::to_string(acting.size()));
    note.append(acting.size() == 1 ? " Diva, attack " : " Divas, attack ")
        .append(PercentText(total));
    engine::Log::Info(note);

    // The earlier timer must go first. If two announcements open 2 s apart with a 3.5 s display
    // time, it would close the second one after only 1.5 s.
    if (closing_) StopRoutine(closing_);
    closing_ = StartRoutine(CloseAnnouncement(AnnouncementSeconds));
}

// Runs through all tiles without stopping at the first match, so a Diva listed twice in the team
// has both tiles marked.
void PopupGameDiva::MarkActed(int uniqueID) {
    for (const engine::Ref<IngameAngelItem>& ref : AllAngelItems) {
        IngameAngelItem* tile = ref.Get();
        if (tile == nullptr || tile->OrderID != uniqueID) continue;
        Show(tile->CheckImage, true);
        Show(tile->warpWaveName, false);
        Show(tile->ReadyObj, true);
        tile->StatusDone = true;
    }
}

void PopupGameDiva::ActiveAngelAb(const std::vector<DivaAbility>& ListAb) {
    if (ListAb.empty()) return;
    std::array<float, kSums> sums{};
    for (const DivaAbility& ability : ListAb) {
        const int sum = SumOf(ability.AbType);
        if (sum >= 0) sums[static_cast<size_t>(sum)] += ability.BuffValue;
    }
    if (MyGameControl* control = MyGameControl::instance.Get()) {
        control->BuffTower(AbilityType::Atk, sums[kDamage], -1);
        control->BuffTower(AbilityType::Cooldown, sums[kAttackSpeed], -1);
        control->BuffTower(AbilityType::CritDmg, sums[kCritDamage], -1);
        control->BuffTower(AbilityType::CritChance, sums[kCritChance], -1);
        control->BuffTower(AbilityType::Range, sums[kRange], -1);
    }
    // The Divas' gold is theirs to give: it is paid as it stands, without the perks' shaping
    // of battle gains (a shaping term of zero or below would pay it for nothing, or take).
    const int gold = RoundHalfToEven(sums[kStartGold]);
    std::vector<int>& stock = RscManager::GetResourceList();
    if (gold != 0 && !stock.empty()) {
        // The stock is raised before the event goes out, so listeners are handed the new amounts.
        stock[0] += gold;
        Vornex::OnRscChanged(stock);
    }
    const float towers = sums[kTowerBuild];
    // A started fraction counts as a whole tower: 2.5 passes for k = 0, 1 and 2 and builds three,
    // while 2.0 builds two. Zero or less builds none.
    for (int k = 0; towers > static_cast<float>(k) && k < kMaxTowersPerWave; ++k) {
        MyEventControl::TriggerOnSpawnRandomTower();
    }
}

engine::Routine PopupGameDiva::CloseAnnouncement(float seconds) {
    co_await engine::WaitSeconds{seconds};
    Show(DivaPopup, false);
}

std::string PopupGameDiva::VoiceClip(int index) {
    return std::string("diva/voice_").append(std::to_string(index));
}
