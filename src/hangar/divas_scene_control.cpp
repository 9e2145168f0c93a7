/*
 * Drives the Divas panel from the player's profile: the owned Divas in AllDivaInfos and the team
 * slots in ListIDDivaUsed and ListDivaSlotUnlock. Activation settles which slots are open, repairs
 * and paints the slots, then builds the list cells, which sort, fusion and popup code look up by
 * UniqueID. Placement is recorded twice, in IsUsed and SlotID on the Diva and in the slot's entry
 * in ListIDDivaUsed, and the two must agree. Placing, feeding, dismissing and fusing change the
 * profile, save it and refresh the views they touch. The daily gift keeps its own saved record
 * beside the profile.
 */
#include "hangar/divas_scene_control.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "battle/core/rounding.h"
#include "data/corvel_value.h"
#include "data/diva_rules.h"
#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/key_save.h"
#include "data/my_event_control.h"
#include "data/saved_record_store.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/clock.h"
#include "engine/services/random.h"
#include "engine/services/services.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/diva_book.h"
#include "hangar/diva_detail_popup.h"
#include "hangar/diva_look.h"
#include "hangar/diva_slot_item.h"
#include "hangar/list_diva_item.h"
#include "hangar/popup_dismiss.h"
#include "hangar/popup_fusion_control.h"
#include "menu/menu_text.h"
#include "menu/noti_manager.h"

// Set in OnCreated and emptied in OnTornDown or by the StaticState callback, so it can be empty
// and has to be tested before use.
engine::Ref<DivasSceneControl> DivasSceneControl::Instance;

