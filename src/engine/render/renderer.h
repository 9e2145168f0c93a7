#pragma once

#include <cstddef>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"

namespace engine {

class TextureLibrary;

// What the last frame asked of the back end (frames counts all).
struct RenderStats {
    size_t frames = 0;
    size_t commands = 0;
    size_t triangles = 0;
    size_t textFragments = 0;
    size_t drawCalls = 0;          // geometry and copy calls handed to the drawing library
    size_t textureSwitches = 0;    // calls whose texture differs from the call before
    size_t verticesSubmitted = 0;  // vertices in those geometry calls
    size_t ownTriangles = 0;       // triangles the back end's own rasteriser drew instead
};

// A back end that draws DrawLists: a window, an offscreen image, or nothing. One frame is
// BeginFrame (clears), any number of Draw calls, then EndFrame (shows it). Reading pixels and
// saving a PNG see what has been drawn so far in the current frame, so a screenshot is taken
// between the last Draw and EndFrame.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Pixels that a DrawList addresses: (0, 0) top-left to OutputSize() bottom-right.
    virtual glm::ivec2 OutputSize() const = 0;
    virtual void BeginFrame(const Color& clearColor) = 0;
    virtual void Draw(const DrawList& list) = 0;
    virtual void EndFrame() = 0;

    // Empty image when the back end has no pixels.
    virtual Image ReadPixels() = 0;
    // False (with a logged reason) when the image could not be written.
    virtual bool SavePng(const std::string& path) = 0;

    virtual const TextMeasurer& Measurer() const = 0;
    virtual TextureLibrary& Textures() = 0;

    const RenderStats& Stats() const { return stats_; }

  protected:
    RenderStats stats_;
};

// Writes an image as PNG; false with a logged reason on failure.
bool WritePng(const Image& image, const std::string& path);

}  // namespace engine
