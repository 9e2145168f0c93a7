#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui {

// Byte-offset helpers for UTF-8 text; positions always sit on character boundaries.
size_t Utf8Length(std::string_view text);
size_t Utf8Next(std::string_view text, size_t position);
size_t Utf8Previous(std::string_view text, size_t position);
// Byte length of the first `characters` characters.
size_t Utf8PrefixBytes(std::string_view text, size_t characters);

}  // namespace engine::ui
