#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::ui {

// Reads a colour written as "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or by name ("red",
// "white", "orange", ...); false when the text is none of these.
bool ParseColor(std::string_view text, Color& color);

// Splits text with colour tags into runs of one colour each:
//   "Gain <color=#ff9632>25</color> coins" -> "Gain " (base), "25" (orange), " coins" (base).
// Tags nest; a tag's colour replaces the base colour's channels but its alpha is multiplied
// by the base alpha, so fading a text fades its coloured parts too. The style tags <b>, <i>
// and <size=..> are dropped (one plain font draws every text). A colour tag whose colour
// cannot be read, a closing colour tag with no opening one, and any other tag stay in the text
// as written.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor);

// The text with its tags removed, as it reads on screen.
std::string StripRichText(std::string_view text);

}  // namespace engine::ui
