/*
 * Keeps the perks of one battle, buys them, and answers what the bought perks do to towers,
 * abilities, effects, prices and income. A new manager clones the perk table; a frame after its
 * start it buys the cached perks again, and then hands out perks as waves arrive. Modify perks are
 * found through static lists of perk IDs: a query walks one list, looks each ID up in the live
 * manager and folds the answers into a sum, a product or a list. Income terms are instead
 * accumulated in statics as perks are applied, and read by the gain functions. Static operations
 * go through Live(), so they fall back to neutral or empty results once the manager is gone.
 */
#include "battle/core/perk_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "battle/core/audio_manager.h"
#include "battle/core/effect.h"
#include "battle/core/game_control.h"
#include "battle/core/perk_db.h"
#include "battle/core/rounding.h"
#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/field/tower_manager.h"
#include "engine/core/static_state.h"
#include "engine/services/log.h"

engine::Ref<PerkManager> PerkManager::instance;
// These three statics outlive a battle: OnCreated leaves them alone and only ResetStatic empties
// them.
bool PerkManager::cached = false;
std::vector<int> PerkManager::cachedPurchasedIDList;
int PerkManager::cachedRsc = 0;
std::vector<float> PerkManager::defaultRsclistMod;
std::vector<float> PerkManager::defaultRsclistMul;
// Flat income terms start at 0 and factors at 1. Each exists as a single number that counts for
// every resource and as a list with one entry per resource, once for all income and once per
// source.
int PerkManager::rscGainMod = 0;
int PerkManager::rscGainModCreepKilled = 0;
int PerkManager::rscGainModWaveCleared = 0;
int PerkManager::rscGainModRscTower = 0;
std::vector<int> PerkManager::rscGainModList;
std::vector<int> PerkManager::rscGainModCreepKilledList;
std::vector<int> PerkManager::rscGainModWaveClearedList;
std::vector<int> PerkManager::rscGainModRscTowerList;
float PerkManager::rscGainMul = 1.0f;
float PerkManager::rscGainMulCreepKilled = 1.0f;
float PerkManager::rscGainMulWaveCleared = 1.0f;
float PerkManager::rscGainMulRscTower = 1.0f;
std::vector<float> PerkManager::rscGainMulList;
std::vector<float> PerkManager::rscGainMulCreepKilledList;
std::vector<float> PerkManager::rscGainMulWaveClearedList;
std::vector<float> PerkManager::rscGainMulRscTowerList;
int PerkManager::lifeGainOnWaveClearedMod = 0;
float PerkManager::lifeGainOnWaveClearedMul = 1.0f;
int PerkManager::abRscGainOnWaveClearedMod = 0;
float PerkManager::abRscGainOnWaveClearedMul = 1.0f;
// Registration lists hold perk IDs, not target IDs. Perk prices read pPIDList, the unit queries
// uPIDList, the ability queries aPIDList, ModifyEffect ePIDList and GetTowerUpgradeUnlockedList
// tuPIDList.
std::vector<int> PerkManager::pPIDList;
std::vector<int> PerkManager::uPIDList;
std::vector<int> PerkManager::aPIDList;
std::vector<int> PerkManager::ePIDList;
std::vector<int> PerkManager::tuPIDList;

