#pragma once
// The game's window: a 576 x 1024 portrait window (smaller, with the same aspect, where the
// screen's work area cannot hold that) with an OpenGL ES 3.0 context, its input turned
// into the game's Input, and the developer panels. Only the window path uses it; headless runs
// have no window at all.
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace dl {

class DevGui;
class Input;

struct WindowOptions {
    std::string title = "Dashline";
    glm::ivec2 size{576, 1024};
    bool vsync = true;
    bool devPanels = false;  // Dear ImGui, for developer panels only
};

class GameWindow {
  public:
    virtual ~GameWindow() = default;

    [[nodiscard]] virtual bool ShouldClose() const = 0;
    // Polls the window system and hands this frame's share of the input over (see InputQueue).
    virtual void PollInput(Input& input) = 0;
    // Focus lost (false) or regained (true), as the window system reports it during PollInput.
    virtual void SetFocusListener(std::function<void(bool)> listener) = 0;
    [[nodiscard]] virtual glm::ivec2 framebufferSize() const = 0;
    // Seconds on the window's clock.
    [[nodiscard]] virtual double Now() const = 0;
    virtual void SwapBuffers() = 0;
    // A browser may take the GL context away (the GPU reset, too many pages drawing) and give it
    // back later, without anything it held: while it is away nothing can be drawn, and once back
    // the renderer is made anew. TakeDrawingRestored is true once per return.
    [[nodiscard]] virtual bool DrawingLost() const { return false; }
    virtual bool TakeDrawingRestored() { return false; }

    // The paths of the files dropped on the window since the last call (on the page: the files
    // picked or dropped there, written into the page's file system first).
    virtual std::vector<std::string> TakeDroppedFiles() { return {}; }

    // Between these two the developer panels lay themselves out; null when they are switched off.
    virtual DevGui* BeginDevPanels() = 0;
    virtual void EndDevPanels() = 0;
};

// Whether the environment names a display at all ($DISPLAY or $WAYLAND_DISPLAY).
[[nodiscard]] bool DisplayNamed();

// In a browser: whether the page is on a touch screen with no mouse (a phone, a tablet).
[[nodiscard]] bool PageOnTouchScreenOnly();

// Opens the window with a current GL context; null (and the reason) when it cannot.
std::unique_ptr<GameWindow> OpenGameWindow(const WindowOptions& options, std::string* why);

}  // namespace dl
