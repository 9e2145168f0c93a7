#pragma once

#include <string>

// How the battle panels write numbers.
namespace ui_number_text {

// Without decimals: the value taken to 7 significant digits first, as a float prints, then
// rounded with halves away from zero ("f0"): 2.5 reads 3, 12.4999999 reads 12.
std::string NoDecimals(float value);

// General form: at most 7 significant digits, no trailing zeros (3.5 reads 3.5, 2.0 reads 2).
std::string General(float value);

// Rounded to 2 decimals with ties to the even neighbour, then in general form (1.125 reads
// 1.12, 0.5 reads 0.5).
std::string TwoDecimals(float value);

}  // namespace ui_number_text