namespace {

using menu_text::Concat;

constexpr int kFirstHearts = 30;
// Index handed to NotiManager::HideNoti both when the panel activates and when a Diva's details
// are shown.
constexpr int kDivaListDot = 5;
// Upper limit on the entries CollectAngelGift pays out; it equals the length of the list
// GetListAngelReward builds.
constexpr size_t kGiftEntries = 4;

void Play(const char* clip) {
    engine::SoundPlayer::Current().Play(clip);
}

void Toast(const std::string& text) {
    MyEventControl::TriggerShowTogleMessage(text);
}

// Takes a reference to either a scene object or a component; for a component it is the owning
// object that is switched. An empty reference matches neither cast and nothing happens, so
// optional parts of the panel can stay unset.
void Show(const engine::RefBase& ref, bool shown) {
    if (auto* object = dynamic_cast<engine::SceneObject*>(ref.Target())) {
        object->SetActive(shown);
    } else if (auto* component = dynamic_cast<engine::Component*>(ref.Target())) {
        component->Owner()->SetActive(shown);
    }
}

// Leaves quietly when the text is not wired, so callers can fill a popup without testing each
// label.
void SetText(const engine::Ref<engine::ui::Text>& text, std::string value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(std::move(value));
}

bool HasHub() {
    return GameDataManager::Exists();
}

UserData& Profile() {
    return GameDataManager::_GlobalUserData();
}

// At or above maxLevel the prefix is dropped as well: with a maximum of 20, level 19 gives "Lv.19"
// and level 20 gives just "Max".
std::string LevelText(const char* prefix, int level, int maxLevel) {
    return level >= maxLevel ? std::string("Max") : Concat(prefix, level);
}

// Range leaves out its upper bound, hence the added one: DrawInclusive(1, 3) asks for Range(1, 4)
// and can return 3.
int DrawInclusive(int lo, int hi) {
    return engine::Services::Random().Range(lo, hi + 1);
}

// The kind of gift an ability of a team Diva feeds, as its position in the gift list; -1 for
// the kinds that act in battle.
int GiftPosition(EnumDivaAb kind) {
    // These positions index the list built in GetListAngelReward, so the order there (gold, gem,
    // fragments, heart) and here must change together.
    switch (kind) {
        case EnumDivaAb::CoinPerDay:
            return 0;
        case EnumDivaAb::GemPerDay:
            return 1;
        case EnumDivaAb::ResPerDay:
            return 2;
        case EnumDivaAb::HeartPerDay:
            return 3;
        default:
            return -1;
    }
}

// Drops the fraction toward zero, so 2.9 becomes 2. The gift total, the amounts shown and the
// hearts and fragments paid all go through it and therefore agree.
int Truncated(double value) {
    return static_cast<int>(value);
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void DivasSceneControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ListDivaItemPrefab", ListDivaItemPrefab);
    engine::Field(v, "ItemScroll", ItemScroll);
    engine::Field(v, "ContentUiSize", ContentUiSize);
    engine::Field(v, "ContentListDiva", ContentListDiva);
    engine::Field(v, "PopupDivaAngel", PopupDivaAngel);
    engine::Field(v, "MaxAngelLevel", MaxAngelLevel);
    engine::Field(v, "helpBg", helpBg);
    engine::Field(v, "HelpBtn", HelpBtn);
    engine::Field(v, "FusionBtn", FusionBtn);
    engine::Field(v, "FusionPopup", FusionPopup);
    engine::Field(v, "_PopupDismiss", _PopupDismiss);
    engine::Field(v, "GiftBtn", GiftBtn);
    engine::Field(v, "popupDivaGift", popupDivaGift);
    engine::Field(v, "CollectGift", CollectGift);
    engine::Field(v, "PopupFirstOpenDiva", PopupFirstOpenDiva);
    engine::Field(v, "CollectFirstGift", CollectFirstGift);
    engine::Field(v, "TeamSummaryTxt", TeamSummaryTxt);
    engine::Field(v, "CollectionTxt", CollectionTxt);
    engine::Field(v, "ListUnlockSlotChap", ListUnlockSlotChap);
    engine::Field(v, "SelectDvId", SelectDvId);
}

void DivasSceneControl::OnCreated() {
    Instance = this;
    // Registers a callback that empties the static reference, so a reset of static state does not
    // leave it pointing at an old controller.
    engine::StaticState::Register("DivasSceneControl.Instance", [] { Instance.Clear(); });
    // Each table is filled from the shipped book only if it is still empty, so one that already
    // has content is kept even when the other has to be filled.
    if (DivaNames.empty() || DivaAbDetail.empty()) {
        const DivaBook& book = DivaBook::Shipped();
        if (DivaNames.empty()) DivaNames = book.DivaNames;
        if (DivaAbDetail.empty()) DivaAbDetail = book.DivaAbDetail;
    }
}

// The order matters. Slots are opened first so that InitUsedDiva paints them as open, and
// InitUsedDiva runs before InitListDiva because its FirstInit may clear IsUsed on a Diva, which
// the cells copy for their check marks.
void DivasSceneControl::OnActivated() {
    Show(helpBg, false);
    Show(PopupDivaAngel, false);
    checkUnlockSlot();
    InitUsedDiva();
    InitListDiva();
    Show(FusionPopup, false);
    if (NotiManager::Instance) NotiManager::HideNoti(kDivaListDot);
}

// Connects the buttons, then decides whether the gift button and the first-visit popup appear.
// CheckAngelGift also fills ListAngelReward, which ShowGiftPopup and CollectAngelGift read later.
void DivasSceneControl::OnStarted() {
    bindings_.Bind(FusionBtn, [this] { ShowFusionPopup(); });
    bindings_.Bind(GiftBtn, [this] { ShowGiftPopup(); });
    bindings_.Bind(CollectGift, [this] { CollectAngelGift(); });
    bindings_.Bind(HelpBtn, [this] { ShowHelp(); });
    CheckAngelGift();
    CheckFirstOpenReward();
    bindings_.Bind(CollectFirstGift, [this] { CollectDivaReward(); });
}

void DivasSceneControl::OnTornDown() {
    bindings_.Clear();
    // The test keeps a controller that is going away from emptying the reference when another one
    // has already taken it over.
    if (Instance.Get() == this) Instance.Clear();
}

void DivasSceneControl::Save() {
    if (GameDataManager* hub = GameDataManager::GameDataInstance.Get()) hub->SaveGame();
}

// ---- pictures and texts ----------------------------------------------------------------------

std::string DivasSceneControl::SpriteOf(int divaID) const {
    return diva_rules::PictureName(divaID);
}

std::string DivasSceneControl::FrameOf(int rarity) const {
    return diva_rules::FrameName(rarity);
}

// Returns a reference, so the fallback for an ID outside the table is a static empty string that
// outlives the call.
const std::string& DivasSceneControl::NameOf(int divaID) const {
    static const std::string kNone;
    if (divaID < 0 || static_cast<size_t>(divaID) >= DivaNames.size()) return kNone;
    return DivaNames[static_cast<size_t>(divaID)];
}

std::string DivasSceneControl::RareTxt(int rarity) {
    switch (rarity) {
        case 0:
            return KeySave::rankName0;
        case 1:
            return KeySave::rankName1;
        case 2:
            return KeySave::rankName2;
        case 3:
            return KeySave::rankName3;
        case 4:
            return KeySave::rankName4;
        default:
            return "";
    }
}

// Fixed label text only. The bonus a level really adds comes from GetBuffNum, so these ranges do
// not follow a change made there.
std::string DivasSceneControl::GetUpTxt(int rarity) {
    switch (rarity) {
        case 0:
            return "+3 - 4% each level";
        case 1:
            return "+5 - 7% each level";
        case 2:
            return "+8 - 10% each level";
        case 3:
            return "+11 - 13% each level";
        case 4:
            return "+14 - 16% each level";
        default:
            return "+2 - 5% each level";
    }
}

// Turns a fraction into a whole percentage, with halves going to the even neighbour: 0.125 gives
// 12.5 and so 12, while 0.375 gives 37.5 and so 38.
int DivasSceneControl::PercentOf(float fraction) {
    return RoundHalfToEven(fraction * 100.0f);
}

// ---- team slots ------------------------------------------------------------------------------

void DivasSceneControl::FirstInit() {
    // Prepares the team data on the first visit and repairs it on later ones. It can run before
    // every repaint, because a profile in good order passes through unchanged and is not saved
    // again.
    if (!HasHub()) return;
    UserData& u = Profile();
    bool changed = false;
    // An empty slot list is the sign of a first visit. Filling it here is also what stops the
    // starting hearts from being granted a second time.
    if (u.ListIDDivaUsed.empty()) {
        // An entry of -1 means nobody stands in that slot; any other entry is a Diva's UniqueID.
        u.ListIDDivaUsed.assign(diva_rules::kTeamSlots, -1);
        u.ListDivaSlotUnlock.assign(diva_rules::kTeamSlots, false);
        u.ListDivaSlotUnlock[0] = true;
        u.ListDivaSlotUnlock[1] = true;
        // The team's starting hearts come on top of what the player already has.
        u.AllResData.HeartNum += kFirstHearts;
        // Slots the campaign has opened before the first visit are open from the start.
        checkUnlockSlot();
        changed = true;
    }
    // A stored profile of another shape (or damaged) gets eight slots, slots 0 and 1 open,
    // and no slot naming a Diva that is not owned or not placed there.
    if (u.ListIDDivaUsed.size() != diva_rules::kTeamSlots) {
        // Entries that fit keep their place and new ones start empty. A Diva whose slot is cut off
        // loses her place in the last loop below.
        u.ListIDDivaUsed.resize(diva_rules::kTeamSlots, -1);
        changed = true;
    }
    // The size is compared first, so slots 0 and 1 are read only when the list has its full
    // length.
    if (u.ListDivaSlotUnlock.size() != diva_rules::kTeamSlots || !u.ListDivaSlotUnlock[0] ||
        !u.ListDivaSlotUnlock[1]) {
        u.ListDivaSlotUnlock.resize(diva_rules::kTeamSlots, false);
        u.ListDivaSlotUnlock[0] = true;
        u.ListDivaSlotUnlock[1] = true;
        changed = true;
    }
    // First half of the agreement check, from slot to Diva. If slot 3 names Diva 12 but her SlotID
    // is 5, slot 3 is emptied.
    for (size_t s = 0; s < u.ListIDDivaUsed.size(); ++s) {
        int& entry = u.ListIDDivaUsed[s];
        if (entry < 0) continue;
        const DivaInfo* diva = GetDiva(entry);
        if (diva == nullptr || !diva->IsUsed || diva->SlotID != static_cast<int>(s)) {
            entry = -1;
            changed = true;
        }
    }
    // Second half, from Diva to slot: one marked as used whose slot does not name her goes back to
    // the collection. After both loops the two records of the team match.
    for (DivaInfo& diva : u.AllDivaInfos) {
        if (!diva.IsUsed) continue;
        // The range test comes before the indexing, which relies on ListIDDivaUsed having been
        // brought to kTeamSlots entries above.
        const bool placed = diva.SlotID >= 0 && diva.SlotID < diva_rules::kTeamSlots &&
                            u.ListIDDivaUsed[static_cast<size_t>(diva.SlotID)] == diva.UniqueID;
        if (!placed) {
            diva.IsUsed = false;
            diva.SlotID = -1;
            changed = true;
        }
    }
    if (changed) Save();
}

// Opens slots by campaign progress and never closes one. Slots 0 and 1 have no chapter, so slot i
// looks at entry i - 2: with chapters {3, 5} and current chapter 4, slot 2 opens and slot 3 does
// not. It does not save; that is left to the caller or to a later save.
void DivasSceneControl::checkUnlockSlot() {
    if (!HasHub()) return;
    UserData& u = Profile();
    for (size_t i = 2; i < u.ListDivaSlotUnlock.size(); ++i) {
        // With fewer chapters than slots, the remaining slots keep the state they have.
        if (i - 2 >= ListUnlockSlotChap.size()) break;
        if (u.currentSelectChapter >= ListUnlockSlotChap[i - 2]) u.ListDivaSlotUnlock[i] = true;
    }
}

// Repaints every team slot from the profile as locked, empty or filled. FirstInit goes first, so
// the loop works on lists that have been checked.
void DivasSceneControl::InitUsedDiva() {
    if (!HasHub()) return;
    FirstInit();
    const UserData& u = Profile();
    for (size_t i = 0; i < DivaSlots.size(); ++i) {
        DivaSlotItem* slot = DivaSlots[i].Get();
        if (slot == nullptr) continue;
        slot->BtnID = static_cast<int>(i);
        // Cleared before the state is known, so a slot that turns out locked or empty does not
        // keep the UniqueID of whoever stood there before.
        slot->currentOrderID = -1;
        slot->parrent = this;
        const bool open = i < u.ListDivaSlotUnlock.size() && u.ListDivaSlotUnlock[i];
        if (!open) {
            Show(slot->WarpActive, false);
            Show(slot->EmptyObj, false);
            slot->isUnlock = false;
            Show(slot->LockObj, true);
            slot->IsUsed = false;
            continue;
        }
        slot->isUnlock = true;
        Show(slot->LockObj, false);
        const int id = i < u.ListIDDivaUsed.size() ? u.ListIDDivaUsed[i] : -1;
        // A missing Diva is handled like an entry of -1: the slot is shown as open and empty.
        const DivaInfo* diva = id >= 0 ? GetDiva(id) : nullptr;
        Show(slot->EmptyObj, diva == nullptr);
        if (diva == nullptr) {
            Show(slot->WarpActive, false);
            slot->IsUsed = false;
            continue;
        }
        Show(slot->WarpActive, true);
        slot->IsUsed = true;
        // The slot keeps both numbers: currentOrderID is the UniqueID of this one owned Diva,
        // which SlotOf searches for, while DivaID selects the picture and name that copies share.
        slot->currentOrderID = diva->UniqueID;
        if (engine::ui::Image* picture = slot->ImageAngel.Get()) {
            picture->SetSprite(SpriteOf(diva->DivaID));
        }
        slot->DivaID = diva->DivaID;
        SetText(slot->NameTxt, NameOf(diva->DivaID));
        SetText(slot->LevelTxt, LevelText("lv.", diva->Level, MaxAngelLevel));
        slot->StartBreathing();
        slot->RareNum = diva->RareNum;
        slot->SetColorFx(diva->RareNum);
    }
    RefreshSummary();
}

// Counts the members and adds up their bonuses as fractions, rounding only once at the end. Three
// Divas at 0.054 each show 16%, where rounding each one first would give 15%.
void DivasSceneControl::RefreshSummary() {
    if (!HasHub()) return;
    const UserData& u = Profile();
    int members = 0;
    float bonus = 0.0f;
    for (const DivaInfo& diva : u.AllDivaInfos) {
        if (!diva.IsUsed) continue;
        ++members;
        bonus += diva.DamageBuff;
    }
    const int open = static_cast<int>(
        std::count(u.ListDivaSlotUnlock.begin(), u.ListDivaSlotUnlock.end(), true));
    SetText(TeamSummaryTxt,
            Concat("Team ", members, " / ", open, "   Attack +", PercentOf(bonus), "%"));
    SetText(CollectionTxt, Concat("COLLECTION  (", static_cast<int>(u.AllDivaInfos.size()), ")"));
}

// ---- the list --------------------------------------------------------------------------------

std::vector<DivaInfo> DivasSceneControl::SortItem(const std::vector<DivaInfo>& list) {
    // Sorting works on a copy, so the stored order of the collection is not changed by showing it.
    std::vector<DivaInfo> sorted = list;
    // Highest rarity comes first, then the lowest DivaID. The sort is stable, so equal Divas keep
    // their stored order and do not trade places when the list is rebuilt.
    std::stable_sort(sorted.begin(), sorted.end(), [](const DivaInfo& a, const DivaInfo& b) {
        if (a.RareNum != b.RareNum) return a.RareNum > b.RareNum;
        return a.DivaID < b.DivaID;
    });
    return sorted;
}

// Finds an owned Diva by UniqueID, not by DivaID, which several copies can share. The pointer
// leads into AllDivaInfos, so adding or erasing a Diva may leave it dangling; fetch it again after
// such a change.
DivaInfo* DivasSceneControl::GetDiva(int UniqueDivaID) {
    if (!HasHub()) return nullptr;
    for (DivaInfo& diva : Profile().AllDivaInfos) {
        if (diva.UniqueID == UniqueDivaID) return &diva;
    }
    return nullptr;
}

void DivasSceneControl::ClearChild(engine::SceneObject* parent) {
    if (parent == nullptr) return;
    engine::World* world = parent->GetWorld();
    // Hidden at once: the destroy waits for the end of the frame, and a rebuilt list must not
    // show (or take touches for) the cells it replaced meanwhile.
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        parent->Child(i)->SetActive(false);
        // Since the destroy is deferred, the child count does not shrink during the loop and the
        // index can simply move forward.
        world->Destroy(parent->Child(i));
    }
}

