/*
 * Looks up an ability's stored name in a table indexed by its enum number.
 */
#include "data/game_enums.h"

#include <array>

std::string AbilityTypeName(AbilityType type) {
    // Order must match the enum: 7 gives "AtkSpd". Too few names would compile and leave null
    // pointers at the end.
    static constexpr std::array<const char*, kAbilityTypeCount> kNames = {
        "Atk",      "CritDmg",        "CritChance", "Range",      "GoldValue", "GoldTime",
        "Cooldown", "AtkSpd",         "StunTime",   "StunChance", "NumTarget", "SlowTime",
        "SlowMul",  "DamageOverTime", "BuildTime",  "DoubleCoin", "PowerBuff", "CritDmgBuff"};
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kAbilityTypeCount) return std::to_string(index);
    return kNames[static_cast<size_t>(index)];
}
