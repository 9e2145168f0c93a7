#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"

namespace golden {

// Compares a picture made by the software renderer with the reference `name`.png in `folder`,
// pixel for pixel. A missing reference, or NG_UPDATE_GOLDEN=1, writes this run's picture as
// the reference and fails, so a new picture is looked at before it is trusted; a difference
// writes this run's picture beside the temporary files and names it.
inline ::testing::AssertionResult MatchesGolden(const engine::Image& image,
                                                const std::filesystem::path& folder,
                                                const std::string& name) {
    const std::filesystem::path file = folder / (name + ".png");
    const char* update = std::getenv("NG_UPDATE_GOLDEN");
    const bool updating = update != nullptr && std::string(update) == "1";
    if (updating || !std::filesystem::exists(file)) {
        std::filesystem::create_directories(folder);
        engine::WritePng(image, file.string());
        return ::testing::AssertionFailure()
               << "wrote the reference image " << file.string()
               << (updating ? " (NG_UPDATE_GOLDEN=1)" : " (it was missing)")
               << "; look at it, then run the test again";
    }
    engine::TextureLibrary goldens(folder);
    const engine::Image* expected = goldens.Find(name);
    if (expected == nullptr) return ::testing::AssertionFailure() << "cannot read " << file;
    if (expected->width != image.width || expected->height != image.height) {
        return ::testing::AssertionFailure()
               << file << " is " << expected->width << "x" << expected->height << ", the picture "
               << image.width << "x" << image.height;
    }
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
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::string actual =
        ::testing::TempDir() + name + "_" + std::to_string(getpid()) + ".png";
    engine::WritePng(image, actual);
    return ::testing::AssertionFailure()
           << differing << " pixels differ from " << file << ", the first at (" << firstX << ", "
           << firstY << "); this run's picture is " << actual
           << ". If the change is meant, run with NG_UPDATE_GOLDEN=1.";
}

}  // namespace golden
