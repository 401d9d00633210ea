#pragma once
// What drives the frames and shows them. Headless runs step a fixed clock and show nothing; the
// window measures real time, feeds the window's input, draws, plays sound and shows developer
// panels. The frame loop is the same for both (see RunGame).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dev_gui.hpp"
#include "platform/render/renderer.hpp"

namespace dl {
class Engine;
class Input;
class Log;
}  // namespace dl

namespace dl::app {

// The developer aids that the frontend shows (--dev): panels drawn over the game after the
// scene's own, and a view of the world other than the main camera's.
class DevOverlay {
  public:
    virtual ~DevOverlay() = default;
    virtual void OnGUI(DevGui& gui) = 0;
    // The view to draw the world from; null for the main camera.
    [[nodiscard]] virtual const render::CameraView* View() const = 0;
};

class Frontend {
  public:
    virtual ~Frontend() = default;
    // Real seconds the coming frame advances.
    virtual double NextStep() = 0;
    [[nodiscard]] virtual bool Closed() const { return false; }
    // Why the frames cannot be shown, when that came to light after they began; empty while they
    // can.
    [[nodiscard]] virtual std::string Failure() const { return {}; }
    // The window's input for this frame, before the script's.
    virtual void Poll(Input&) {}
    // Told when the app loses or regains the foreground (window focus); headless never is.
    virtual void SetFocusListener(std::function<void(bool)>) {}
    // After the frame has run: draw, developer panels, sound.
    virtual void Present(Engine&) {}
    // The picture of the last Present; false where there is none.
    virtual bool Capture(render::RgbaImage&) { return false; }
    // Shows the presented picture.
    virtual void Flip() {}
    // The files dropped on the window (or picked on the page) since the last call.
    virtual std::vector<std::string> TakeDroppedFiles() { return {}; }

    // The developer aids to show from now on (null: none); they must outlive the frontend's use.
    virtual void SetDevOverlay(DevOverlay* overlay) { overlay_ = overlay; }
    // A picture of the world from `view`, drawn off screen; false where nothing can be drawn.
    virtual bool RenderView(Engine&, const render::CameraView&, glm::ivec2, render::RgbaImage&) {
        return false;
    }

  protected:
    DevOverlay* overlay_ = nullptr;
};

// Draws nothing; the developer aids still run their passes, on a twin that lays out nothing, so
// that scripts reach them.
class HeadlessFrontend final : public Frontend {
  public:
    explicit HeadlessFrontend(double step) : step_(step) {}
    double NextStep() override { return step_; }
    void Present(Engine&) override {
        if (overlay_) overlay_->OnGUI(gui_);
    }

  private:
    double step_;
    NullDevGui gui_;
};

struct WindowFrontendOptions {
    bool devPanels = false;
    std::string fontPath;
    // Each frame advances this many seconds instead of the time that passed, and frames follow
    // each other as fast as they are drawn (no vsync): a window run as exact as a headless one.
    std::optional<double> frameStep;
};

// Opens the window (null and the reason when it cannot); the renderer and sound come with Attach.
class WindowFrontend : public Frontend {
  public:
    static std::unique_ptr<WindowFrontend> Open(const WindowFrontendOptions& options,
                                                std::string* why);
    // Once the log exists: the renderer, the sound output. Whether the context can draw shows in
    // Failure, after the first frames. A window handed on to the next session is attached again,
    // to that session's log: its renderer and sound are made anew.
    virtual void Attach(Log& log) = 0;
};

}  // namespace dl::app
