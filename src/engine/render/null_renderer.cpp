/*
 * Tallies commands, triangles and text runs without producing pixels. BeginFrame zeroes the
 * per-frame counts but lets the frame count grow, so several Draw calls within one frame add up.
 */
#include "engine/render/null_renderer.h"

#include "engine/services/log.h"

namespace engine {

void NullRenderer::BeginFrame(const Color&) {
    stats_.frames += 1;
    stats_.commands = 0;
    stats_.triangles = 0;
    stats_.textFragments = 0;
}

void NullRenderer::Draw(const DrawList& list) {
    stats_.commands += list.Size();
    for (const DrawCommand& command : list.Commands()) {
        // Vertices are counted as a plain triangle list, three to each triangle.
        stats_.triangles += command.vertices.size() / 3;
        if (command.kind == DrawKind::Text) stats_.textFragments += command.runs.size();
    }
}

bool NullRenderer::SavePng(const std::string& path) {
    Log::Warning("Screenshot " + path + " not written: the headless renderer has no pixels");
    return false;
}

}  // namespace engine
