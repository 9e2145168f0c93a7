/*
 * Keeps the stock list of one live manager and changes it through gains, payments and
 * regeneration, handing the new list to Vornex afterwards. The static gain, payment and check
 * calls find the manager through Live and pass on to its private members; without a manager, gains
 * do nothing and payments and checks return false. OnCreated has to run first, because it copies
 * the table's items and sizes the lists by them. The static cachedList outlives a battle:
 * CachedRsc fills it and a later OnCreated reads it back.
 */
#include "battle/core/rsc_manager.h"

#include <cmath>

#include "battle/core/perk_manager.h"
#include "battle/core/rounding.h"
#include "battle/core/rsc_db.h"
#include "battle/core/vornex.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/log.h"

std::vector<int> RscManager::cachedList;
std::vector<RscItem> RscManager::rscItemList;
engine::Ref<RscManager> RscManager::instance;

namespace {

void RegisterStaticReset() {
    engine::StaticState::Register("RscManager", &RscManager::ResetStatic);
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void RscManager::OnCreated() {
    // A second manager leaves before it touches the static item list or the instance, so the first
    // one keeps working undisturbed.
    if (RscManager* current = Live(); current != nullptr && current != this) {
        engine::Log::Warning("Multiple RscManager in scene! ");
        return;
    }
    RegisterStaticReset();
    rscItemList = Rsc_DB::GetList();
    // Sizing comes before restoring, because RestoreCarriedStock writes by table index into
    // rscList.
    MatchListsToTable(rscItemList.size());
    RestoreCarriedStock();
    instance = this;
}

void RscManager::MatchListsToTable(size_t kinds) {
    // Resizing keeps the values already set and cuts extra ones; new kinds start with no stock, no
    // regeneration and a neutral multiplier. The default stock of a single 100 becomes 100, 0, 0
    // for three kinds. Only the unpaid fractions are reset outright.
    rscList.resize(kinds, 0);
    regenModList.resize(kinds, 0.0f);
    regenMulList.resize(kinds, 1.0f);
    regenCachedList.assign(kinds, 0.0f);
}

void RscManager::RestoreCarriedStock() {
    const size_t kinds = rscItemList.size();
    // A cache of another length cannot be matched to the table by index, so the starting stock
    // stands. This also covers an empty cache, before any battle was carried over.
    if (!carryOver || kinds == 0 || cachedList.size() != kinds) return;
    for (size_t i = 0; i < kinds; ++i) {
        // Carried stock replaces the starting amount and is not added to it: a start of 100 with
        // 40 cached gives 40.
        if (rscItemList[i].enableCarry) rscList[i] = cachedList[i];
    }
}

void RscManager::OnPhysicsStep() {
    // A duplicate manager stays inert; its lists were never matched to the table.
    if (!regenerateRsc || Live() != this) return;
    const float step = GetWorld()->Clock().fixedDeltaTime;
    bool changed = false;
    for (size_t i = 0; i < rscList.size(); ++i) {
        // With a rate of 2, a multiplier of 1.5 and a step of 0.02 s, each step adds 0.06. The
        // 17th step reaches about 1.02, pays 1 and keeps 0.02. A negative rate only lowers this
        // fraction and never takes from the stock.
        regenCachedList[i] += regenModList[i] * regenMulList[i] * step;
        // Only the whole part is paid, and only once the fraction is strictly above 1.
        if (regenCachedList[i] > 1.0f) {
            const float whole = std::floor(regenCachedList[i]);
            rscList[i] += static_cast<int>(whole);
            regenCachedList[i] -= whole;
            changed = true;
        }
    }
    // Announced once per step after all kinds are updated, and not at all when nothing was paid.
    if (changed) Vornex::OnRscChanged(rscList);
}

void RscManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "carryOver", carryOver);
    engine::Field(v, "sellValueMultiplier", sellValueMultiplier);
    engine::Field(v, "regenerateRsc", regenerateRsc);
    engine::Field(v, "regenModList", regenModList);
    engine::Field(v, "regenMulList", regenMulList);
    engine::Field(v, "rscList", rscList);
}

// ---- the instance --------------------------------------------------------------------------

RscManager* RscManager::Live() {
    // A destroyed manager counts as none, even while the reference still resolves to it.
    RscManager* manager = instance.Get();
    return manager != nullptr && !manager->IsDestroyed() ? manager : nullptr;
}