namespace {

// The lambda runs during static initialisation, so the reset hook is registered before any manager
// exists; the bool only gives it a variable to initialise.
const bool kRegistered = [] {
    engine::StaticState::Register("PerkManager", &PerkManager::ResetStatic);
    return true;
}();

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

template <class T>
T EntryOr(const std::vector<T>& list, int idx, T fallback) {
    // An index outside the list yields the neutral value the caller passes, so a gain list longer
    // than the shaping lists is still handled without reading past the end.
    return idx >= 0 && idx < static_cast<int>(list.size()) ? list[static_cast<size_t>(idx)]
                                                           : fallback;
}

// Walks a registration list, re-reading its length at each step; an ID without a perk in
// this battle has nothing to answer.
template <class Visit>
void ForEachRegistered(const std::vector<int>& ids, Visit visit) {
    // An ID that stands in the list twice is visited twice, so its term counts twice.
    for (size_t i = 0; i < ids.size(); ++i) {
        if (const Perk* perk = PerkManager::GetPerk(ids[i])) visit(*perk);
    }
}

// The caller's value is the starting point and the terms are added to it: from 0, perks answering
// 5 and 3 give 8, and a perk that does not target the ID adds 0.
float ModQuery(const std::vector<int>& ids, PerkStat stat, int prefabID, float value) {
    ForEachRegistered(ids, [&](const Perk& perk) { value += perk.GetModStat(stat, prefabID); });
    return value;
}

// Factors compound instead of adding up: from 1, perks answering 1.2 and 1.5 give 1.8, not 1.7.
float MulQuery(const std::vector<int>& ids, PerkStat stat, int prefabID, float value) {
    ForEachRegistered(ids, [&](const Perk& perk) { value *= perk.GetMulStat(stat, prefabID); });
    return value;
}

std::vector<float> ModListQuery(const std::vector<int>& ids, PerkListStat stat, int prefabID) {
    // Starts from a copy of the zero list, so the result has one entry per resource even when no
    // perk answers; a null answer means the perk has nothing for this target.
    std::vector<float> list = PerkManager::defaultRsclistMod;
    ForEachRegistered(ids, [&](const Perk& perk) {
        if (const std::vector<float>* mod = perk.GetModList(stat, prefabID)) {
            RscManager::ApplyModifier(list, *mod);
        }
    });
    return list;
}

std::vector<float> MulListQuery(const std::vector<int>& ids, PerkListStat stat, int prefabID) {
    std::vector<float> list = PerkManager::defaultRsclistMul;
    ForEachRegistered(ids, [&](const Perk& perk) {
        if (const std::vector<float>* mul = perk.GetMulList(stat, prefabID)) {
            RscManager::ApplyMultiplier(list, *mul);
        }
    });
    return list;
}

std::optional<std::vector<int>> OverrideQuery(const std::vector<int>& ids, PerkEffFamily family,
                                              int prefabID) {
    // Stays without a value when no perk answers, which a caller can tell apart from an override
    // that is an empty list. When several perks answer, the one registered last replaces the
    // others.
    std::optional<std::vector<int>> list;
    ForEachRegistered(ids, [&](const Perk& perk) {
        if (const std::vector<int>* answer = perk.GetOverrideOnHitEff(family, prefabID)) {
            list = *answer;
        }
    });
    return list;
}

std::optional<std::vector<int>> AppendQuery(const std::vector<int>& ids, PerkEffFamily family,
                                            int prefabID) {
    std::optional<std::vector<int>> list;
    ForEachRegistered(ids, [&](const Perk& perk) {
        if (const std::vector<int>* answer = perk.GetAppendOnHitEff(family, prefabID)) {
            // The list is created at the first answer, so "no perk appends" stays distinct.
            // Answers are joined in registration order and repeated effect IDs are kept.
            if (!list) list.emplace();
            list->insert(list->end(), answer->begin(), answer->end());
        }
    });
    return list;
}

void MulListInPlace(std::vector<float>& target, const std::vector<float>& list) {
    RscManager::ApplyMultiplier(target, list);
}

// The running flat terms are whole numbers while perks carry floats; how a fraction is taken over
// is left to RscManager::ApplyModifier.
void ModListInPlace(std::vector<int>& target, const std::vector<float>& list) {
    RscManager::ApplyModifier(target, list);
}

}  // namespace

// --- Life cycle.

void PerkManager::OnCreated() {
    (void)kRegistered;
    // From here on the static operations reach this manager, and a previous one is no longer
    // looked up.
    instance = this;
    // A new battle starts from neutral terms; only the cache carries over, and its perks are
    // bought again at the start, so nothing is counted twice.
    ResetBattleTerms();
    // ResetBattleTerms leaves the per-resource lists alone, so they are sized and made neutral
    // here.
    RebuildShapingLists();
    if (loadFromCache && cached) {
        // Replaces the points set on the component with those of the cached progress.
        rsc = cachedRsc;
        // A copy: this battle's purchases reach the cache only when the cache is written (a
        // win), so a lost battle does not carry its perks over.
        purchasedPrefabIDList = cachedPurchasedIDList;
    }
    // The battle works on clones because buying changes a perk's status and prerequisites, which
    // must not reach the shared table. Unavailable perks are left out altogether, so looking one
    // up gives null, and a cached purchase of one stays in the ID list but is never applied.
    for (const Perk& perk : Perk_DB::GetList()) {
        if (!IsUnavailable(perk.prefabID)) perkList.push_back(perk.Clone());
    }
}

void PerkManager::OnStarted() {
    StartRoutine(StartSequence());
}

engine::Routine PerkManager::StartSequence() {
    // The rest of the start runs one frame later, so until then the cached perks are listed as
    // purchased but not yet applied.
    co_await engine::NextFrame{};
    // Sizes the lists to the resource count as it is now. This also returns them to neutral, so it
    // has to come before the purchases below, whose list terms it would otherwise wipe out.
    RebuildShapingLists();
    if (!purchasedPrefabIDList.empty()) {
        // Cached perks are bought in the order of the perk list, not in the order they were first
        // bought, and without paying again.
        for (size_t i = 0; i < perkList.size(); ++i) {
            if (Contains(purchasedPrefabIDList, perkList[i].prefabID)) {
                _PurchasePerk(static_cast<int>(i), false);
            }
        }
    }
    // Hands out the perks due at wave 1. It follows the cached purchases so that a perk already
    // restored is skipped and not applied a second time.
    WaveCleared(0);
    co_await engine::NextFrame{};
}

void PerkManager::OnActivated() {
    // Paired with the Unsubscribe in OnDeactivated, so an inactive manager does not react to new
    // waves.
    Vornex::onNewWaveE.Subscribe(this, &PerkManager::OnNewWave);
}