// Throws away the old cells and builds one for each owned Diva in sorted order. It ends with the
// list scrolled to the top, so a caller that wants another position must scroll afterwards.
void DivasSceneControl::InitListDiva() {
    if (!HasHub()) return;
    engine::SceneObject* content = ContentListDiva.Get();
    engine::SceneObject* prefab = ListDivaItemPrefab.Get();
    ClearChild(content);
    // Emptied together with the objects, because CellOf and the fusion methods walk this list and
    // must not meet the cells just discarded.
    AllDivaItems.clear();
    const std::vector<DivaInfo> sorted = SortItem(Profile().AllDivaInfos);
    if (content != nullptr && prefab != nullptr) {
        for (size_t i = 0; i < sorted.size(); ++i) {
            const DivaInfo& diva = sorted[i];
            engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, content);
            copy->SetName(Concat("item:", static_cast<int>(i)));
            copy->SetActive(true);
            auto* cell = copy->GetComponent<ListDivaItem>();
            // A copy without the cell component stays in the scene but is not recorded, so the
            // lookups do not find it.
            if (cell == nullptr) continue;
            if (auto* rect = engine::ui::RectTransform::Of(copy)) {
                const glm::vec2 size = rect->SizeDelta();
                // Places the middle of the cell in a grid filled row by row, with 10 between
                // columns. If a row held 4 cells of width 100, item 5 would be column 1, row 1: x
                // = 1.5 * 110 + 5 = 170 and y = -1.5 * kRowHeight, negative because rows run
                // downward.
                const float column = static_cast<float>(i % kCellsPerRow);
                const float row = static_cast<float>(i / kCellsPerRow);
                rect->SetAnchoredPosition(
                    {(column + 0.5f) * (size.x + 10.0f) + 5.0f, -(row + 0.5f) * kRowHeight});
            }
            cell->Parrent = Owner();
            if (engine::ui::Image* frame = cell->FrameBg.Get()) {
                frame->SetSprite(FrameOf(diva.RareNum));
            }
            // The cell holds copies of the Diva's data. The fusion methods decide from these
            // copies which cells to block, so they reflect the profile as it was when the list was
            // built.
            cell->UniqueDivaID = diva.UniqueID;
            cell->DivaID = diva.DivaID;
            cell->ItemRare = diva.RareNum;
            cell->IsUsed = diva.IsUsed;
            cell->LevelNum = diva.Level;
            Show(cell->CheckImage, diva.IsUsed);
            Show(cell->NewObject, diva.IsNew);
            if (engine::ui::Image* picture = cell->DivaImage.Get()) {
                picture->SetSprite(SpriteOf(diva.DivaID));
            }
            SetText(cell->NameTxt, NameOf(diva.DivaID));
            SetText(cell->LvlTxt, LevelText("Lv.", diva.Level, MaxAngelLevel));
            SetText(cell->PowerTxt, Concat("+", PercentOf(diva.DamageBuff), "%"));
            AllDivaItems.push_back(cell);
        }
    }
    // The height follows the number of Divas even when no cells could be made for lack of a prefab
    // or parent.
    UpdateContentHeight(ContentUiSize.Get(), static_cast<int>(sorted.size()));
    RefreshSummary();
}