bool RscManager::Init() {
    if (Live() != nullptr) return true;
    engine::World* world = engine::World::Current();
    RscManager* found = world != nullptr ? world->FindFirst<RscManager>() : nullptr;
    if (found == nullptr) {
        engine::Log::Warning("No RscManager in scene!");
        return false;
    }
    // Only the reference is set here; copying the items and sizing the lists remain the work of
    // OnCreated.
    instance = found;
    return true;
}

void RscManager::ResetStatic() {
    cachedList.clear();
    rscItemList.clear();
    instance = nullptr;
}

// ---- stock and table -------------------------------------------------------------------------

std::vector<int>& RscManager::GetResourceList() {
    if (RscManager* manager = Live()) return manager->rscList;
    static std::vector<int> none;
    none.clear();
    return none;
}

int RscManager::GetResourceCount() {
    // Unlike the other reads, this one searches the scene when no manager is known, then falls
    // back to the size of the table.
    if (Live() != nullptr || Init()) return static_cast<int>(instance->rscList.size());
    return Rsc_DB::GetCount();
}

float RscManager::GetSellMultiplier() {
    RscManager* manager = Live();
    return manager != nullptr ? manager->sellValueMultiplier : 1.0f;
}

std::string RscManager::GetRscIcon(int idx) {
    if (idx < 0 || idx >= static_cast<int>(rscItemList.size())) return {};
    return rscItemList[idx].icon;
}

std::string RscManager::GetRscName(int idx) {
    if (idx < 0 || idx >= static_cast<int>(rscItemList.size())) return {};
    return rscItemList[idx].name;
}

bool RscManager::VerifyRscList(int count) {
    RscManager* manager = Live();
    return manager != nullptr && static_cast<int>(manager->rscList.size()) >= count;
}

// ---- gains, payments, checks -----------------------------------------------------------------

void RscManager::GainRsc(std::vector<float>& list, _GainType type) {
    if (RscManager* manager = Live()) manager->_GainRsc(list, type);
}

void RscManager::GainRsc(const std::vector<int>& list, _GainType type) {
    std::vector<float> gain = IntToFloatList(list);
    GainRsc(gain, type);
}

bool RscManager::SpendRsc(const std::vector<float>& list) {
    RscManager* manager = Live();
    return manager != nullptr && manager->_SpendRsc(list);
}

bool RscManager::SpendRsc(const std::vector<int>& list) {
    return SpendRsc(IntToFloatList(list));
}

bool RscManager::HasSufficientRsc(const std::vector<float>& list) {
    RscManager* manager = Live();
    return manager != nullptr && manager->_HasSufficientRsc(list);
}

bool RscManager::HasSufficientRsc(const std::vector<int>& list) {
    return HasSufficientRsc(IntToFloatList(list));
}

void RscManager::_GainRsc(std::vector<float>& list, _GainType type) {
    // A list longer than the stock is refused whole, before the perks see it; a shorter one
    // affects only the first kinds.
    if (list.size() > rscList.size()) return;
    switch (type) {
        case _GainType::Generic:
            PerkManager::ApplyRscGain(list);
            break;
        case _GainType::CreepKilled:
            PerkManager::ApplyRscGainCreepKilled(list);
            break;
        case _GainType::WaveCleared:
            PerkManager::ApplyRscGainWaveCleared(list);
            break;
        case _GainType::RscTower:
            PerkManager::ApplyRscGainRscTower(list);
            break;
    }
    // No floor: negative gains are how some shops take their price.
    for (size_t i = 0; i < list.size(); ++i) rscList[i] += RoundHalfToEven(list[i]);
    // Announced even when each gain rounds to 0.
    Vornex::OnRscChanged(rscList);
}

bool RscManager::_SpendRsc(const std::vector<float>& list) {
    // All kinds are checked before any is charged, so a refused payment leaves the stock
    // untouched.
    if (!_HasSufficientRsc(list)) return false;
    // The check uses the exact cost but the charge is rounded: 9.6 against a stock of 10 takes 10,
    // while 10.4 against 11 also takes 10.
    for (size_t i = 0; i < list.size(); ++i) rscList[i] -= RoundHalfToEven(list[i]);
    Vornex::OnRscChanged(rscList);
    return true;
}

