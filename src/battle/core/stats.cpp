/*
 * Keeps the numbers of one level usable and lets the code that combines effects reach them in a
 * uniform way. CombinedFields lists the floats as member pointers, so Reset can set them in one
 * loop; ResetAsBaseStat builds on Reset and then puts back the values a unit needs.
 * VerifyBaseStats corrects base numbers in place. Both paths end in VerifyRscList, which matches
 * the cost and gain lists to the resource table. Visit hands the fields to a visitor by name.
 */
#include "battle/core/stats.h"

#include "battle/core/rsc_manager.h"
#include "engine/services/log.h"

// A new float that effects combine must be added here, or Reset leaves its old value. The array's
// size is fixed: one entry too many does not compile, but one too few leaves a null member pointer
// at the end, so kCombinedFieldCount has to change together with this list.
const std::array<float Stats::*, Stats::kCombinedFieldCount>& Stats::CombinedFields() {
    static const std::array<float Stats::*, kCombinedFieldCount> fields{
        &Stats::hp,
        &Stats::sh,
        &Stats::shRegen,
        &Stats::shStagger,
        &Stats::hpRate,
        &Stats::shRate,
        &Stats::speed,
        &Stats::dodge,
        &Stats::dmgReduc,
        &Stats::critReduc,
        &Stats::hit,
        &Stats::damageMin,
        &Stats::damageMax,
        &Stats::attackRange,
        &Stats::aoeRange,
        &Stats::cooldown,
        &Stats::critChance,
        &Stats::critMultiplier,
        &Stats::effectOnHitChance,
        &Stats::hit_AOE,
        &Stats::damageMin_AOE,
        &Stats::damageMax_AOE,
        &Stats::attackRange_AOE,
        &Stats::cooldown_AOE,
        &Stats::critChance_AOE,
        &Stats::critMultiplier_AOE,
        &Stats::effectOnHitChance_AOE,
        &Stats::hit_Mine,
        &Stats::damageMin_Mine,
        &Stats::damageMax_Mine,
        &Stats::aoeRange_Mine,
        &Stats::cooldown_Mine,
        &Stats::critChance_Mine,
        &Stats::critMultiplier_Mine,
        &Stats::effectOnHitChance_Mine,
        &Stats::attackRange_Support,
        &Stats::cooldown_Rsc,
    };
    return fields;
}

// The flags let the caller leave out values the unit has no use for. Negative numbers are
// corrected too: an hp of -3 becomes 1.
void Stats::VerifyBaseStats(bool checkHP, bool checkCD, bool checkHit) {
    if (checkHP && hp <= 0.0f) {
        engine::Log::Warning("Unit hp is set as 0. Adjust it to 1 instead");
        hp = 1.0f;
    }
    if (checkCD && cooldown <= 0.0f) {
        engine::Log::Warning(
            "Unit cooldown is set to equal or less than 0. Adjust it to 1 instead");
        cooldown = 1.0f;
    }
    if (checkHit && hit <= 0.0f) {
        engine::Log::Warning(
            "Unit/Item hit chance is set to equal or less than 0. Adjust it to 1 instead");
        hit = 1.0f;
    }
    // Runs whatever the flags say; resource kinds the lists lack are filled with 0, so they cost
    // and yield nothing.
    VerifyRscList(0.0f);
}

void Stats::ResetAsBaseStat() {
    // Has to come first, because it sets the fields below to 0 as well. Critical chance, dodge and
    // the other combined floats not named below stay at 0.
    Reset(false);
    hp = 1.0f;
    speed = 1.0f;
    hit = 1.0f;
    damageMin = 1.0f;
    damageMax = 1.0f;
    attackRange = 1.0f;
    cooldown = 1.0f;
}

void Stats::Reset(bool isMultiplier) {
    // Emptied before VerifyRscList runs: entries that stayed would keep their old amounts, as just
    // the new ones get the fill value.
    cost = {};
    rscGain = {};
    const float value = isMultiplier ? 1.0f : 0.0f;
    buildDuration = value;
    sellDuration = value;
    for (float Stats::*field : CombinedFields()) this->*field = value;
    VerifyRscList(value);
}

