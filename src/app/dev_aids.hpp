#pragma once
// The developer aids of --dev: the free camera, the multi-camera screenshot, the advert test
// buttons, the developer dialog and the bend sliders, over the game in the window (and reachable
// by scripts in headless runs too). A build without them (DASHLINE_DEV_AIDS off, the web release)
// has none: MakeDevAids gives null there.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/frontend.hpp"

namespace dl {
class Engine;
class Log;
class Prefs;
}  // namespace dl

namespace dl::app {

class DevAids : public DevOverlay {
  public:
    // A script's click on a control, by the name it is known by (see DevGui); it acts on the
    // next pass of the panels. The reason when none can be clicked.
    virtual std::optional<std::string> Click(const std::string& control) = 0;
    // Every frame once its input is in, before the game's frame (which does not run while
    // `suspended` under a full-screen advert): the aids' keys, the free camera, and what was
    // clicked on the last pass. `realStep` is the frame's real seconds.
    virtual void BeforeFrame(bool suspended, double realStep) = 0;
    // After the frame was presented: the pictures asked for.
    virtual void AfterPresent(Frontend& frontend) = 0;
};

// Whether this build has the developer aids.
inline constexpr bool kHasDevAids = DASHLINE_DEV_AIDS != 0;

#if DASHLINE_DEV_AIDS
// `pictures`: the folder for the screenshots (next to the settings store).
std::unique_ptr<DevAids> MakeDevAids(Engine& engine, Log& log, Prefs& prefs,
                                     std::filesystem::path pictures);
#else
inline std::unique_ptr<DevAids> MakeDevAids(Engine&, Log&, Prefs&, std::filesystem::path) {
    return nullptr;
}
#endif

}  // namespace dl::app
