#include "looks/pose.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animator.hpp"

namespace dl::looks {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530718f;
// The cadence and swing of a model that is not seen to move (a test, a still preview).
constexpr float kStridesPerSecond = 1.6f;
constexpr float kStillSwing = 45.0f;

std::size_t Index(BodyPart p) { return static_cast<std::size_t>(p); }

bool OneShot(Clip c) { return c == Clip::Jump || c == Clip::Roll || c == Clip::Wave; }

float Smooth01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Strides a second and the legs' swing (degrees either way) at a forward speed in heights a
// second: faster running takes quicker and longer strides.
float Cadence(float speed) {
    return speed < 0.5f ? kStridesPerSecond : std::clamp(1.1f + 0.07f * speed, 1.3f, 3.2f);
}
float Swing(float speed) {
    return speed < 0.5f ? kStillSwing : std::clamp(30.0f + 1.1f * speed, 30.0f, 62.0f);
}

float WrapDegrees(float a) { return a - 360.0f * std::round(a / 360.0f); }

void Start(PoseState& s, Clip clip) {
    if (s.clip == clip && !OneShot(clip)) return;
    // Blend from where the figure is now; a full turn (the roll's) is no turn.
    Pose from = Evaluate(s);
    for (int i = 0; i < 3; ++i) from.rootEuler[i] = WrapDegrees(from.rootEuler[i]);
    s.from = from;
    s.blend = 0.0f;
    s.clip = clip;
    s.time = 0.0f;
    if (clip == Clip::Jump) s.airborneJump = false;
}

// Which clip a state played by name stands for; a state the model does not know keeps the clip.
bool ClipOfState(std::string_view name, Clip& out) {
    struct Entry {
        std::string_view name;
        Clip clip;
    };
    static constexpr Entry kStates[] = {{"Run", Clip::Run},
                                        {"Running", Clip::Run},
                                        {"Jump", Clip::Jump},
                                        {"Roll", Clip::Roll},
                                        {"Die", Clip::Die},
                                        {"Death", Clip::Die},
                                        {"Flying", Clip::Flying},
                                        {"Idle", Clip::Idle},
                                        {"wave", Clip::Wave},
                                        {"JetPack", Clip::JetPack},
                                        {"HoverBoard", Clip::HoverBoard}};
    for (const Entry& e : kStates) {
        if (e.name == name) {
            out = e.clip;
            return true;
        }
    }
    return false;
}

glm::mat4 Turn(glm::vec3 pivot, glm::vec3 eulerDegrees) {
    return glm::translate(glm::mat4(1.0f), pivot) *
           glm::mat4_cast(glm::quat(glm::radians(eulerDegrees))) *
           glm::translate(glm::mat4(1.0f), -pivot);
}

using Joints = std::array<glm::vec3, kBodyPartCount>;

void RunPose(const PoseState& s, Pose& p) {
    Joints& j = p.joints;
    const float phase = s.cycle * kTwoPi;
    const float sw = std::sin(phase);
    const float swing = Swing(s.motion.speed);
    const float lean = 8.0f + 0.3f * std::min(s.motion.speed, 30.0f);
    // A knee folds most as its leg swings through under the body, and bears the weight nearly
    // straight.
    auto knee = [](float at) {
        return 10.0f + 85.0f * std::pow(std::max(0.0f, std::cos(at - 0.6f)), 1.5f);
    };
    j[Index(BodyPart::Torso)] = {lean, -7.0f * sw, 0};
    j[Index(BodyPart::Head)] = {-lean * 0.6f, 7.0f * sw, 0};
    j[Index(BodyPart::LegLeft)] = {-swing * sw, 0, 0};
    j[Index(BodyPart::LegRight)] = {swing * sw, 0, 0};
    j[Index(BodyPart::ShinLeft)] = {knee(phase), 0, 0};
    j[Index(BodyPart::ShinRight)] = {knee(phase + kPi), 0, 0};
    // Arms against the legs, elbows bent, folding more as they come forward.
    j[Index(BodyPart::ArmLeft)] = {swing * 0.85f * sw, 0, -7};
    j[Index(BodyPart::ArmRight)] = {-swing * 0.85f * sw, 0, 7};
    j[Index(BodyPart::ForearmLeft)] = {-(60.0f + 25.0f * std::max(0.0f, -sw)), 0, 0};
    j[Index(BodyPart::ForearmRight)] = {-(60.0f + 25.0f * std::max(0.0f, sw)), 0, 0};
    if (!s.reducedMotion) {
        // Highest with the legs apart, in the stride's flight; the hips sway over the foot.
        p.rootOffset.y = 0.035f * std::abs(sw);
        p.rootEuler.z = 2.0f * sw;
    }
}

void JumpPose(const PoseState& s, Pose& p) {
    Joints& j = p.joints;
    const float t = s.time;
    // Arms thrown up at take-off and brought forward over the tuck; knees pulled up to the chest
    // at the top; open again to land.
    const float up = Smooth01(t / 0.18f) * (1.0f - Smooth01((t - 0.12f) / 0.3f));
    const float k = Smooth01((t - 0.05f) / 0.22f) * (1.0f - Smooth01((t - 0.45f) / 0.25f));
    j[Index(BodyPart::Torso)] = {6.0f + 20.0f * k, 0, 0};
    j[Index(BodyPart::Head)] = {-12.0f * k, 0, 0};
    j[Index(BodyPart::LegLeft)] = {-(20.0f + 85.0f * k), 0, 0};
    j[Index(BodyPart::LegRight)] = {-(8.0f + 85.0f * k), 0, 0};
    j[Index(BodyPart::ShinLeft)] = {25.0f + 95.0f * k, 0, 0};
    j[Index(BodyPart::ShinRight)] = {12.0f + 100.0f * k, 0, 0};
    const float reach = std::min(Smooth01(t / 0.12f), 1.0f);
    j[Index(BodyPart::ArmLeft)] = {-(50.0f + 100.0f * up) * reach, 0, -(22.0f - 8.0f * k)};
    j[Index(BodyPart::ArmRight)] = {-(45.0f + 95.0f * up) * reach, 0, 22.0f - 8.0f * k};
    j[Index(BodyPart::ForearmLeft)] = {-(15.0f + 55.0f * k), 0, 0};
    j[Index(BodyPart::ForearmRight)] = {-(15.0f + 55.0f * k), 0, 0};
    // The legs come up to the body rather than the body down to the legs.
    p.rootOffset.y = 0.12f * k;
}

void RollPose(const PoseState& s, Pose& p) {
    Joints& j = p.joints;
    const float t = s.time;
    const float curl = Smooth01(t / 0.15f) * (1.0f - Smooth01((t - 0.54f) / 0.16f));
    j[Index(BodyPart::Torso)] = {55.0f * curl, 0, 0};
    j[Index(BodyPart::Head)] = {25.0f * curl, 0, 0};
    j[Index(BodyPart::LegLeft)] = {-115.0f * curl, 0, 0};
    j[Index(BodyPart::LegRight)] = {-115.0f * curl, 0, 0};
    j[Index(BodyPart::ShinLeft)] = {135.0f * curl, 0, 0};
    j[Index(BodyPart::ShinRight)] = {135.0f * curl, 0, 0};
    j[Index(BodyPart::ArmLeft)] = {-75.0f * curl, 0, -10.0f * curl};
    j[Index(BodyPart::ArmRight)] = {-75.0f * curl, 0, 10.0f * curl};
    j[Index(BodyPart::ForearmLeft)] = {-70.0f * curl, 0, 0};
    j[Index(BodyPart::ForearmRight)] = {-70.0f * curl, 0, 0};
    // One forward somersault, the ball rolling along the floor.
    if (!s.reducedMotion) p.rootEuler.x = 360.0f * Smooth01(t / kRollClipSeconds);
    p.ground = 1.0f;
}

void DiePose(const PoseState& s, Pose& p) {
    Joints& j = p.joints;
    const float t = s.time;
    // Knocked back: a fall that speeds up as it goes, flat on the back, arms flung over the head.
    const float k = std::min(1.0f, (t / 0.42f) * (t / 0.42f));
    p.rootEuler.x = -88.0f * k;
    p.rootOffset.z = -0.2f * k;
    if (!s.reducedMotion && t > 0.42f && t < 0.64f)
        p.rootOffset.y = 0.05f * std::sin(kPi * (t - 0.42f) / 0.22f);
    p.ground = k;
    j[Index(BodyPart::ArmLeft)] = {-150.0f * k, 0, -40.0f * k};
    j[Index(BodyPart::ArmRight)] = {-150.0f * k, 0, 40.0f * k};
    j[Index(BodyPart::ForearmLeft)] = {-25.0f * k, 0, 0};
    j[Index(BodyPart::ForearmRight)] = {-25.0f * k, 0, 0};
    j[Index(BodyPart::LegLeft)] = {-40.0f * k, 0, 0};
    j[Index(BodyPart::ShinLeft)] = {70.0f * k, 0, 0};
    j[Index(BodyPart::LegRight)] = {-10.0f * k, 0, 0};
    j[Index(BodyPart::ShinRight)] = {10.0f * k, 0, 0};
    j[Index(BodyPart::Head)] = {-20.0f * k, 0, 0};
}

void JetPackPose(const PoseState& s, Pose& p) {
    Joints& j = p.joints;
    // Tipped forward into the flight, hands on the straps, legs trailing and drifting.
    const float sway = s.reducedMotion ? 0.0f : std::sin(s.time * 3.0f);
    p.rootEuler.x = 10.0f;
    p.rootOffset.y = 0.03f * sway;
    j[Index(BodyPart::Torso)] = {8, 0, 0};
    j[Index(BodyPart::Head)] = {-12, 0, 0};
    j[Index(BodyPart::LegLeft)] = {-18.0f + 6.0f * sway, 0, 0};
    j[Index(BodyPart::ShinLeft)] = {40, 0, 0};
    j[Index(BodyPart::LegRight)] = {6.0f - 6.0f * sway, 0, 0};
    j[Index(BodyPart::ShinRight)] = {25, 0, 0};
    j[Index(BodyPart::ArmLeft)] = {-30, 0, -14};
    j[Index(BodyPart::ArmRight)] = {-30, 0, 14};
    j[Index(BodyPart::ForearmLeft)] = {-85, 0, 0};
    j[Index(BodyPart::ForearmRight)] = {-85, 0, 0};
}

void HoverBoardPose(const PoseState& s, Pose& p) {
    Joints& j = p.joints;
    // Side-on on the deck, knees bent, arms out for balance, a slow sway.
    const float sway = s.reducedMotion ? 0.0f : std::sin(s.time * 2.2f);
    p.rootEuler = {0, -35, 5.0f * sway};
    p.ground = 1.0f;
    p.floor = kBoardDeck;
    j[Index(BodyPart::Torso)] = {16, 12, 0};
    j[Index(BodyPart::Head)] = {-8, 18, 0};
    j[Index(BodyPart::LegLeft)] = {-38, 0, -6};
    j[Index(BodyPart::ShinLeft)] = {70, 0, 0};
    j[Index(BodyPart::LegRight)] = {-30, 0, 8};
    j[Index(BodyPart::ShinRight)] = {62, 0, 0};
    j[Index(BodyPart::ArmLeft)] = {-10, 0, -70.0f - 8.0f * sway};
    j[Index(BodyPart::ArmRight)] = {10, 0, 65.0f - 8.0f * sway};
    j[Index(BodyPart::ForearmLeft)] = {-20, 0, 0};
    j[Index(BodyPart::ForearmRight)] = {-20, 0, 0};
}

void WavePose(const PoseState& s, Pose& p) {
    Joints& j = p.joints;
    // The right arm up, the forearm waving side to side; a little lean into it.
    const float wag = std::sin(s.time * 9.0f);
    j[Index(BodyPart::ArmRight)] = {-10, 0, 145};
    j[Index(BodyPart::ForearmRight)] = {0, 0, 20.0f + 28.0f * wag};
    j[Index(BodyPart::ArmLeft)] = {0, 0, -8};
    j[Index(BodyPart::ForearmLeft)] = {-10, 0, 0};
    j[Index(BodyPart::Torso)] = {0, 0, -4};
    j[Index(BodyPart::Head)] = {0, 0, 6};
    p.ground = 1.0f;
}

void IdlePose(const PoseState& s, Pose& p) {
    Joints& j = p.joints;
    const float breathe = std::sin(s.time * 2.0f);
    const float look = s.reducedMotion ? 0.0f : 8.0f * std::sin(s.time * 0.6f);
    j[Index(BodyPart::ArmLeft)] = {0, 0, -6.0f - 2.0f * breathe};
    j[Index(BodyPart::ArmRight)] = {0, 0, 6.0f + 2.0f * breathe};
    j[Index(BodyPart::ForearmLeft)] = {-12, 0, 0};
    j[Index(BodyPart::ForearmRight)] = {-12, 0, 0};
    j[Index(BodyPart::Torso)] = {1.5f * breathe, 0, 0};
    j[Index(BodyPart::Head)] = {2.0f * breathe, look, 0};
    p.ground = 1.0f;
}

void FlyingPose(const PoseState& s, Pose& p) {
    Joints& j = p.joints;
    // Stretched out forward, arms ahead.
    const float sw = std::sin(s.cycle * kTwoPi);
    p.rootEuler.x = 70.0f;
    p.rootOffset.y = 0.25f;
    j[Index(BodyPart::ArmLeft)] = {-170, 0, -10};
    j[Index(BodyPart::ArmRight)] = {-170, 0, 10};
    j[Index(BodyPart::LegLeft)] = {10.0f + 6.0f * sw, 0, 0};
    j[Index(BodyPart::LegRight)] = {10.0f - 6.0f * sw, 0, 0};
    j[Index(BodyPart::ShinLeft)] = {15, 0, 0};
    j[Index(BodyPart::ShinRight)] = {25, 0, 0};
    j[Index(BodyPart::Head)] = {-45, 0, 0};
}

// What the model's motion adds on top of the clip: the lean into a slide and a landing's squash.
void AddMotion(const PoseState& s, Pose& p) {
    if (s.reducedMotion) return;
    Joints& j = p.joints;
    const bool moving = s.clip == Clip::Run || s.clip == Clip::Jump || s.clip == Clip::JetPack ||
                        s.clip == Clip::HoverBoard;
    if (moving) {
        // Into the slide: the body banks, the head less, the outside arm swings out.
        const float lean = s.motion.sideways;
        p.rootEuler.z -= 6.0f * lean;
        j[Index(BodyPart::Torso)].z -= 8.0f * lean;
        j[Index(BodyPart::Head)].z += 9.0f * lean;
        j[Index(BodyPart::ArmLeft)].z -= 25.0f * std::max(0.0f, lean);
        j[Index(BodyPart::ArmRight)].z += 25.0f * std::max(0.0f, -lean);
    }
    const bool standing = s.clip == Clip::Run || s.clip == Clip::HoverBoard || s.clip == Clip::Idle;
    const float u = s.motion.sinceLanding / kLandingSeconds;
    if (standing && u < 1.0f) {
        // Down into the knees and wider, quickly, then back up.
        const float e = s.motion.landing * std::sin(kPi * std::sqrt(u));
        p.rootScale = {1.0f + 0.1f * e, 1.0f - 0.15f * e, 1.0f + 0.1f * e};
        for (BodyPart leg : {BodyPart::LegLeft, BodyPart::LegRight}) j[Index(leg)].x -= 35.0f * e;
        for (BodyPart shin : {BodyPart::ShinLeft, BodyPart::ShinRight})
            j[Index(shin)].x += 60.0f * e;
        j[Index(BodyPart::Torso)].x += 12.0f * e;
        j[Index(BodyPart::ArmLeft)].z -= 18.0f * e;
        j[Index(BodyPart::ArmRight)].z += 18.0f * e;
        p.ground = std::max(p.ground, e);
    }
}

Pose Mix(const Pose& a, const Pose& b, float w) {
    Pose p;
    p.rootOffset = glm::mix(a.rootOffset, b.rootOffset, w);
    p.rootEuler = glm::mix(a.rootEuler, b.rootEuler, w);
    p.rootScale = glm::mix(a.rootScale, b.rootScale, w);
    for (std::size_t i = 0; i < kBodyPartCount; ++i)
        p.joints[i] = glm::mix(a.joints[i], b.joints[i], w);
    p.ground = a.ground + (b.ground - a.ground) * w;
    p.floor = a.floor + (b.floor - a.floor) * w;
    return p;
}

}  // namespace

