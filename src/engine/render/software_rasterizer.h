#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"

namespace engine {

// Draws single triangles straight into a 32-bit ARGB surface with the very pixels SDL's
// software renderer gives them (the same vertex snapping, fill rule, colour and texture
// interpolation and blending arithmetic), only without its per-triangle scratch surface, its
// per-pixel divisions and its walk over every pixel of the bounding box: each row is drawn
// over the span the three edges leave, and quotients are carried from pixel to pixel.
//
// A triangle it cannot promise to draw the same (coordinates so large that SDL's integers
// would overflow, texture coordinates outside the image) is refused, and the caller hands it to
// SDL. Whether this machine's SDL blends as modelled here is checked once, by MatchesSdl,
// before a back end relies on it. Triangles only: SDL turns some pairs of triangles into
// rectangle fills and copies, which the caller leaves to SDL.
//
// A large textured triangle of one colour first works out, once, what each texel it reads
// adds or blends (modulated and premultiplied), and keeps that table for the next triangles of
// the same image and colour until ForgetTexels; the owner calls that whenever an image may
// have changed (at least once a frame), since the table knows its image only by address.
class SoftwareRasterizer {
  public:
    // False, drawing nothing, when the triangle is left to SDL. `clip` is the clip rectangle
    // already cut to the surface; `texture` null for an untextured triangle.
    bool Draw(SDL_Surface& target, const SDL_Rect& clip, const SDL_Vertex vertices[3],
              const Image* texture, BlendMode blend);

    // Drops the kept texel table.
    void ForgetTexels() { table_.image = nullptr; }

    // True when triangles of every kind drawn here and by SDL's software renderer into a
    // small surface come out the same, so the back end may use Draw.
    static bool MatchesSdl();

    // The surface formats Draw writes.
    static bool Supports(const SDL_Surface& target) {
        return target.format != nullptr && target.format->format == SDL_PIXELFORMAT_ARGB8888;
    }

    // What each texel of a rectangle of one image gives a triangle of one colour.
    struct TexelTable {
        const Image* image = nullptr;
        uint32_t color = 0;  // the modulating colour, packed
        bool additive = false;
        int u0 = 0;
        int v0 = 0;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> values;
    };

  private:
    TexelTable table_;
};

}  // namespace engine
