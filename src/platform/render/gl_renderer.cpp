// The OpenGL ES 3.0 renderer: the sky, the world in instanced draws (one per mesh and material),
// then the interface in one draw over a shared glyph atlas. The world and sky may be drawn into a
// smaller offscreen picture and scaled up (dynamic resolution, see dynamic_resolution.hpp); the
// interface is always drawn at the window's own resolution.
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/dynamic_resolution.hpp"
#include "platform/render/font.hpp"
#include "platform/render/gl_program_build.hpp"
#include "platform/render/mip_chain.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/shaders.hpp"
#include "platform/render/ui_geometry.hpp"
#include "platform/render/ui_painter.hpp"
#include "platform/window/letterbox.hpp"

namespace dl::render {

// Made with the window (see MakeGlPrograms); the interface's first, the first frame's only one.
class GlPrograms {
  public:
    GlProgramBuild ui{shaders::kUiVertex, shaders::kUiFragment};
    GlProgramBuild world{shaders::kWorldVertex, shaders::kWorldFragment};
};

namespace {

// The look of the world: a clear day with haze towards the horizon.
constexpr glm::vec3 kSkyTop{0.36f, 0.62f, 0.92f};
constexpr glm::vec3 kHaze{0.80f, 0.89f, 0.96f};
// A warm sun from ahead and to the left, so that fronts and left sides catch it, and a cool sky:
// lit and shaded faces of one colour differ in hue as well as brightness.
constexpr glm::vec3 kLightDirection{0.45f, -0.8f, 0.55f};
constexpr glm::vec3 kLightColor{0.86f, 0.78f, 0.62f};
constexpr glm::vec3 kSkyAmbient{0.5f, 0.58f, 0.72f};
constexpr glm::vec3 kGroundAmbient{0.3f, 0.27f, 0.25f};
constexpr float kFogStart = 90.0f;
static_assert(Input::kScreenWidth == 576.0f && Input::kScreenHeight == 1024.0f,
              "the reference screen is written into shaders::kUiVertex");
// Every this many frames the world's draw is timed to the end (glFinish) for the render scale.
constexpr int kTimedFrameEvery = 8;

// DASHLINE_RENDER_SCALE pins the scene's render scale (0.25 to 1), for measuring; unset or bad,
// the scale follows the draw time.
std::optional<float> PinnedScale() {
    const char* text = std::getenv("DASHLINE_RENDER_SCALE");
    if (!text) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text || !(v >= 0.25f && v <= 1.0f)) return std::nullopt;
    return v;
}

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

struct Instance {
    glm::mat4 model;
    glm::vec4 color;
};

class GlRenderer final : public Renderer {
  public:
    GlRenderer(std::optional<FontAtlas> atlas, OwnedGlPrograms programs, const LookTable& looks,
               Log& log)
        : log_(log),
          programs_(std::move(programs)),
          atlas_(std::move(atlas)),
          catalog_(looks),
          painter_(atlas_ ? &*atlas_ : nullptr, looks.sprites),
          builder_(catalog_),
          devBuilder_(catalog_) {}
    ~GlRenderer() override;

    void Init();
    void Render(Engine& engine, glm::ivec2 framebufferSize) override;
    bool Capture(RgbaImage& out) override;
    [[nodiscard]] std::string Failure() const override { return failure_; }
    void SetViewOverride(const CameraView* view) override;
    bool RenderView(Engine& engine, const CameraView& view, glm::ivec2 size,
                    RgbaImage& out) override;

  private:
    // What the first frame did not ask the driver (see GlProgramBuild), asked on the second.
    void CheckSetUp();
    // The world's program and meshes, made ready the first time they are needed (see Render).
    void EnsureWorld();
    void DrawSky();
    void DrawWorld(Engine& engine, const CameraView& view, DrawListBuilder& builder);
    void DrawInterface(Engine& engine);
    // The offscreen picture the scene is drawn into below full scale.
    void EnsureScenePicture(glm::ivec2 size);

    struct MeshRange {
        GLsizei count = 0;
        std::size_t firstIndex = 0;
    };

