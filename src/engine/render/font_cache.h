#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include <SDL_ttf.h>

namespace engine {

// One typeface opened at each pixel size asked for, with a cache of measured widths. When the
// font file cannot be opened the cache still answers with approximate metrics (and draws
// nothing), so layout works everywhere.
class FontCache {
  public:
    explicit FontCache(std::filesystem::path fontFile = DefaultFontFile());
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    static std::filesystem::path DefaultFontFile();
    // Font sizes are whole pixels: the size asked for, rounded, at least 1.
    static int PixelSize(float size);

    bool Available() const { return available_; }
    // Null when the font is not available.
    TTF_Font* Get(float size);
    float TextWidth(std::string_view text, float size);
    float LineHeight(float size);

  private:
    std::filesystem::path file_;
    bool ttfStarted_ = false;
    bool available_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, float> widths_;  // keyed by size and text
};

}  // namespace engine
