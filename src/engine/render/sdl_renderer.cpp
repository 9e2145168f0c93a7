#include "engine/render/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/font_cache.h"
#include "engine/services/log.h"

namespace engine {

namespace {

// Text textures not drawn for this many frames are released; interface texts that change every
// frame (timers, counters) would otherwise pile up.
constexpr uint64_t kTextTextureFrames = 30;
constexpr size_t kMaxTextTextures = 1024;

Uint8 ToByte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(const Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

SDL_BlendMode ToSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_Rect ToPixelRect(const glm::vec4& rect) {
    // Whole pixels covering the rectangle.
    int x0 = static_cast<int>(std::floor(rect.x));
    int y0 = static_cast<int>(std::floor(rect.y));
    int x1 = static_cast<int>(std::ceil(rect.x + std::max(0.0f, rect.z)));
    int y1 = static_cast<int>(std::ceil(rect.y + std::max(0.0f, rect.w)));
    return {x0, y0, x1 - x0, y1 - y0};
}

float LineOffset(TextAlign align, float boxWidth, float lineWidth) {
    switch (align) {
        case TextAlign::Left:
            return 0.0f;
        case TextAlign::Center:
            return std::round((boxWidth - lineWidth) * 0.5f);
        case TextAlign::Right:
            return std::round(boxWidth - lineWidth);
    }
    return 0.0f;
}

float BlockOffset(TextVerticalAlign align, float boxHeight, float blockHeight) {
    switch (align) {
        case TextVerticalAlign::Top:
            return 0.0f;
        case TextVerticalAlign::Middle:
            return std::round((boxHeight - blockHeight) * 0.5f);
        case TextVerticalAlign::Bottom:
            return std::round(boxHeight - blockHeight);
    }
    return 0.0f;
}

}  // namespace

SdlRenderer::SdlRenderer() : fonts_(std::make_shared<FontCache>()), measurer_(fonts_) {}

SdlRenderer::~SdlRenderer() {
    DetachAndDestroy();
}

void SdlRenderer::Attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    SDL_RendererInfo info;
    software_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlRenderer::DetachAndDestroy() {
    ReleaseTextures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void SdlRenderer::ReleaseTextures() {
    for (auto& entry : uploaded_) SDL_DestroyTexture(entry.second.texture);
    uploaded_.clear();
    for (auto& entry : textTextures_) SDL_DestroyTexture(entry.second.texture);
    textTextures_.clear();
}

glm::ivec2 SdlRenderer::OutputSize() const {
    int w = 0;
    int h = 0;
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

void SdlRenderer::Clear(const Color& color) {
    if (renderer_ == nullptr) return;
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::BeginFrame(const Color& clearColor) {
    ++frame_;
    stats_.frames += 1;
    stats_.commands = 0;
    stats_.triangles = 0;
    stats_.textFragments = 0;
    clips_.clear();
    if (renderer_ != nullptr) SDL_RenderSetClipRect(renderer_, nullptr);
    Clear(clearColor);
    EvictTextTextures();
}

void SdlRenderer::EndFrame() {
    if (!clips_.empty()) {
        Log::Warning("Draw list left " + std::to_string(clips_.size()) + " clip(s) open");
        clips_.clear();
        if (renderer_ != nullptr) SDL_RenderSetClipRect(renderer_, nullptr);
    }
    Present();
}

void SdlRenderer::Draw(const DrawList& list) {
    if (renderer_ == nullptr) return;
    for (const DrawCommand& command : list.Commands()) {
        stats_.commands += 1;
        switch (command.kind) {
            case DrawKind::Triangles:
                DrawTriangles(command);
                break;
            case DrawKind::Text:
                DrawText(command);
                break;
            case DrawKind::PushClip:
                PushClip(command.rect);
                break;
            case DrawKind::PopClip:
                PopClip();
                break;
        }
    }
}

void SdlRenderer::DrawTriangles(const DrawCommand& command) {
    const size_t count = command.vertices.size() - command.vertices.size() % 3;
    if (count == 0) return;
    vertexScratch_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const DrawVertex& vertex = command.vertices[i];
        vertexScratch_[i] = {{vertex.position.x, vertex.position.y},
                             ToSdl(vertex.color),
                             {vertex.uv.x, vertex.uv.y}};
    }
    SDL_Texture* texture = command.texture.empty() ? nullptr : TextureFor(command.texture);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, ToSdl(command.blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(command.blend));
    }
    if (command.blend == BlendMode::Additive && software_) {
        // SDL's software path turns pairs of triangles that form an upright rectangle into a
        // rectangle fill, which loses additive blending; one triangle per call keeps it.
        for (size_t i = 0; i < count; i += 3) {
            SDL_RenderGeometry(renderer_, texture, vertexScratch_.data() + i, 3, nullptr, 0);
        }
    } else {
        SDL_RenderGeometry(renderer_, texture, vertexScratch_.data(), static_cast<int>(count),
                           nullptr, 0);
    }
    stats_.triangles += count / 3;
}

SDL_Texture* SdlRenderer::TextureFor(const std::string& name) {
    const Image* image = textures_.Find(name);
    if (image == nullptr || image->Empty()) return nullptr;
    const uint64_t revision = textures_.Revision(name);
    UploadedTexture& uploaded = uploaded_[name];
    if (uploaded.texture != nullptr && uploaded.revision == revision) return uploaded.texture;
    if (uploaded.texture != nullptr) SDL_DestroyTexture(uploaded.texture);
    uploaded.texture = nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image->rgba.data()), image->width, image->height, 32, image->width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    uploaded.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (uploaded.texture == nullptr) {
        Log::Warning("Texture " + name + " could not be uploaded: " + SDL_GetError());
        return nullptr;
    }
    uploaded.revision = revision;
    return uploaded.texture;
}

SdlRenderer::TextTexture* SdlRenderer::TextTextureFor(const std::string& text, float fontSize) {
    const int pixels = FontCache::PixelSize(fontSize);
    std::string key = std::to_string(pixels) + '\x1f' + text;
    if (auto found = textTextures_.find(key); found != textTextures_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
    TTF_Font* font = fonts_->Get(fontSize);
    if (font == nullptr) return nullptr;
    // Rendered white once, tinted per draw, so a colour change does not render again.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return nullptr;
    TextTexture entry;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.width = surface->w;
    entry.height = surface->h;
    entry.lastUsed = frame_;
    SDL_FreeSurface(surface);
    if (entry.texture == nullptr) return nullptr;
    if (textTextures_.size() >= kMaxTextTextures) EvictTextTextures();
    return &textTextures_.emplace(std::move(key), entry).first->second;
}

void SdlRenderer::EvictTextTextures() {
    const bool full = textTextures_.size() >= kMaxTextTextures;
    for (auto it = textTextures_.begin(); it != textTextures_.end();) {
        bool stale = frame_ - it->second.lastUsed > kTextTextureFrames;
        if (stale || (full && it->second.lastUsed != frame_)) {
            SDL_DestroyTexture(it->second.texture);
            it = textTextures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::DrawText(const DrawCommand& command) {
    const float wrapWidth = command.wrap ? command.rect.z : 0.0f;
    TextLayout layout = measurer_.Layout(command.runs, command.fontSize, wrapWidth);
    float y = command.rect.y + BlockOffset(command.verticalAlign, command.rect.w, layout.height);
    for (const TextLine& line : layout.lines) {
        const float x = command.rect.x + LineOffset(command.align, command.rect.z, line.width);
        for (const TextFragment& fragment : line.fragments) {
            TextTexture* text = TextTextureFor(fragment.text, command.fontSize);
            if (text == nullptr) continue;
            SDL_Color color = ToSdl(command.runs[fragment.run].color);
            SDL_SetTextureColorMod(text->texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(text->texture, color.a);
            SDL_SetTextureBlendMode(text->texture, SDL_BLENDMODE_BLEND);
            SDL_FRect target{std::round(x + fragment.x), std::round(y),
                             static_cast<float>(text->width), static_cast<float>(text->height)};
            SDL_RenderCopyF(renderer_, text->texture, nullptr, &target);
            stats_.textFragments += 1;
        }
        y += layout.lineHeight;
    }
}

void SdlRenderer::PushClip(const glm::vec4& rect) {
    SDL_Rect clip = ToPixelRect(rect);
    if (!clips_.empty()) {
        SDL_Rect outer = clips_.back();
        SDL_Rect inner;
        // Nested clips only ever narrow; disjoint ones leave nothing visible.
        if (!SDL_IntersectRect(&outer, &clip, &inner)) inner = {outer.x, outer.y, 0, 0};
        clip = inner;
    }
    clips_.push_back(clip);
    ApplyClip();
}

void SdlRenderer::PopClip() {
    if (clips_.empty()) {
        Log::Warning("Draw list closes a clip that is not open");
        return;
    }
    clips_.pop_back();
    ApplyClip();
}

void SdlRenderer::ApplyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect clip = clips_.back();
    if (clip.w <= 0 || clip.h <= 0) {
        // An empty clip in SDL means "no clip"; park it on a pixel outside the output instead.
        clip = {-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &clip);
}

Image SdlRenderer::ReadPixels() {
    glm::ivec2 size = OutputSize();
    if (renderer_ == nullptr || size.x <= 0 || size.y <= 0) return {};
    Image image(size.x, size.y);
    int result = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                                      size.x * 4);
    if (result != 0) {
        Log::Warning(std::string("Pixels could not be read: ") + SDL_GetError());
        return {};
    }
    return image;
}

bool SdlRenderer::SavePng(const std::string& path) {
    Image image = ReadPixels();
    if (image.Empty()) return false;
    return WritePng(image, path);
}

bool WritePng(const Image& image, const std::string& path) {
    if (image.Empty()) {
        Log::Warning("Screenshot " + path + " not written: no pixels");
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        Log::Warning("Screenshot " + path + " not written: " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
