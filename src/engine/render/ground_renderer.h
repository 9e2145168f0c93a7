#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/drawable.h"

namespace engine {

// One tinted layer of the ground: it covers the part of the ground where a smooth noise field
// is above 1 - coverage, blending in over `softness`.
struct GroundLayer {
    Color tint{1.0f};
    float coverage = 0.5f;     // 0 none .. 1 everywhere
    float noiseScale = 0.15f;  // noise features per world unit
    float softness = 0.15f;
    int seed = 1;

    void Visit(FieldVisitor& v);
};

// A flat ground rectangle centred on the object, in its horizontal plane, drawn as a grid of
// cells whose colours mix a base colour with tinted layers, optionally with a texture per cell
// and grid lines. Drawn before everything else by default.
class GroundRenderer : public Drawable {
    ENGINE_COMPONENT(GroundRenderer)

  public:
    GroundRenderer() { sortingOrder = -1000; }

    glm::vec2 size{30.0f, 30.0f};
    float cellSize = 1.0f;
    Color baseColor{0.16f, 0.2f, 0.18f, 1.0f};
    std::vector<GroundLayer> layers;
    std::string texture = "noise";
    Color gridColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gridLineWidth = 0.03f;

    void Visit(FieldVisitor& v) override;
    void Draw(DrawContext& context) override;

    // The ground's colour at a point (world x, z relative to the ground's centre).
    Color ColorAt(glm::vec2 local) const;
    static float Noise(glm::vec2 point, int seed);
};

}  // namespace engine
