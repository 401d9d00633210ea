#pragma once
// The bot's model of the runner: the same per-frame motion the runner integrates (forward speed,
// lane slide, jump, roll, fast drop, flight), against the track as the bot has seen it. It tells
// whether a way of playing the next second ends the run (or touches a train's side), or picks
// up prizes.
#include <cstdint>

#include "bot/track_view.hpp"

namespace dl::bot {

// The runner's tuning as the game gives it.
struct RunnerTuning {
    std::array<float, 3> laneX{-5.0f, 0.0f, 5.0f};
    float laneSpeed = 60.0f;
    float jumpSpeed = 40.0f;
    float gravity = 120.0f;
    float fastDropGravity = 1000.0f;
    float fallLimit = -80.0f;
    float ceiling = 30.0f;
    float climbFactor = 0.2f;
    float jetpackBoost = 2.0f;
    float acceleration = 0.25f;
    float maxSpeed = 60.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float rollSeconds = 0.7f;
    float laneChangeRunDelay = 0.2f;
    float roofClearance = 0.2f;  // a train's contact volumes stop this far below its roof
    float sideWidth = 1.0f;      // its side volumes stand this wide outside it
};

enum class Command : std::uint8_t { None, Left, Right, Up, Down };

struct RunnerState {
    float x = 0, y = 0, z = 0;
    float vy = 0, vz = 0;
    float speed = 30.0f;
    int lane = 1, previousLane = 1;
    bool grounded = true;
    bool jumpJustPressed = false;
    bool hasJumped = false;
    bool fastDrop = false;
    bool rolling = false;
    float rollLeft = 0.0f;  // seconds until the pending run animation ends the roll
    bool flying = false;
    float flightLeft = 0.0f;
    float boost = 1.0f;  // the jetpack's forward factor
    int climbing = 0;    // the runner's flight mark
    bool hoverboard = false;
};

struct StepResult {
    bool crashed = false;  // or touched a train's side
    float prizes = 0.0f;
};

class RunnerModel {
  public:
    RunnerModel(const RunnerTuning& tuning, const TrackView& view) : t_(tuning), view_(view) {}

    // One frame of `dt` seconds of game time, as the runner moves while the run is on.
    StepResult Step(RunnerState& s, float dt) const;
    // A command as the runner carries it out; false when it would do nothing.
    bool Apply(RunnerState& s, Command c) const;
    [[nodiscard]] bool CanApply(const RunnerState& s, Command c) const;
    // Whether a command can be of any use here: a jump or a roll on the ground only with a
    // barricade coming. The planner tries no other.
    [[nodiscard]] bool Worthwhile(const RunnerState& s, Command c) const;

    // The height the runner's feet rest on at (x, z), coming from `fromZ` with its feet at `feet`:
    // the ground, or a roof or ramp under it that it can step or walk onto.
    [[nodiscard]] float Floor(float x, float z, float fromZ, float feet) const;
    [[nodiscard]] const TrackView& view() const noexcept { return view_; }

  private:
    // Whether the runner there, anywhere from x `fromX` to its own, touches what ends a run (or a
    // train's side).
    [[nodiscard]] bool Touches(const RunnerState& s, float fromX) const;
    // Whether the runner, anywhere from x `fromX` to where it is now, comes within `margin` of b.
    [[nodiscard]] bool Overlaps(const RunnerState& s, float fromX, const Box& b,
                                float margin) const;

    const RunnerTuning& t_;
    const TrackView& view_;
};

}  // namespace dl::bot
