/*
 * Formats numbers for menu labels, holding no state between calls.
 */
#include "menu/menu_text.h"

#include <cmath>
#include <cstdio>

namespace menu_text {

std::string DoubleText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string FloatText(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string WholeText(double value) {
    // Under the default rounding mode 2.5 gives "2" and 3.5 gives "4".
    return std::to_string(static_cast<long long>(std::nearbyint(value)));
}

}  // namespace menu_text
