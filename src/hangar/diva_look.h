#pragma once

#include <array>
#include <string>

#include "data/diva_rules.h"
#include "engine/render/draw_list.h"

// The Diva screens' look by rarity: the accent of Common, Rare, Epic, Legendary and Divine
// (slot glows, frames, rarity texts), the same five the frame pictures are drawn in.
namespace diva_look {

inline const std::array<engine::Color, diva_rules::kRarityCount> kRarityColors = {{
    {0.66f, 0.74f, 0.84f, 1.0f},  // Common: steel
    {0.32f, 0.66f, 1.0f, 1.0f},   // Rare: blue
    {0.74f, 0.48f, 1.0f, 1.0f},   // Epic: violet
    {1.0f, 0.78f, 0.25f, 1.0f},   // Legendary: gold
    {1.0f, 0.45f, 0.78f, 1.0f},   // Divine: rose
}};

inline const engine::Color& RarityColor(int rarity) {
    return kRarityColors[static_cast<size_t>(diva_rules::ClampRarity(rarity))];
}

}  // namespace diva_look