void DivasSceneControl::UpdateContentHeight(engine::ui::RectTransform* content, int itemCount) {
    if (content == nullptr) return;
    // Division rounded up, so a part-filled row still gets its height: at 4 cells a row, 8 items
    // need 2 rows, 9 need 3 and 0 need none.
    const int rows = (itemCount + kCellsPerRow - 1) / kCellsPerRow;
    content->SetSizeDelta(
        {content->SizeDelta().x, static_cast<float>(rows) * kRowHeight + kListTop});
    // A normalized position of 1 is the top of the page.
    if (engine::ui::ScrollView* scroll = ItemScroll.Get()) scroll->SetVerticalNormalizedPosition(1);
}

// Scrolls down past the team by kCollectionScroll. The fraction depends on the content height, so
// this has to come after InitListDiva has sized the content.
void DivasSceneControl::ScrollToCollection() {
    engine::ui::ScrollView* scroll = ItemScroll.Get();
    engine::ui::RectTransform* content = ContentUiSize.Get();
    engine::ui::RectTransform* view = scroll != nullptr ? scroll->Viewport() : nullptr;
    if (content == nullptr || view == nullptr) return;
    // The part of the content that does not fit in the view, which is the full distance the page
    // can travel.
    const float hidden = content->Size().y - view->LocalRect().size.y;
    // When everything fits there is nothing to scroll, and the division below would have zero or a
    // negative number under it.
    if (hidden <= 0.0f) return;
    // Turns a distance into a position counted from the bottom. Scrolling 400 of a hidden 1000
    // gives 1 - 0.4 = 0.6; if only 300 is hidden the distance is cut to 300 and the result is 0,
    // the very bottom.
    scroll->SetVerticalNormalizedPosition(1.0f - std::min(kCollectionScroll, hidden) / hidden);
}

// Returns null when there is no cell for the Diva, as before the list is built, so callers have to
// test the result.
ListDivaItem* DivasSceneControl::CellOf(int UniqueDivaID) const {
    for (const engine::Ref<ListDivaItem>& ref : AllDivaItems) {
        ListDivaItem* cell = ref.Get();
        if (cell != nullptr && cell->UniqueDivaID == UniqueDivaID) return cell;
    }
    return nullptr;
}

// Finds the slot a Diva stands in according to the painted slots, not the profile; null means she
// is not shown in the team.
DivaSlotItem* DivasSceneControl::SlotOf(int UniqueDivaID) const {
    for (const engine::Ref<DivaSlotItem>& ref : DivaSlots) {
        DivaSlotItem* slot = ref.Get();
        if (slot != nullptr && slot->IsUsed && slot->currentOrderID == UniqueDivaID) return slot;
    }
    return nullptr;
}

void DivasSceneControl::ShowHelp() {
    Play(KeyAudio::MenuUi_touch);
    // The same button opens and closes the help, depending on whether it is showing now.
    if (engine::SceneObject* help = helpBg.Get()) help->SetActive(!help->ActiveSelf());
}

// ---- placing Divas ---------------------------------------------------------------------------

void DivasSceneControl::SelectAssignDiva(int DivaOrderID) {
    // First step of placing a Diva: each unlocked slot is marked as ready and remembers who is
    // waiting. CompleteAssign finishes the placement, CancelAssign drops it, and DismissDiva uses
    // the remembered ID to see whether the Diva leaving is the one waiting.
    SelectDvId = DivaOrderID;
    Play(KeyAudio::MenuUi_touch);
    for (const engine::Ref<DivaSlotItem>& ref : DivaSlots) {
        DivaSlotItem* slot = ref.Get();
        if (slot == nullptr || !slot->isUnlock) continue;
        slot->IsAssignReady = true;
        Show(slot->AssignSimbol, true);
        slot->IsSelectOrderID = DivaOrderID;
    }
    // The slots sit at the top of the scrolled page: bring them into view.
    if (engine::ui::ScrollView* scroll = ItemScroll.Get()) scroll->SetVerticalNormalizedPosition(1);
}

// Undoes SelectAssignDiva on the slots without a sound, so other actions can call it as a side
// step. The waiting state of the detail popup's button is separate and is reset by the caller
// where needed.
void DivasSceneControl::CancelAssign() {
    for (const engine::Ref<DivaSlotItem>& ref : DivaSlots) {
        DivaSlotItem* slot = ref.Get();
        if (slot == nullptr || !slot->isUnlock) continue;
        slot->IsAssignReady = false;
        Show(slot->AssignSimbol, false);
        slot->IsSelectOrderID = -1;
    }
}

void DivasSceneControl::DeSelectAssignDiva() {
    Play(KeyAudio::MenuUi_touch);
    CancelAssign();
}

void DivasSceneControl::CompleteAssign(int SlotID, int DivaOrderID) {
    if (!HasHub()) return;
    UserData& u = Profile();
    DivaInfo* diva = GetDiva(DivaOrderID);
    // The slot must lie inside both lists and be open. The bounds come first, so a negative or too
    // large number never reaches the indexing.
    const bool slotOpen = SlotID >= 0 && SlotID < static_cast<int>(u.ListIDDivaUsed.size()) &&
                          SlotID < static_cast<int>(u.ListDivaSlotUnlock.size()) &&
                          u.ListDivaSlotUnlock[static_cast<size_t>(SlotID)];
    if (diva == nullptr || !slotOpen) {
        // The Diva waiting was dismissed or fused meanwhile: nobody goes in.
        CancelAssign();
        if (DivaDetailPopup* popup = PopupDivaAngel.Get()) popup->IsClickAssign = false;
        return;
    }
    Play(KeyAudio::MenuUi_GateUp);
    // A Diva stands in one slot at most.
    for (int& entry : u.ListIDDivaUsed) {
        // Clears her former place when she moves: going from slot 1 to slot 3, Diva 12 leaves -1
        // in entry 1 before entry 3 receives 12.
        if (entry == DivaOrderID) entry = -1;
    }
    diva->IsUsed = true;
    diva->SlotID = SlotID;
    u.ListIDDivaUsed[static_cast<size_t>(SlotID)] = DivaOrderID;
    Save();
    // Refreshes the popup without reopening it. IsClickAssign may still be set here, but since
    // IsUsed is already true the button reads "Unassign".
    ShowPopupDiva(DivaOrderID, true);
    DeSelectAssignDiva();
    if (DivaDetailPopup* popup = PopupDivaAngel.Get()) popup->IsClickAssign = false;
}

void DivasSceneControl::UnAssignDiva(int DivaOrderID) {
    Play(KeyAudio::MenuUi_touch);
    DivaInfo* diva = GetDiva(DivaOrderID);
    if (diva == nullptr) return;
    UserData& u = Profile();
    diva->IsUsed = false;
    // The entry is emptied only if it still names this Diva, so a stale SlotID cannot push another
    // one out of the slot.
    if (diva->SlotID >= 0 && diva->SlotID < static_cast<int>(u.ListIDDivaUsed.size()) &&
        u.ListIDDivaUsed[static_cast<size_t>(diva->SlotID)] == DivaOrderID) {
        u.ListIDDivaUsed[static_cast<size_t>(diva->SlotID)] = -1;
    }
    // Reset only now, because the lines above still need the number to find the entry.
    diva->SlotID = -1;
    Save();
    ShowPopupDiva(DivaOrderID, true);
}

void DivasSceneControl::ShowSelectedDiva(int DivaID) {
    // The argument is a UniqueID despite its name, since it is passed on as one; false means the
    // popup is opened afresh.
    ShowPopupDiva(DivaID, false);
}

