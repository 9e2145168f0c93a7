#pragma once

#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include <glm/common.hpp>

#include "engine/render/image.h"

namespace engine::rendertest {

// Channels of a pixel compared with a colour, within a tolerance of `slack` out of 255.
inline ::testing::AssertionResult PixelIs(const Image& image, int x, int y, const Color& expected,
                                          int slack = 2) {
    glm::ivec4 actual = image.Pixel(x, y);
    glm::ivec4 wanted = glm::ivec4(glm::round(glm::clamp(expected, 0.0f, 1.0f) * 255.0f));
    for (int c = 0; c < 4; ++c) {
        if (std::abs(actual[c] - wanted[c]) > slack) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is (" << actual.r << ", " << actual.g
                   << ", " << actual.b << ", " << actual.a << "), expected (" << wanted.r << ", "
                   << wanted.g << ", " << wanted.b << ", " << wanted.a << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// A file path unique to this test and process, so parallel runs never share files.
inline std::string TempPath(const std::string& suffix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return ::testing::TempDir() + name + "_" + std::to_string(getpid()) + suffix;
}

}  // namespace engine::rendertest