void PerkManager::OnDeactivated() {
    Vornex::onNewWaveE.Unsubscribe(this, &PerkManager::OnNewWave);
}

void PerkManager::OnTornDown() {
    // Makes Live() answer null from now on, even while instance still points here and the object
    // has not been destroyed yet.
    tornDown_ = true;
    // Outside a game scene progress is kept on every teardown. In a game scene it is kept here
    // only with cacheOnRestart; otherwise only an earlier CachedProgress call saves it.
    const bool cacheNow = !inGameScene || cacheOnRestart;
    if (!cacheNow) return;
    // Written as this manager's own progress, which the static operations no longer reach.
    WriteCache();
    return;
}

void PerkManager::RebuildShapingLists() {
    // The max keeps a negative count from turning into a huge size_t.
    const size_t kinds = static_cast<size_t>(std::max(0, RscManager::GetResourceCount()));
    // assign overwrites existing entries too, so a call in mid-battle would drop every list term
    // gathered so far while the single-number terms stayed.
    defaultRsclistMod.assign(kinds, 0.0f);
    defaultRsclistMul.assign(kinds, 1.0f);
    for (std::vector<int>* list : {&rscGainModList, &rscGainModCreepKilledList,
                                   &rscGainModWaveClearedList, &rscGainModRscTowerList}) {
        list->assign(kinds, 0);
    }
    for (std::vector<float>* list : {&rscGainMulList, &rscGainMulCreepKilledList,
                                     &rscGainMulWaveClearedList, &rscGainMulRscTowerList}) {
        list->assign(kinds, 1.0f);
    }
}

// Touches neither the cache nor the per-resource lists; OnCreated rebuilds those lists afterwards
// and ResetStatic clears them.
void PerkManager::ResetBattleTerms() {
    rscGainMod = rscGainModCreepKilled = rscGainModWaveCleared = rscGainModRscTower = 0;
    rscGainMul = rscGainMulCreepKilled = rscGainMulWaveCleared = rscGainMulRscTower = 1.0f;
    lifeGainOnWaveClearedMod = 0;
    lifeGainOnWaveClearedMul = 1.0f;
    abRscGainOnWaveClearedMod = 0;
    abRscGainOnWaveClearedMul = 1.0f;
    pPIDList.clear();
    uPIDList.clear();
    aPIDList.clear();
    ePIDList.clear();
    tuPIDList.clear();
}

// Goes further than the start of a new battle: the cached purchases and points are dropped too, so
// the next manager starts without earlier progress.
void PerkManager::ResetStatic() {
    instance = nullptr;
    cached = false;
    cachedPurchasedIDList.clear();
    cachedRsc = 0;
    ResetBattleTerms();
    defaultRsclistMod.clear();
    defaultRsclistMul.clear();
    rscGainModList.clear();
    rscGainModCreepKilledList.clear();
    rscGainModWaveClearedList.clear();
    rscGainModRscTowerList.clear();
    rscGainMulList.clear();
    rscGainMulCreepKilledList.clear();
    rscGainMulWaveClearedList.clear();
    rscGainMulRscTowerList.clear();
}

void PerkManager::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    // The base component's fields come first. perkList is not visited because OnCreated fills it
    // from the perk table.
    engine::Component::Visit(v);
    Field(v, "inGameScene", inGameScene);
    Field(v, "loadFromCache", loadFromCache);
    Field(v, "cacheOnLevelWon", cacheOnLevelWon);
    Field(v, "cacheOnRestart", cacheOnRestart);
    Field(v, "useRscManagerForCost", useRscManagerForCost);
    Field(v, "rsc", rsc);
    Field(v, "unavailablePrefabIDList", unavailablePrefabIDList);
    Field(v, "purchasedPrefabIDList", purchasedPrefabIDList);
}

bool PerkManager::IsUnavailable(int prefabID) const {
    return Contains(unavailablePrefabIDList, prefabID);
}

// --- Manager and perks.

PerkManager* PerkManager::Live() {
    // Besides a missing instance, this rejects a destroyed manager and one being torn down, so
    // callers need a single null test.
    PerkManager* manager = instance.Get();
    return manager != nullptr && !manager->IsDestroyed() && !manager->tornDown_ ? manager : nullptr;
}

bool PerkManager::IsEnabled() {
    return Live() != nullptr;
}

bool PerkManager::InGameScene() {
    PerkManager* manager = Live();
    return manager != nullptr && manager->inGameScene;
}

std::vector<Perk>& PerkManager::GetPerkList() {
    if (PerkManager* manager = Live()) return manager->perkList;
    // Callers get a reference even without a manager. The list is cleared on each call so that
    // nothing a caller put into it shows up in the next answer.
    static std::vector<Perk> none;
    none.clear();
    return none;
}

Perk* PerkManager::GetPerkFromList(int idx) {
    std::vector<Perk>& list = GetPerkList();
    // idx is a position in the perk list, not a prefab ID. The returned pointer refers into the
    // vector and ends with any reallocation of it.
    if (idx < 0 || idx >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(idx)];
}