// ---- detail popup and levelling --------------------------------------------------------------

void DivasSceneControl::ShowPopupDiva(int UniqueDivaID, bool IsRefesh) {
    // Fills the detail popup from the profile. It returns without touching the popup if the Diva
    // is no longer owned.
    DivaDetailPopup* popup = PopupDivaAngel.Get();
    if (popup == nullptr || !HasHub()) return;
    DivaInfo* diva = GetDiva(UniqueDivaID);
    if (diva == nullptr) return;
    // With IsRefesh set only the contents change: there is no sound, and a hidden popup stays
    // hidden. Otherwise switching it off and on makes it activate again even if it was already
    // open.
    if (!IsRefesh) {
        Play(KeyAudio::MenuUi_game_popup);
        popup->Owner()->SetActive(false);
        popup->Owner()->SetActive(true);
    }
    NotiManager::HideNoti(kDivaListDot);
    // Looking at a Diva once ends her "new" state. Only her own badge is hidden, without a rebuild
    // that would throw the list back to the top.
    if (diva->IsNew) {
        diva->IsNew = false;
        if (ListDivaItem* cell = CellOf(UniqueDivaID)) Show(cell->NewObject, false);
        Save();
    }
    // The hearts needed for the next level depend on rarity and level. With 15 fed out of 60 the
    // bar stands at 0.25; a need of zero or less counts as full, which also avoids dividing by
    // zero.
    const int need = CorvelLib::CorvelValue::GetMaxHeart(diva->RareNum, diva->Level);
    const float fill =
        need > 0 ? static_cast<float>(diva->CurrentExp) / static_cast<float>(need) : 1.0f;
    if (engine::ui::Image* bar = popup->ExpSlider.Get()) bar->SetFillAmount(std::min(fill, 1.0f));
    popup->UniqueListID = UniqueDivaID;
    popup->InUse = diva->IsUsed;
    // While the Assign button waits for a slot it keeps saying "Cancel".
    const bool waiting = popup->IsClickAssign && !diva->IsUsed;
    SetText(popup->AssignTxt, diva->IsUsed ? "Unassign" : (waiting ? "Cancel" : "Assign"));

    if (engine::ui::Image* frame = popup->FrameBg.Get()) frame->SetSprite(FrameOf(diva->RareNum));
    SetText(popup->NameAngel, NameOf(diva->DivaID));
    SetText(popup->RareTxt, RareTxt(diva->RareNum));
    if (engine::ui::Text* rare = popup->RareTxt.Get()) {
        // The rarity colour is taken from the first team slot's own list when that has an entry
        // for it, so popup and slots match; otherwise the general rarity colour is used.
        const DivaSlotItem* first = DivaSlots.empty() ? nullptr : DivaSlots.front().Get();
        const int r = diva_rules::ClampRarity(diva->RareNum);
        if (first != nullptr && static_cast<size_t>(r) < first->ListColorUse.size()) {
            rare->SetColor(first->ListColorUse[static_cast<size_t>(r)]);
        } else {
            rare->SetColor(diva_look::RarityColor(r));
        }
    }
    SetText(popup->HeartNumtxt, Concat("x", Profile().AllResData.HeartNum));
    if (engine::ui::Image* picture = popup->DivaImage.Get()) {
        picture->SetSprite(SpriteOf(diva->DivaID));
    }
    SetText(popup->DamageTxt, Concat("Attack +", PercentOf(diva->DamageBuff), "%"));
    SetText(popup->LvTxt, LevelText("Lv.", diva->Level, MaxAngelLevel));
    SetText(popup->UpTxt, GetUpTxt(diva->RareNum));
    SetText(popup->WaveTxt, Concat("Active wave: ", diva->StartWave));
    SetText(popup->ExpTxt, diva->Level >= MaxAngelLevel ? std::string("Max")
                                                        : Concat(diva->CurrentExp, " / ", need));
    for (size_t i = 0; i < popup->ListAbilitytxt.size(); ++i) {
        // The number of open abilities equals the rarity: at rarity 2 abilities 0 and 1 are open,
        // at rarity 0 none are. GetListAngelReward uses the same rule for the daily gift.
        const bool unlocked = static_cast<int>(i) < diva->RareNum;
        if (i < popup->ListLockIcon.size()) {
            Show(popup->ListLockIcon[i], true);
            if (unlocked) Show(popup->ListLockIcon[i], false);
        }
        // Stays empty when the Diva has fewer abilities than the popup has lines, which wipes the
        // text of the Diva shown before. Locked abilities still get their text, in a dimmer
        // colour.
        std::string line;
        if (i < diva->ListDivaAbilities.size()) {
            const DivaAbility& ability = diva->ListDivaAbilities[i];
            line = GetAbDetail(static_cast<int>(ability.AbType), ability.BuffValue);
        }
        SetText(popup->ListAbilitytxt[i], std::move(line));
        if (engine::ui::Text* text = popup->ListAbilitytxt[i].Get()) {
            text->SetColor(unlocked ? engine::Color(0.93f, 0.96f, 1.0f, 1.0f)
                                    : engine::Color(0.5f, 0.56f, 0.68f, 1.0f));
        }
    }
}

// Feeds HeartNum hearts to one Diva. Each refusal (too few hearts, an unknown Diva, top level)
// returns before anything is deducted, so the profile changes only once the feed is certain.
void DivasSceneControl::UpgradeDiva(int HeartNum, int UniqueID) {
    DivaDetailPopup* popup = PopupDivaAngel.Get();
    if (popup != nullptr && popup->LevelGiftBtn) {
        CorvelLib::CorvelValue::ClickActionScaleDown(popup->LevelGiftBtn->Owner(), 0.9f);
    }
    if (!HasHub()) return;
    UserData& u = Profile();
    if (u.AllResData.HeartNum < HeartNum) {
        ShowPopupDiva(UniqueID, true);
        Toast("Not enough Heart!");
        return;
    }
    Play(KeyAudio::MenuUi_touch);
    DivaInfo* diva = GetDiva(UniqueID);
    if (diva == nullptr) return;
    if (diva->Level >= MaxAngelLevel) {
        Toast("Max!");
        return;
    }
    if (popup != nullptr && popup->HeartFx) {
        // Off and on again restarts the effect when hearts are fed in quick succession.
        popup->HeartFx->SetActive(false);
        popup->HeartFx->SetActive(true);
    }
    u.AllResData.HeartNum -= HeartNum;
    diva->CurrentExp += HeartNum;
    // Every heart fed counts: the feed that fills the bar levels her up at once and what it
    // gave beyond the need stays toward the next level.
    bool levelledUp = false;
    // One feed can cross several levels. If levels 1 and 2 needed 10 and 15, a Diva at level 1
    // with 4 hearts who gets 30 has 34: she pays 10, then 15, and stands at level 3 with 9 left
    // over. The level limit ends the loop even if a need were zero.
    while (diva->Level < MaxAngelLevel) {
        const int need = CorvelLib::CorvelValue::GetMaxHeart(diva->RareNum, diva->Level);
        if (diva->CurrentExp < need) break;
        diva->CurrentExp -= need;
        diva->Level += 1;
        // The bonus grows by a separate GetBuffNum call for each level gained, so two levels in
        // one feed add two amounts.
        diva->DamageBuff += GetBuffNum(diva->RareNum);
        levelledUp = true;
    }
    if (diva->Level >= MaxAngelLevel && diva->CurrentExp > 0) {
        // Nothing is left to fill at the top level: the surplus goes back to the player.
        u.AllResData.HeartNum += diva->CurrentExp;
        diva->CurrentExp = 0;
    }
    if (levelledUp) {
        if (popup != nullptr && popup->RankUpFx) {
            popup->RankUpFx->SetActive(false);
            popup->RankUpFx->SetActive(true);
            popup->StartRoutine(popup->AutoDisableTimer(popup->RankUpFx));
        }
        Play(KeyAudio::MenuUi_CollectItem);
        // Updates just her cell and slot instead of rebuilding the list, so the player's scroll
        // position is kept.
        CheckChangeDivaUi(UniqueID);
        Toast("LevelUp!");
    }
    Save();
    ShowPopupDiva(UniqueID, true);
}

