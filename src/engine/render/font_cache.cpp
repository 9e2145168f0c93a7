/*
 * Opens one font file at whole pixel sizes on demand and answers width and line height from it.
 * Get is the gate: it returns null while the font is unusable, and TextWidth and LineHeight then
 * use estimates. All sizes pass through PixelSize, so those that round alike share a font and its
 * cached widths.
 */
#include "engine/render/font_cache.h"

#include <cmath>

#include "engine/content_dir.h"
#include "engine/services/log.h"

namespace engine {

namespace {

// Widths are cached per distinct text; interface numbers change every frame, so the cache is
// emptied instead of growing without bound.
constexpr size_t kMaxCachedWidths = 8192;

size_t CodepointCount(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter
        // counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

FontCache::FontCache(std::filesystem::path fontFile) : file_(std::move(fontFile)) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("Font engine could not start: ") + TTF_GetError());
        // Both flags stay false, so Get opens nothing and the destructor does not stop an engine
        // that never started.
        return;
    }
    ttfStarted_ = true;
    std::error_code error;
    available_ = std::filesystem::is_regular_file(file_, error);
    if (!available_) Log::Error("Font not found: " + file_.string());
}

FontCache::~FontCache() {
    // Fonts have to be closed while the font engine is still running.
    for (auto& entry : fonts_) TTF_CloseFont(entry.second);
    // The font engine counts its starts, so this only stops it when nobody else uses it.
    if (ttfStarted_) TTF_Quit();
}

std::filesystem::path FontCache::DefaultFontFile() {
    return std::filesystem::path(NG_CONTENT_DIR) / "fonts" / "DejaVuSans.ttf";
}

int FontCache::PixelSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

TTF_Font* FontCache::Get(float size) {
    if (!available_) return nullptr;
    const int pixels = PixelSize(size);
    if (auto found = fonts_.find(pixels); found != fonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(file_.string().c_str(), pixels);
    if (font == nullptr) {
        Log::Error("Font " + file_.string() + " could not be opened: " + TTF_GetError());
        // One failure turns off every size, even those already open, so the error is not logged
        // again on each call.
        available_ = false;
        return nullptr;
    }
    fonts_[pixels] = font;
    return font;
}

float FontCache::TextWidth(std::string_view text, float size) {
    if (text.empty()) return 0.0f;
    const int pixels = PixelSize(size);
    // The size and a separator come before the text, so equal text at two sizes gets two entries.
    std::string key = std::to_string(pixels);
    key += '\x1f';
    key += text;
    if (auto found = widths_.find(key); found != widths_.end()) return found->second;
    float width = 0.0f;
    if (TTF_Font* font = Get(size)) {
        int w = 0;
        int h = 0;
        // SDL_ttf needs a terminated string, which a string_view does not promise; the text is the
        // tail of the key, so the pointer goes there.
        if (TTF_SizeUTF8(font, key.c_str() + key.size() - text.size(), &w, &h) == 0) {
            width = static_cast<float>(w);
        }
    } else {
        // For example, 5 characters at 20 pixels are taken as 0.55 * 20 * 5 = 55 wide.
        width = 0.55f * static_cast<float>(pixels) * static_cast<float>(CodepointCount(text));
    }
    if (widths_.size() >= kMaxCachedWidths) widths_.clear();
    widths_.emplace(std::move(key), width);
    return width;
}

float FontCache::LineHeight(float size) {
    if (TTF_Font* font = Get(size)) return static_cast<float>(TTF_FontLineSkip(font));
    // At 16 pixels this gives 18.72, rounded to 19.
    return std::round(1.17f * static_cast<float>(PixelSize(size)));
}

}  // namespace engine
