#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace engine {

class Camera;

struct RenderFrameStats {
    size_t drawablesSeen = 0;  // active drawables on layers the camera shows
    size_t commands = 0;
    size_t vertices = 0;
};

// The render phase: through the main camera it draws every active drawable (ground first, then
// by sorting order and from far to near) into one DrawList, appends the overlay producers (the
// interface) in their order, and hands the list to the back end. With no camera only the
// overlays draw, on black.
class RenderSystem : public FrameSystem {
  public:
    using OverlayProducer = std::function<void(DrawList&, glm::vec2 screenSize)>;

    explicit RenderSystem(std::unique_ptr<Renderer> renderer);

    Renderer& GetRenderer() { return *renderer_; }
    // Swaps the back end (a window closing hands over to a null one); returns the old one.
    std::unique_ptr<Renderer> SetRenderer(std::unique_ptr<Renderer> renderer);

    // Overlays with a lower order draw first; equal orders draw in the order they were added.
    // Returns an id for RemoveOverlay.
    int AddOverlay(int order, OverlayProducer producer);
    void RemoveOverlay(int id);

    // Saves a PNG of the frame drawn in the render phase of world frame `frame` (1 is the
    // first; a frame already past means the next one), or of the next frame drawn.
    void ScreenshotAtFrame(uint64_t frame, std::string path);
    void RequestScreenshot(std::string path) { ScreenshotAtFrame(0, std::move(path)); }
    // With nobody to look at the frames (headless), a frame is built and drawn only when a
    // screenshot is due; everything else of the frame still runs.
    void SetDrawOnlyForScreenshots(bool only) { drawOnlyForScreenshots_ = only; }
    // Outcome of the last screenshot taken: false while none was taken or writing failed.
    bool LastScreenshotWritten() const { return lastScreenshotWritten_; }
    bool ScreenshotPending() const { return !screenshotPath_.empty(); }

    // Fills `out` with the frame as it would be drawn at `screenSize`; returns the clear colour.
    Color BuildFrame(World& world, glm::vec2 screenSize, DrawList& out);
    const DrawList& LastFrame() const { return frame_; }
    const RenderFrameStats& LastStats() const { return stats_; }

    void OnRenderPhase(World& world) override;

  private:
    struct Overlay {
        int id;
        int order;
        OverlayProducer producer;
    };
    void DrawWorld(World& world, const Camera& camera, glm::vec2 screenSize, DrawList& out);

    std::unique_ptr<Renderer> renderer_;
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 0;
    DrawList frame_;
    RenderFrameStats stats_;
    std::string screenshotPath_;
    uint64_t screenshotFrame_ = 0;
    bool lastScreenshotWritten_ = false;
    bool drawOnlyForScreenshots_ = false;
};

}  // namespace engine