void DivasSceneControl::CheckChangeDivaUi(int UniqueID) {
    const DivaInfo* diva = GetDiva(UniqueID);
    if (diva == nullptr) return;
    if (ListDivaItem* cell = CellOf(UniqueID)) {
        cell->LevelNum = diva->Level;
        SetText(cell->LvlTxt, LevelText("Lv.", diva->Level, MaxAngelLevel));
        SetText(cell->PowerTxt, Concat("+", PercentOf(diva->DamageBuff), "%"));
    }
    if (DivaSlotItem* slot = SlotOf(UniqueID)) {
        SetText(slot->LevelTxt, LevelText("lv.", diva->Level, MaxAngelLevel));
        slot->SetColorFx(diva->RareNum);
    }
    RefreshSummary();
}

// Builds the ability text for one kind from DivaAbDetail. The whole table is walked, so the last
// entry of a kind counts, and a kind with no entry gives an empty text.
std::string DivasSceneControl::GetAbDetail(int abTyle, float BuffValue) const {
    std::string detail;
    bool percent = true;
    for (const DivaAbility& entry : DivaAbDetail) {
        if (static_cast<int>(entry.AbType) != abTyle) continue;
        detail = entry.AbilityDetail;
        percent = entry.isPercent;
    }
    float value = BuffValue;
    // Percentages are stored as fractions: 0.15 becomes 15, and a text containing "[10%]" then
    // reads "15%". Other values are used as they are.
    if (percent) value = static_cast<float>(RoundHalfToEven(value * 100.0f));
    return ReplaceBuffValue(detail, value, percent);
}

std::string DivasSceneControl::ReplaceBuffValue(const std::string& text, float buff,
                                                bool IsPercent) {
    // Matches a number in square brackets, with or without spaces and a percent sign, such as
    // "[5]" or "[ 10% ]". Each match in the text is replaced, brackets included, and a text
    // without one comes back unchanged. Being static, the pattern is compiled only once.
    static const std::regex kPlaceholder(R"(\[\s*\d+%?\s*\])");
    const int n = RoundHalfToEven(buff);
    std::string value = std::to_string(n);
    if (IsPercent) value += '%';
    return std::regex_replace(text, kPlaceholder, value);
}

float DivasSceneControl::GetBuffNum(int RareNum) {
    return GameDataManager::GetBuffNum(RareNum);
}

// ---- daily gift ------------------------------------------------------------------------------

void DivasSceneControl::CheckAngelGift() {
    // Decides whether the gift button is shown. A record that cannot be loaded is replaced by a
    // default one and stored, so later loads have something to read.
    DailyAngelGift record;
    if (SavedRecordStore::Load(KeySave::AngelDailyGift, record) !=
        SavedRecordStore::LoadResult::Loaded) {
        record = DailyAngelGift{};
        SavedRecordStore::Save(KeySave::AngelDailyGift, record);
    }
    const engine::DateTime now = engine::Services::Clock().Now();
    // The day is measured from StartTime, which CollectAngelGift sets to the moment of collection,
    // and not from midnight.
    if (now.DaysSince(record.StartTime) >= 1.0) {
        record = DailyAngelGift{};
        SavedRecordStore::Save(KeySave::AngelDailyGift, record);
    }
    if (record.IsCollected) {
        Show(GiftBtn, false);
        return;
    }
    ListAngelReward = GetListAngelReward();
    // Only a gift with at least one whole unit of some kind brings up the button; below that its
    // state is left alone here.
    if (GetTotalGift(ListAngelReward) >= 1) Show(GiftBtn, true);
}

std::vector<RewardType> DivasSceneControl::GetListAngelReward() const {
    // Four fixed entries in the order GiftPosition expects. They start at zero, so kinds the team
    // does not feed stay in place and the positions do not shift.
    std::vector<RewardType> list = {{ERewardType::Gold, 0, 0},
                                    {ERewardType::Gem, 0, 0},
                                    {ERewardType::AllProfrag, 0, 0},
                                    {ERewardType::Heart, 0, 0}};
    if (!HasHub()) return list;
    for (const DivaInfo& diva : Profile().AllDivaInfos) {
        // Only team members contribute, and of those only the abilities their rarity has opened.
        if (!diva.IsUsed) continue;
        for (size_t i = 0; i < diva.ListDivaAbilities.size(); ++i) {
            if (static_cast<int>(i) >= diva.RareNum) break;
            const DivaAbility& ability = diva.ListDivaAbilities[i];
            const int position = GiftPosition(ability.AbType);
            // Values are added before any fraction is dropped: two Divas with 1.5 hearts each give
            // 3, not 2.
            if (position >= 0) list[static_cast<size_t>(position)].RewardValue += ability.BuffValue;
        }
    }
    return list;
}

int DivasSceneControl::GetTotalGift(const std::vector<RewardType>& list) {
    int total = 0;
    // Each kind is cut to whole units by itself, so 0.9 gold and 0.9 gems make a total of 0, not
    // 1.
    for (const RewardType& entry : list) total += Truncated(entry.RewardValue);
    return total;
}

void DivasSceneControl::ShowGiftPopup() {
    Show(popupDivaGift, true);
    Play(KeyAudio::MenuUi_game_popup);
    for (size_t i = 0; i < ListRewardImage.size(); ++i) {
        engine::SceneObject* view = ListRewardImage[i].Get();
        if (view == nullptr) continue;
        // Hidden first, so a reward shown at an earlier opening does not linger when its kind is
        // now empty or absent.
        view->SetActive(false);
        if (i >= ListAngelReward.size() || ListAngelReward[i].RewardValue <= 0) continue;
        view->SetActive(true);
        // The amount goes into the first child, provided it has a text component.
        if (view->ChildCount() > 0) {
            if (auto* text = view->Child(0)->GetComponent<engine::ui::Text>()) {
                text->SetText(Concat("x", Truncated(ListAngelReward[i].RewardValue)));
            }
        }
    }
}

