#pragma once

#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/camera_view.h"
#include "engine/render/draw_list.h"

namespace engine {

struct WorldVertex {
    glm::vec3 position{0.0f};
    Color color{1.0f};
    glm::vec2 uv{0.0f};
};

enum class LineAlignment : int {
    View = 0,        // the line's width faces the camera
    TransformZ = 1,  // the width lies in the plane across the object's forward axis
};

enum class LineTextureMode : int {
    Stretch = 0,  // the texture spans the whole line once
    Tile = 1,     // the texture repeats every `tileLength` world units
};

struct LinePoint {
    glm::vec3 position{0.0f};
    float width = 1.0f;
    Color color{1.0f};
};

struct LineStyle {
    LineAlignment alignment = LineAlignment::View;
    glm::vec3 planeNormal{0.0f, 0.0f, 1.0f};  // for TransformZ: the object's forward axis
    std::string texture;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    float tileLength = 1.0f;
    float textureOffset = 0.0f;  // added to the texture coordinate along the line
    BlendMode blend = BlendMode::Alpha;
};

// Puts world-space geometry into a DrawList through one camera: polygons are cut at the near
// plane before they are projected, so geometry reaching behind the camera (a ground larger than
// the view) still draws correctly.
class WorldPainter {
  public:
    WorldPainter(const CameraView& view, DrawList& list) : view_(view), list_(list) {}

    const CameraView& View() const { return view_; }
    DrawList& List() { return list_; }

    // A convex polygon (any winding).
    void Polygon(std::span<const WorldVertex> vertices, const std::string& texture = {},
                 BlendMode blend = BlendMode::Alpha);
    void Polygon(std::span<const glm::vec3> points, const Color& color);
    // A camera-facing rectangle of `size` world units centred on `center`, turned on screen by
    // `angle` radians (counter-clockwise).
    void Billboard(const glm::vec3& center, glm::vec2 size, float angle, const Color& color,
                   const std::string& texture = {}, BlendMode blend = BlendMode::Alpha,
                   const glm::vec4& uv = {0.0f, 0.0f, 1.0f, 1.0f});
    // A strip through the points with per-point widths and colours. Repeating textures are
    // drawn in pieces so texture coordinates stay within 0..1, which every back end supports.
    void Line(std::span<const LinePoint> points, const LineStyle& style);

    // False when a sphere at `center` is surely outside the view.
    bool MayBeVisible(const glm::vec3& center, float radius) const;

  private:
    struct ViewVertex {
        glm::vec3 position;
        Color color;
        glm::vec2 uv;
    };
    struct Span01 {
        double lo;
        double hi;
    };
    void EmitClipped(const std::string& texture, BlendMode blend);
    // The range of t in 0..1 where the quad a0 a1 -> b0 b1 may reach into the view (empty when
    // lo >= hi); slightly generous, never short.
    Span01 VisiblePart(const WorldVertex& a0, const WorldVertex& a1, const WorldVertex& b0,
                       const WorldVertex& b1) const;
    void LineSegment(const WorldVertex& a0, const WorldVertex& a1, const WorldVertex& b0,
                     const WorldVertex& b1, float s0, float s1, const LineStyle& style);

    const CameraView& view_;
    DrawList& list_;
    std::vector<ViewVertex> input_;
    std::vector<ViewVertex> clipped_;
    std::vector<DrawVertex> projected_;
    std::vector<DrawVertex> triangles_;
};

}  // namespace engine