std::string_view ToString(Clip clip) noexcept {
    static constexpr std::string_view kNames[] = {"Idle",    "Run",        "Jump",   "Roll", "Die",
                                                  "JetPack", "HoverBoard", "Flying", "Wave"};
    return kNames[static_cast<std::size_t>(clip)];
}

void Advance(PoseState& s, Animator& animator, float dt, const PoseInputs& inputs) {
    s.reducedMotion = inputs.reducedMotion;
    s.motion.Update(inputs, dt);
    if (animator.playCount() != s.seenPlays) {
        s.seenPlays = animator.playCount();
        Clip c = s.clip;
        if (ClipOfState(animator.currentState(), c)) {
            if (!OneShot(c)) s.base = c;
            Start(s, c);
        }
    }
    // Death wins over everything and holds; a later "Run" (a revive) plays again.
    if (animator.ConsumeTrigger("Die")) {
        s.base = Clip::Die;
        Start(s, Clip::Die);
    }
    if (animator.ConsumeTrigger("Jump") && s.clip != Clip::Die) Start(s, Clip::Jump);
    if (animator.ConsumeTrigger("Roll") && s.clip != Clip::Die) Start(s, Clip::Roll);

    s.time += dt;
    s.cycle = std::fmod(s.cycle + dt * Cadence(s.motion.speed), 1.0f);
    s.blend = std::min(1.0f, s.blend + dt / kBlendSeconds);
    if (s.clip == Clip::Jump) {
        // Seen to leave the floor, the jump lasts until it lands: a jump down from a roof holds
        // its open pose on the way down; a model not seen to move keeps the clip's length.
        if (std::abs(s.motion.rise) > 1.0f) s.airborneJump = true;
        const bool falling = s.airborneJump && s.motion.rise < -1.0f;
        const bool landed = s.airborneJump && s.motion.landedJustNow() && s.time > 0.15f;
        if (landed || (s.time >= kJumpClipSeconds && !falling) || s.time > 4.0f) Start(s, s.base);
    }
    if (s.clip == Clip::Roll && s.time >= kRollClipSeconds) Start(s, s.base);
    if (s.clip == Clip::Wave && s.time >= kWaveClipSeconds) Start(s, s.base);

    // The flight and board bools shape the running pose while they hold.
    if (s.clip != Clip::Die) {
        const bool flying = animator.GetBool("JetPack");
        const bool board = animator.GetBool("HoverBoat");
        const bool running =
            s.clip == Clip::Run || s.clip == Clip::JetPack || s.clip == Clip::HoverBoard;
        if (flying && s.clip != Clip::Flying && (running || s.clip == Clip::Idle)) {
            Start(s, Clip::JetPack);
        } else if (!flying && board && running) {
            Start(s, Clip::HoverBoard);
        } else if (!flying && !board && (s.clip == Clip::JetPack || s.clip == Clip::HoverBoard)) {
            Start(s, Clip::Run);
        }
    }
}

