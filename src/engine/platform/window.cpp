/*
 * Owns an SDL window together with one hold on SDL's video subsystem, and converts pointer
 * positions from window units to pixels. Mapping takes a snapshot of both sizes, so it has to be
 * taken again after a resize.
 */
#include "engine/platform/window.h"

#include "engine/services/log.h"

namespace engine {

glm::vec2 PointerMapping::PointToPixels(float x, float y) const {
    // An empty window size falls back to a scale of 1 instead of dividing by zero.
    glm::vec2 scale{windowSize.x > 0.0f ? drawableSize.x / windowSize.x : 1.0f,
                    windowSize.y > 0.0f ? drawableSize.y / windowSize.y : 1.0f};
    // With a 1366x768 window and a 2732x1536 drawable, point (100, 50) becomes (200, 1436): scaled
    // by 2, then y is flipped.
    return {x * scale.x, drawableSize.y - y * scale.y};
}

glm::vec2 PointerMapping::NormalizedToPixels(float x, float y) const {
    return {x * drawableSize.x, (1.0f - y) * drawableSize.y};
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Video could not start: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (window == nullptr) {
        Log::Error(std::string("Window could not open: ") + SDL_GetError());
        // SDL counts subsystem starts, so the one above must be matched on this path as well;
        // otherwise the destructor does it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<Window>(new Window(window));
}

Window::~Window() {
    // The window goes before the video subsystem it depends on.
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::SizeInPoints() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    // A renderer's output is the authority when there is one: it knows the true pixel count.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window_);
        renderer != nullptr && SDL_GetRendererOutputSize(renderer, &w, &h) == 0) {
        return {w, h};
    }
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {w, h};
}

PointerMapping Window::Mapping() const {
    PointerMapping mapping;
    mapping.windowSize = glm::vec2(SizeInPoints());
    mapping.drawableSize = glm::vec2(DrawableSize());
    return mapping;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace engine
