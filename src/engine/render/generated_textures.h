#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

// The images every renderer knows without any file, made by code so that the game has soft
// discs, glows and line patterns before any art exists. All are white with alpha, so a draw
// colour tints them.
//   "white"   solid square            "circle"  disc with a smooth edge
//   "glow"    radial fall-off          "ring"    thin circle outline
//   "square"  square with a soft edge  "dash"    dashes along u (scrolling path lines)
//   "arrow"   chevron pointing to +u   "spark"   four-pointed star
//   "noise"   grey value noise         "grid"    cell outline (ground overlays)
//   "vignette" clear middle, opaque edges (screen flashes)
using TextureGenerator = std::function<Image()>;

// Null when no generator has that name.
const TextureGenerator* FindTextureGenerator(const std::string& name);
std::vector<std::string> GeneratedTextureNames();

}  // namespace engine
