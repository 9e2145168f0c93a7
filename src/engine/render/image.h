#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

// An RGBA image with 8 bits a channel, rows top to bottom. Generated textures, screenshots and
// pixel reads share it.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    Image() = default;
    Image(int w, int h, const Color& fill = Color(0.0f));

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Channels as 0..255 integers; (0, 0, 0, 0) outside the image.
    glm::ivec4 Pixel(int x, int y) const;
    Color At(int x, int y) const;
    void Set(int x, int y, const Color& color);
};

}  // namespace engine