void DivasSceneControl::CollectAngelGift() {
    if (!HasHub()) return;
    Show(popupDivaGift, false);
    Show(GiftBtn, false);
    DailyAngelGift record;
    // The record is read again from the store instead of relying on the button's state. If loading
    // fails, the default record decides.
    SavedRecordStore::Load(KeySave::AngelDailyGift, record);
    // One gift a day, however often the button is reached.
    if (record.IsCollected) return;
    Play(KeyAudio::MenuUi_touch);
    Play(KeyAudio::MenuUi_CollectItem);
    AllResourceData& wallet = Profile().AllResData;
    for (size_t i = 0; i < ListAngelReward.size() && i < kGiftEntries; ++i) {
        const double value = ListAngelReward[i].RewardValue;
        if (value <= 0) continue;
        switch (ListAngelReward[i]._RewardType1) {
            case ERewardType::Gold:
                // Coins and gems are added without Truncated, unlike fragments and hearts, which
                // are cut to whole units.
                wallet.Coins += value;
                break;
            case ERewardType::Gem:
                wallet.Gems += value;
                break;
            case ERewardType::AllProfrag: {
                int* counters[] = {&wallet.ProFragmentTower, &wallet.ProFragmentSpaceShip,
                                   &wallet.ProFragmentDrone, &wallet.ProFragmentPilot};
                *counters[engine::Services::Random().Range(0, 4)] += Truncated(value);
                break;
            }
            case ERewardType::Heart:
                wallet.HeartNum += Truncated(value);
                break;
            default:
                break;
        }
    }
    // Starts the wait for the next gift, which CheckAngelGift measures from this time.
    record.StartTime = engine::Services::Clock().Now();
    record.IsCollected = true;
    SavedRecordStore::Save(KeySave::AngelDailyGift, record);
    Save();
    Toast("Collected!");
    MyEventControl::TriggerChangeCoinAndRes();
}

// ---- first-visit reward ----------------------------------------------------------------------

void DivasSceneControl::CheckFirstOpenReward() {
    // The popup comes back on later starts until CollectDivaReward has set FirstOpenDiva; closing
    // it without collecting does not use up the reward.
    if (!HasHub() || Profile().FirstOpenDiva) return;
    Play(KeyAudio::MenuUi_game_popup);
    Show(PopupFirstOpenDiva, true);
}

void DivasSceneControl::CollectDivaReward() {
    Show(PopupFirstOpenDiva, false);
    GameDataManager* hub = GameDataManager::GameDataInstance.Get();
    if (hub == nullptr || Profile().FirstOpenDiva) return;
    Play(KeyAudio::MenuUi_CollectItem);
    engine::Services::Analytics().LogEvent("FirstOpenDiva", "FirstOpenDiva", "FirstOpenDiva");
    // The flag is set and saved before the Divas are created, so a second tap or a restart in
    // between cannot hand them out twice.
    Profile().FirstOpenDiva = true;
    Save();
    hub->NewDivaAngel(2, -1);
    hub->NewDivaAngel(-1, -1);
    InitListDiva();
    // The two newcomers wait in the collection, below the team.
    ScrollToCollection();
}

// ---- dismissal -------------------------------------------------------------------------------

void DivasSceneControl::ShowPopupDismissDiva(int DivaOrderID) {
    PopupDismiss* popup = _PopupDismiss.Get();
    if (popup == nullptr) return;
    Play(KeyAudio::MenuUi_game_popup);
    popup->Owner()->SetActive(true);
    popup->Parrent = this;
    popup->OrderDivaID = DivaOrderID;
    // These amounts are kept for the popup. DismissDiva works them out again from the Diva
    // herself, so what is paid follows her state at that moment.
    popup->GoldNum = CaculateDismissReturn(true, DivaOrderID);
    popup->HeartNum = CaculateDismissReturn(false, DivaOrderID);
    SetText(popup->GoldTxt, Concat("x", popup->GoldNum));
    SetText(popup->HeartTxt, Concat("x", popup->HeartNum));
}

int DivasSceneControl::CaculateDismissReturn(bool isGold, int DivaOrderID) {
    const DivaInfo* diva = GetDiva(DivaOrderID);
    if (diva == nullptr) return 0;
    const int level = diva->Level;
    const int rarity = diva->RareNum;
    // At level 3 and rarity 2 the gold is 3000 + 4000 + 500 = 7500 and the hearts are 12 + 12 + 2
    // = 26. An unknown Diva returns 0 above, without the fixed part.
    return isGold ? level * 1000 + rarity * 2000 + 500 : rarity * 6 + level * 4 + 2;
}

void DivasSceneControl::DismissDiva(int DivaOrderID) {
    PopupDismiss* popup = _PopupDismiss.Get();
    if (popup != nullptr) {
        popup->Owner()->SetActive(false);
        popup->OrderDivaID = -1;
    }
    if (!HasHub()) return;
    UserData& u = Profile();
    // Finds the position and not just the Diva, because it is needed for the erase below.
    const auto found =
        std::find_if(u.AllDivaInfos.begin(), u.AllDivaInfos.end(),
                     [DivaOrderID](const DivaInfo& d) { return d.UniqueID == DivaOrderID; });
    if (found == u.AllDivaInfos.end()) return;
    // A Diva waiting to be placed stops waiting: no slot may take a Diva who has gone.
    for (const engine::Ref<DivaSlotItem>& ref : DivaSlots) {
        if (ref && ref->IsSelectOrderID == DivaOrderID) {
            CancelAssign();
            if (DivaDetailPopup* detail = PopupDivaAngel.Get()) detail->IsClickAssign = false;
            break;
        }
    }
    // Frees her team slot, so that no entry names a Diva who no longer exists.
    for (int& entry : u.ListIDDivaUsed) {
        if (entry == DivaOrderID) entry = -1;
    }
    Play(KeyAudio::MenuUi_Cash);
    // Both amounts must be worked out before the erase; afterwards the Diva would not be found and
    // the return would be 0.
    u.AllResData.Coins += CaculateDismissReturn(true, DivaOrderID);
    u.AllResData.HeartNum += CaculateDismissReturn(false, DivaOrderID);
    // Copied now because the iterator is no longer valid after the erase, while the name is needed
    // for the closing message.
    const std::string name = NameOf(found->DivaID);
    u.AllDivaInfos.erase(found);
    Save();
    Show(PopupDivaAngel, false);
    InitListDiva();
    InitUsedDiva();
    MyEventControl::TriggerChangeCoinAndRes();
    Toast(Concat(name, " has left the team."));
}

// ---- fusion ----------------------------------------------------------------------------------

void DivasSceneControl::ShowFusionPopup() {
    // Opens the fusion popup and puts the list into picking mode: each cell is told that fusion is
    // on, then those that cannot serve as material are blocked. Details and a pending placement
    // are dropped first, so the two modes do not overlap.
    PopupFusionControl* popup = FusionPopup.Get();
    if (popup == nullptr) return;
    Show(PopupDivaAngel, false);
    CancelAssign();
    popup->Parrent = this;
    popup->Owner()->SetActive(true);
    SetSelectFusionAll(true);
    SetUseAndRality4Block(true);
    // The picks are made in the collection, below the team.
    ScrollToCollection();
    Play(KeyAudio::MenuUi_touch);
}

void DivasSceneControl::SetSelectFusionAll(bool IsSelect) {
    if (AllDivaItems.empty()) return;
    Play(KeyAudio::MenuUi_touch);
    for (const engine::Ref<ListDivaItem>& ref : AllDivaItems) {
        ListDivaItem* cell = ref.Get();
        if (cell == nullptr) continue;
        cell->IsFusionMode = IsSelect;
        // Picks are cleared only on leaving the mode; entering it leaves the marks as they are.
        if (!IsSelect) {
            Show(cell->ActiveSelect, false);
            cell->IsSelected = false;
        }
    }
}