void Stats::VerifyRscList(float fillValue) {
    RscManager::MatchRscList(cost, fillValue);
    RscManager::MatchRscList(rscGain, fillValue);
}

Stats Stats::Clone() const {
    // The copy constructor brings over each member, so a field added to Stats needs no line here.
    Stats copy = *this;
    copy.editTurret = false;
    copy.editAOE = false;
    copy.editMine = false;
    return copy;
}

// The strings are the keys a visitor knows the fields by, so renaming one cuts it off from data
// stored under the old name.
void Stats::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    Field(v, "editTurret", editTurret);
    Field(v, "editAOE", editAOE);
    Field(v, "editMine", editMine);
    Field(v, "buildDuration", buildDuration);
    Field(v, "sellDuration", sellDuration);
    Field(v, "expToNextUpgrade", expToNextUpgrade);
    Field(v, "cost", cost);
    Field(v, "sellValue", sellValue);
    Field(v, "hp", hp);
    Field(v, "sh", sh);
    Field(v, "shRegen", shRegen);
    Field(v, "shStagger", shStagger);
    Field(v, "hpRate", hpRate);
    Field(v, "shRate", shRate);
    Field(v, "armorType", armorType);
    Field(v, "damageType", damageType);
    Field(v, "speed", speed);
    Field(v, "dodge", dodge);
    Field(v, "dmgReduc", dmgReduc);
    Field(v, "critReduc", critReduc);
    Field(v, "hit", hit);
    Field(v, "damageMin", damageMin);
    Field(v, "damageMax", damageMax);
    Field(v, "attackRange", attackRange);
    Field(v, "aoeRange", aoeRange);
    Field(v, "cooldown", cooldown);
    Field(v, "critChance", critChance);
    Field(v, "critMultiplier", critMultiplier);
    Field(v, "effectOnHitChance", effectOnHitChance);
    Field(v, "overrideExistingEffect", overrideExistingEffect);
    Field(v, "effectOnHitIDList", effectOnHitIDList);
    Field(v, "hit_AOE", hit_AOE);
    Field(v, "damageMin_AOE", damageMin_AOE);
    Field(v, "damageMax_AOE", damageMax_AOE);
    Field(v, "attackRange_AOE", attackRange_AOE);
    Field(v, "cooldown_AOE", cooldown_AOE);
    Field(v, "critChance_AOE", critChance_AOE);
    Field(v, "critMultiplier_AOE", critMultiplier_AOE);
    Field(v, "effectOnHitChance_AOE", effectOnHitChance_AOE);
    Field(v, "overrideExistingEffect_AOE", overrideExistingEffect_AOE);
    Field(v, "effectOnHitIDList_AOE", effectOnHitIDList_AOE);
    Field(v, "hit_Mine", hit_Mine);
    Field(v, "damageMin_Mine", damageMin_Mine);
    Field(v, "damageMax_Mine", damageMax_Mine);
    Field(v, "aoeRange_Mine", aoeRange_Mine);
    Field(v, "cooldown_Mine", cooldown_Mine);
    Field(v, "critChance_Mine", critChance_Mine);
    Field(v, "critMultiplier_Mine", critMultiplier_Mine);
    Field(v, "effectOnHitChance_Mine", effectOnHitChance_Mine);
    Field(v, "overrideExistingEffect_Mine", overrideExistingEffect_Mine);
    Field(v, "effectOnHitIDList_Mine", effectOnHitIDList_Mine);
    Field(v, "attackRange_Support", attackRange_Support);
    Field(v, "overrideExistingEffect_Support", overrideExistingEffect_Support);
    Field(v, "effectOnHitIDList_Support", effectOnHitIDList_Support);
    Field(v, "cooldown_Rsc", cooldown_Rsc);
    Field(v, "rscGain", rscGain);
}
