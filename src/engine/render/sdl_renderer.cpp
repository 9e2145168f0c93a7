/*
 * Walks each draw list in order and turns its triangles, text and clip changes into SDL calls or,
 * when a software surface is set and wanted, into pixels written straight onto that surface.
 * BeginFrame advances the frame number by which cached text ages, resets the clip stack and clears
 * the output; EndFrame presents. Images are uploaded on first use and again when their revision
 * changes, while text layouts and rendered text sit in two caches keyed by content. Because SDL
 * queues its work, the direct path flushes it around its own writes, so commands still cover each
 * other in list order.
 */
#include "engine/render/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/font_cache.h"
#include "engine/render/software_rasterizer.h"
#include "engine/services/log.h"

namespace engine {

namespace {

// Text textures not drawn for this many frames are released; interface texts that change every
// frame (timers, counters) would otherwise pile up.
constexpr uint64_t kTextTextureFrames = 30;
// Applies to the text textures and to the layouts separately. It is a soft limit: entries used in
// the current frame are never evicted, so one frame with more different texts than this grows past
// it.
constexpr size_t kMaxTextTextures = 1024;

Uint8 ToByte(float channel) {
    // Rounds halves up as lround does; the sum is exact in double, and this runs for every
    // vertex of every frame.
    const float scaled = std::clamp(channel, 0.0f, 1.0f) * 255.0f;
    // The clamp above keeps the cast within a byte: 1.0 becomes 255.5 and is cut to 255, and 0.5
    // becomes 127.5, then 128.
    return static_cast<Uint8>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

SDL_Color ToSdl(const Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

SDL_BlendMode ToSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// The rectangle is x, y, width, height, and a negative size counts as zero. The far edge is
// rounded up from the unrounded sum: x 10.4 with width 5.2 ends at 15.6, so the result starts at
// 10 and is 6 wide.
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

// The measurer shares the font cache that TextTextureFor renders from, so layouts are measured
// with the fonts that are drawn. fonts_ is declared before measurer_ and is therefore ready when
// passed on.
SdlRenderer::SdlRenderer() : fonts_(std::make_shared<FontCache>()), measurer_(fonts_) {}

SdlRenderer::~SdlRenderer() {
    DetachAndDestroy();
}

void SdlRenderer::Attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    SDL_RendererInfo info;
    // A failed query counts as not software. SetSoftwareTarget reads this flag, so Attach has to
    // run before it.
    software_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The old target is dropped first, so every early return leaves triangles to SDL. The surface is
// only borrowed: it is never freed here and must stay alive while it is the target.
void SdlRenderer::SetSoftwareTarget(SDL_Surface* surface) {
    ownRasterizerTarget_ = nullptr;
    if (!software_ || surface == nullptr || !SoftwareRasterizer::Supports(*surface)) return;
    if (!SoftwareRasterizer::MatchesSdl()) {
        Log::Info("Software triangles are left to SDL: its pixels differ from ours here");
        return;
    }
    ownRasterizerTarget_ = surface;
}

// Textures go before the renderer because SDL_DestroyRenderer frees the textures that belong to
// it, and destroying them afterwards would touch freed memory. The null pointers let the
// destructor call this again after a back end has already done so.
void SdlRenderer::DetachAndDestroy() {
    ReleaseTextures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    ownRasterizerTarget_ = nullptr;
}

void SdlRenderer::ReleaseTextures() {
    for (auto& entry : uploaded_) SDL_DestroyTexture(entry.second.texture);
    uploaded_.clear();
    for (auto& entry : textTextures_) SDL_DestroyTexture(entry.second.texture);
    textTextures_.clear();
    layouts_.clear();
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
    stats_.drawCalls = 0;
    stats_.textureSwitches = 0;
    stats_.verticesSubmitted = 0;
    stats_.ownTriangles = 0;
    // Starting from null, the first textured call of a frame counts as a texture switch and an
    // untextured one does not.
    lastTexture_ = nullptr;
    clips_.clear();
    if (renderer_ != nullptr) SDL_RenderSetClipRect(renderer_, nullptr);
    Clear(clearColor);
    // Runs after the frame number has moved on, so no entry counts as used in this frame yet: a
    // cache that is at its limit here is emptied completely, otherwise only the stale entries go.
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

// The clip stack is not reset here, so a clip left open by one list still applies to the next list
// of the same frame.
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
    // Leftover vertices that make no whole triangle are dropped: 8 vertices draw 6. The return
    // below also protects the read of the first vertex's colour.
    const size_t count = command.vertices.size() - command.vertices.size() % 3;
    if (count == 0) return;
    vertexScratch_.resize(count);
    // Neighbouring vertices mostly share a colour: each is converted once.
    Color lastColor = command.vertices[0].color;
    SDL_Color lastSdl = ToSdl(lastColor);
    for (size_t i = 0; i < count; ++i) {
        const DrawVertex& vertex = command.vertices[i];
        if (vertex.color != lastColor) {
            lastColor = vertex.color;
            lastSdl = ToSdl(lastColor);
        }
        vertexScratch_[i] = {
            {vertex.position.x, vertex.position.y}, lastSdl, {vertex.uv.x, vertex.uv.y}};
    }
    // Null also when the image is missing, empty or failed to upload; the triangles are then drawn
    // in their vertex colours alone.
    SDL_Texture* texture = command.texture.empty() ? nullptr : TextureFor(command.texture);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, ToSdl(command.blend));
    } else {
        // SDL takes the blend mode from the texture when there is one and from the renderer's draw
        // state when there is not, so only the one that applies is set.
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(command.blend));
    }
    stats_.triangles += count / 3;
    if (OwnRasterizerActive()) {
        const Image* image = texture != nullptr ? textures_.Find(command.texture) : nullptr;
        DrawTrianglesOwn(count, texture, image, command.blend);
        return;
    }
    if (command.blend == BlendMode::Additive && software_) {
        // SDL's software path turns pairs of triangles that form an upright rectangle into a
        // rectangle fill, which loses additive blending; one triangle per call keeps it.
        for (size_t i = 0; i < count; i += 3) SubmitGeometry(texture, vertexScratch_.data() + i, 3);
    } else {
        SubmitGeometry(texture, vertexScratch_.data(), static_cast<int>(count));
    }
}

// Without an index list, each three vertices in a row are one triangle. All geometry passes
// through here, which keeps the call, vertex and texture switch counts right.
void SdlRenderer::SubmitGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count) {
    SDL_RenderGeometry(renderer_, texture, vertices, count, nullptr, 0);
    stats_.drawCalls += 1;
    stats_.verticesSubmitted += static_cast<size_t>(count);
    if (texture != lastTexture_) stats_.textureSwitches += 1;
    lastTexture_ = texture;
}

