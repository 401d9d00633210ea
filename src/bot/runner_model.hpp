#pragma once
// The bot's model of the runner: the same per-frame motion the runner integrates (forward speed,
// lane slide, jump, roll, fast drop, flight), against the track as the bot has seen it. It tells
// whether a way of playing the next second ends the run (or touches a train's side), or picks
// up prizes.
#include <array>
#include <cstdint>

#include "bot/track_view.hpp"
#include "core/game_manager.hpp"
#include "platform/physics/physics_types.hpp"
#include "runner/player_script.hpp"
#include "scenes/track_templates.hpp"

namespace dl::bot {

// The runner's tuning as the game gives it: by default the owners' own defaults (the run
// controller's tuning, the runner's constants and the track items' shapes); the bot fills it from
// the scene's values.
struct RunnerTuning {
    std::array<float, 3> laneX = GameManagerTuning{}.lanePositions;
    float laneSpeed = GameManagerTuning{}.playerLeftRightSpeed;
    float jumpSpeed = GameManagerTuning{}.jumpHeight;
    float gravity = GameManagerTuning{}.gravity;
    float fastDropGravity = PlayerScript::kFastDropGravity;
    float fallLimit = PlayerScript::kFallSpeedLimit;
    float ceiling = GameManagerTuning{}.jetPackHeight;
    float climbFactor = PlayerScript::kClimbFactor;
    float acceleration = PlayerScript{}.acceleration;
    float maxSpeed = PlayerScript{}.maxSpeed;
    float radius = physics::CharacterSettings{}.radius;
    float height = physics::CharacterSettings{}.height;
    float rollSeconds = PlayerScript::kRollRunDelay;
    float laneChangeRunDelay = PlayerScript::kLaneChangeRunDelay;
    // A train's contact volumes stop this far below its roof; its side volumes stand this wide
    // outside it.
    float roofClearance = scenes::TrackShapes{}.roofClearance;
    float sideWidth = scenes::TrackShapes{}.sideTriggerWidth;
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
    float hoverLeft = 0.0f;  // seconds of the board left (its time stands still in a flight)
};

struct StepResult {
    bool crashed = false;  // or touched a train's side
    float prizes = 0.0f;
};

class RunnerModel {
  public:
    // What a move may meet: the hazards and solids of the lanes near it, along its stretch of z.
    // Most frames meet nothing, and are done with at once.
    struct Near {
        static constexpr int kMost = 32;
        std::array<const Hazard*, kMost> hazards;
        std::array<const Solid*, kMost> solids;
        int hazardCount = 0;
        int solidCount = 0;
        bool overflow = false;
        [[nodiscard]] bool empty() const noexcept { return hazardCount + solidCount == 0; }
    };

    RunnerModel(const RunnerTuning& tuning, const TrackView& view);

    // One frame of `dt` seconds of game time, as the runner moves while the run is on.
    StepResult Step(RunnerState& s, float dt) const;
    // The same, with what is near gathered beforehand for several frames at once: `near` must
    // hold all there is within the frame's reach.
    StepResult Step(RunnerState& s, float dt, const Near& near) const;
    // Gathers what a runner between x0 and x1, from z0 to z1, may meet.
    void Gather(float x0, float x1, float z0, float z1, Near& near) const;
    // A command as the runner carries it out; false when it would do nothing.
    bool Apply(RunnerState& s, Command c) const;
    [[nodiscard]] bool CanApply(const RunnerState& s, Command c) const;
    // Whether a command can be of any use here: a jump or a roll on the ground only with a
    // barricade coming. The planner tries no other.
    [[nodiscard]] bool Worthwhile(const RunnerState& s, Command c) const;

    // The height the runner's feet rest on at (x, z), coming from `fromZ` with its feet at `feet`
    // and moving down by `-drop` on the way: the ground, or a roof or ramp under it that it can
    // step or walk onto.
    [[nodiscard]] float Floor(float x, float z, float fromZ, float feet, float drop = 0.0f) const;
    [[nodiscard]] const TrackView& view() const noexcept { return view_; }
    [[nodiscard]] const RunnerTuning& tuning() const noexcept { return t_; }

  private:
    // Where the runner's body is during part of a move: x, feet and z, each from low to high.
    struct Sweep {
        float x0, x1, y0, y1, z0, z1;
    };
    [[nodiscard]] float FloorAmong(const Near& near, float x, float z, float fromZ, float feet,
                                   float drop) const;
    // How far the body gets towards `z` from `fromZ` before a solid's front holds it.
    [[nodiscard]] float Reach(const Near& near, float x, float fromZ, float z, float feet,
                              float rise) const;
    // The top at `z` of a ramp the runner walks up, coming from `fromZ` with its feet at `feet`.
    [[nodiscard]] float RampUnder(const Near& near, float x, float fromZ, float feet,
                                  float z) const;
    // The furthest back end of what the runner's feet rest on at (x, z), if anything.
    [[nodiscard]] float SupportEnd(const Near& near, float x, float z, float feet) const;
    // Whether the runner, anywhere in the sweep, touches what ends a run (or a train's side).
    [[nodiscard]] bool Touches(const Near& near, const Sweep& at, const RunnerState& s) const;
    [[nodiscard]] bool Meets(const Hazard& h, const Sweep& at, const RunnerState& s) const;
    [[nodiscard]] bool Meets(const Solid& solid, const Sweep& at) const;
    // What of `near` the sweep touches.
    void Keep(const Near& near, const Sweep& at, const RunnerState& s, Near& kept) const;
    [[nodiscard]] bool Overlaps(const Sweep& at, const Box& b, float margin) const;

    // Each lane's lists by stretch of z: the first item that may reach into the stretch (every
    // item before it ends before the stretch begins), so a look along a lane starts close by.
    enum List : std::size_t { kHazards, kSolids, kPrizes };
    static constexpr int kMostStretches = 128;
    void Index();
    [[nodiscard]] std::size_t First(std::size_t lane, List list, float z) const noexcept;

    const RunnerTuning& t_;
    const TrackView& view_;
    float indexFrom_ = 0.0f;
    float stretch_ = 1.0f;
    int stretches_ = 0;
    std::array<std::array<std::array<std::uint16_t, kMostStretches + 1>, 3>, 3> first_{};
};

}  // namespace dl::bot