bool RscManager::_HasSufficientRsc(const std::vector<float>& list) const {
    if (list.size() > rscList.size()) return false;
    // Compared before rounding: a cost of 10.4 is not covered by a stock of 10.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] > static_cast<float>(rscList[i])) return false;
    }
    return true;
}

// ---- regeneration and carry-over ---------------------------------------------------------------

void RscManager::ModifyRegenModRate(const std::vector<float>& list) {
    RscManager* manager = Live();
    if (manager == nullptr) return;
    auto& mods = manager->regenModList;
    for (size_t i = 0; i < mods.size() && i < list.size(); ++i) mods[i] += list[i];
}

void RscManager::ModifyRegenMulRate(const std::vector<float>& list) {
    RscManager* manager = Live();
    if (manager == nullptr) return;
    auto& muls = manager->regenMulList;
    // Bonuses add up instead of compounding: two of 0.5 lift a multiplier of 1 to 2, not 2.25.
    for (size_t i = 0; i < muls.size() && i < list.size(); ++i) muls[i] += list[i];
}

float RscManager::GetRegenRate(int idx) {
    RscManager* manager = Live();
    if (manager == nullptr || idx < 0 || idx >= static_cast<int>(manager->regenModList.size()) ||
        idx >= static_cast<int>(manager->regenMulList.size())) {
        return 0.0f;
    }
    // The rate per second, for example 2 * 1.5 = 3, given even while regenerateRsc is off.
    return manager->regenModList[idx] * manager->regenMulList[idx];
}

void RscManager::CachedRsc() {
    RscManager* manager = Live();
    // With carry-over off, an earlier cache is left as it is rather than cleared.
    if (manager == nullptr || !manager->carryOver) return;
    RegisterStaticReset();
    std::vector<int> cache;
    cache.reserve(manager->rscList.size());
    for (size_t i = 0; i < manager->rscList.size(); ++i) {
        const bool carries = i < rscItemList.size() && rscItemList[i].enableCarry;
        // The -1 keeps later kinds at their table index: stock 120, 30, 50 with the second kind
        // not carrying is cached as 120, -1, 50.
        cache.push_back(carries ? manager->rscList[i] : -1);
    }
    cachedList = std::move(cache);
}

// ---- list arithmetic -------------------------------------------------------------------------

std::vector<float>& RscManager::ApplyModifier(std::vector<float>& list,
                                              const std::vector<float>& mod) {
    if (list.size() != mod.size()) return list;
    for (size_t i = 0; i < list.size(); ++i) list[i] += mod[i];
    return list;
}

std::vector<int>& RscManager::ApplyModifier(std::vector<int>& list, const std::vector<float>& mod) {
    if (list.size() != mod.size()) return list;
    // 2.9 adds 2 and -2.9 takes 2, unlike gains, which are rounded to the nearest integer.
    for (size_t i = 0; i < list.size(); ++i) list[i] += static_cast<int>(std::trunc(mod[i]));
    return list;
}

std::vector<float>& RscManager::ApplyMultiplier(std::vector<float>& list,
                                                const std::vector<float>& mul) {
    if (list.size() != mul.size()) return list;
    for (size_t i = 0; i < list.size(); ++i) list[i] *= mul[i];
    return list;
}

std::vector<float>& RscManager::ApplyMultiplier(std::vector<float>& list, float mul) {
    for (float& entry : list) entry *= mul;
    return list;
}

std::vector<int>& RscManager::ApplyMultiplier(std::vector<int>& list, float mul) {
    // Halving 5 gives 2.5 and so 2, while halving 7 gives 3.5 and so 4.
    for (int& entry : list) entry = RoundHalfToEven(static_cast<float>(entry) * mul);
    return list;
}

std::vector<float>& RscManager::MatchRscList(std::vector<float>& list, float fillValue) {
    // The length comes from the table, not the manager, so this works outside a battle; without a
    // table the list ends up empty.
    list.resize(static_cast<size_t>(Rsc_DB::GetCount()), fillValue);
    return list;
}

std::vector<int>& RscManager::MatchRscList(std::vector<int>& list, int fillValue) {
    list.resize(static_cast<size_t>(Rsc_DB::GetCount()), fillValue);
    return list;
}

std::vector<float> RscManager::IntToFloatList(const std::vector<int>& list) {
    return std::vector<float>(list.begin(), list.end());
}
