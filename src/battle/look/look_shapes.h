#pragma once

#include <array>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/world_painter.h"

// The solids the battle's looks are built from: flat-shaded prisms, frusta, discs and rings in
// the world, lit from one light above the field, drawn through the camera's painter. Every
// helper works on fixed arrays, so drawing a unit allocates nothing.
namespace look {

using engine::Color;

// Outline points of a regular n-gon of radius 1 in the ground plane (x, z).
struct Outline {
    std::array<glm::vec2, 16> points{};
    int count = 0;

    static Outline Regular(int sides, float startDegrees = 90.0f);
    // A rectangle of half sizes (x, z).
    static Outline Rect(float halfX, float halfZ);
    // Any outline of up to 16 points, counter-clockwise seen from above.
    static Outline Of(std::initializer_list<glm::vec2> points);
};

// Where a part sits: its centre on the ground, its turn about the vertical (radians, 0 faces
// +z) and a uniform size.
struct Place {
    glm::vec3 origin{0.0f};
    float yaw = 0.0f;
    float scale = 1.0f;

    // A point of the part's own frame (x right, y up, z forward) in the world.
    glm::vec3 World(const glm::vec3& local) const;
    // The same place moved by `local` in its own frame and turned further.
    Place Child(const glm::vec3& local, float extraYaw = 0.0f) const;
};

// The light of the battle: a face's colour by its normal, so a solid reads as a solid.
Color Lit(const Color& color, const glm::vec3& normal);
Color Mix(const Color& a, const Color& b, float t);
Color WithAlpha(Color color, float alpha);

class Shapes {
  public:
    explicit Shapes(engine::WorldPainter& painter) : painter_(painter) {}
    engine::WorldPainter& Painter() { return painter_; }

    // A solid whose outline scales from `bottom` at height y0 to `top` at y1 (a frustum; a
    // prism when both are equal): the faces turned toward the camera and the top.
    void Frustum(const Place& at, const Outline& outline, float y0, float y1, glm::vec2 bottom,
                 glm::vec2 top, const Color& side, const Color& cap);
    void Prism(const Place& at, const Outline& outline, float y0, float y1, glm::vec2 size,
               const Color& side, const Color& cap) {
        Frustum(at, outline, y0, y1, size, size, side, cap);
    }
    // A box of half sizes, its bottom at y0.
    void Box(const Place& at, const glm::vec3& centre, const glm::vec3& half, const Color& color);
    // A flat shape lying at height y, filled.
    void Flat(const Place& at, const Outline& outline, float y, glm::vec2 size, const Color& color,
              engine::BlendMode blend = engine::BlendMode::Alpha);
    // A flat ring between two radii at height y, centred on the place.
    void Ring(const Place& at, float y, float inner, float outer, const Color& color,
              int segments = 24, float fromTurn = 0.0f, float turns = 1.0f,
              engine::BlendMode blend = engine::BlendMode::Alpha);
    // A ring standing in the plane of two directions (a gate's frame), between two radii.
    void Hoop(const glm::vec3& centre, const glm::vec3& across, const glm::vec3& up, float inner,
              float outer, const Color& color, int segments = 24, float fromTurn = 0.0f,
              float turns = 1.0f, engine::BlendMode blend = engine::BlendMode::Alpha);
    // A soft light facing the camera.
    void Glow(const glm::vec3& centre, float size, const Color& color);
    // A camera-facing sprite.
    void Sprite(const glm::vec3& centre, glm::vec2 size, float angle, const Color& color,
                const char* texture, engine::BlendMode blend = engine::BlendMode::Alpha);
    // A flat beam between two world points, facing the camera.
    void Beam(const glm::vec3& from, const glm::vec3& to, float width, const Color& color,
              const char* texture = "glow", engine::BlendMode blend = engine::BlendMode::Additive);

  private:
    engine::WorldPainter& painter_;
};

}  // namespace look
