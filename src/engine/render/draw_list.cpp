/*
 * Records triangles, text and clip changes as an ordered list of commands. Shapes become
 * triangles, which join the last command when its kind, texture and blending match and otherwise
 * open a new one, so a text or clip command in between also ends the merging and drawing order is
 * kept. Clear takes the vertex buffers out of the finished commands into a pool of spares, and
 * NewTriangles hands them out again from the front. Lines and circles are built in one shared
 * scratch buffer that is emptied at the start of each shape.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

void DrawList::Clear() {
    // Every command's buffer goes back to the spares, in the order the commands had, so each
    // tends to meet a command of the size it had this frame; spares this frame did not take
    // follow them.
    std::vector<std::vector<DrawVertex>>& reused = scratchVertices_;
    reused.clear();
    for (DrawCommand& command : commands_) {
        // Text and clip commands own no vertex buffer; keeping theirs would fill the pool with
        // empty entries and shift the order.
        if (command.vertices.capacity() == 0) continue;
        // Drops the vertices but not the memory, which is what makes the buffer worth keeping.
        command.vertices.clear();
        reused.push_back(std::move(command.vertices));
    }
    // Spares before nextSpare_ were moved into commands and are collected above, so only the rest
    // still hold memory here.
    for (size_t i = nextSpare_; i < spareVertices_.size(); ++i) {
        reused.push_back(std::move(spareVertices_[i]));
    }
    // Buffers also arrive from callers (AddTriangles moves theirs in), so without a bound the
    // spares would grow by a frame's worth every frame. Keeping as many as the busiest of the
    // last two frames had commands holds a list drawing the same thing every frame at the same
    // memory.
    const size_t keep = std::max(commands_.size(), lastCommandCount_);
    // Cuts from the tail, where the spares nobody took sit. With 3 commands now and 5 in the frame
    // before, up to 5 buffers stay; if the next frame also has 3, the limit falls to 3.
    if (reused.size() > keep) reused.resize(keep);
    lastCommandCount_ = commands_.size();
    // The old list only holds emptied husks now; it becomes next frame's scratch.
    spareVertices_.swap(reused);
    reused.clear();
    // The index counts into the pool just swapped in, so it has to restart together with it.
    nextSpare_ = 0;
    commands_.clear();
}

// Adds up capacities, not sizes, so merely emptying a buffer does not lower the result. The unit
// is vertices, not bytes.
size_t DrawList::ReservedVertices() const {
    size_t total = 0;
    for (const DrawCommand& command : commands_) total += command.vertices.capacity();
    for (const auto& spare : spareVertices_) total += spare.capacity();
    for (const auto& spare : scratchVertices_) total += spare.capacity();
    return total + shapeScratch_.capacity();
}

// Opens a new command even if the last one would match; AppendTriangles makes that check first.
// The returned reference holds only until the next command is added, since the vector may then
// move its elements.
DrawCommand& DrawList::NewTriangles(const std::string& texture, BlendMode blend) {
    DrawCommand command;
    command.kind = DrawKind::Triangles;
    command.texture = texture;
    command.blend = blend;
    // Once the spares run out, the command starts with an empty vector that allocates on its first
    // insert.
    if (nextSpare_ < spareVertices_.size())
        command.vertices = std::move(spareVertices_[nextSpare_++]);
    commands_.push_back(std::move(command));
    return commands_.back();
}

// Turns x, y, width, height into corners: {10, 20, 100, 50} gives (10,20), (110,20), (110,70) and
// (10,70), the clockwise order AddQuad expects.
void DrawList::AddRect(const glm::vec4& rect, const Color& color, const std::string& texture,
                       const glm::vec4& uv) {
    glm::vec2 corners[4] = {{rect.x, rect.y},
                            {rect.x + rect.z, rect.y},
                            {rect.x + rect.z, rect.y + rect.w},
                            {rect.x, rect.y + rect.w}};
    AddQuad(corners, color, texture, uv);
}

void DrawList::AddQuad(const glm::vec2 corners[4], const Color& color, const std::string& texture,
                       const glm::vec4& uv) {
    // Unlike a rectangle, uv holds two opposite corners: x, y belong to the first corner and z, w
    // to the third.
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    DrawVertex vertices[6];
    int n = 0;
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2.
    for (int index : {0, 1, 2, 0, 2, 3}) vertices[n++] = {corners[index], color, uvs[index]};
    AppendTriangles(vertices, 6, texture);
}

void DrawList::AddTriangles(std::vector<DrawVertex> vertices, const std::string& texture) {
    AddTriangles(std::move(vertices), texture, BlendMode::Alpha);
}

void DrawList::AddTriangles(std::vector<DrawVertex> vertices, const std::string& texture,
                            BlendMode blend) {
    if (vertices.empty()) return;
    // Consecutive triangles with the same texture and blending merge into one command, so a
    // back end draws them in one call.
    if (!commands_.empty() && commands_.back().kind == DrawKind::Triangles &&
        commands_.back().texture == texture && commands_.back().blend == blend) {
        auto& target = commands_.back().vertices;
        // A merge copies the vertices and lets the caller's buffer go; only a new command takes
        // that buffer over.
        target.insert(target.end(), vertices.begin(), vertices.end());
        return;
    }
    DrawCommand command;
    command.kind = DrawKind::Triangles;
    command.vertices = std::move(vertices);
    command.texture = texture;
    command.blend = blend;
    commands_.push_back(std::move(command));
}

void DrawList::AppendTriangles(const DrawVertex* vertices, size_t count, const std::string& texture,
                               BlendMode blend) {
    // Without this an empty shape would still open a command with nothing to draw, and split a
    // later merge.
    if (count == 0) return;
    if (commands_.empty() || commands_.back().kind != DrawKind::Triangles ||
        commands_.back().texture != texture || commands_.back().blend != blend) {
        NewTriangles(texture, blend);
    }
    auto& target = commands_.back().vertices;
    // The source must not lie inside the target's own buffer, because the insert may reallocate
    // it.
    target.insert(target.end(), vertices, vertices + count);
}

void DrawList::AddLine(const std::vector<glm::vec2>& points, float width, const Color& color) {
    std::vector<DrawVertex>& vertices = shapeScratch_;
    vertices.clear();
    // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        glm::vec2 a = points[i];
        glm::vec2 b = points[i + 1];
        glm::vec2 along = b - a;
        float length = glm::length(along);
        // Repeated points have no direction, and dividing by their length would give NaN corners.
        if (length <= 0.00001f) continue;
        // The segment's perpendicular, scaled to half the width: from (0,0) to (10,0) with width 4
        // it is (0,2), so the quad spans y from -2 to 2.
        glm::vec2 side = glm::vec2(-along.y, along.x) / length * (width * 0.5f);
        glm::vec2 quad[4] = {a + side, b + side, b - side, a - side};
        for (int index : {0, 1, 2, 0, 2, 3}) vertices.push_back({quad[index], color, {0, 0}});
    }
    AppendTriangles(vertices.data(), vertices.size(), {});
}

void DrawList::AddCircle(const glm::vec2& center, float radius, const Color& color, float thickness,
                         int segments) {
    // Three segments are the fewest that enclose an area; this also keeps the division below away
    // from zero.
    segments = std::max(segments, 3);
    std::vector<DrawVertex>& vertices = shapeScratch_;
    vertices.clear();
    const float step = 6.28318530718f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        glm::vec2 d0{std::cos(step * i), std::sin(step * i)};
        // The last segment ends at the full turn, which closes the outline.
        glm::vec2 d1{std::cos(step * (i + 1)), std::sin(step * (i + 1))};
        // A filled circle is a fan of one triangle per segment around the centre; a ring takes two
        // triangles per segment.
        if (thickness <= 0.0f) {
            vertices.push_back({center, color, {0, 0}});
            vertices.push_back({center + d0 * radius, color, {0, 0}});
            vertices.push_back({center + d1 * radius, color, {0, 0}});
        } else {
            // Thickness grows inward: radius 10 with thickness 3 gives an inner radius of 7.
            // Thickness 12 is held at 0, which fills the disc.
            float inner = std::max(0.0f, radius - thickness);
            glm::vec2 quad[4] = {center + d0 * radius, center + d1 * radius, center + d1 * inner,
                                 center + d0 * inner};
            for (int index : {0, 1, 2, 0, 2, 3}) vertices.push_back({quad[index], color, {0, 0}});
        }
    }
    AppendTriangles(vertices.data(), vertices.size(), {});
}

// Keeps the runs and layout settings as they are, without measuring or breaking lines here. Each
// call makes its own command, even for equal settings.
void DrawList::AddText(std::vector<TextRun> runs, const glm::vec4& rect, float fontSize,
                       TextAlign align, bool wrap, TextVerticalAlign verticalAlign) {
    DrawCommand command;
    command.kind = DrawKind::Text;
    command.runs = std::move(runs);
    command.rect = rect;
    command.fontSize = fontSize;
    command.align = align;
    command.wrap = wrap;
    command.verticalAlign = verticalAlign;
    commands_.push_back(std::move(command));
}

void DrawList::PushClip(const glm::vec4& rect) {
    DrawCommand command;
    command.kind = DrawKind::PushClip;
    command.rect = rect;
    commands_.push_back(std::move(command));
}

// Nothing here matches pops to pushes, so callers have to keep them in pairs.
void DrawList::PopClip() {
    DrawCommand command;
    command.kind = DrawKind::PopClip;
    commands_.push_back(std::move(command));
}

}  // namespace engine
