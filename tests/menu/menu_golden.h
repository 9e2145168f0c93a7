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
    const std::filesystem::path folder = std::filesystem::path(NG_TEST_SOURCE_DIR) / "golden";
    const std::filesystem::path golden = folder / (name + ".png");
    const char* update = std::getenv("NG_UPDATE_GOLDEN");
    const bool updating = update != nullptr && std::string(update) == "1";
    if (updating || !std::filesystem::exists(golden)) {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(engine::WritePng(image, golden.string()));
        FAIL() << "Wrote the reference image " << golden.string()
               << (updating ? " (NG_UPDATE_GOLDEN=1)" : " (it was missing)")
               << "; look at it, then run the test again.";
    }
    engine::TextureLibrary goldens(folder);
    const engine::Image* expected = goldens.Find(name);
    ASSERT_NE(expected, nullptr) << "cannot read " << golden.string();
    ASSERT_EQ(expected->width, image.width);
    ASSERT_EQ(expected->height, image.height);
    size_t differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.Pixel(x, y) == expected->Pixel(x, y)) continue;
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing > 0) {
        const std::string actual = (std::filesystem::path(::testing::TempDir()) /
                                    (name + "_" + std::to_string(getpid()) + ".png"))
                                       .string();
        engine::WritePng(image, actual);
        FAIL() << differing << " pixels differ from " << golden.string() << ", the first at ("
               << firstX << ", " << firstY << "); this run's picture is " << actual
               << ". If the change is meant, run with NG_UPDATE_GOLDEN=1.";
    }
}

}  // namespace menu_testing
