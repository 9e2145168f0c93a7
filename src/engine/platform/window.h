#pragma once

#include <memory>
#include <string>

#include <SDL.h>
#include <glm/vec2.hpp>

namespace engine {

struct WindowOptions {
    std::string title = "Nebula Guard";
    int width = 1366;  // in screen points; on a high-density screen the drawable is larger
    int height = 768;
    bool resizable = true;
    bool highDpi = true;
};

// Converts window coordinates (points, origin top-left) to the game's pointer coordinates
// (drawable pixels, origin bottom-left).
struct PointerMapping {
    glm::vec2 windowSize{1366.0f, 768.0f};    // points
    glm::vec2 drawableSize{1366.0f, 768.0f};  // pixels

    glm::vec2 PointToPixels(float x, float y) const;
    // Touch positions come normalised to 0..1 over the window.
    glm::vec2 NormalizedToPixels(float x, float y) const;
};

// The game's SDL window. Opening it starts SDL's video; closing it stops video again when
// nothing else uses it.
class Window {
  public:
    // Null (with a logged reason) when no window can be opened.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Native() const { return window_; }
    glm::ivec2 SizeInPoints() const;
    glm::ivec2 DrawableSize() const;
    PointerMapping Mapping() const;
    void SetTitle(const std::string& title);

  private:
    explicit Window(SDL_Window* window) : window_(window) {}
    SDL_Window* window_ = nullptr;
};

}  // namespace engine