Pose Evaluate(const PoseState& s) {
    Pose p;
    switch (s.clip) {
        case Clip::Idle:
            IdlePose(s, p);
            break;
        case Clip::Run:
            RunPose(s, p);
            break;
        case Clip::Jump:
            JumpPose(s, p);
            break;
        case Clip::Roll:
            RollPose(s, p);
            break;
        case Clip::Die:
            DiePose(s, p);
            break;
        case Clip::JetPack:
            JetPackPose(s, p);
            break;
        case Clip::HoverBoard:
            HoverBoardPose(s, p);
            break;
        case Clip::Wave:
            WavePose(s, p);
            break;
        case Clip::Flying:
            FlyingPose(s, p);
            break;
    }
    AddMotion(s, p);
    if (s.blend < 1.0f) p = Mix(s.from, p, Smooth01(s.blend));
    return p;
}

std::array<glm::mat4, kBodyPartCount> PartMatrices(const CharacterModel& model, const Pose& pose) {
    // The root turns about the hips, so that a roll spins in place, and squashes towards the feet.
    const glm::vec3 hips = model.parts[Index(BodyPart::Torso)].pivot;
    const glm::mat4 root = glm::translate(glm::mat4(1.0f), pose.rootOffset) *
                           glm::scale(glm::mat4(1.0f), pose.rootScale) * Turn(hips, pose.rootEuler);
    std::array<glm::mat4, kBodyPartCount> out{};
    // Parents come before their children in BodyPart's order.
    for (std::size_t i = 0; i < kBodyPartCount; ++i) {
        const auto part = static_cast<BodyPart>(i);
        const BodyPart parent = ParentOf(part);
        const glm::mat4& above = parent == BodyPart::Count ? root : out[Index(parent)];
        out[i] = above * Turn(model.parts[i].pivot, pose.joints[i]);
    }
    if (pose.ground > 0.0f) {
        // The lowest corner of any part's box, brought (part of the way) to the floor; the root's
        // own lift (a bounce) stays on top of that.
        float lowest = 1e9f;
        for (std::size_t i = 0; i < kBodyPartCount; ++i) {
            const Bounds& b = model.bounds[i];
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner{(c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                                       (c & 4) ? b.max.z : b.min.z};
                lowest = std::min(lowest, (out[i] * glm::vec4(corner, 1.0f)).y);
            }
        }
        const glm::mat4 lift = glm::translate(
            glm::mat4(1.0f),
            {0.0f, (pose.floor - lowest + pose.rootOffset.y) * std::min(pose.ground, 1.0f), 0.0f});
        for (glm::mat4& m : out) m = lift * m;
    }
    return out;
}

}  // namespace dl::looks
