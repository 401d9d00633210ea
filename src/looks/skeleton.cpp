#include "looks/skeleton.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace dl::looks {

BodyPart ParentOf(BodyPart part) noexcept {
    switch (part) {
        case BodyPart::Head:
        case BodyPart::ArmLeft:
        case BodyPart::ArmRight:
            return BodyPart::Torso;
        case BodyPart::ForearmLeft:
            return BodyPart::ArmLeft;
        case BodyPart::ForearmRight:
            return BodyPart::ArmRight;
        case BodyPart::ShinLeft:
            return BodyPart::LegLeft;
        case BodyPart::ShinRight:
            return BodyPart::LegRight;
        default:
            return BodyPart::Count;
    }
}

void BodyMotion::Update(const PoseInputs& in, float dt) {
    if (dt < 1e-4f) return;
    sinceLanding += dt;
    if (!in.placed) {
        hasLast = false;
        speed += (0.0f - speed) * std::min(1.0f, 6.0f * dt);
        sideways += (0.0f - sideways) * std::min(1.0f, 8.0f * dt);
        rise = 0.0f;
        fall = 0.0f;
        return;
    }
    const glm::dvec3 delta = in.position - last;
    const bool had = hasLast;
    last = in.position;
    hasLast = true;
    if (!had) return;
    const float height = std::max(in.height, 1e-3f);
    const glm::vec3 v = glm::vec3(delta) / (dt * height);
    if (glm::length(v) > kJump) return;
    // Ahead and sideways by the model's heading alone: a model tipped into its own lean must not
    // see its slide as a rise or a fall.
    const glm::vec3 facing = in.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec2 ahead{facing.x, facing.z};
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec2(0.0f, 1.0f);
    const float forward = v.x * ahead.x + v.z * ahead.y;
    const float side = v.x * ahead.y - v.z * ahead.x;

    speed += (std::max(forward, 0.0f) - speed) * std::min(1.0f, 6.0f * dt);
    const float target = std::clamp(side / kSidewaysForFullLean, -1.0f, 1.0f);
    const bool easingIn = std::abs(target) > std::abs(sideways);
    sideways += (target - sideways) * std::min(1.0f, (easingIn ? 30.0f : 5.0f) * dt);

    rise = v.y;
    if (rise < 0.0f) fall = std::max(fall, -rise);
    // Coming to a stop after falling fast: a landing, as hard as the fall was fast.
    if (rise > -0.5f) {
        if (fall > kLandingFall) {
            sinceLanding = 0.0f;
            landing = std::clamp(fall / 20.0f, 0.35f, 1.0f);
        }
        fall = 0.0f;
    }
}

}  // namespace dl::looks
