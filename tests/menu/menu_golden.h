#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/null_renderer.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_system.h"
#include "support/golden.h"
#include "test_paths.h"

namespace menu_testing {

// The whole frame of a world as the software renderer draws it at 1366 x 768: the world through
// its main camera, then the interface.
inline engine::Image RenderFrame(engine::World& world, engine::ui::UISystem& ui) {
    const glm::vec2 size{1366.0f, 768.0f};
    engine::OffscreenRenderer renderer(1366, 768);
    EXPECT_TRUE(renderer.Valid());
    ui.SetTextMeasurer(&renderer.Measurer());
    engine::RenderSystem frame(std::make_unique<engine::NullRenderer>());
    engine::DrawList list;
    const engine::Color clear = frame.BuildFrame(world, size, list);
    ui.DrawCanvases(list, size);
    renderer.BeginFrame(clear);
    renderer.Draw(list);
    engine::Image image = renderer.ReadPixels();
    renderer.EndFrame();
    ui.SetTextMeasurer(nullptr);
    return image;
}

// Compares `image` pixel for pixel with golden/<name>.png beside the test; writes the reference
// when it is missing or NG_UPDATE_GOLDEN=1 (and fails, so a new picture is looked at first).
inline void ExpectLooksAsBefore(const engine::Image& image, const std::string& name) {
    EXPECT_TRUE(
        golden::MatchesGolden(image, std::filesystem::path(NG_TEST_SOURCE_DIR) / "golden", name));
}

}  // namespace menu_testing
