/*
 * Builds small images from formulas and finds their generators by name. Most shapes go through
 * Radial, which evaluates a function at each pixel centre and stores the result as alpha on white;
 * Edge turns a signed distance, negative inside the shape, into such an alpha. The rest fill their
 * pixels directly. A generator makes a new image on each call, so keeping the result is up to the
 * caller.
 */
#include "engine/render/generated_textures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>

namespace engine {

namespace {

// Noise divides this by its cell size of 8 and Dash by 4, so it should stay a multiple of 8 for
// the noise to tile.
constexpr int kSize = 64;

// Fills an image by a function of the pixel centre in -1..1 on both axes (y up).
template <class Shade>
Image Radial(int size, Shade shade) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // With 64 pixels the first column lies at 0.5 / 64 * 2 - 1 = -0.984. The y axis is
            // flipped because row 0 is the top.
            glm::vec2 p{(x + 0.5f) / size * 2.0f - 1.0f, 1.0f - (y + 0.5f) / size * 2.0f};
            image.Set(x, y, Color(1.0f, 1.0f, 1.0f, std::clamp(shade(p), 0.0f, 1.0f)));
        }
    }
    return image;
}

// Coverage of an edge at signed distance `d` (in -1..1 units) for an image of `size` pixels:
// one pixel of smoothing, so shapes stay crisp when scaled down.
float Edge(float d, int size) {
    // A pixel is 2 / size units wide, so d * size * 0.5 is the distance in pixels: half a pixel
    // inside gives 1, the edge itself 0.5, half a pixel outside 0.
    return std::clamp(0.5f - d * size * 0.5f, 0.0f, 1.0f);
}

Image White() {
    return Image(4, 4, Color(1.0f));
}

Image Circle() {
    return Radial(kSize, [](glm::vec2 p) { return Edge(glm::length(p) - 1.0f, kSize); });
}

Image Glow() {
    return Radial(kSize, [](glm::vec2 p) {
        float falloff = std::max(0.0f, 1.0f - glm::length(p));
        // Squaring makes the light drop quickly: halfway out it is 0.25.
        return falloff * falloff;
    });
}

Image Ring() {
    return Radial(kSize, [](glm::vec2 p) {
        // A band centred on radius 0.85 and reaching 0.1 to both sides, so from 0.75 to 0.95.
        float distance = std::abs(glm::length(p) - 0.85f) - 0.1f;
        return Edge(distance, kSize);
    });
}

Image Square() {
    return Radial(kSize, [](glm::vec2 p) {
        // The larger of the two axis distances has squares as its contours; 0.94 leaves a narrow
        // clear margin.
        return Edge(std::max(std::abs(p.x), std::abs(p.y)) - 0.94f, kSize);
    });
}

Image Dash() {
    Image image(kSize, kSize / 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Half opaque and half clear along u, so repeating the image gives dashes and gaps of
            // equal length.
            float alpha = x < kSize / 2 ? 1.0f : 0.0f;
            image.Set(x, y, Color(1.0f, 1.0f, 1.0f, alpha));
        }
    }
    return image;
}

Image Arrow() {
    return Radial(kSize, [](glm::vec2 p) {
        // A chevron: two bars meeting at the right, pointing along +u.
        float bar = std::abs((p.x - 0.3f) + std::abs(p.y) * 0.9f) - 0.22f;
        // Taking the larger distance keeps only what lies in both shapes, which cuts the bars off
        // at |y| = 0.9.
        float inside = std::max(bar, std::abs(p.y) - 0.9f);
        return Edge(inside, kSize);
    });
}

Image Spark() {
    return Radial(kSize, [](glm::vec2 p) {
        // The product is zero on the axes and grows between them, which makes the four points:
        // (0.3, 0) gives 0.27, while (0.3, 0.3) passes 1 and is clear.
        float star = std::abs(p.x) * std::abs(p.y) * 12.0f + glm::length(p) * 0.9f;
        // Clamped before the power, since a negative base with a fractional exponent gives NaN.
        return std::pow(std::max(0.0f, 1.0f - star), 1.5f);
    });
}

float Hash(int x, int y) {
    // Unsigned arithmetic, so overflow wraps in a defined way and the same cell gives the same
    // value each time.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

Image Noise() {
    constexpr int kCell = 8;
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Value noise on a grid that wraps, so the texture tiles without seams.
            int cx = x / kCell, cy = y / kCell;
            float fx = (x % kCell + 0.5f) / kCell, fy = (y % kCell + 0.5f) / kCell;
            const int cells = kSize / kCell;
            auto corner = [&](int dx, int dy) {
                // In the last cell, 7, the next corner is 8 % 8 = 0, the one the first cell starts
                // from.
                return Hash((cx + dx) % cells, (cy + dy) % cells);
            };
            float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fx;
            float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fx;
            // Keeps the grey between 0.75 and 1, so a draw colour is darkened by a quarter at
            // most.
            float value = 0.75f + 0.25f * (top + (bottom - top) * fy);
            image.Set(x, y, Color(value, value, value, 1.0f));
        }
    }
    return image;
}

// Clear in the middle, rising to full at the edges: a flash around the screen.
Image Vignette() {
    return Radial(kSize, [](glm::vec2 p) {
        // Mixes square and round distance. The middle of a side reaches exactly 1 and corners go
        // beyond it, so the whole border ends up opaque.
        const float r = std::max(std::abs(p.x), std::abs(p.y)) * 0.6f + glm::length(p) * 0.4f;
        const float t = std::clamp((r - 0.55f) / 0.45f, 0.0f, 1.0f);
        return t * t;
    });
}

Image Grid() {
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            bool line = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
            image.Set(x, y, Color(1.0f, 1.0f, 1.0f, line ? 1.0f : 0.0f));
        }
    }
    return image;
}

const std::map<std::string, TextureGenerator>& Generators() {
    // Built on the first call and constant afterwards, so the pointers FindTextureGenerator
    // returns stay valid while the program runs.
    static const std::map<std::string, TextureGenerator> generators = {
        {"white", White},   {"circle", Circle}, {"glow", Glow},         {"ring", Ring},
        {"square", Square}, {"dash", Dash},     {"arrow", Arrow},       {"spark", Spark},
        {"noise", Noise},   {"grid", Grid},     {"vignette", Vignette},
    };
    return generators;
}

}  // namespace

const TextureGenerator* FindTextureGenerator(const std::string& name) {
    const auto& generators = Generators();
    auto found = generators.find(name);
    return found == generators.end() ? nullptr : &found->second;
}

std::vector<std::string> GeneratedTextureNames() {
    std::vector<std::string> names;
    // The map is sorted, so the names come out in alphabetical order.
    for (const auto& entry : Generators()) names.push_back(entry.first);
    return names;
}

}  // namespace engine