void DivasSceneControl::SetUseAndRality4Block(bool IsBlock) {
    for (const engine::Ref<ListDivaItem>& ref : AllDivaItems) {
        ListDivaItem* cell = ref.Get();
        // Skips cells that are neither in the team nor of rarity 4, so these two groups alone are
        // blocked or freed. Rarity 4 is the top, with nothing above it to fuse into.
        if (cell == nullptr || (!cell->IsUsed && cell->ItemRare != 4)) continue;
        cell->SetBlocked(IsBlock);
    }
}

void DivasSceneControl::SelectFusion(int DivaOrderID) {
    Play(KeyAudio::MenuUi_touch);
    PopupFusionControl* popup = FusionPopup.Get();
    const DivaInfo* diva = GetDiva(DivaOrderID);
    if (popup == nullptr || diva == nullptr) return;
    // The first pick fixes the DivaID and rarity that the others have to share; later picks leave
    // both untouched.
    if (popup->ListSelectedDivaID.empty()) {
        popup->CurrentDivaID = diva->DivaID;
        popup->CurrentRality = diva->RareNum;
    } else if (popup->ListSelectedDivaID.size() >= PopupFusionControl::kMaterials) {
        Toast("Full");
        return;
    }
    ListDivaItem* cell = CellOf(DivaOrderID);
    // A blocked cell adds nothing to the picks. The team test inside uses the profile, so it also
    // catches a Diva placed since the cell was built.
    if (cell != nullptr && !cell->isBlockSelect) {
        if (diva->IsUsed) {
            Toast("This Diva Angel is currently in use & cannot be selected.");
            return;
        }
        popup->ListSelectedDivaID.push_back(DivaOrderID);
        Show(cell->ActiveSelect, true);
        cell->IsSelected = true;
        popup->InitListFusion();
    }
    // After a pick, every cell that does not match it becomes unavailable. Repeating this for the
    // second and third pick changes nothing.
    SetBlackType(diva->DivaID, diva->RareNum);
}

void DivasSceneControl::DeSelectFusion(int DivaOrderID) {
    Play(KeyAudio::MenuUi_touch);
    PopupFusionControl* popup = FusionPopup.Get();
    if (popup == nullptr) return;
    if (ListDivaItem* cell = CellOf(DivaOrderID)) {
        // The ID leaves the list before InitListFusion redraws the picks, so the removed Diva is
        // no longer among them.
        std::erase(popup->ListSelectedDivaID, DivaOrderID);
        Show(cell->ActiveSelect, false);
        cell->IsSelected = false;
        popup->InitListFusion();
    }
    // With the last pick gone the choice of kind is open again, so the blocks made for it are
    // lifted and the shown result is cleared.
    if (popup->ListSelectedDivaID.empty()) {
        DeSetBlock();
        popup->ResetResult();
    }
}

void DivasSceneControl::SetBlackType(int DivaID, int RareNum) {
    for (const engine::Ref<ListDivaItem>& ref : AllDivaItems) {
        ListDivaItem* cell = ref.Get();
        if (cell == nullptr) continue;
        // Cells are only ever blocked here, never freed. With a pick of DivaID 4 and rarity 1, a
        // DivaID 4 of rarity 2 is blocked, and so is a matching Diva who is in the team.
        if (cell->DivaID != DivaID || cell->ItemRare != RareNum || cell->IsUsed) {
            cell->SetBlocked(true);
        }
    }
}

void DivasSceneControl::DeSetBlock() {
    for (const engine::Ref<ListDivaItem>& ref : AllDivaItems) {
        if (ListDivaItem* cell = ref.Get()) cell->SetBlocked(false);
    }
    // The loop frees everything, including team members and rarity 4, so those blocks have to be
    // put back.
    SetUseAndRality4Block(true);
}

void DivasSceneControl::FusionDiva(int DivaID, int Rarity, const std::vector<int>& ListDelID) {
    if (!HasHub()) return;
    UserData& u = Profile();
    // Only three owned Divas alike, below Divine and out of the team, fuse.
    if (ListDelID.size() != PopupFusionControl::kMaterials || Rarity < 0 || Rarity > 3) return;
    // All materials are checked before the first one is removed, so a refused fusion leaves the
    // collection as it was.
    for (size_t i = 0; i < ListDelID.size(); ++i) {
        const DivaInfo* diva = GetDiva(ListDelID[i]);
        // Looks for the same ID among the entries before i. For {7, 9, 7} the third entry is found
        // at position 0, so one Diva cannot count twice.
        const bool repeated =
            std::find(ListDelID.begin(), ListDelID.begin() + static_cast<std::ptrdiff_t>(i),
                      ListDelID[i]) != ListDelID.begin() + static_cast<std::ptrdiff_t>(i);
        if (diva == nullptr || repeated || diva->DivaID != DivaID || diva->RareNum != Rarity ||
            diva->IsUsed) {
            Toast("Fusion needs three matching Divas.");
            return;
        }
    }
    // Taken as a copy from the first material, since the original goes with the erase that
    // follows. The abilities of the other two are not used.
    std::vector<DivaAbility> abilities = GetDiva(ListDelID.front())->ListDivaAbilities;
    for (int id : ListDelID) {
        std::erase_if(u.AllDivaInfos, [id](const DivaInfo& d) { return d.UniqueID == id; });
    }
    Play(KeyAudio::MenuUi_CollectItem);
    // The rarity test above keeps the result at 4 or lower.
    RalityUpAngel(DivaID, Rarity + 1, abilities);
    // Materials out and result in reach the store together: a stop in between loses nobody.
    Save();
    Toast("Complete!");
    InitListDiva();
    // The result stands among the rarest, at the top of the collection.
    ScrollToCollection();
}

void DivasSceneControl::RalityUpAngel(int DivaID, int RalityNum,
                                      const std::vector<DivaAbility>& olDivaAbilities) {
    GameDataManager* hub = GameDataManager::GameDataInstance.Get();
    if (hub == nullptr) return;
    UserData& u = hub->userData;
    DivaInfo diva;
    // SttDivaID holds the next free UniqueID. It is raised further down, once the Diva is in the
    // list, so that no two share a number.
    diva.UniqueID = u.SttDivaID;
    diva.RareNum = RalityNum;
    diva.DivaID = DivaID;
    // A wave every campaign battle has, so the new Diva acts wherever she goes.
    diva.StartWave = DrawInclusive(1, diva_rules::kFusionLastStartWave);
    // The bonus starts from a new GetBuffNum for the higher rarity; levels, fed hearts and bonus
    // of the materials are not carried over.
    diva.DamageBuff = GetBuffNum(RalityNum);
    // The abilities stay the same, but the higher rarity opens one more of them if the list is
    // long enough.
    diva.ListDivaAbilities = olDivaAbilities;
    // Growing the list may move its contents, so pointers obtained from GetDiva earlier must not
    // be used after this.
    u.AllDivaInfos.push_back(std::move(diva));
    u.SttDivaID += 1;
    // Goals are counted for results of rarity 2, 3 and 4; a result of rarity 1 has none. Nothing
    // is saved here, so that FusionDiva can store goals, materials and result with a single save.
    if (RalityNum == 2) hub->AddGoalValueUnsaved(EGoalType::EpicAngelNum, 1, true);
    if (RalityNum == 3) hub->AddGoalValueUnsaved(EGoalType::LegendAngelNum, 1, true);
    if (RalityNum == 4) hub->AddGoalValueUnsaved(EGoalType::DiviAngelNum, 1, true);
}