    Log& log_;
    OwnedGlPrograms programs_;
    std::string failure_;
    std::optional<FontAtlas> atlas_;
    MeshCatalog catalog_;
    UiPainter painter_;
    DrawListBuilder builder_;
    // The developers' pictures from other views keep their own poses, so that taking them
    // leaves the window's animation undisturbed.
    DrawListBuilder devBuilder_;
    std::optional<CameraView> viewOverride_;
    DrawList list_;
    std::vector<Instance> instances_;
    UiBatch batch_;
    std::vector<UiVertex> sky_;
    std::vector<MeshRange> meshes_;

    GLuint worldProgram_ = 0, uiProgram_ = 0;
    GLuint worldVao_ = 0, meshVbo_ = 0, meshIbo_ = 0, instanceVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, atlasTexture_ = 0;
    GLint uViewProjection_ = -1, uCameraPosition_ = -1, uQOffset_ = -1, uLightDirection_ = -1,
          uSkyAmbient_ = -1, uGroundAmbient_ = -1, uLightColor_ = -1, uFogRange_ = -1,
          uFogColor_ = -1;
    std::size_t instanceCapacity_ = 0, uiCapacity_ = 0;
    Letterbox viewport_;
    glm::ivec2 framebuffer_{0};
    bool drawn_ = false;
    bool worldBuilt_ = false;
    long renders_ = 0;

