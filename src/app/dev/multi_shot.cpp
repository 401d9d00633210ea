/*
 * Draws four views of the running scene off screen, saves each as a PNG and then puts them
 * together on one sheet. TakeMultiShot fixes the start of the stretch, gets two pictures from
 * named scene cameras and two from layout plans, and writes files only once the view from above is
 * known to exist. LayoutPicture pastes a plan's strips together and MarkUp draws over the result,
 * using the same plan to turn world positions into pixels. The stored number moves on only after
 * the sheet is written, so a set that fails leaves it as it was.
 */
#include "app/dev/multi_shot.hpp"

#include <array>
#include <cstdio>

#include "app/dev/layout_views.hpp"
#include "app/dev/picture.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/render/draw_list.hpp"
#include "runner/player_script.hpp"
#include "track/block_script.hpp"

namespace dl::app {

namespace {

constexpr int kWidth = LayoutPlan::kWidth;
constexpr int kHeight = LayoutPlan::kHeight;
const glm::vec4 kNothing{0.16f, 0.16f, 0.18f, 1.0f};
const glm::vec4 kLane{1.0f, 1.0f, 1.0f, 0.45f};
const glm::vec4 kBlockStart{1.0f, 0.85f, 0.1f, 0.9f};
const glm::vec4 kRunner{0.95f, 0.15f, 0.15f, 1.0f};

// A camera of the scene by its object's name, live or not: the run camera waits inactive while
// the menu is shown, and the other way round.
const Camera* NamedCamera(const Engine& engine, std::string_view name) {
    const GameObject* o = engine.FindIncludingInactive(name);
    return o ? o->GetComponent<Camera>() : nullptr;
}

std::optional<render::RgbaImage> CameraPicture(Engine& engine, Frontend& frontend,
                                               const Camera* camera) {
    // A camera that is not in the scene and a view that cannot be drawn both end as nullopt, which
    // the caller lists as missing.
    if (!camera) return std::nullopt;
    render::RgbaImage image;
    const render::CameraView view =
        render::ViewOf(*camera, static_cast<float>(kWidth) / static_cast<float>(kHeight));
    if (!frontend.RenderView(engine, view, {kWidth, kHeight}, image)) return std::nullopt;
    return image;
}

// Where the stretch begins: a little behind the runner, or else the run camera.
float StretchStart(const Engine& engine) {
    // PixelOf refuses points before the start, so beginning 10 units back keeps the runner's own
    // mark inside the picture.
    if (const PlayerScript* runner = PlayerScript::instance)
        return runner->transform().position().z - 10.0f;
    if (const Camera* run = NamedCamera(engine, "Main Camera"))
        return run->transform().position().z;
    return 0.0f;
}

// The lanes, the start of each block (with its name) and the runner, over a layout picture.
void MarkUp(Engine& engine, const LayoutPlan& plan, render::RgbaImage& image,
            const render::FontAtlas* font) {
    // Lane lines are drawn only from above; seen from the side, the lanes lie behind one another.
    if (plan.fromAbove) {
        for (const LayoutStrip& s : plan.strips) {
            for (float lane : GameManager::Tuning().lanePositions) {
                // A column is 192 pixels for 32 units, six a unit, so a lane at 0 gives (0 + 16) *
                // 6 = 96, the middle of its column, and the line covers pixels 95 and 96.
                const int x = s.origin.x + static_cast<int>((lane + LayoutPlan::kHalfWidth) *
                                                            plan.pixelsPerUnit);
                FillRect(image, x - 1, s.origin.y, x + 1, s.origin.y + s.size.y, kLane);
            }
            FillRect(image, s.origin.x + s.size.x - 2, 0, s.origin.x + s.size.x, kHeight,
                     {0, 0, 0, 1});
        }
    }
    for (const BlockScript* block : engine.FindObjectsOfType<BlockScript>()) {
        const glm::vec3 at = block->transform().position();
        // Only z is taken from the block. With x and y at 0 the point falls inside its strip,
        // which lets the strip be found again from the pixel by division.
        const auto p = plan.PixelOf({0.0f, 0.0f, at.z});
        if (!p) continue;
        if (plan.fromAbove) {
            // In the second column x is 192 + 96 = 288, and 288 / 192 gives 1.
            const int column = p->x / (kWidth / static_cast<int>(plan.strips.size()));
            const LayoutStrip& s = plan.strips[static_cast<std::size_t>(column)];
            FillRect(image, s.origin.x, p->y - 1, s.origin.x + s.size.x - 2, p->y + 1, kBlockStart);
            Caption(image, font, block->gameObject().name(), s.origin.x + 2, p->y + 2);
        } else {
            // Rows are 1024 / 6 = 170 pixels high. Ground level lies 6.75 pixels above a row's
            // bottom, so in the first row y is 163 and 163 / 170 gives 0.
            const int row = p->y / (kHeight / static_cast<int>(plan.strips.size()));
            const LayoutStrip& s = plan.strips[static_cast<std::size_t>(row)];
            FillRect(image, p->x - 1, s.origin.y, p->x + 1, s.origin.y + s.size.y, kBlockStart);
        }
    }
    if (const PlayerScript* runner = PlayerScript::instance) {
        // The lift of one unit shows only from the side, as the view from above ignores height.
        // Drawn after the blocks, the mark stays on top of their lines.
        if (const auto p = plan.PixelOf(runner->transform().position() + glm::vec3(0, 1, 0)))
            FillRect(image, p->x - 4, p->y - 4, p->x + 4, p->y + 4, kRunner);
    }
    if (!plan.fromAbove) {
        for (const LayoutStrip& s : plan.strips)
            FillRect(image, 0, s.origin.y + s.size.y - 1, kWidth, s.origin.y + s.size.y,
                     {0, 0, 0, 1});
    }
}

std::optional<render::RgbaImage> LayoutPicture(Engine& engine, Frontend& frontend,
                                               const LayoutPlan& plan,
                                               const render::FontAtlas* font) {
    // The plan's rows fill 6 * 170 = 1020 of the 1024 pixels, so from the side this colour stays
    // visible in the last four.
    render::RgbaImage image = Blank(kWidth, kHeight, kNothing);
    render::RgbaImage strip;
    for (const LayoutStrip& s : plan.strips) {
        // One strip that cannot be drawn gives up the whole picture. The buffer is reused, so each
        // strip is pasted before the next is drawn.
        if (!frontend.RenderView(engine, s.view, s.size, strip)) return std::nullopt;
        Paste(image, strip, s.origin.x, s.origin.y);
    }
    // Must follow the pasting, which would otherwise cover the marks.
    MarkUp(engine, plan, image, font);
    return image;
}

}  // namespace

std::optional<MultiShot> TakeMultiShot(Engine& engine, Frontend& frontend, Prefs& prefs,
                                       const std::filesystem::path& dir,
                                       const render::FontAtlas* font, std::string* why) {
    // Both layout plans take this one value, so the two pictures show the same stretch and can be
    // compared.
    const float zStart = StretchStart(engine);
    struct View {
        const char* suffix;
        std::string caption;
        std::optional<render::RgbaImage> image;
    };
    char span[64];
    std::snprintf(span, sizeof span, "z %.0f to %.0f", zStart, zStart + LayoutPlan::kLength);
    // The order matters: entry 2 is tested below to tell whether drawing works at all, and the
    // index sets each picture's place on the sheet.
    std::array<View, 4> views{
        View{"run", "run camera",
             CameraPicture(engine, frontend, NamedCamera(engine, "Main Camera"))},
        View{"menu", "menu camera",
             CameraPicture(engine, frontend, NamedCamera(engine, "MainMenuCamera"))},
        View{"above", std::string("from above, ") + span,
             LayoutPicture(engine, frontend, FromAbove(zStart), font)},
        View{"side", std::string("from the right, ") + span,
             LayoutPicture(engine, frontend, FromTheSide(zStart), font)}};

    MultiShot shot;
    for (const View& v : views) {
        if (!v.image) shot.missing.push_back(v.suffix);
    }
    // Layout pictures need no camera of the scene: without them nothing can be drawn here.
    if (!views[2].image) {
        if (why) *why = "no picture can be drawn here (the window draws them)";
        return std::nullopt;
    }

    // Read once here, so that the four pictures and the sheet share a number.
    const int n = keys::Screenshot.Read(prefs);
    std::error_code ec;
    // This overload reports through ec instead of throwing; a folder that could not be made shows
    // up when the first picture is written. An empty dir leaves the names relative to the working
    // directory.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    const auto name = [&](const char* suffix) {
        return dir / ("screenshot-" + std::to_string(n) + "-" + suffix + ".png");
    };
    // The sheet: the four at half size, two by two, each with its caption.
    render::RgbaImage sheet = Blank(kWidth, kHeight, kNothing);
    for (std::size_t i = 0; i < views.size(); ++i) {
        // Index 3 gives x = 1 * 576 / 2 = 288 and, below, y = 1 * 1024 / 2 = 512, the bottom right
        // quarter.
        const int x = static_cast<int>(i % 2) * kWidth / 2;
        const int y = static_cast<int>(i / 2) * kHeight / 2;
        if (views[i].image) {
            Paste(sheet, Resized(*views[i].image, kWidth / 2, kHeight / 2), x, y);
            if (!render::WritePng(name(views[i].suffix), *views[i].image, why)) return std::nullopt;
            // Listed only after its write succeeded. A missing view gets no file, just the
            // background and a caption ending in "none".
            shot.pictures.push_back(name(views[i].suffix));
        }
        Caption(sheet, font, views[i].image ? views[i].caption : views[i].caption + ": none", x + 4,
                y + 4);
    }
    FillRect(sheet, kWidth / 2 - 1, 0, kWidth / 2 + 1, kHeight, {0, 0, 0, 1});
    FillRect(sheet, 0, kHeight / 2 - 1, kWidth, kHeight / 2 + 1, {0, 0, 0, 1});
    if (!render::WritePng(name("sheet"), sheet, why)) return std::nullopt;
    shot.pictures.push_back(name("sheet"));
    // Reached only when every write succeeded; after a failure the next attempt uses the same
    // number again.
    keys::Screenshot.Write(prefs, n + 1);
    return shot;
}

}  // namespace dl::app
