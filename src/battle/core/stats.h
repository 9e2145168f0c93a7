#pragma once

#include <array>
#include <vector>

#include "engine/core/fields.h"

// One level of a unit (also the amounts of an effect and of an ability). Chances are fractions;
// per-resource lists follow the resource table.
struct Stats {
    // Editor folding flags; they carry no game meaning.
    bool editTurret = false;
    bool editAOE = false;
    bool editMine = false;

    float buildDuration = 1.0f;
    float sellDuration = 1.0f;
    float expToNextUpgrade = 10.0f;
    std::vector<float> cost;
    std::vector<float> sellValue;

    float hp = 5.0f;
    float sh = 0.0f;
    float shRegen = 0.5f;
    float shStagger = 3.0f;
    float hpRate = 0.0f;
    float shRate = 0.0f;
    int armorType = 0;
    int damageType = 0;
    float speed = 3.0f;
    float dodge = 0.0f;
    float dmgReduc = 0.0f;
    float critReduc = 0.0f;

    float hit = 1.0f;
    float damageMin = 2.0f;
    float damageMax = 2.0f;
    float attackRange = 2.0f;
    float aoeRange = 0.0f;
    float cooldown = 1.0f;
    float critChance = 0.0f;
    float critMultiplier = 0.0f;
    float effectOnHitChance = 1.0f;
    bool overrideExistingEffect = false;
    std::vector<int> effectOnHitIDList;

    float hit_AOE = 1.0f;
    float damageMin_AOE = 2.0f;
    float damageMax_AOE = 2.0f;
    float attackRange_AOE = 2.0f;
    float cooldown_AOE = 1.0f;
    float critChance_AOE = 0.0f;
    float critMultiplier_AOE = 0.0f;
    float effectOnHitChance_AOE = 1.0f;
    bool overrideExistingEffect_AOE = false;
    std::vector<int> effectOnHitIDList_AOE;

    float hit_Mine = 1.0f;
    float damageMin_Mine = 2.0f;
    float damageMax_Mine = 2.0f;
    float aoeRange_Mine = 0.0f;
    float cooldown_Mine = 1.0f;
    float critChance_Mine = 0.0f;
    float critMultiplier_Mine = 0.0f;
    float effectOnHitChance_Mine = 1.0f;
    bool overrideExistingEffect_Mine = false;
    std::vector<int> effectOnHitIDList_Mine;

    float attackRange_Support = 2.0f;
    bool overrideExistingEffect_Support = false;
    std::vector<int> effectOnHitIDList_Support;

    float cooldown_Rsc = 1.0f;
    std::vector<float> rscGain;

    // The floats that status effects add up or multiply together (every float but the build,
    // sell and experience values); the per-resource gain is combined by the unit on its own.
    static constexpr size_t kCombinedFieldCount = 37;
    static const std::array<float Stats::*, kCombinedFieldCount>& CombinedFields();

    // Corrects base values that would break a unit, each with its warning: HP, cooldown and hit
    // chance of 0 or less become 1 when asked for. The per-resource lists are matched too.
    void VerifyBaseStats(bool checkHP, bool checkCD, bool checkHit);
    // A neutral modifier with the values a base unit must not be without set to 1.
    void ResetAsBaseStat();
    // Makes the record neutral for combining: every combined float and the build and sell
    // durations 1 for a multiplier, 0 for a modifier, with new cost and gain lists matched to
    // the resource kinds. Types, the experience threshold, sell values, flags and identifier
    // lists stay.
    void Reset(bool isMultiplier);
    // `cost` and `rscGain` get exactly one entry per resource kind, new entries `fillValue`.
    void VerifyRscList(float fillValue);
    // Every field copied, lists as lists of their own; the editor folding flags start folded.
    Stats Clone() const;

    void Visit(engine::FieldVisitor& v);
};
