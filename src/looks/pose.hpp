#pragma once
// The runner model's animation: a small state machine fed by the animator's triggers, bools and
// played states, and the joint angles of each clip as functions of time, over a skeleton of ten
// bones. What the animator does not say (the run's speed, a slide into a lane, a landing) comes
// from the model's own motion (skeleton.hpp). The renderer keeps one PoseState per animator and
// asks for the pose every frame.
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "looks/meshes.hpp"
#include "looks/skeleton.hpp"

namespace dl {
class Animator;
}

namespace dl::looks {

enum class Clip : std::uint8_t { Idle, Run, Jump, Roll, Die, JetPack, HoverBoard, Flying, Wave };
[[nodiscard]] std::string_view ToString(Clip clip) noexcept;

// How long the one-shot clips last before the model falls back to running. A jump that is still
// in the air then holds its open pose until it lands.
inline constexpr float kJumpClipSeconds = 0.75f;
inline constexpr float kRollClipSeconds = 0.7f;
// The menu model's greeting, then it stands idle.
inline constexpr float kWaveClipSeconds = 2.4f;
// A change of clip blends from the pose it leaves over this long.
inline constexpr float kBlendSeconds = 0.15f;
// A landing's squash lasts this long.
inline constexpr float kLandingSeconds = 0.26f;
// The hoverboard's deck above the runner's feet, in model units, where the stance stands.
inline constexpr float kBoardDeck = 0.12f;

struct Pose {
    glm::vec3 rootOffset{0.0f};                      // in model units (the model is one unit tall)
    glm::vec3 rootEuler{0.0f};                       // degrees, about the hips
    glm::vec3 rootScale{1.0f};                       // about the feet: a landing's squash
    std::array<glm::vec3, kBodyPartCount> joints{};  // degrees, per BodyPart, from its parent
    // 0..1: how far the whole figure is moved up or down so that its lowest point rests on
    // `floor` (a stance, a curl, a body lying on the ground); 0 leaves it where the root puts it.
    float ground = 0.0f;
    float floor = 0.0f;
};

struct PoseState {
    Clip clip = Clip::Idle;
    Clip base = Clip::Idle;  // what the model returns to after a one-shot clip
    float time = 0.0f;       // seconds into `clip`
    float cycle = 0.0f;      // running phase, kept across clips so strides do not jump
    int seenPlays = 0;
    BodyMotion motion;
    bool reducedMotion = false;
    // A change of clip blends from `from` while `blend` goes from 0 to 1.
    Pose from;
    float blend = 1.0f;
    bool airborneJump = false;  // the jump has left the floor (known from the motion)
};

// Reads (and consumes) the animator's triggers, notices states played by name and the "JetPack"
// and "HoverBoat" bools, takes the model's motion and advances the clip by `dt` seconds of game
// time.
void Advance(PoseState& state, Animator& animator, float dt, const PoseInputs& inputs = {});

// With reduced motion the poses stay (the run's strides, a jump's tuck, a roll's curl, the fall)
// and what only moves the figure about is left out: the run's bounce, the lean into a slide, a
// landing's squash, the roll's somersault, the board's and the jetpack's sway, the fall's bounce.
[[nodiscard]] Pose Evaluate(const PoseState& state);

// Each part's transform in model space, down the bone tree: the torso turns about the hips, the
// head and upper arms with the torso, the forearms with the upper arms, thighs from the hips and
// shins with the thighs.
[[nodiscard]] std::array<glm::mat4, kBodyPartCount> PartMatrices(const CharacterModel& model,
                                                                 const Pose& pose);

}  // namespace dl::looks