// The clip for the own rasteriser, which does not go through SDL's clip state. The top of the
// stack is already narrowed by the clips below it, so it only has to be cut to the surface; an
// empty result means nothing is drawn.
SDL_Rect SdlRenderer::SurfaceClip() const {
    const SDL_Rect whole{0, 0, ownRasterizerTarget_->w, ownRasterizerTarget_->h};
    if (clips_.empty()) return whole;
    SDL_Rect clip = clips_.back();
    SDL_Rect inside{0, 0, 0, 0};
    if (clip.w > 0 && clip.h > 0 && SDL_IntersectRect(&clip, &whole, &inside)) return inside;
    return {0, 0, 0, 0};
}

void SdlRenderer::DrawOwnOrSdl(const SDL_Vertex* triangle, SDL_Texture* texture, const Image* image,
                               BlendMode blend, const SDL_Rect& clip) {
    // False means the rasteriser did not take this triangle, and SDL draws it instead.
    if (rasterizer_.Draw(*ownRasterizerTarget_, clip, triangle,
                         texture != nullptr ? image : nullptr, blend)) {
        stats_.ownTriangles += 1;
        return;
    }
    // A triangle alone in a call is drawn as a triangle by SDL too.
    SubmitGeometry(texture, triangle, 3);
    // Without the flush SDL could still hold this triangle in its queue and draw it over later
    // ones that were written directly.
    SDL_RenderFlush(renderer_);
}

