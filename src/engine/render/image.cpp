/*
 * Converts between float colours and the four bytes stored for each pixel. Reads and writes share
 * one bounds test, so a point outside the image reads as zero and a write there is dropped.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Clamping first makes out-of-range channels saturate instead of wrapping; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// The buffer is sized from the clamped members, so a negative size gives an empty image.
Image::Image(int w, int h, const Color& fill)
    : width(std::max(0, w)),
      height(std::max(0, h)),
      rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) Set(x, y, fill);
    }
}

glm::ivec4 Image::Pixel(int x, int y) const {
    if (!Contains(x, y)) return glm::ivec4(0);
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

Color Image::At(int x, int y) const {
    return Color(Pixel(x, y)) / 255.0f;
}

void Image::Set(int x, int y, const Color& color) {
    if (!Contains(x, y)) return;
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    rgba[at] = ToByte(color.r);
    rgba[at + 1] = ToByte(color.g);
    rgba[at + 2] = ToByte(color.b);
    rgba[at + 3] = ToByte(color.a);
}

}  // namespace engine