    DynamicResolution resolution_;
    std::optional<float> pinnedScale_ = PinnedScale();
    int frame_ = 0;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    glm::ivec2 sceneSize_{0};
};

GlRenderer::~GlRenderer() {
    const GLuint buffers[] = {meshVbo_, meshIbo_, instanceVbo_, uiVbo_};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {worldVao_, uiVao_};
    glDeleteVertexArrays(2, arrays);
    glDeleteTextures(1, &atlasTexture_);
    const GLuint pictures[] = {sceneColor_, sceneDepth_};
    glDeleteRenderbuffers(2, pictures);
    glDeleteFramebuffers(1, &sceneFbo_);
}

void GlRenderer::EnsureScenePicture(glm::ivec2 size) {
    if (sceneFbo_ && size == sceneSize_) return;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    sceneSize_ = size;
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Init() {
    // Its link is asked after the first frame (CheckSetUp); the interface's program has no
    // uniforms, whose places would have to be asked for.
    uiProgram_ = programs_->ui.program();

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    // The atlas: glyph coverage, with a solid block for untextured shapes. Without a font, a single
    // solid texel still lets shapes draw.
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (atlas_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_->width(), atlas_->height(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, atlas_->bitmap().data());
        int level = 1;
        for (const MipLevel& m : HalvedLevels(atlas_->bitmap(), atlas_->width(), atlas_->height()))
            glTexImage2D(GL_TEXTURE_2D, level++, GL_R8, m.width, m.height, 0, GL_RED,
                         GL_UNSIGNED_BYTE, m.texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        batch_.whiteUv = atlas_->whiteUv();
    } else {
        const std::uint8_t solid = 255;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &solid);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        batch_.whiteUv = {0.5f, 0.5f};
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    instances_.reserve(4096);
    batch_.vertices.reserve(16384);
}

void GlRenderer::CheckSetUp() {
    std::string why;
    if (!programs_->ui.Check(why)) failure_ = "the interface's shaders: " + why;
    if (const GLenum e = glGetError(); e != GL_NO_ERROR)
        log_.Error("render: GL error " + std::to_string(e) +
                   " in the set-up (the atlas, the interface's buffers) or the first frame");
}

void GlRenderer::EnsureWorld() {
    if (worldBuilt_) return;
    worldBuilt_ = true;
    std::string why;
    if (!programs_->world.Check(why)) {
        if (failure_.empty()) failure_ = "the world's shaders: " + why;
        return;
    }
    worldProgram_ = programs_->world.program();
    uViewProjection_ = glGetUniformLocation(worldProgram_, "uViewProjection");
    uCameraPosition_ = glGetUniformLocation(worldProgram_, "uCameraPosition");
    uQOffset_ = glGetUniformLocation(worldProgram_, "_QOffset");
    uLightDirection_ = glGetUniformLocation(worldProgram_, "uLightDirection");
    uSkyAmbient_ = glGetUniformLocation(worldProgram_, "uSkyAmbient");
    uGroundAmbient_ = glGetUniformLocation(worldProgram_, "uGroundAmbient");
    uLightColor_ = glGetUniformLocation(worldProgram_, "uLightColor");
    uFogRange_ = glGetUniformLocation(worldProgram_, "uFogRange");
    uFogColor_ = glGetUniformLocation(worldProgram_, "uFogColor");
    // Every mesh in one vertex and one index buffer, built once.
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    meshes_.assign(catalog_.Count(), {});
    for (std::uint32_t id = 0; id < catalog_.Count(); ++id) {
        const MeshData m = catalog_.Build(id);
        const auto base = static_cast<std::uint32_t>(vertices.size());
        meshes_[id] = {static_cast<GLsizei>(m.indices.size()), indices.size()};
        vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
        for (std::uint32_t i : m.indices) indices.push_back(base + i);
    }

    glGenVertexArrays(1, &worldVao_);
    glBindVertexArray(worldVao_);
    glGenBuffers(1, &meshVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          Offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          Offset(offsetof(Vertex, color)));
    glGenBuffers(1, &meshIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

void GlRenderer::DrawSky() {
    const float w = Input::kScreenWidth, h = Input::kScreenHeight;
    const glm::vec2 uv = batch_.whiteUv;
    const glm::vec4 top{kSkyTop, 1}, horizon{kHaze, 1};
    sky_.assign({{{0, 0}, uv, horizon},
                 {{w, 0}, uv, horizon},
                 {{w, h}, uv, top},
                 {{0, 0}, uv, horizon},
                 {{w, h}, uv, top},
                 {{0, h}, uv, top}});
    glUseProgram(uiProgram_);
    glVertexAttrib1f(shaders::kUiDepthAttribute, 1.0f);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sky_.size() * sizeof(UiVertex)),
                 sky_.data(), GL_STREAM_DRAW);
    uiCapacity_ = 0;  // the buffer now holds only the sky
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sky_.size()));
}

void GlRenderer::DrawWorld(Engine& engine, const CameraView& view, DrawListBuilder& builder) {
    list_.Clear();
    builder.Build(engine, view, list_);
    if (list_.items.empty()) return;
    EnsureWorld();
    if (!worldProgram_) return;

    // Grouped by mesh and material for instancing; the groups run from what stands on the track
    // to the ground under it, so the depth test rejects hidden ground before it is shaded.
    // Within a group, nearer instances first as well.
    for (DrawItem& item : list_.items) {
        item.order = catalog_.Order(item.mesh);
        item.depth = glm::dot(glm::vec3(item.model[3]) - view.position, view.forward);
    }
    // See-through items (the ghost) come last, once everything solid is in the depth buffer.
    std::sort(list_.items.begin(), list_.items.end(), [](const DrawItem& a, const DrawItem& b) {
        const bool aClear = a.color.a < 1.0f, bClear = b.color.a < 1.0f;
        if (aClear != bClear) return bClear;
        if (a.order != b.order) return a.order < b.order;
        if (a.material != b.material) return a.material < b.material;
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.depth < b.depth;
    });
    // The shadows only need grouping: blended, they write no depth.
    std::sort(list_.shadows.begin(), list_.shadows.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.material != b.material ? a.material < b.material : a.mesh < b.mesh;
    });
    instances_.clear();
    for (const DrawItem& item : list_.items) instances_.push_back({item.model, item.color});
    for (const DrawItem& item : list_.shadows) instances_.push_back({item.model, item.color});

