#include "looks/pose.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animator.hpp"

namespace dl::looks {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kStridesPerSecond = 1.6f;

std::size_t Index(BodyPart p) { return static_cast<std::size_t>(p); }

bool OneShot(Clip c) { return c == Clip::Jump || c == Clip::Roll || c == Clip::Wave; }

void Start(PoseState& s, Clip clip) {
    if (s.clip == clip && !OneShot(clip)) return;
    s.clip = clip;
    s.time = 0.0f;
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

}  // namespace

std::string_view ToString(Clip clip) noexcept {
    static constexpr std::string_view kNames[] = {"Idle",    "Run",        "Jump",   "Roll", "Die",
                                                  "JetPack", "HoverBoard", "Flying", "Wave"};
    return kNames[static_cast<std::size_t>(clip)];
}

void Advance(PoseState& s, Animator& animator, float dt) {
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
    s.cycle = std::fmod(s.cycle + dt * kStridesPerSecond, 1.0f);
    if (s.clip == Clip::Jump && s.time >= kJumpClipSeconds) Start(s, s.base);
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
    auto& j = p.joints;
    const float swing = std::sin(s.cycle * kTwoPi);
    const float t = s.time;
    switch (s.clip) {
        case Clip::Idle: {
            const float breathe = std::sin(t * 2.0f);
            j[Index(BodyPart::ArmLeft)] = {0, 0, -6 - 2 * breathe};
            j[Index(BodyPart::ArmRight)] = {0, 0, 6 + 2 * breathe};
            j[Index(BodyPart::Head)] = {3 * breathe, 0, 0};
            break;
        }
        case Clip::Run: {
            j[Index(BodyPart::Torso)] = {12, 0, 0};
            j[Index(BodyPart::LegLeft)] = {-45 * swing, 0, 0};
            j[Index(BodyPart::LegRight)] = {45 * swing, 0, 0};
            j[Index(BodyPart::ArmLeft)] = {50 * swing, 0, -8};
            j[Index(BodyPart::ArmRight)] = {-50 * swing, 0, 8};
            p.rootOffset.y = 0.04f * std::abs(std::cos(s.cycle * kTwoPi));
            break;
        }
        case Clip::Jump: {
            const float k = std::sin(std::clamp(t / kJumpClipSeconds, 0.0f, 1.0f) * 3.14159f);
            j[Index(BodyPart::Torso)] = {8, 0, 0};
            j[Index(BodyPart::LegLeft)] = {-55 * k, 0, 0};
            j[Index(BodyPart::LegRight)] = {-20 * k, 0, 0};
            j[Index(BodyPart::ArmLeft)] = {-150 * k, 0, -15};
            j[Index(BodyPart::ArmRight)] = {-140 * k, 0, 15};
            break;
        }
        case Clip::Roll: {
            const float k = std::clamp(t / kRollClipSeconds, 0.0f, 1.0f);
            // A tuck and one forward turn, low to the ground.
            p.rootEuler.x = 360.0f * k;
            p.rootOffset.y = -0.25f * std::sin(k * 3.14159f);
            j[Index(BodyPart::Torso)] = {40, 0, 0};
            j[Index(BodyPart::LegLeft)] = {-100, 0, 0};
            j[Index(BodyPart::LegRight)] = {-100, 0, 0};
            j[Index(BodyPart::ArmLeft)] = {-80, 0, 0};
            j[Index(BodyPart::ArmRight)] = {-80, 0, 0};
            break;
        }
        case Clip::Die: {
            const float k = std::clamp(t / 0.4f, 0.0f, 1.0f);
            p.rootEuler.x = -85.0f * k;
            p.rootOffset = {0, -0.35f * k, -0.3f * k};
            j[Index(BodyPart::ArmLeft)] = {-160 * k, 0, -30 * k};
            j[Index(BodyPart::ArmRight)] = {-160 * k, 0, 30 * k};
            j[Index(BodyPart::LegRight)] = {-25 * k, 0, 0};
            j[Index(BodyPart::Head)] = {-20 * k, 0, 0};
            break;
        }
        case Clip::JetPack: {
            // Upright, legs dangling, hands on the straps.
            const float sway = std::sin(t * 3.0f);
            j[Index(BodyPart::Torso)] = {18, 0, 0};
            j[Index(BodyPart::LegLeft)] = {-10 + 8 * sway, 0, 0};
            j[Index(BodyPart::LegRight)] = {-18 - 8 * sway, 0, 0};
            j[Index(BodyPart::ArmLeft)] = {-40, 0, -20};
            j[Index(BodyPart::ArmRight)] = {-40, 0, 20};
            p.rootOffset.y = 0.03f * sway;
            break;
        }
        case Clip::HoverBoard: {
            // Knees bent, arms out for balance, a slow sway.
            const float sway = std::sin(t * 2.2f);
            p.rootEuler = {0, 0, 6 * sway};
            p.rootOffset.y = -0.05f;
            j[Index(BodyPart::Torso)] = {20, 0, 0};
            j[Index(BodyPart::LegLeft)] = {-30, 0, -8};
            j[Index(BodyPart::LegRight)] = {-10, 0, 8};
            j[Index(BodyPart::ArmLeft)] = {0, 0, -70 - 10 * sway};
            j[Index(BodyPart::ArmRight)] = {0, 0, 70 - 10 * sway};
            break;
        }
        case Clip::Wave: {
            // The right arm up, the hand waving side to side; a little lean into it.
            const float wag = std::sin(t * 9.0f);
            j[Index(BodyPart::ArmRight)] = {0, 0, 150 + 18 * wag};
            j[Index(BodyPart::ArmLeft)] = {0, 0, -8};
            j[Index(BodyPart::Torso)] = {0, 0, -4};
            j[Index(BodyPart::Head)] = {0, 0, 5};
            break;
        }
        case Clip::Flying: {
            // Stretched out forward, arms ahead.
            p.rootEuler.x = 70.0f;
            p.rootOffset.y = 0.25f;
            j[Index(BodyPart::ArmLeft)] = {-170, 0, -10};
            j[Index(BodyPart::ArmRight)] = {-170, 0, 10};
            j[Index(BodyPart::LegLeft)] = {10 + 6 * swing, 0, 0};
            j[Index(BodyPart::LegRight)] = {10 - 6 * swing, 0, 0};
            j[Index(BodyPart::Head)] = {-45, 0, 0};
            break;
        }
    }
    return p;
}

std::array<glm::mat4, kBodyPartCount> PartMatrices(const CharacterModel& model, const Pose& pose) {
    // The root turns about the model's middle so that a roll spins in place.
    const glm::mat4 root =
        glm::translate(glm::mat4(1.0f), pose.rootOffset) * Turn({0, 0.45f, 0}, pose.rootEuler);
    auto partTurn = [&](BodyPart b) {
        return Turn(model.parts[Index(b)].pivot, pose.joints[Index(b)]);
    };
    const glm::mat4 torso = root * partTurn(BodyPart::Torso);
    std::array<glm::mat4, kBodyPartCount> out{};
    out[Index(BodyPart::Torso)] = torso;
    out[Index(BodyPart::Head)] = torso * partTurn(BodyPart::Head);
    out[Index(BodyPart::ArmLeft)] = torso * partTurn(BodyPart::ArmLeft);
    out[Index(BodyPart::ArmRight)] = torso * partTurn(BodyPart::ArmRight);
    out[Index(BodyPart::LegLeft)] = root * partTurn(BodyPart::LegLeft);
    out[Index(BodyPart::LegRight)] = root * partTurn(BodyPart::LegRight);
    return out;
}

}  // namespace dl::looks
