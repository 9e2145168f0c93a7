#include "battle/ui/ui_number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui_number_text {

namespace {

// Ties go to the even neighbour; written out so no floating-point rounding mode can change it.
double RoundHalfToEven(double value) {
    const double below = std::floor(value);
    const double rest = value - below;
    if (rest > 0.5) return below + 1.0;
    if (rest < 0.5) return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::string Printed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

std::string NoDecimals(float value) {
    const double rounded = std::round(std::strtod(Printed("%.7g", value).c_str(), nullptr));
    // No "-0" for a small negative amount.
    if (rounded == 0.0) return "0";
    return Printed("%.0f", rounded);
}

std::string General(float value) {
    const std::string text = Printed("%.7g", value);
    return text == "-0" ? "0" : text;
}

std::string TwoDecimals(float value) {
    // The float as it prints, so 0.285f (stored a hair below) is the tie it reads as.
    const double shown = std::strtod(Printed("%.7g", value).c_str(), nullptr);
    return General(static_cast<float>(RoundHalfToEven(shown * 100.0) / 100.0));
}

}  // namespace ui_number_text
