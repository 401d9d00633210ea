#include <string>

#include "app/frontend.hpp"
#include "platform/audio/audio_output.hpp"
#include "platform/dev_gui.hpp"
#include "platform/engine.hpp"
#include "platform/window/game_window.hpp"

namespace dl::app {

namespace {

class GlfwFrontend final : public WindowFrontend {
  public:
    // The renderer's programs are made with the window, before the game loads its data.
    GlfwFrontend(std::unique_ptr<GameWindow> window, WindowFrontendOptions options)
        : window_(std::move(window)),
          options_(std::move(options)),
          programs_(render::MakeGlPrograms()),
          last_(window_->Now()) {}

    void Attach(Log& log) override {
        render::RendererOptions ro;
        ro.fontPath = options_.fontPath;
        // The last session's renderer and sound spoke to its log, which has gone with it.
        audio_.reset();
        shown_ = false;
        if (renderer_) {
            renderer_.reset();
            renderer_ = render::CreateGlRenderer(ro, log);
        } else {
            renderer_ = render::CreateGlRenderer(ro, log, std::move(programs_));
        }
        log_ = &log;
    }

    // Before Attach there is no renderer to ask, and the answer is empty too.
    [[nodiscard]] std::string Failure() const override {
        return renderer_ ? renderer_->Failure() : std::string();
    }

    double NextStep() override {
        if (options_.frameStep) return *options_.frameStep;
        const double now = window_->Now();
        // The first frame has nothing to measure; later ones take the real time that passed.
        const double step = first_ ? 1.0 / 60.0 : now - last_;
        first_ = false;
        last_ = now;
        return step;
    }

    [[nodiscard]] bool Closed() const override { return window_->ShouldClose(); }
    void Poll(Input& input) override { window_->PollInput(input); }
    void SetFocusListener(std::function<void(bool)> listener) override {
        window_->SetFocusListener(std::move(listener));
    }

    void Present(Engine& engine) override {
        if (window_->TakeDrawingRestored()) {
            // The old renderer's textures, buffers and programs went with the lost context.
            renderer_.reset();
            render::RendererOptions ro;
            ro.fontPath = options_.fontPath;
            renderer_ = render::CreateGlRenderer(ro, *log_);
        }
        if (window_->DrawingLost()) return;
        renderer_->SetViewOverride(overlay_ ? overlay_->View() : nullptr);
        renderer_->Render(engine, window_->framebufferSize());
        if (DevGui* gui = window_->BeginDevPanels()) {
            for (GuiBehaviour* panel : engine.FindObjectsOfType<GuiBehaviour>()) {
                if (panel->isActiveAndEnabled()) panel->OnGUI(*gui);
            }
            if (overlay_) overlay_->OnGUI(*gui);
            window_->EndDevPanels();
        }
        // Sound comes after the first picture: making its clips takes a moment the first frame
        // need not wait for (and a browser starts sound only at a tap anyway).
        if (!audio_ && shown_) audio_ = OpenAudio(*log_);
        if (audio_) audio_->Update(engine);
        shown_ = true;
    }

    bool Capture(render::RgbaImage& out) override { return renderer_->Capture(out); }
    bool RenderView(Engine& engine, const render::CameraView& view, glm::ivec2 size,
                    render::RgbaImage& out) override {
        return renderer_->RenderView(engine, view, size, out);
    }
    void Flip() override { window_->SwapBuffers(); }
    std::vector<std::string> TakeDroppedFiles() override { return window_->TakeDroppedFiles(); }

  private:
    // Declared first, so it is destroyed last, after the renderer and programs made with it.
    std::unique_ptr<GameWindow> window_;
    WindowFrontendOptions options_;
    render::OwnedGlPrograms programs_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<AudioOutput> audio_;
    Log* log_ = nullptr;
    bool shown_ = false;
    double last_ = 0.0;
    bool first_ = true;
};

}  // namespace

std::unique_ptr<WindowFrontend> WindowFrontend::Open(const WindowFrontendOptions& options,
                                                     std::string* why) {
    if (!DisplayNamed()) {
        if (why) *why = "no display ($DISPLAY and $WAYLAND_DISPLAY are unset)";
        return nullptr;
    }
    WindowOptions wo;
    wo.devPanels = options.devPanels;
    wo.vsync = !options.frameStep;
    auto window = OpenGameWindow(wo, why);
    if (!window) return nullptr;
    return std::make_unique<GlfwFrontend>(std::move(window), options);
}

}  // namespace dl::app
