/*
 * Draws a UI into an off-screen image and checks an image against a PNG kept on disk. The two
 * functions share no state: a test can hand the image from the first to the second. The check
 * either stores a new reference and stops, or loads the old one, compares sizes, then counts
 * differing pixels. Its fatal assertions return from the helper only, so the calling test carries
 * on after a failure.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_system.h"

namespace test_support {

// The interface canvases of a world drawn by the software renderer over a plain backdrop, at
// the reference size: the same pixels on every machine.
inline engine::Image RenderInterface(engine::ui::UISystem& ui, glm::vec2 screen,
                                     const engine::Color& backdrop) {
    // The casts drop fractions, so a width of 640.5 gives 640 pixels.
    engine::OffscreenRenderer renderer(static_cast<int>(screen.x), static_cast<int>(screen.y));
    EXPECT_TRUE(renderer.Valid());
    // Set before the canvases are drawn, and cleared before returning because `ui` outlives this
    // local renderer.
    ui.SetTextMeasurer(&renderer.Measurer());
    engine::DrawList list;
    ui.DrawCanvases(list, screen);
    renderer.BeginFrame(backdrop);
    renderer.Draw(list);
    engine::Image image = renderer.ReadPixels();
    renderer.EndFrame();
    ui.SetTextMeasurer(nullptr);
    return image;
}

// Compares `image` pixel for pixel with <dir>/<name>.png. A missing reference (or
// NG_UPDATE_GOLDEN=1) writes it and fails, so a new picture is looked at before it counts.
inline void ExpectGolden(const engine::Image& image, const std::filesystem::path& dir,
                         const std::string& name) {
    const std::filesystem::path golden = dir / (name + ".png");
    const char* update = std::getenv("NG_UPDATE_GOLDEN");
    // Exactly "1" turns updating on; "true" or "0" still compares. The null test comes first
    // because a std::string can't be built from null.
    const bool updating = update != nullptr && std::string(update) == "1";
    if (updating || !std::filesystem::exists(golden)) {
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(engine::WritePng(image, golden.string()));
        FAIL() << "Wrote the reference image " << golden.string()
               << (updating ? " (NG_UPDATE_GOLDEN=1)" : " (it was missing)")
               << "; look at it, then run the test again.";
    }
    engine::TextureLibrary goldens(dir);
    const engine::Image* expected = goldens.Find(name);
    ASSERT_NE(expected, nullptr) << "cannot read " << golden.string();
    // Both sizes must match before the loop, which takes its bounds from `image` but indexes both
    // pictures.
    ASSERT_EQ(expected->width, image.width);
    ASSERT_EQ(expected->height, image.height);
    size_t differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.Pixel(x, y) == expected->Pixel(x, y)) continue;
            // The old count is tested, so only the first difference in row order is kept: with (5,
            // 2) and (1, 3), it is (5, 2).
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing > 0) {
        // The process id keeps test processes running at once from overwriting each other's
        // picture.
        const std::string actual =
            ::testing::TempDir() + name + "_" + std::to_string(::getpid()) + "_actual.png";
        engine::WritePng(image, actual);
        FAIL() << differing << " pixels differ from " << golden.string() << ", the first at ("
               << firstX << ", " << firstY << "); this run's picture is " << actual
               << ". If the change is meant, run with NG_UPDATE_GOLDEN=1.";
    }
}

}  // namespace test_support