// Draws the vertices that DrawTriangles left in vertexScratch_. With normal blending each triangle
// is held back until the next is known: if the two form a rectangle they go to SDL together,
// otherwise the held one is drawn alone and the newer one is held.
void SdlRenderer::DrawTrianglesOwn(size_t count, SDL_Texture* texture, const Image* image,
                                   BlendMode blend) {
    // What SDL drew last (text, rectangles) must be in the surface before we draw over it.
    SDL_RenderFlush(renderer_);
    // Images may change between commands.
    rasterizer_.ForgetTexels();
    const SDL_Rect clip = SurfaceClip();
    const SDL_Vertex* v = vertexScratch_.data();
    const int n = static_cast<int>(count);
    if (blend == BlendMode::Additive) {
        // Drawn a triangle at a time, as SDL drew them (see DrawTriangles).
        for (int i = 0; i < n; i += 3) DrawOwnOrSdl(v + i, texture, image, blend, clip);
        return;
    }
    // SDL's software path draws two triangles in a row that share an edge and make an upright
    // rectangle of one colour as a rectangle fill or copy. Those pairs stay with SDL, found
    // the way it finds them (a vertex equal to one of the previous triangle counts as that
    // one), so every pixel stays what SDL alone would draw.
    auto same = [&](int a, int b) {
        if (v[a].position.x != v[b].position.x || v[a].position.y != v[b].position.y) return false;
        // Texture coordinates matter only when a texture is drawn, so untextured corners match on
        // position and colour.
        if (texture != nullptr &&
            (v[a].tex_coord.x != v[b].tex_coord.x || v[a].tex_coord.y != v[b].tex_coord.y)) {
            return false;
        }
        return std::memcmp(&v[a].color, &v[b].color, sizeof(SDL_Color)) == 0;
    };
    // Vertex indices of the triangle held back; -1 in the first place means none is held.
    int prev[3] = {-1, -1, -1};
    // Gives the held triangle's index for an equal vertex, else k itself. For a rectangle sent as
    // A B C, A C D the held indices are 0, 1, 2 and the new ones 3, 4, 5 become 0, 2, 5.
    auto remap = [&](int k) {
        if (prev[0] == -1) return k;
        for (int p : prev) {
            if (same(p, k)) return p;
        }
        return k;
    };
    auto sameColor = [&](int a, int b) {
        return std::memcmp(&v[a].color, &v[b].color, sizeof(SDL_Color)) == 0;
    };
    auto drawPrevious = [&]() {
        const SDL_Vertex triangle[3] = {v[prev[0]], v[prev[1]], v[prev[2]]};
        DrawOwnOrSdl(triangle, texture, image, blend, clip);
    };
    for (int i = 0; i < n; i += 3) {
        const int k[3] = {remap(i), remap(i + 1), remap(i + 2)};
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        // Counts the held triangle's corners that the new one uses again. Two means a shared edge,
        // as with 0 and 2 in 0, 1, 2 and 0, 2, 5; three means the same triangle twice, which is no
        // rectangle.
        int shared = 0;
        for (int p : prev) shared += (p == k[0] || p == k[1] || p == k[2]) ? 1 : 0;
        bool quad = shared == 2;
        if (quad) {
            auto x = [&](int index) { return v[index].position.x; };
            auto y = [&](int index) { return v[index].position.y; };
            // Looks for the corner of the new triangle that is both leftmost and topmost. The last
            // corner is taken untested when the others do not qualify, and the right-angle checks
            // below decide whether the pair really is a rectangle.
            int topLeft;
            if (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1])) {
                topLeft = (x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2])) ? k[0] : k[2];
            } else {
                topLeft = (x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2])) ? k[1] : k[2];
            }
            int bottomRight;
            if (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1])) {
                bottomRight = (x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2])) ? k[0] : k[2];
            } else {
                bottomRight = (x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2])) ? k[1] : k[2];
            }
            auto third = [&](const int* t) {
                if (t[0] != topLeft && t[0] != bottomRight) return t[0];
                if (t[1] != topLeft && t[1] != bottomRight) return t[1];
                return t[2];
            };
            // The corners off the diagonal, one from each triangle. For A (0,0), B (10,0), C
            // (10,10), D (0,10) the diagonal is A to C, c is D and c2 is B.
            const int c = third(k);
            const int c2 = third(prev);
            // A corner fits when it shares x with one end of the diagonal and y with the other: D
            // has A's x and C's y.
            auto rightAngle = [&](int corner) {
                return (x(topLeft) == x(corner) && y(bottomRight) == y(corner)) ||
                       (y(topLeft) == y(corner) && x(bottomRight) == x(corner));
            };
            quad = rightAngle(c) && rightAngle(c2) && sameColor(topLeft, bottomRight) &&
                   sameColor(topLeft, c) && sameColor(topLeft, c2);
        }
        if (quad) {
            const SDL_Vertex pair[6] = {v[prev[0]], v[prev[1]], v[prev[2]],
                                        v[i],       v[i + 1],   v[i + 2]};
            SubmitGeometry(texture, pair, 6);
            // Puts the rectangle into the surface before the next triangle is written there
            // directly.
            SDL_RenderFlush(renderer_);
            // Both triangles are used up, so the next one starts a new pair and cannot join this
            // rectangle.
            prev[0] = -1;
        } else {
            drawPrevious();
            std::copy(k, k + 3, prev);
        }
    }
    // The loop draws a triangle only when a later one arrives, so the last is still held here
    // unless it completed a rectangle.
    if (prev[0] != -1) drawPrevious();
}

