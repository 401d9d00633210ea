#pragma once
// The multi-camera screenshot: in one go, the run camera's view, the menu camera's view, the
// track ahead from above and from the side (see layout_views.hpp), saved next to the settings
// store as screenshot-N-run.png, -menu.png, -above.png and -side.png, and the four side by side
// in screenshot-N-sheet.png; N is the stored "Screenshot" number, as for F12's pictures, and one
// number serves the whole set. The picture to attach to a bug report about a layout.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/frontend.hpp"

namespace dl {
class Engine;
class Prefs;
namespace render {
class FontAtlas;
}
}  // namespace dl

namespace dl::app {

struct MultiShot {
    std::vector<std::filesystem::path> pictures;  // those saved, the sheet last
    std::vector<std::string> missing;             // views this scene has not (no menu camera …)
};

// The views are drawn off screen through `frontend`; nullopt (and why) when none can be drawn
// (a headless run) or the files cannot be written, and then nothing is counted.
[[nodiscard]] std::optional<MultiShot> TakeMultiShot(Engine& engine, Frontend& frontend,
                                                     Prefs& prefs, const std::filesystem::path& dir,
                                                     const render::FontAtlas* font,
                                                     std::string* why);

}  // namespace dl::app