    glBindVertexArray(worldVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    glUseProgram(worldProgram_);
    const glm::mat4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(uCameraPosition_, 1, glm::value_ptr(view.position));
    const glm::vec3 light = glm::normalize(kLightDirection);
    glUniform3fv(uLightDirection_, 1, glm::value_ptr(light));
    glUniform3fv(uSkyAmbient_, 1, glm::value_ptr(kSkyAmbient));
    glUniform3fv(uGroundAmbient_, 1, glm::value_ptr(kGroundAmbient));
    glUniform3fv(uLightColor_, 1, glm::value_ptr(kLightColor));
    if (view.flat) {
        glUniform2f(uFogRange_, 1e9f, 2e9f);
    } else {
        glUniform2f(uFogRange_, kFogStart, std::max(view.farClip, kFogStart + 1.0f));
    }
    glUniform3fv(uFogColor_, 1, glm::value_ptr(kHaze));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise in the game's frame; the view's z flip makes that clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    std::uint32_t boundMaterial = ~0u;
    // The items (the see-through ones last, blended), then the shadows over the ground they fall
    // on: one run of instances.
    const std::size_t opaque = list_.items.size();
    auto at = [&](std::size_t i) -> const DrawItem& {
        return i < opaque ? list_.items[i] : list_.shadows[i - opaque];
    };
    const std::size_t total = opaque + list_.shadows.size();
    bool blending = false;
    for (std::size_t i = 0; i < total;) {
        const bool clear = i >= opaque || at(i).color.a < 1.0f;
        if (clear && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (i == opaque) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.0f, -4.0f);
        }
        std::size_t j = i + 1;
        while (j < total && j != opaque && at(j).mesh == at(i).mesh &&
               at(j).material == at(i).material &&
               (i >= opaque || (at(j).color.a < 1.0f) == clear)) {
            ++j;
        }
        const std::uint32_t material = at(i).material;
        if (material != boundMaterial) {
            const Material* m = list_.materials[material];
            const glm::vec4 q = m && !view.flat ? m->GetVector("_QOffset") : glm::vec4(0.0f);
            glUniform4fv(uQOffset_, 1, glm::value_ptr(q));
            boundMaterial = material;
        }
        const MeshRange& range = meshes_[at(i).mesh];
        if (range.count > 0) {
            const std::size_t base = i * sizeof(Instance);
            for (GLuint c = 0; c < 4; ++c) {
                glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      Offset(base + c * sizeof(glm::vec4)));
            }
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  Offset(base + offsetof(Instance, color)));
            glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                                    Offset(range.firstIndex * sizeof(std::uint32_t)),
                                    static_cast<GLsizei>(j - i));
        }
        i = j;
    }
    if (total > opaque) glDisable(GL_POLYGON_OFFSET_FILL);
    if (blending) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::DrawInterface(Engine& engine) {
    batch_.Clear();
    painter_.Paint(engine, batch_);
    if (batch_.vertices.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glVertexAttrib1f(shaders::kUiDepthAttribute, 0.0f);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const std::size_t bytes = batch_.vertices.size() * sizeof(UiVertex);
    if (bytes > uiCapacity_) {
        uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch_.vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.vertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlRenderer::Render(Engine& engine, glm::ivec2 framebufferSize) {
    // The second frame asks the driver what the first did not; the world's program and meshes
    // are made ready on the third, or sooner when a world is to be drawn: the first picture (the
    // splash) has none, and making its meshes took 20 ms of the web build's start.
    if (++renders_ == 2) CheckSetUp();
    if (renders_ == 3) EnsureWorld();
    framebuffer_ = framebufferSize;
    viewport_ = FitReference(glm::vec2(framebufferSize));
    const auto x = static_cast<GLint>(viewport_.origin.x + 0.5f);
    const auto w = static_cast<GLsizei>(viewport_.size.x + 0.5f),
               h = static_cast<GLsizei>(viewport_.size.y + 0.5f);
    const auto y = static_cast<GLint>(static_cast<float>(framebufferSize.y) - viewport_.origin.y -
                                      viewport_.size.y + 0.5f);
    // Each clear is a pass over every pixel: the sky covers whatever the world leaves, so colour
    // is cleared only where there are bars, and depth only where the world is drawn.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    glClearColor(0, 0, 0, 1);
    const bool bars = x > 0 || y > 0 || w < framebufferSize.x || h < framebufferSize.y;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);

    using Clock = std::chrono::steady_clock;
    const bool timed = !pinnedScale_ && ++frame_ % kTimedFrameEvery == 0;
    const Clock::time_point start = timed ? Clock::now() : Clock::time_point{};
    const float scale = pinnedScale_.value_or(resolution_.scale());
    const glm::ivec2 scene{
        std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale))),
        std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)))};
    const bool offscreen = w > 0 && h > 0 && (scene.x < w || scene.y < h);
    if (bars) glClear(GL_COLOR_BUFFER_BIT);
    if (offscreen) {
        EnsureScenePicture(scene);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, scene.x, scene.y);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
        glViewport(x, y, w, h);
    }
    if (viewOverride_) {
        DrawWorld(engine, *viewOverride_, builder_);
    } else if (const Camera* camera = MainCamera(engine)) {
        DrawWorld(engine, ViewOf(*camera, Input::kScreenWidth / Input::kScreenHeight), builder_);
    }
    // The sky goes behind everything, drawn last so that only the pixels the world left uncovered
    // are shaded: on a software rasteriser fill is the cost that counts.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    DrawSky();
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    if (offscreen) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, scene.x, scene.y, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(x, y, w, h);
    }
    if (timed) {
        glFinish();
        resolution_.AddSample(std::chrono::duration<double>(Clock::now() - start).count());
    }
    DrawInterface(engine);
    drawn_ = w > 0 && h > 0;
}