Perk* PerkManager::GetPerk(int prefabID) {
    // Without a live manager every lookup is null, so the stat queries skip all registered IDs and
    // return their starting value.
    if (PerkManager* manager = Live()) return manager->FindPerk(prefabID);
    return nullptr;
}

// IDs past this bound are looked up by a walk of the list, as every ID once was.
constexpr int kIndexedPerkIDs = 4096;

void PerkManager::IndexPerks() {
    PerkIndex& index = perkIndex_;
    // The start and end addresses record which state of the list was indexed; FindPerk compares
    // them to notice that perks were added or removed or that the storage moved.
    index.data = perkList.data();
    index.end = std::to_address(perkList.end());
    index.slotOfID.clear();
    for (size_t i = 0; i < perkList.size(); ++i) {
        const int id = perkList[i].prefabID;
        // Negative IDs cannot be an index, and the upper bound keeps one large ID from growing the
        // table; FindPerk still reaches both by its walk.
        if (id < 0 || id >= kIndexedPerkIDs) continue;
        const auto at = static_cast<size_t>(id);
        if (at >= index.slotOfID.size()) index.slotOfID.resize(at + 1, -1);
        // The first perk with an ID keeps the slot, as the walk would find it. IDs 3, 7, 3 give a
        // table of 8 entries with slot 0 at 3, slot 1 at 7 and -1 elsewhere.
        if (index.slotOfID[at] < 0) index.slotOfID[at] = static_cast<int>(i);
    }
}

Perk* PerkManager::FindPerk(int prefabID) {
    const PerkIndex& index = perkIndex_;
    // The index is built on the first lookup that needs it and again after the list has changed
    // its storage or length.
    if (index.data != perkList.data() || index.end != std::to_address(perkList.end())) {
        IndexPerks();
    }
    if (prefabID >= 0 && static_cast<size_t>(prefabID) < index.slotOfID.size()) {
        const int slot = index.slotOfID[static_cast<size_t>(prefabID)];
        // An ID changed in place leaves the addresses equal, so the perk in the slot is checked
        // against the ID before it is returned.
        if (slot >= 0 && perkList[static_cast<size_t>(slot)].prefabID == prefabID) {
            return &perkList[static_cast<size_t>(slot)];
        }
    }
    // Not where the index had it: the first perk with the ID, if any, by a walk.
    for (Perk& perk : perkList) {
        if (perk.prefabID == prefabID) return &perk;
    }
    return nullptr;
}

std::vector<int>& PerkManager::GetPurchasedPrefabIDList() {
    if (PerkManager* manager = Live()) return manager->purchasedPrefabIDList;
    static std::vector<int> none;
    none.clear();
    return none;
}

int PerkManager::GetPurchasedPerkCount() {
    PerkManager* manager = Live();
    return manager != nullptr ? static_cast<int>(manager->purchasedPrefabIDList.size()) : 0;
}

int PerkManager::GetCurrentWaveIndex() {
    PerkManager* manager = Live();
    // Turns a wave number into an index, so wave 1 gives 0. Without a manager the answer is 0 as
    // well, and a caller cannot tell the two apart.
    return manager != nullptr ? manager->currentWaveNumber - 1 : 0;
}

void PerkManager::CachedProgress() {
    if (PerkManager* manager = Live()) manager->WriteCache();
}

void PerkManager::WriteCache() {
    // Points are overwritten, whereas the IDs below are merged: those cached by earlier battles
    // stay even if this battle lacks the perk.
    cachedRsc = rsc;
    for (const Perk& perk : perkList) {
        // An ID is cached once however often the perk was bought, so a repeatable perk is restored
        // with a single purchase.
        if (perk.IsPurchased() && !Contains(cachedPurchasedIDList, perk.prefabID)) {
            cachedPurchasedIDList.push_back(perk.prefabID);
        }
    }
    cached = true;
}

// --- Perk points.

bool PerkManager::UseRscManagerForCost() {
    PerkManager* manager = Live();
    return manager != nullptr && manager->useRscManagerForCost;
}

bool PerkManager::HasSufficientRsc(float value) {
    PerkManager* manager = Live();
    // Without a manager nothing is affordable, not even a price of 0.
    return manager != nullptr && static_cast<float>(manager->rsc) >= value;
}

void PerkManager::GainRsc(int value) {
    PerkManager* manager = Live();
    if (manager == nullptr) return;
    manager->rsc += value;
    // The event carries the new total, not the change, and is skipped when the value is 0.
    if (value != 0) Vornex::OnPerkRscChanged(manager->rsc);
}

void PerkManager::SpendRsc(int value) {
    PerkManager* manager = Live();
    if (manager == nullptr) return;
    // The balance is not tested here, so the price has to be tested before this call.
    manager->rsc -= value;
    if (value != 0) Vornex::OnPerkRscChanged(manager->rsc);
}

