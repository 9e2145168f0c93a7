#pragma once

#include <string>
#include <vector>

#include "battle/core/rsc_item.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

// The battle's resource stock: one int per resource kind of the resource table, in its order.
// Gains are shaped by the perks according to where they come from; payments are checked
// against the stock first; stocks may regenerate per physics step; chosen kinds carry over
// from a won battle to the next. Every change is announced on the hub. Also home of the list
// arithmetic that costs, gains and perk values use.
class RscManager : public engine::Component {
    ENGINE_COMPONENT(RscManager)
  public:
    enum class _GainType { Generic = 0, CreepKilled = 1, WaveCleared = 2, RscTower = 3 };

    // The carry-over cache: the stock at the end of the last won battle with carry-over on, -1
    // for kinds that do not carry. Lives in memory for the whole run and is never saved.
    static std::vector<int> cachedList;
    bool carryOver = false;
    float sellValueMultiplier = 1.0f;
    bool regenerateRsc = false;
    std::vector<float> regenModList;     // per second, per kind
    std::vector<float> regenMulList;     // multiplier of the above, per kind
    std::vector<float> regenCachedList;  // regenerated fraction not yet added
    // This battle's copy of the resource table's items.
    static std::vector<RscItem> rscItemList;
    std::vector<int> rscList{100};
    // The manager of the current battle; reads empty once its scene is gone.
    static engine::Ref<RscManager> instance;

    // --- Stock and table.
    // The manager's own stock list (not a copy); an empty list without a manager.
    static std::vector<int>& GetResourceList();
    static int GetResourceCount();
    static float GetSellMultiplier();
    static std::string GetRscIcon(int idx);
    static std::string GetRscName(int idx);
    static const std::vector<int>& GetCachedList() { return cachedList; }
    // Finds the scene's manager when none is known; false (with a warning) when there is none.
    static bool Init();
    static bool VerifyRscList(int count);

    // --- Gains, payments, checks. The float gain rewrites `list` itself through the perk
    // shaping; the int forms work on a float copy and leave the caller's list alone.
    static void GainRsc(std::vector<float>& list, _GainType type = _GainType::Generic);
    static void GainRsc(const std::vector<int>& list, _GainType type = _GainType::Generic);
    static bool SpendRsc(const std::vector<float>& list);
    static bool SpendRsc(const std::vector<int>& list);
    static bool HasSufficientRsc(const std::vector<float>& list);
    static bool HasSufficientRsc(const std::vector<int>& list);

    // --- Regeneration and carry-over.
    static void ModifyRegenModRate(const std::vector<float>& list);
    static void ModifyRegenMulRate(const std::vector<float>& list);
    static float GetRegenRate(int idx);
    static void CachedRsc();

    // --- List arithmetic, in place on the first list, which is returned. The two-list forms
    // change nothing when the lists differ in length.
    static std::vector<float>& ApplyModifier(std::vector<float>& list,
                                             const std::vector<float>& mod);
    // Each modifier entry is truncated toward zero before it is added.
    static std::vector<int>& ApplyModifier(std::vector<int>& list, const std::vector<float>& mod);
    static std::vector<float>& ApplyMultiplier(std::vector<float>& list,
                                               const std::vector<float>& mul);
    static std::vector<float>& ApplyMultiplier(std::vector<float>& list, float mul);
    // Each product is rounded half to even.
    static std::vector<int>& ApplyMultiplier(std::vector<int>& list, float mul);
    // Pads with `fillValue` or cuts at the end to one entry per kind of the resource table.
    static std::vector<float>& MatchRscList(std::vector<float>& list, float fillValue);
    static std::vector<int>& MatchRscList(std::vector<int>& list, int fillValue);
    static std::vector<float> IntToFloatList(const std::vector<int>& list);

    // Back to how a fresh program starts: no cache, no items. For tests and tools.
    static void ResetStatic();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnPhysicsStep() override;

  private:
    static RscManager* Live();
    void MatchListsToTable(size_t kinds);
    void RestoreCarriedStock();
    void _GainRsc(std::vector<float>& list, _GainType type);
    bool _SpendRsc(const std::vector<float>& list);
    bool _HasSufficientRsc(const std::vector<float>& list) const;
};
