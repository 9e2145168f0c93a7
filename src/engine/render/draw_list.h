#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

// Colour with float channels 0..1.
using Color = glm::vec4;

// Screen-space drawing commands in pixels, origin top-left, y down. The interface toolkit and
// the battlefield drawables fill a DrawList each frame; a renderer back end draws it in order.
enum class DrawKind : uint8_t { Triangles, Text, PushClip, PopClip };

struct DrawVertex {
    glm::vec2 position;
    Color color;
    glm::vec2 uv;  // used when the command has a texture
};

enum class TextAlign : uint8_t { Left, Center, Right };
// Where the lines of a text sit inside its box.
enum class TextVerticalAlign : uint8_t { Top, Middle, Bottom };

// How a command's pixels combine with what is below: blended by alpha, or added (glows,
// particles).
enum class BlendMode : uint8_t { Alpha, Additive };

struct TextRun {
    std::string text;  // plain text; colour tags are resolved into runs before this point
    Color color{1.0f};
};

struct DrawCommand {
    DrawKind kind = DrawKind::Triangles;
    // Triangles: every three vertices make one triangle.
    std::vector<DrawVertex> vertices;
    std::string texture;  // empty: untextured; otherwise a texture name known to the renderer
    BlendMode blend = BlendMode::Alpha;
    // Text: runs laid out in `rect` (x, y, width, height) with wrapping inside its width.
    std::vector<TextRun> runs;
    float fontSize = 16.0f;
    TextAlign align = TextAlign::Left;
    bool wrap = true;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    // Text box and PushClip rectangle: x, y, width, height.
    glm::vec4 rect{0.0f};
};

class DrawList {
  public:
    // Empties the list but keeps its vertex buffers for the next frame's commands (at most as
    // many as the busier of this and the last frame had commands), so a list filled every
    // frame stops growing and allocating once it has met its largest frame.
    void Clear();
    const std::vector<DrawCommand>& Commands() const { return commands_; }
    size_t Size() const { return commands_.size(); }
    // Vertices the list holds room for, in its commands and its spare buffers: the memory it
    // keeps between frames.
    size_t ReservedVertices() const;

    // Axis-aligned filled rectangle; `texture` and uv corners are optional.
    void AddRect(const glm::vec4& rect, const Color& color, const std::string& texture = {},
                 const glm::vec4& uv = {0.0f, 0.0f, 1.0f, 1.0f});
    // Quad with four corners given clockwise from the top-left.
    void AddQuad(const glm::vec2 corners[4], const Color& color, const std::string& texture = {},
                 const glm::vec4& uv = {0.0f, 0.0f, 1.0f, 1.0f});
    void AddTriangles(std::vector<DrawVertex> vertices, const std::string& texture = {});
    void AddTriangles(std::vector<DrawVertex> vertices, const std::string& texture,
                      BlendMode blend);
    // The same from a buffer the caller keeps, so per-frame producers need not allocate.
    void AppendTriangles(const DrawVertex* vertices, size_t count, const std::string& texture,
                         BlendMode blend = BlendMode::Alpha);
    // Thick polyline from segment quads.
    void AddLine(const std::vector<glm::vec2>& points, float width, const Color& color);
    // Filled circle (or a ring when `thickness` > 0).
    void AddCircle(const glm::vec2& center, float radius, const Color& color,
                   float thickness = 0.0f, int segments = 32);
    void AddText(std::vector<TextRun> runs, const glm::vec4& rect, float fontSize,
                 TextAlign align = TextAlign::Left, bool wrap = true,
                 TextVerticalAlign verticalAlign = TextVerticalAlign::Top);
    void PushClip(const glm::vec4& rect);
    void PopClip();

  private:
    DrawCommand& NewTriangles(const std::string& texture, BlendMode blend);

    std::vector<DrawCommand> commands_;
    std::vector<std::vector<DrawVertex>> spareVertices_;
    size_t nextSpare_ = 0;
    std::vector<std::vector<DrawVertex>> scratchVertices_;
    // Lines and circles are built here before they are appended, so they allocate nothing.
    std::vector<DrawVertex> shapeScratch_;
    size_t lastCommandCount_ = 0;
};

// Text measurement, implemented over the font back end; layout code depends only on this.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // Size in pixels of `text` at `fontSize`, wrapped at `wrapWidth` when it is above 0.
    virtual glm::vec2 Measure(const std::string& text, float fontSize, float wrapWidth) const = 0;
    virtual float LineHeight(float fontSize) const = 0;
};

}  // namespace engine