int PerkManager::GetRsc() {
    PerkManager* manager = Live();
    return manager != nullptr ? manager->rsc : 0;
}

// --- Purchase.

bool PerkManager::PurchasePerk(int idx) {
    PerkManager* manager = Live();
    // This is the paying entry; restored and automatically unlocked perks call _PurchasePerk with
    // false.
    return manager != nullptr && manager->_PurchasePerk(idx, true);
}

bool PerkManager::_PurchasePerk(int idx, bool useRsc) {
    if (idx < 0 || idx >= static_cast<int>(perkList.size())) return false;
    Perk& perk = perkList[static_cast<size_t>(idx)];
    // Tested before anything is changed, so a refused purchase leaves perk, points and lists as
    // they were. Free purchases skip the test.
    if (useRsc && !perk.HasSufficientRsc()) {
        GameControl::InvalidAction("Insufficient Resource");
        return false;
    }
    // Copied out first: applying a perk may add abilities or towers, never perks, but the
    // record is read after Purchase all the same.
    const int prefabID = perk.prefabID;
    const std::string name = perk.name;
    perk.Purchase(useRsc);
    // The ID is kept once, so restored perks, whose IDs are already in the list, and repeated
    // purchases do not raise GetPurchasedPerkCount.
    if (!Contains(purchasedPrefabIDList, prefabID)) purchasedPrefabIDList.push_back(prefabID);
    engine::Log::Info("_PurchasePerk   " + name + "    " + std::to_string(prefabID));
    // Only paid purchases report to the audio manager, so restoring several perks at the start
    // does not trigger it for each one.
    if (useRsc) AudioManager::OnPerkPurchased();
    return true;
}

void PerkManager::WaveCleared(int waveIdx) {
    PerkManager* manager = Live();
    if (manager == nullptr) return;
    for (size_t i = 0; i < manager->perkList.size(); ++i) {
        const Perk& perk = manager->perkList[i];
        // A perk's unlock wave stays reached for the rest of the battle, so without this test it
        // would be bought again on every later call.
        if (perk.IsPurchased()) continue;
        // waveIdx counts from 0 and autoUnlockOnWave from 1: index 2 unlocks perks set to 1, 2 or
        // 3. Comparing with <= also catches perks whose wave was passed without a call. Values of
        // 0 and below mean no automatic unlock.
        if (perk.autoUnlockOnWave > 0 && perk.autoUnlockOnWave <= waveIdx + 1) {
            manager->_PurchasePerk(static_cast<int>(i), false);
        }
    }
}

std::vector<int>& PerkManager::VerifyPerkPrereq(std::vector<int>& prereq) {
    const std::vector<int>& bought = GetPurchasedPrefabIDList();
    // Edits the caller's own list and keeps the order of what remains: {4, 9, 12} with 9 bought
    // becomes {4, 12}. An empty list means that all prerequisites are met; without a manager
    // nothing is removed.
    prereq.erase(
        std::remove_if(prereq.begin(), prereq.end(), [&](int id) { return Contains(bought, id); }),
        prereq.end());
    return prereq;
}

void PerkManager::AddBuildable(int towerPID, int replaceTowerPID) {
    TowerManager::AddBuildable(towerPID, replaceTowerPID);
}

// --- Perk prices.

float PerkManager::GetPerkCostMul(int prefabID, float value) {
    // The price factors of all registered perks compound on the caller's value; two perks giving
    // 0.5 each turn 1 into 0.25.
    ForEachRegistered(pPIDList, [&](const Perk& perk) { value *= perk.GetCostMul(prefabID); });
    return value;
}

std::vector<float> PerkManager::GetPerkCost(int prefabID) {
    // Begins with 1 for each resource, so the result is a list of factors for the perk's price and
    // not an amount.
    std::vector<float> list = defaultRsclistMul;
    ForEachRegistered(pPIDList,
                      [&](const Perk& perk) { MulListInPlace(list, perk.GetCost(prefabID)); });
    return list;
}

// --- Gain shaping.

void PerkManager::AddRscGainMulList(const std::vector<float>& list) {
    // Multiplies into the running factors resource by resource, so purchases compound; the three
    // functions below do the same for their own source.
    MulListInPlace(rscGainMulList, list);
}
void PerkManager::AddRscGainMulCreepKilledList(const std::vector<float>& list) {
    MulListInPlace(rscGainMulCreepKilledList, list);
}
void PerkManager::AddRscGainMulWaveClearedList(const std::vector<float>& list) {
    MulListInPlace(rscGainMulWaveClearedList, list);
}
void PerkManager::AddRscGainMulRscTowerList(const std::vector<float>& list) {
    MulListInPlace(rscGainMulRscTowerList, list);
}

void PerkManager::AddRscGainMod(int val) {
    // One number for every resource: GetGlobalRscGainMod adds it to whichever entry it is asked
    // for.
    rscGainMod += val;
    engine::Log::Info("rscGainMod " + std::to_string(rscGainMod));
}