// Reads the bound framebuffer's rectangle into `out`, rows from the top.
void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, RgbaImage& out) {
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // GL's rows run from the bottom; pictures are stored from the top.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> swap(row);
    for (GLsizei r = 0; r < h / 2; ++r) {
        std::uint8_t* a = out.pixels.data() + static_cast<std::size_t>(r) * row;
        std::uint8_t* b = out.pixels.data() + static_cast<std::size_t>(h - 1 - r) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
}

bool GlRenderer::Capture(RgbaImage& out) {
    if (!drawn_) return false;
    const auto x = static_cast<GLint>(viewport_.origin.x + 0.5f);
    const auto w = static_cast<GLsizei>(viewport_.size.x + 0.5f),
               h = static_cast<GLsizei>(viewport_.size.y + 0.5f);
    const auto y = static_cast<GLint>(static_cast<float>(framebuffer_.y) - viewport_.origin.y -
                                      viewport_.size.y + 0.5f);
    ReadPixels(x, y, w, h, out);
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::SetViewOverride(const CameraView* view) {
    if (view) {
        viewOverride_ = *view;
    } else {
        viewOverride_.reset();
    }
}

bool GlRenderer::RenderView(Engine& engine, const CameraView& view, glm::ivec2 size,
                            RgbaImage& out) {
    if (size.x <= 0 || size.y <= 0) return false;
    // A framebuffer of its own, made for the picture and let go after it: these pictures are
    // rare, and the window's framebuffer keeps what it shows.
    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, size.x, size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        DrawWorld(engine, view, devBuilder_);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        DrawSky();
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        ReadPixels(0, 0, size.x, size.y, out);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    return complete && glGetError() == GL_NO_ERROR;
}

}  // namespace

void GlProgramsDeleter::operator()(GlPrograms* programs) const noexcept { delete programs; }

OwnedGlPrograms MakeGlPrograms() {
    OwnedGlPrograms programs(new GlPrograms);
    // To the driver now rather than with the next batch of commands.
    glFlush();
    return programs;
}

std::unique_ptr<Renderer> CreateGlRenderer(const RendererOptions& options, Log& log,
                                           OwnedGlPrograms programs) {
    // Errors from before (a renderer of a lost context letting go of it) are not this set-up's.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (!programs) programs = MakeGlPrograms();
    const std::filesystem::path fontPath =
        options.fontPath.empty() ? FontAtlas::kDefaultPath : options.fontPath;
    std::string fontError;
    std::optional<FontAtlas> atlas = FontAtlas::Load(fontPath, options.fontPixelHeight, &fontError);
    if (!atlas) log.Error("text: font " + fontError + "; texts are not drawn (see --font)");
    static const LookTable kNothing;
    auto renderer = std::make_unique<GlRenderer>(std::move(atlas), std::move(programs),
                                                 options.looks ? *options.looks : kNothing, log);
    renderer->Init();
    return renderer;
}

}  // namespace dl::render
