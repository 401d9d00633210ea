#pragma once
// The runner model's animation: a small state machine fed by the animator's triggers, bools and
// played states, and the joint angles of each clip as functions of time. The renderer keeps one
// PoseState per animator and asks for the pose every frame.
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "looks/meshes.hpp"

namespace dl {
class Animator;
}

namespace dl::looks {

enum class Clip : std::uint8_t { Idle, Run, Jump, Roll, Die, JetPack, HoverBoard, Flying, Wave };
[[nodiscard]] std::string_view ToString(Clip clip) noexcept;

// How long the one-shot clips last before the model falls back to running.
inline constexpr float kJumpClipSeconds = 0.75f;
inline constexpr float kRollClipSeconds = 0.7f;
// The menu model's greeting, then it stands idle.
inline constexpr float kWaveClipSeconds = 2.4f;

struct PoseState {
    Clip clip = Clip::Idle;
    Clip base = Clip::Idle;  // what the model returns to after a one-shot clip
    float time = 0.0f;       // seconds into `clip`
    float cycle = 0.0f;      // running phase, kept across clips so strides do not jump
    int seenPlays = 0;
};

// Reads (and consumes) the animator's triggers, notices states played by name and the "JetPack"
// and "HoverBoat" bools, and advances the clip by `dt` seconds of game time.
void Advance(PoseState& state, Animator& animator, float dt);

struct Pose {
    glm::vec3 rootOffset{0.0f};                      // in model units (the model is one unit tall)
    glm::vec3 rootEuler{0.0f};                       // degrees, about the model's middle
    std::array<glm::vec3, kBodyPartCount> joints{};  // degrees, per BodyPart
};

[[nodiscard]] Pose Evaluate(const PoseState& state);

// Each part's transform in model space: torso, head and arms turn with the body, legs from the
// hips.
[[nodiscard]] std::array<glm::mat4, kBodyPartCount> PartMatrices(const CharacterModel& model,
                                                                 const Pose& pose);

}  // namespace dl::looks