void PerkManager::AddRscGainModList(const std::vector<float>& list) {
    ModListInPlace(rscGainModList, list);
}
void PerkManager::AddRscGainModCreepKilledList(const std::vector<float>& list) {
    ModListInPlace(rscGainModCreepKilledList, list);
}
void PerkManager::AddRscGainModWaveClearedList(const std::vector<float>& list) {
    ModListInPlace(rscGainModWaveClearedList, list);
}
void PerkManager::AddRscGainModRscTowerList(const std::vector<float>& list) {
    ModListInPlace(rscGainModRscTowerList, list);
}

void PerkManager::AddRscGainMulOf(RscManager::_GainType type, float val) {
    // The switches here and below have no default, so a compiler that warns about unhandled
    // enumerators can point out a new gain type; until it gets a case, its perks change nothing.
    switch (type) {
        case RscManager::_GainType::Generic:
            AddRscGainMul(val);
            break;
        case RscManager::_GainType::CreepKilled:
            AddRscGainMulCreepKilled(val);
            break;
        case RscManager::_GainType::WaveCleared:
            AddRscGainMulWaveCleared(val);
            break;
        case RscManager::_GainType::RscTower:
            AddRscGainMulRscTower(val);
            break;
    }
}

void PerkManager::AddRscGainMulListOf(RscManager::_GainType type, const std::vector<float>& l) {
    switch (type) {
        case RscManager::_GainType::Generic:
            AddRscGainMulList(l);
            break;
        case RscManager::_GainType::CreepKilled:
            AddRscGainMulCreepKilledList(l);
            break;
        case RscManager::_GainType::WaveCleared:
            AddRscGainMulWaveClearedList(l);
            break;
        case RscManager::_GainType::RscTower:
            AddRscGainMulRscTowerList(l);
            break;
    }
}

void PerkManager::AddRscGainModOf(RscManager::_GainType type, int val) {
    switch (type) {
        case RscManager::_GainType::Generic:
            AddRscGainMod(val);
            break;
        case RscManager::_GainType::CreepKilled:
            AddRscGainModCreepKilled(val);
            break;
        case RscManager::_GainType::WaveCleared:
            AddRscGainModWaveCleared(val);
            break;
        case RscManager::_GainType::RscTower:
            AddRscGainModRscTower(val);
            break;
    }
}

void PerkManager::AddRscGainModListOf(RscManager::_GainType type, const std::vector<float>& l) {
    switch (type) {
        case RscManager::_GainType::Generic:
            AddRscGainModList(l);
            break;
        case RscManager::_GainType::CreepKilled:
            AddRscGainModCreepKilledList(l);
            break;
        case RscManager::_GainType::WaveCleared:
            AddRscGainModWaveClearedList(l);
            break;
        case RscManager::_GainType::RscTower:
            AddRscGainModRscTowerList(l);
            break;
    }
}

float PerkManager::GetGlobalRscGainMod(int idx) {
    // With a general term of 2 and 3 for this resource the answer is 5; an index without an entry
    // gets 2.
    return static_cast<float>(rscGainMod + EntryOr(rscGainModList, idx, 0));
}

float PerkManager::GetGlobalRscGainMul(int idx) {
    return rscGainMul * EntryOr(rscGainMulList, idx, 1.0f);
}

void PerkManager::ApplyRscGain(std::vector<float>& list) {
    if (Live() == nullptr) return;
    // Flat terms go in before the factors, so they are scaled as well: a gain of 10 with +5 and a
    // factor of 1.2 gives 18, not 17.
    for (size_t i = 0; i < list.size(); ++i) list[i] += GetGlobalRscGainMod(static_cast<int>(i));
    for (size_t i = 0; i < list.size(); ++i) list[i] *= GetGlobalRscGainMul(static_cast<int>(i));
}

void PerkManager::ApplyTypedGain(std::vector<float>& list, int typeMod,
                                 const std::vector<int>& typeModList, float typeMul,
                                 const std::vector<float>& typeMulList) {
    if (Live() == nullptr) return;
    // General and source terms are added together before any factor applies. A gain of 10 with +2
    // general, +3 for the source, and factors 2 for the source and 1.5 general gives 15 * 3 = 45.
    // The general terms are included here, so running ApplyRscGain on the same list as well would
    // count them twice.
    for (size_t i = 0; i < list.size(); ++i) {
        const int idx = static_cast<int>(i);
        list[i] +=
            GetGlobalRscGainMod(idx) + static_cast<float>(typeMod + EntryOr(typeModList, idx, 0));
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const int idx = static_cast<int>(i);
        list[i] *= typeMul * EntryOr(typeMulList, idx, 1.0f) * GetGlobalRscGainMul(idx);
    }
}

void PerkManager::ApplyRscGainCreepKilled(std::vector<float>& list) {
    // This and the two functions below differ only in the source terms they pass; the list is
    // changed in place.
    ApplyTypedGain(list, rscGainModCreepKilled, rscGainModCreepKilledList, rscGainMulCreepKilled,
                   rscGainMulCreepKilledList);
}

