#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/render/font_text_measurer.h"
#include "engine/render/renderer.h"
#include "engine/render/software_rasterizer.h"
#include "engine/render/texture_library.h"

namespace engine {

class FontCache;

// Draws DrawLists through an SDL renderer: triangles with SDL_RenderGeometry, text through the
// game's font, clip rectangles as a stack. The window and offscreen back ends differ only in
// what the SDL renderer draws into.
class SdlRenderer : public Renderer {
  public:
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    glm::ivec2 OutputSize() const override;
    void BeginFrame(const Color& clearColor) override;
    void Draw(const DrawList& list) override;
    void EndFrame() override;
    Image ReadPixels() override;
    bool SavePng(const std::string& path) override;

    const TextMeasurer& Measurer() const override { return measurer_; }
    TextureLibrary& Textures() override { return textures_; }

    // Fills the whole output, leaving any clip as it is.
    void Clear(const Color& color);
    SDL_Renderer* Native() const { return renderer_; }

    // Whether triangles of the software renderer are drawn by our own rasteriser (the same
    // pixels, faster) where the back end allows it; on by default. Off draws everything
    // through SDL, the reference the rasteriser is compared with.
    void UseOwnRasterizer(bool use) { ownRasterizerWanted_ = use; }
    bool OwnRasterizerActive() const { return ownRasterizerWanted_ && ownRasterizerTarget_; }

  protected:
    SdlRenderer();
    // Takes ownership of `renderer`.
    void Attach(SDL_Renderer* renderer);
    // Releases the textures and the SDL renderer now, for back ends whose render target must
    // outlive them.
    void DetachAndDestroy();
    virtual void Present() {}
    // The surface a software renderer draws into, which the own rasteriser may then draw into
    // too; kept only when the rasteriser draws there exactly as SDL does.
    void SetSoftwareTarget(SDL_Surface* surface);

  private:
    struct UploadedTexture {
        SDL_Texture* texture = nullptr;
        uint64_t revision = 0;
    };
    struct CachedLayout {
        TextLayout layout;
        uint64_t lastUsed = 0;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };

    void DrawTriangles(const DrawCommand& command);
    void DrawTrianglesOwn(size_t count, SDL_Texture* texture, const Image* image, BlendMode blend);
    void DrawOwnOrSdl(const SDL_Vertex* triangle, SDL_Texture* texture, const Image* image,
                      BlendMode blend, const SDL_Rect& clip);
    void SubmitGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count);
    SDL_Rect SurfaceClip() const;
    void DrawText(const DrawCommand& command);
    void PushClip(const glm::vec4& rect);
    void PopClip();
    void ApplyClip();
    SDL_Texture* TextureFor(const std::string& name);
    TextTexture* TextTextureFor(const std::string& text, float fontSize);
    const TextLayout& LayoutFor(const DrawCommand& command);
    void EvictTextTextures();
    void ReleaseTextures();

    SDL_Renderer* renderer_ = nullptr;
    TextureLibrary textures_;
    std::shared_ptr<FontCache> fonts_;
    FontTextMeasurer measurer_;
    std::map<std::string, UploadedTexture> uploaded_;
    std::unordered_map<std::string, TextTexture> textTextures_;
    // The layouts of the texts drawn lately, so a text that stays the same is not laid out
    // (and allocated) again every frame; dropped with the text textures.
    std::unordered_map<std::string, CachedLayout> layouts_;
    std::string layoutKey_;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> vertexScratch_;
    std::string textKey_;
    SDL_Surface* ownRasterizerTarget_ = nullptr;
    SoftwareRasterizer rasterizer_;
    SDL_Texture* lastTexture_ = nullptr;
    uint64_t frame_ = 0;
    bool software_ = false;
    bool ownRasterizerWanted_ = true;
};

}  // namespace engine
