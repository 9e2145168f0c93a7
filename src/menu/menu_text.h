#pragma once

#include <string>
#include <string_view>

// Texts of the menu screens. Numbers print in the default decimal form: a double with up to
// 15 significant digits, a float with up to 7, no trailing zeros, so whole amounts carry no
// decimals ("3000", "18.75", "0.5"). Texts are built by appending (Concat), never as
// "literal" + std::string, which the optimising build mistakes for overlapping copies.
namespace menu_text {

std::string DoubleText(double value);
std::string FloatText(float value);
// A whole number: the value rounded half to even.
std::string WholeText(double value);

inline void Append(std::string& out, std::string_view part) {
    out.append(part);
}
inline void Append(std::string& out, const std::string& part) {
    out.append(part);
}
inline void Append(std::string& out, const char* part) {
    out.append(part);
}
inline void Append(std::string& out, char part) {
    out.push_back(part);
}
inline void Append(std::string& out, int value) {
    out.append(std::to_string(value));
}
inline void Append(std::string& out, long long value) {
    out.append(std::to_string(value));
}

template <class... Parts>
std::string Concat(const Parts&... parts) {
    std::string out;
    (Append(out, parts), ...);
    return out;
}

}  // namespace menu_text
