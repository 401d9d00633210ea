#pragma once
// Drawing the scene: what the window path calls once a frame, behind an interface so that headless
// runs and tests use the do-nothing twin.
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace dl {
class Engine;
class Log;
}  // namespace dl

namespace dl::render {

// RGBA, eight bits a channel, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Writes a PNG with stb_image_write; false (and the reason) when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const RgbaImage& image, std::string* why);

struct LookTable;

struct RendererOptions {
    std::filesystem::path fontPath;  // empty: the system's DejaVu Sans
    float fontPixelHeight = 64.0f;
    // What the game draws: its meshes, pose rules and sprites (look_table.hpp), kept for the
    // renderer's life. Null draws no meshes and only the plain interface shapes.
    const LookTable* looks = nullptr;
};

struct CameraView;

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Draws the scene and its interface into a framebuffer of this size (pixels), letterboxed.
    // The animation of models advances here, on the frame's game-time step.
    virtual void Render(Engine& engine, glm::ivec2 framebufferSize) = 0;
    // The picture of the last Render (the letterboxed part only); false where nothing was drawn.
    virtual bool Capture(RgbaImage& out) = 0;
    // Why it cannot draw, found out after its first frames (a browser's GL answers questions only
    // at a cost the first frame does not pay, see GlProgramBuild); empty while it can.
    [[nodiscard]] virtual std::string Failure() const { return {}; }

    // --- developer aids ---
    // Later Renders draw the world from `view` (copied) rather than from the main camera; null
    // goes back to the main camera. The scene's cameras are left where they are.
    virtual void SetViewOverride(const CameraView* /*view*/) {}
    // Draws the world alone (sky and scene, no interface) from `view` into a picture of `size`
    // pixels, off screen: the window's own picture is left as it is. False where it cannot.
    virtual bool RenderView(Engine& /*engine*/, const CameraView& /*view*/, glm::ivec2 /*size*/,
                            RgbaImage& /*out*/) {
        return false;
    }
};

// Draws nothing, for headless runs.
class NullRenderer final : public Renderer {
  public:
    void Render(Engine&, glm::ivec2) override {}
    bool Capture(RgbaImage&) override { return false; }
};

// The GL renderer's shader programs, handed to the driver. The window path makes them as soon as
// its context is current, so that a browser's GPU process compiles them while the game loads its
// data. A GL context must be current.
class GlPrograms;
struct GlProgramsDeleter {
    void operator()(GlPrograms* programs) const noexcept;
};
using OwnedGlPrograms = std::unique_ptr<GlPrograms, GlProgramsDeleter>;
[[nodiscard]] OwnedGlPrograms MakeGlPrograms();

// The OpenGL ES 3.0 renderer; a GL context must be current. Whether its shaders compiled is known
// only after the first frames (see Renderer::Failure). A missing font is logged once and texts are
// left out. Without `programs` it makes them itself.
std::unique_ptr<Renderer> CreateGlRenderer(const RendererOptions& options, Log& log,
                                           OwnedGlPrograms programs = nullptr);

}  // namespace dl::render