SDL_Texture* SdlRenderer::TextureFor(const std::string& name) {
    const Image* image = textures_.Find(name);
    if (image == nullptr || image->Empty()) return nullptr;
    const uint64_t revision = textures_.Revision(name);
    // Creates an empty entry for a new name. After a failed upload the texture stays null and the
    // revision is not stored, so the next draw tries again.
    UploadedTexture& uploaded = uploaded_[name];
    if (uploaded.texture != nullptr && uploaded.revision == revision) return uploaded.texture;
    if (uploaded.texture != nullptr) SDL_DestroyTexture(uploaded.texture);
    uploaded.texture = nullptr;
    // The surface borrows the image's memory instead of copying it, with rows of width * 4 bytes
    // (400 for 100 pixels). It is freed as soon as the texture has its own copy.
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
    // One key buffer for every look-up, so finding a cached text allocates nothing.
    std::string& key = textKey_;
    key.clear();
    key += std::to_string(pixels);
    // Ends the digits of the size, so size 12 with text "3" and size 1 with text "23" do not share
    // a key.
    key += '\x1f';
    key += text;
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
    // Keeps the textures used in this frame. The pointer returned below stays good when the map
    // grows, since unordered_map does not move its elements, but not past the entry's eviction.
    if (textTextures_.size() >= kMaxTextTextures) EvictTextTextures();
    return &textTextures_.emplace(key, entry).first->second;
}

const TextLayout& SdlRenderer::LayoutFor(const DrawCommand& command) {
    // Unwrapped text uses 0 whatever its box, so boxes of different widths share one layout;
    // DrawText applies the alignment afterwards.
    const float wrapWidth = command.wrap ? command.rect.z : 0.0f;
    // Everything the layout depends on: the size, the width and each run's text (not its
    // colour), with the runs' lengths so run boundaries count.
    std::string& key = layoutKey_;
    key.clear();
    auto append = [&key](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof(value));
    };
    append(command.fontSize);
    append(wrapWidth);
    for (const TextRun& run : command.runs) {
        // The length goes first so that runs "ab", "c" and runs "a", "bc" give different keys.
        append(run.text.size());
        key += run.text;
    }
    if (auto found = layouts_.find(key); found != layouts_.end()) {
        // Marking the layout as used also protects it: DrawText holds this reference while
        // TextTextureFor may evict, and eviction spares entries of the current frame.
        found->second.lastUsed = frame_;
        return found->second.layout;
    }
    if (layouts_.size() >= kMaxTextTextures) EvictTextTextures();
    CachedLayout entry{measurer_.Layout(command.runs, command.fontSize, wrapWidth), frame_};
    return layouts_.emplace(key, std::move(entry)).first->second.layout;
}

// An entry last used in frame 70 stays through frame 100 and goes in frame 101. A cache at its
// limit loses everything not used in this frame; fullness is read before the loop, so removal does
// not stop once there is room.
void SdlRenderer::EvictTextTextures() {
    const bool fullLayouts = layouts_.size() >= kMaxTextTextures;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        const bool stale = frame_ - it->second.lastUsed > kTextTextureFrames;
        if (stale || (fullLayouts && it->second.lastUsed != frame_)) {
            it = layouts_.erase(it);
        } else {
            ++it;
        }
    }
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
    const TextLayout& layout = LayoutFor(command);
    float y = command.rect.y + BlockOffset(command.verticalAlign, command.rect.w, layout.height);
    for (const TextLine& line : layout.lines) {
        const float x = command.rect.x + LineOffset(command.align, command.rect.z, line.width);
        for (const TextFragment& fragment : line.fragments) {
            TextTexture* text = TextTextureFor(fragment.text, command.fontSize);
            if (text == nullptr) continue;
            // The colour comes from the command, as a cached layout may have been made for the
            // same texts in other colours. Its run numbers still fit, because the key fixes the
            // number and lengths of the runs.
            SDL_Color color = ToSdl(command.runs[fragment.run].color);
            // Colour, alpha and blending stay set on the shared texture, so they are set again
            // before every copy.
            SDL_SetTextureColorMod(text->texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(text->texture, color.a);
            SDL_SetTextureBlendMode(text->texture, SDL_BLENDMODE_BLEND);
            // The texture's own size at a whole pixel means no scaling. Only the drawn position is
            // rounded; y keeps its fraction, so rounding errors do not add up from line to line.
            SDL_FRect target{std::round(x + fragment.x), std::round(y),
                             static_cast<float>(text->width), static_cast<float>(text->height)};
            SDL_RenderCopyF(renderer_, text->texture, nullptr, &target);
            stats_.textFragments += 1;
            stats_.drawCalls += 1;
            if (text->texture != lastTexture_) stats_.textureSwitches += 1;
            lastTexture_ = text->texture;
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
    // Pushed even when empty, so that the matching pop removes this clip and not the one around
    // it.
    clips_.push_back(clip);
    ApplyClip();
}

void SdlRenderer::PopClip() {
    if (clips_.empty()) {
        Log::Warning("Draw list closes a clip that is not open");
        return;
    }
    // The entry below was already narrowed when it was pushed, so nothing has to be worked out
    // again.
    clips_.pop_back();
    ApplyClip();
}

void SdlRenderer::ApplyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Works on a copy: the stack keeps the real empty rectangle, which SurfaceClip and nested
    // pushes read.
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
    // Borrows the image's pixels, so the image must live until the surface is freed. Freeing comes
    // before the result is checked, which covers both outcomes.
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