void PerkManager::ApplyRscGainWaveCleared(std::vector<float>& list) {
    ApplyTypedGain(list, rscGainModWaveCleared, rscGainModWaveClearedList, rscGainMulWaveCleared,
                   rscGainMulWaveClearedList);
}

void PerkManager::ApplyRscGainRscTower(std::vector<float>& list) {
    ApplyTypedGain(list, rscGainModRscTower, rscGainModRscTowerList, rscGainMulRscTower,
                   rscGainMulRscTowerList);
}

int PerkManager::GetLifeGainOnWaveCleared(int gain) {
    // Unlike resource gains, the base is scaled and rounded first and the flat term is added
    // afterwards, unscaled: a gain of 4 with a factor of 1.3 and +2 gives 5 + 2 = 7.
    return lifeGainOnWaveClearedMod +
           RoundHalfToEven(lifeGainOnWaveClearedMul * static_cast<float>(gain));
}

int PerkManager::GetAbRscGainOnWaveCleared(int gain) {
    // Follows the same order as the life gain: scale, round, then add the flat term.
    return abRscGainOnWaveClearedMod +
           RoundHalfToEven(abRscGainOnWaveClearedMul * static_cast<float>(gain));
}

// --- Stat queries.

#define NG_DEFINE_PERK_UNIT_QUERY(S, STAT)                          \
    float PerkManager::GetModUnit##S(int prefabID, float value) {   \
        return ModQuery(uPIDList, PerkStat::STAT, prefabID, value); \
    }                                                               \
    float PerkManager::GetMulUnit##S(int prefabID, float value) {   \
        return MulQuery(uPIDList, PerkStat::STAT, prefabID, value); \
    }
// For stats whose function suffix equals the PerkStat name. The attack range queries differ there
// (AttackRange reads Range), so they pass both names.
#define NG_PERK_UNIT_SAME(S) NG_DEFINE_PERK_UNIT_QUERY(S, S)
// Each line defines a GetModUnit and a GetMulUnit function, so a misspelt stat fails to compile
// instead of reading another one.
NG_PERK_UNIT_SAME(HP)
NG_PERK_UNIT_SAME(SH)
NG_PERK_UNIT_SAME(SHRegen)
NG_PERK_UNIT_SAME(SHStagger)
NG_PERK_UNIT_SAME(Dodge)
NG_PERK_UNIT_SAME(DmgReduc)
NG_PERK_UNIT_SAME(CritReduc)
NG_PERK_UNIT_SAME(DmgMin)
NG_PERK_UNIT_SAME(DmgMax)
NG_DEFINE_PERK_UNIT_QUERY(AttackRange, Range)
NG_PERK_UNIT_SAME(AOE)
NG_PERK_UNIT_SAME(CD)
NG_PERK_UNIT_SAME(Hit)
NG_PERK_UNIT_SAME(Crit)
NG_PERK_UNIT_SAME(CritMul)
NG_PERK_UNIT_SAME(EffOnHitChance)
NG_PERK_UNIT_SAME(DmgMin_AOE)
NG_PERK_UNIT_SAME(DmgMax_AOE)
NG_DEFINE_PERK_UNIT_QUERY(AttackRange_AOE, Range_AOE)
NG_PERK_UNIT_SAME(CD_AOE)
NG_PERK_UNIT_SAME(Hit_AOE)
NG_PERK_UNIT_SAME(Crit_AOE)
NG_PERK_UNIT_SAME(CritMul_AOE)
NG_PERK_UNIT_SAME(EffOnHitChance_AOE)
NG_DEFINE_PERK_UNIT_QUERY(AttackRange_Support, Range_Support)
NG_PERK_UNIT_SAME(DmgMin_Mine)
NG_PERK_UNIT_SAME(DmgMax_Mine)
NG_PERK_UNIT_SAME(AOE_Mine)
NG_PERK_UNIT_SAME(CD_Mine)
NG_PERK_UNIT_SAME(Hit_Mine)
NG_PERK_UNIT_SAME(Crit_Mine)
NG_PERK_UNIT_SAME(CritMul_Mine)
NG_PERK_UNIT_SAME(EffOnHitChance_Mine)
NG_PERK_UNIT_SAME(CD_Rsc)
NG_PERK_UNIT_SAME(BuildDur)
NG_PERK_UNIT_SAME(SellDur)
#undef NG_PERK_UNIT_SAME
#undef NG_DEFINE_PERK_UNIT_QUERY

#define NG_DEFINE_PERK_ABILITY_QUERY(S)                              \
    float PerkManager::GetModAbility##S(int prefabID, float value) { \
        return ModQuery(aPIDList, PerkStat::S, prefabID, value);     \
    }                                                                \
    float PerkManager::GetMulAbility##S(int prefabID, float value) { \
        return MulQuery(aPIDList, PerkStat::S, prefabID, value);     \
    }
