#pragma once
// --autoplay: a bot that plays the game through the same input as a player. It presses play in the
// menu, reads the track ahead through the physics casts, plans its strokes two seconds ahead in a
// model of the runner and follows the plan, frame by frame, until the game leaves it or it runs
// short; after a crash it revives with a gem when it has one, and otherwise goes home to the menu
// and plays again. Its strokes and presses are script actions ("swipe left", "press saveMe"), so
// they reach the game, the trace and a recording as a script's would.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bot/course.hpp"
#include "bot/menu_seam.hpp"
#include "bot/planner.hpp"
#include "bot/track_view.hpp"

namespace dl {
class Engine;
class PlayerScript;
class PlayerPowerManager;
}  // namespace dl

namespace dl::bot {

struct AutoplayOptions {
    std::uint32_t seed = 1;
    // 1 plays as well as it can; below, each stroke it means to make is missed with the
    // probability 1 - skill (for balancing studies).
    float skill = 1.0f;
    // Leave the game once this many runs have ended (0: never).
    int runs = 0;
};

// A run from the press of play to the crash that ended it, in game seconds.
struct RunRecord {
    double start = 0.0;
    double end = 0.0;
    int crashes = 0;
    int revives = 0;
    [[nodiscard]] double length() const noexcept { return end - start; }
};

class Autoplay {
  public:
    using Act = std::function<void(std::string_view action)>;

    Autoplay(AutoplayOptions options, Act act);

    // Every text its play hands to `act` during a run (its strokes, the hoverboard's double tap,
    // the answers to a crash and a pause), so that the hook can make ready for them up front.
    [[nodiscard]] static std::span<const std::string_view> PlayActions() noexcept;

    // Once a frame, after the window's and the script's input and before the frame runs.
    void Frame(Engine& engine);

    [[nodiscard]] const std::vector<RunRecord>& runs() const noexcept { return runs_; }
    // How many strokes it meant to make and how many it missed on purpose.
    [[nodiscard]] int strokes() const noexcept { return strokes_; }
    [[nodiscard]] int missed() const noexcept { return missed_; }
    // Why a plan was made: the run began or went on after a break (a revive), the runner left the
    // way planned, a stroke was missed, the way planned ends the run (looked at again at every
    // decision), the plan had been followed long enough, something new stood in the way, or a
    // stroke was due that an old plan had chosen.
    enum class Why : std::uint8_t { Begin, Left, Missed, NoWay, Due, Seen, Stroke };
    static constexpr std::size_t kWhys = 7;
    [[nodiscard]] int plans() const noexcept;
    [[nodiscard]] int plans(Why why) const noexcept {
        return plans_[static_cast<std::size_t>(why)];
    }
    // A line about the runs, for the end of the program.
    [[nodiscard]] std::string Summary() const;

  private:
    // Finds the scene's buttons again, unless that was done a moment ago; true when it was done.
    bool LookAtButtons(Engine& engine, double now);
    void Menu(Engine& engine, double now);
    void Play(Engine& engine);
    void Crashed(Engine& engine, double now);
    void Track(Engine& engine);
    // The runner as the model sees it, from the game's objects.
    [[nodiscard]] RunnerState ReadRunner(const PlayerScript& runner, const PlayerPowerManager& ppm,
                                         const RunnerTuning& tuning, double game) const;
    [[nodiscard]] std::optional<Why> NeedsPlan(Engine& engine, std::int64_t frame,
                                               const RunnerState& s);
    // The world moved back to keep floats fine: so do the view and the plan.
    void FollowOrigin(Engine& engine);
    void EndRun(double at);
    void Do(std::string_view action, double now);

    AutoplayOptions options_;
    Act act_;
    std::mt19937 random_;
    Planner planner_;
    TrackView view_;
    Course course_;

    double nextActionAt_ = 0.0;  // app time: no press before this
    Buttons buttons_;
    double buttonsAt_ = 0.0;  // app time of the next look at the buttons
    // A plan is made again at this frame at the latest (sooner when the game leaves it), for this
    // reason.
    std::int64_t replanAt_ = 0;
    Why replanWhy_ = Why::Due;
    std::int64_t watchAt_ = 0;  // the next look for something new in the way
    bool lookAfresh_ = true;    // the next look casts the whole view again
    glm::dvec3 origin_{0.0};
    std::int64_t lastPlayFrame_ = -1;
    std::int64_t strokeActsAt_ = 0;  // the runner has taken in the last stroke by this frame
    bool running_ = false;           // a run is on (begun, not yet over)
    bool offerHandled_ = false;
    int lastState_ = -1;
    double crashedAt_ = 0.0;  // app time
    // What the runner's state does not show: when its roll and its flight end (game time).
    bool wasRolling_ = false;
    double rollEnds_ = 0.0;
    bool wasFlying_ = false;
    double flightEnds_ = 0.0;
    double hoverboardUsed_ = 0.0;  // game seconds of the board's time used

    std::vector<RunRecord> runs_;
    RunRecord current_;
    int strokes_ = 0;
    int missed_ = 0;
    std::array<int, kWhys> plans_{};
};

}  // namespace dl::bot
