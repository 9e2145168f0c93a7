/*
 * Builds and presents one frame from the world. OnRenderPhase decides whether to draw, BuildFrame
 * fills the draw list with the sorted world and then the overlays, and the renderer receives the
 * finished list. The list and statistics are refilled on each build, while a screenshot request
 * waits until its frame comes. BuildFrame does not touch the renderer, so a list can be built
 * without one.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/world_painter.h"
#include "engine/services/log.h"

namespace engine {

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {}

std::unique_ptr<Renderer> RenderSystem::SetRenderer(std::unique_ptr<Renderer> renderer) {
    // After the swap the parameter holds the previous renderer, whose ownership passes to the
    // caller.
    std::swap(renderer_, renderer);
    return renderer;
}

int RenderSystem::AddOverlay(int order, OverlayProducer producer) {
    Overlay overlay{++nextOverlayId_, order, std::move(producer)};
    // Inserts after overlays of equal order, so those run in the order they were added. Adding
    // order 5 to 0, 5, 10 places it just before the 10.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int o, const Overlay& existing) { return o < existing.order; });
    overlays_.insert(at, std::move(overlay));
    return nextOverlayId_;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](const Overlay& overlay) { return overlay.id == id; });
}

// Holds one request at a time: a new one replaces the last, and an empty path means none is
// pending.
void RenderSystem::ScreenshotAtFrame(uint64_t frame, std::string path) {
    screenshotFrame_ = frame;
    screenshotPath_ = std::move(path);
}

void RenderSystem::DrawWorld(World& world, const Camera& camera, glm::vec2 screenSize,
                             DrawList& out) {
    const CameraView view = camera.View(screenSize);
    struct Entry {
        Drawable* drawable;
        int order;
        float depth;
    };
    std::vector<Entry> entries;
    for (Drawable* drawable : world.FindAll<Drawable>()) {
        if (!camera.Shows(drawable->Owner()->Layer())) continue;
        entries.push_back(
            {drawable, drawable->sortingOrder, view.WorldToView(drawable->SortPoint()).z});
    }
    // Stable, so equal keys keep creation order and frames do not flicker.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The sorting order wins over depth. Within one order, larger view depth is drawn first so
        // that nearer things paint over it.
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    });
    stats_.drawablesSeen = entries.size();
    WorldPainter painter(view, out);
    DrawContext context{painter, world.Clock().gameTime, world.Clock().realTime};
    for (const Entry& entry : entries) entry.drawable->Draw(context);
}

Color RenderSystem::BuildFrame(World& world, glm::vec2 screenSize, DrawList& out) {
    out.Clear();
    stats_ = {};
    // Without a main camera the frame is opaque black, and overlays are still drawn.
    Color clear(0.0f, 0.0f, 0.0f, 1.0f);
    if (const Camera* camera = Camera::Main(world)) {
        clear = camera->backgroundColor;
        DrawWorld(world, *camera, screenSize, out);
    }
    // Loops over a copy, so a producer may add or remove overlays while it runs; such changes show
    // from the next frame.
    for (const Overlay& overlay : std::vector<Overlay>(overlays_))
        overlay.producer(out, screenSize);
    stats_.commands = out.Size();
    for (const DrawCommand& command : out.Commands()) stats_.vertices += command.vertices.size();
    return clear;
}

void RenderSystem::OnRenderPhase(World& world) {
    // At or past the wanted frame, so a request for a frame already gone is met at the next
    // render.
    const bool due = !screenshotPath_.empty() && world.Clock().frameCount >= screenshotFrame_;
    if (drawOnlyForScreenshots_ && !due) return;
    const glm::vec2 screenSize(renderer_->OutputSize());
    const Color clear = BuildFrame(world, screenSize, frame_);
    renderer_->BeginFrame(clear);
    renderer_->Draw(frame_);
    if (due) {
        lastScreenshotWritten_ = renderer_->SavePng(screenshotPath_);
        if (lastScreenshotWritten_) Log::Info("Screenshot written: " + screenshotPath_);
        // Cleared even when saving failed, so a bad path is tried once and not on every later
        // frame.
        screenshotPath_.clear();
    }
    renderer_->EndFrame();
}

}  // namespace engine