NG_PERK_ABILITY_STATS(NG_DEFINE_PERK_ABILITY_QUERY)
#undef NG_DEFINE_PERK_ABILITY_QUERY

float PerkManager::GetModAbilityUseLimit(int prefabID, float value) {
    // Stands outside the macro list because that defines a factor query as well, and the use limit
    // only has a flat term.
    return ModQuery(aPIDList, PerkStat::UseLimit, prefabID, value);
}

std::vector<float> PerkManager::GetModUnitCost(int prefabID) {
    // The cost and gain queries take no starting value: the flat ones answer zeros and the factor
    // ones answer ones when no perk targets the ID.
    return ModListQuery(uPIDList, PerkListStat::CostRsc, prefabID);
}
std::vector<float> PerkManager::GetMulUnitCost(int prefabID) {
    return MulListQuery(uPIDList, PerkListStat::CostRsc, prefabID);
}
std::vector<float> PerkManager::GetModUnitRscGain(int prefabID) {
    return ModListQuery(uPIDList, PerkListStat::RscGain, prefabID);
}
std::vector<float> PerkManager::GetMulUnitRscGain(int prefabID) {
    return MulListQuery(uPIDList, PerkListStat::RscGain, prefabID);
}
std::vector<float> PerkManager::GetModAbilityCostRsc(int prefabID) {
    return ModListQuery(aPIDList, PerkListStat::CostRsc, prefabID);
}
std::vector<float> PerkManager::GetMulAbilityCostRsc(int prefabID) {
    return MulListQuery(aPIDList, PerkListStat::CostRsc, prefabID);
}

std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff(int prefabID) {
    // The override queries and the append queries below are separate, and combining the two
    // answers with a unit's own effects is left to the caller.
    return OverrideQuery(uPIDList, PerkEffFamily::Turret, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff_AOE(int prefabID) {
    return OverrideQuery(uPIDList, PerkEffFamily::AOE, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff_Support(int prefabID) {
    return OverrideQuery(uPIDList, PerkEffFamily::Support, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff_Mine(int prefabID) {
    return OverrideQuery(uPIDList, PerkEffFamily::Mine, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff(int prefabID) {
    return AppendQuery(uPIDList, PerkEffFamily::Turret, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff_AOE(int prefabID) {
    return AppendQuery(uPIDList, PerkEffFamily::AOE, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff_Support(int prefabID) {
    return AppendQuery(uPIDList, PerkEffFamily::Support, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff_Mine(int prefabID) {
    return AppendQuery(uPIDList, PerkEffFamily::Mine, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetAbilityOverrideOnHitEff(int prefabID) {
    // An ability has one on-hit list, and its perks are asked under the Turret family.
    return OverrideQuery(aPIDList, PerkEffFamily::Turret, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetAbilityAppendOnHitEff(int prefabID) {
    return AppendQuery(aPIDList, PerkEffFamily::Turret, prefabID);
}

Effect& PerkManager::ModifyEffect(Effect& eff) {
    if (ePIDList.empty()) return eff;
    // Flat and factor perks are gathered apart and applied one kind after the other, so the result
    // does not depend on whether a flat or a factor perk was registered first.
    Effect modAggregate;
    modAggregate.SetAsModifier(true);
    Effect mulAggregate;
    mulAggregate.SetAsMultiplier(true);
    ForEachRegistered(ePIDList, [&](const Perk& perk) {
        if (!perk.CheckID(eff.prefabID)) return;
        // Stun is a flag and not an amount, so a perk of either kind sets it on the multiplier
        // aggregate.
        if (perk.effect.stun) mulAggregate.stun = true;
        if (perk.IsMultiplier()) {
            mulAggregate.ApplyMultiplier(perk.effect);
        } else {
            modAggregate.ApplyModifier(perk.effect, 1.0f);
        }
    });
    // eff is changed in place, flat changes before factors, and the same reference is returned. A
    // second call on the same effect would apply the perks again, so callers that need the
    // original must pass a copy.
    eff.ApplyModifier(modAggregate, 1.0f);
    eff.ApplyMultiplier(mulAggregate);
    return eff;
}

std::vector<int> PerkManager::GetTowerUpgradeUnlockedList(int pID, int count) {
    std::vector<int> result;
    for (size_t i = 0; i < tuPIDList.size(); ++i) {
        const Perk* perk = GetPerk(tuPIDList[i]);
        if (perk == nullptr || !perk->CheckID(pID)) continue;
        if (perk->unlockAllUpgrade) {
            // One perk that unlocks everything settles the answer. What was collected is dropped
            // first to avoid duplicates, and a count of 3 gives {0, 1, 2}.
            result.clear();
            for (int b = 0; b < count; ++b) result.push_back(b);
            return result;
        }
        for (int branch : perk->towerUpgradeList) {
            // Several perks may unlock the same branch; it is listed once, at the place where it
            // was first seen.
            if (Contains(result, branch)) continue;
            result.push_back(branch);
            if (static_cast<int>(result.size()) == count) break;
        }
    }
    return result;
}
