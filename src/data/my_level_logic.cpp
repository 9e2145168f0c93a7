/*
 * Computes progression numbers and amount texts from the arguments alone, so the methods can be
 * called in any order.
 */
#include "data/my_level_logic.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

float Pow(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

}  // namespace

int MyLevelLogic::GetMaxFlagment(int CurrentRank) const {
    // For CurrentRank 2, rank is 3 and the exponent 1.2; 5 * 3^1.2 is about 18.7, which rounds to
    // 19.
    const float rank = static_cast<float>(CurrentRank + 1);
    const float exponent = rank * 0.05f + 1.05f;
    const float value = 5.0f * Pow(rank, exponent);
    return static_cast<int>(std::nearbyint(value));
}

int MyLevelLogic::GetMaxLevel(int currentRank) const {
    if (currentRank < 1) return 4;
    // Rank 1 gives 7 and rank 5 gives 19; rank 6 would give 22 and is held at 20.
    return std::min(4 + 3 * currentRank, 20);
}

double MyLevelLogic::GetAbUpgradePrice(int currentLevel, float PriceRank, float growthRate,
                                       int startPrice) const {
    if (currentLevel < 0) return 0.0;
    // With PriceRank 1, startPrice 50 and growthRate 0.5 the base is 600: level 1 costs 600, level
    // 3 costs 600 * 1.5^2 = 1350, and level 0 costs 600 / 1.5 = 400.
    const float base = PriceRank * 550.0f + static_cast<float>(startPrice);
    const float growth = 1.0f + growthRate;
    return static_cast<double>(base) *
           std::pow(static_cast<double>(growth), static_cast<double>(currentLevel - 1));
}

std::string MyLevelLogic::GetShortNumber(double number) const {
    static constexpr std::array<std::pair<double, const char*>, 5> kSteps = {{
        {1e15, "P"},
        {1e12, "T"},
        {1e9, "B"},
        {1e6, "M"},
        {1e3, "k"},
    }};
    // to_chars keeps the point a point whatever the process locale says.
    char text[400];
    // Runs from the largest step down, so the first match is the right suffix. Negative amounts
    // match none and are written in full.
    for (const auto& [threshold, suffix] : kSteps) {
        if (number >= threshold) {
            // Cuts instead of rounding, so 999999 shows as "999.99k" and not "1000.00k".
            const double shown = std::floor(number / threshold * 100.0) / 100.0;
            const auto end =
                std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, 2);
            return std::string(text, end.ptr) + suffix;
        }
    }
    // Halves go away from zero, as the whole-number format of the menus does; adding 0 turns a
    // negative zero into a plain 0.
    const double whole = std::round(number) + 0.0;
    const auto end = std::to_chars(text, text + sizeof text, whole, std::chars_format::fixed, 0);
    return std::string(text, end.ptr);
}
