#include "bot/autoplay.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "bot/menu_seam.hpp"
#include "core/balances.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "hud/ui_controller.hpp"
#include "platform/engine.hpp"
#include "platform/physics_components.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/player_script.hpp"
#include "track/platform_manager.hpp"

namespace dl::bot {

namespace {

// Waits that a player would take too: a moment to see the offer, and to read the result.
constexpr double kReviveAfter = 0.4;
constexpr double kHomeAfter = 1.0;
constexpr double kPressAgainAfter = 1.0;
// How often, at most, the menus' buttons are looked over for one to press (app time).
constexpr double kButtonsEvery = 0.1;
// Past the plan's horizon, so that what the plan runs into is seen.
constexpr float kLookBeyond = 25.0f;
constexpr float kLookBehind = 2.0f;
// How long the board lasts: the HUD's bar, full at its start, drains by steps (a step short, to be
// on the safe side).
constexpr float kHoverboardSeconds =
    (1.0f / UIController::kDrainStep - 1.0f) * UIController::kDrainPeriod;
// A crash this close that no stroke avoids is what the hoverboard is for.
constexpr int kEmergencyFrames = 30;
// A plan is followed this many frames at most before it is made again from where the runner is,
// and never down to fewer frames ahead than the shortest course.
constexpr int kReplanEvery = 84;
constexpr int kShortestCourse = 30;
constexpr int kFreshFor = 30;
// Every few frames the lanes the plan runs in over the next second are looked along for anything
// it did not see: a cast per lane, where the plan would otherwise run on blind to it.
constexpr int kWatchEvery = 20;
constexpr int kWatchFrames = 60;
constexpr int kWatchStep = 6;
// How much further than it needs a look reaches when it goes on from the last one.
constexpr float kLookStride = 150.0f;
// Longer than a segment of the track: the newest one is laid at once, its block a frame or so
// later.
constexpr float kNewestSegment = 200.0f;

// The scene's values where it gives its own; the rest are the game's constants.
RunnerTuning TuningOf(const PlayerScript& runner) {
    const GameManagerTuning& gm = GameManager::Tuning();
    RunnerTuning t;
    t.laneX = gm.lanePositions;
    t.laneSpeed = gm.playerLeftRightSpeed;
    t.jumpSpeed = gm.jumpHeight;
    t.gravity = gm.gravity;
    t.ceiling = gm.jetPackHeight;
    t.acceleration = runner.acceleration;
    t.maxSpeed = runner.maxSpeed;
    if (runner.controller) {
        t.radius = runner.controller->settings.radius;
        t.height = runner.controller->settings.height;
    }
    return t;
}

const char* Stroke(Command c, bool reversed) {
    switch (c) {
        case Command::Up:
            return reversed ? "swipe down" : "swipe up";
        case Command::Down:
            return reversed ? "swipe up" : "swipe down";
        case Command::Left:
            return reversed ? "swipe right" : "swipe left";
        case Command::Right:
            return reversed ? "swipe left" : "swipe right";
        case Command::None:
            break;
    }
    return nullptr;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

Autoplay::Autoplay(AutoplayOptions options, Act act)
    : options_(options), act_(std::move(act)), random_(options.seed ^ 0x5bd1e995u) {
    // Room for the longest look ahead (a super jump's coins over a row of cars), so that the
    // looks of a run take no memory once it is going.
    for (LaneView& lane : view_.lanes) {
        lane.hazards.reserve(128);
        lane.solids.reserve(128);
        lane.prizes.reserve(512);
    }
    view_.others.reserve(256);
    view_.met.reserve(1024);
}

std::span<const std::string_view> Autoplay::PlayActions() noexcept {
    static constexpr std::string_view kActions[] = {"swipe up",     "swipe down",
                                                    "swipe left",   "swipe right",
                                                    "doubletap",    "press onResumeClicked",
                                                    "press saveMe", "press HomeButton"};
    return kActions;
}

void Autoplay::Do(std::string_view action, double now) {
    act_(action);
    nextActionAt_ = now + kPressAgainAfter;
}

void Autoplay::Frame(Engine& engine) {
    const double now = engine.time().appTime();
    Track(engine);
    // Under a full-screen advert the game stands still and the card takes the pointer: the bot
    // waits for it to close, as it would a countdown.
    if (const auto* s = services::Find(engine); s && s->GameSuspended()) return;
    switch (Game::gameState.get()) {
        case GameState::Start:
            Menu(engine, now);
            break;
        case GameState::Playing:
            Play(engine);
            break;
        case GameState::GameOver:
            Crashed(engine, now);
            break;
        case GameState::Pause:
            // A pause it did not ask for (the window lost the focus): back to the run.
            if (now >= nextActionAt_ && LookAtButtons(engine, now) &&
                buttons_.CanPress("onResumeClicked"))
                Do("press onResumeClicked", now);
            break;
        case GameState::None:
            break;
    }
}

void Autoplay::Track(Engine& engine) {
    const int state = static_cast<int>(Game::gameState.get());
    const double game = engine.time().time();
    if (state != lastState_) {
        const auto to = static_cast<GameState>(state);
        const auto from = static_cast<GameState>(lastState_);
        if (to == GameState::Playing && !running_) {
            running_ = true;
            current_ = RunRecord{game, game, 0, 0};
        } else if (to == GameState::Playing && from == GameState::GameOver) {
            ++current_.revives;
        } else if (to == GameState::GameOver && running_) {
            ++current_.crashes;
            current_.end = game;
            crashedAt_ = engine.time().appTime();
            offerHandled_ = false;
        } else if (to == GameState::Start && running_) {
            EndRun(current_.end);
        }
        lastState_ = state;
    }
    if (running_ && Game::gameState == GameState::Playing) current_.end = game;

    const PlayerScript* runner = PlayerScript::instance;
    const PlayerPowerManager* ppm = PlayerPowerManager::instance;
    if (!runner || !ppm) return;
    if (runner->isRolling && !wasRolling_) rollEnds_ = game + PlayerScript::kRollRunDelay;
    wasRolling_ = runner->isRolling;
    if (ppm->isJetpackEnabled && !wasFlying_) {
        const float duration = static_cast<float>(GameManager::Tuning().powerDuration);
        flightEnds_ = game + (ppm->IsInvoking("DisableJetPack")
                                  ? duration / PlayerPowerManager::kJetpackDivisor
                                  : duration);
    }
    wasFlying_ = ppm->isJetpackEnabled;
    // The board's bar drains only while no flight is on.
    if (!ppm->isHoverboatEnabled) {
        hoverboardUsed_ = 0.0;
    } else if (!ppm->isJetpackEnabled && Game::gameState == GameState::Playing) {
        hoverboardUsed_ += engine.time().deltaTime();
    }
}

void Autoplay::EndRun(double at) {
    current_.end = at;
    runs_.push_back(current_);
    running_ = false;
    if (options_.runs > 0 && static_cast<int>(runs_.size()) >= options_.runs) act_("quit");
}

bool Autoplay::LookAtButtons(Engine& engine, double now) {
    if (now < buttonsAt_) return false;
    buttonsAt_ = now + kButtonsEvery;
    buttons_.Find(engine);
    return true;
}

void Autoplay::Menu(Engine& engine, double now) {
    if (now < nextActionAt_ || !LookAtButtons(engine, now)) return;
    if (const auto answer = DismissAction(buttons_)) {
        Do(*answer, now);
    } else if (const auto play = PlayAction(buttons_)) {
        Do(*play, now);
    }
}

void Autoplay::Crashed(Engine& engine, double now) {
    const GameManager* gm = GameManager::instance;
    if (!gm || now < nextActionAt_) return;
    if (gm->OfferOpen()) {
        if (offerHandled_ || now - crashedAt_ < kReviveAfter) return;
        offerHandled_ = true;
        // A gem buys a revive; without one the bot lets the ring run out.
        if (keys::GemsCount.Read(engine.prefs()) >= 1) Do("press saveMe", now);
        return;
    }
    if (!LookAtButtons(engine, now)) return;
    if (const auto answer = DismissAction(buttons_)) {
        Do(*answer, now);
        return;
    }
    if (buttons_.CanPress("HomeButton") && now - crashedAt_ >= kHomeAfter)
        Do("press HomeButton", now);
}

RunnerState Autoplay::ReadRunner(const PlayerScript& runner, const PlayerPowerManager& ppm,
                                 const RunnerTuning& tuning, double game) const {
    RunnerState s;
    const glm::vec3 p = runner.transform().position();
    s.x = p.x;
    s.y = p.y;
    s.z = p.z;
    s.vy = runner.moveDirection.y;
    s.vz = runner.moveDirection.z;
    s.speed = runner.speed;
    s.lane = runner.currentLane;
    s.previousLane = runner.previousLane;
    s.grounded = runner.controller->isGrounded();
    s.jumpJustPressed = runner.jumpJustPressed;
    s.hasJumped = runner.hasJumpedFromGround;
    s.fastDrop = runner.gravity > tuning.gravity;
    s.rolling = runner.isRolling;
    // A jump cancels the roll's end: it lasts until the landing.
    s.rollLeft =
        s.hasJumped && !s.fastDrop ? 1e9f : std::max(0.02f, static_cast<float>(rollEnds_ - game));
    s.flying = ppm.isJetpackEnabled;
    s.flightLeft = std::max(0.05f, static_cast<float>(flightEnds_ - game));
    s.boost = runner.speedBoostDueToJetPack;
    s.climbing = runner.isJetPackActive;
    s.hoverboard = ppm.isHoverboatEnabled;
    s.hoverLeft = std::max(0.05f, kHoverboardSeconds - static_cast<float>(hoverboardUsed_));
    return s;
}

int Autoplay::plans() const noexcept {
    int all = 0;
    for (const int n : plans_) all += n;
    return all;
}

void Autoplay::FollowOrigin(Engine& engine) {
    const glm::dvec3 origin = engine.worldOrigin();
    if (origin == origin_) return;
    // A place in the scene's first coordinates is worldOrigin() + position.
    const glm::vec3 by(origin_ - origin);
    origin_ = origin;
    view_.Shift(by);
    course_.Shift(by);
}

std::optional<Autoplay::Why> Autoplay::NeedsPlan(Engine& engine, std::int64_t frame,
                                                 const RunnerState& s) {
    const bool onward = frame == lastPlayFrame_ + 1;
    if (!onward || !course_.active()) {
        lookAfresh_ = true;
        return Why::Begin;
    }
    // A stroke on its way has not reached the runner yet: a plan made now would not know of it
    // and could make it again. The plan that sent it holds until it has acted.
    if (frame < strokeActsAt_) return std::nullopt;
    if (frame >= replanAt_) return replanWhy_;
    if (course_.Left(frame) < kShortestCourse) return Why::Due;
    if (!course_.Matches(frame, s)) return Why::Left;
    // A stroke chosen when the plan saw less than a full horizon past it is looked at again with
    // what can be seen now; mostly the new plan makes the same stroke.
    if (course_.StrokeAt(frame) != Command::None && frame - course_.start() >= kFreshFor)
        return Why::Stroke;
    if (frame >= watchAt_) {
        watchAt_ = frame + kWatchEvery;
        // The lanes the plan runs in over the next stretch: is anything there it did not see?
        unsigned lanes = 0;
        for (int f = 0; f < kWatchFrames; f += kWatchStep) {
            if (const RunnerState* e = course_.Expected(frame + f)) lanes |= 1u << e->lane;
        }
        const RunnerState* last = course_.Expected(frame + kWatchFrames);
        const float until = std::min(view_.to, last ? last->z : view_.to);
        for (int lane = 0; lane < 3; ++lane) {
            if ((lanes & (1u << lane)) && SeesNew(engine, view_, lane, s.z, until)) {
                lookAfresh_ = true;
                return Why::Seen;
            }
        }
    }
    return std::nullopt;
}

void Autoplay::Play(Engine& engine) {
    const std::int64_t frame = engine.time().frameCount();
    PlayerScript* runner = PlayerScript::instance;
    const PlayerPowerManager* ppm = PlayerPowerManager::instance;
    if (!runner || !ppm || !runner->controller) return;
    PlanOptions po;
    const float dt = engine.time().deltaTime();
    if (dt > 0.0f) po.dt = dt;
    const double game = engine.time().time();
    const RunnerTuning tuning = TuningOf(*runner);
    const RunnerState s = ReadRunner(*runner, *ppm, tuning, game);
    FollowOrigin(engine);

    const std::optional<Why> why = NeedsPlan(engine, frame, s);
    lastPlayFrame_ = frame;
    bool hoverboard = false;
    if (why) {
        const float seconds = po.dt * static_cast<float>(po.horizonFrames());
        const float ahead =
            std::max({s.vz, s.speed * s.boost, 1.0f}) * seconds + po.wayAhead + kLookBeyond;
        // The newest segment of the track may still be getting its block: what is seen there is
        // looked at again.
        const PlatformManager* track = PlatformManager::instance;
        const float settledTo = track ? track->spawnPoint.z - kNewestSegment : kEverywhere;
        if (lookAfresh_) {
            LookAhead(engine, tuning.laneX, s.z - kLookBehind, s.z + ahead, view_, settledTo);
            watchAt_ = frame + kWatchEvery;
        } else {
            // Seen once, a stretch is kept: a look goes further only in long strides, each cast
            // along a lane costing the same however far it reaches.
            const float wanted = s.z + ahead;
            LookFurther(engine, tuning.laneX, s.z - kLookBehind,
                        view_.settled >= wanted ? wanted : wanted + kLookStride, view_, settledTo);
        }
        lookAfresh_ = false;
        const RunnerModel model(tuning, view_);
        const Plan chosen = planner_.Choose(s, model, po, course_.HintFrom(frame, po));
        course_.Set(chosen, s, model, po, frame);
        ++plans_[static_cast<std::size_t>(*why)];
        // A way that ends the run is looked at again at every decision, for a better one.
        const bool way = chosen.survives && !course_.crashes();
        replanAt_ = frame + (way ? kReplanEvery : po.framesPerDecision);
        replanWhy_ = way ? Why::Due : Why::NoWay;
        // The stock the double tap is decided on (runner/swipe_control.cpp).
        hoverboard = !chosen.survives && chosen.framesAlive < kEmergencyFrames &&
                     !ppm->isPowerUpEnable && !ppm->isHoverboatEnabled &&
                     Balances::Of(engine).Get(Balance::HoverBoards, keys::kMenuHoverBoards) >= 1;
    }
    const Command c = hoverboard ? Command::None : course_.StrokeAt(frame);
    const char* stroke = hoverboard ? "doubletap" : Stroke(c, ppm->isInversoEnabled);
    if (!stroke) return;
    ++strokes_;
    // Missing on purpose, for a weaker player: the stroke is simply not made, and the plan, which
    // counted on it, is made again at the next decision.
    const double roll = static_cast<double>(random_() >> 8) / 16777216.0;
    if (roll >= static_cast<double>(options_.skill)) {
        ++missed_;
        if (frame + po.framesPerDecision < replanAt_) {
            replanAt_ = frame + po.framesPerDecision;
            replanWhy_ = Why::Missed;
        }
        return;
    }
    if (c == Command::Down) rollEnds_ = game + po.dt * 2.0f + tuning.rollSeconds;
    if ((c == Command::Left || c == Command::Right) && s.rolling && s.grounded)
        rollEnds_ = std::min(rollEnds_, game + po.dt * 2.0f + tuning.laneChangeRunDelay);
    strokeActsAt_ = frame + po.delayFrames;
    act_(stroke);
}

std::string Autoplay::Summary() const {
    std::vector<double> lengths;
    int crashes = 0, revives = 0;
    for (const RunRecord& r : runs_) {
        lengths.push_back(r.length());
        crashes += r.crashes;
        revives += r.revives;
    }
    // The run still on has had its crashes and revives too.
    if (running_) {
        crashes += current_.crashes;
        revives += current_.revives;
    }
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << "autoplay: " << runs_.size() << " runs ended, median " << Median(lengths)
        << " s of game time (";
    for (std::size_t i = 0; i < lengths.size(); ++i) out << (i ? " " : "") << lengths[i];
    out << ")";
    if (running_) out << ", one still on at " << current_.length() << " s";
    out << ", " << crashes << " crashes, " << revives << " revives, " << strokes_ << " strokes, "
        << plans() << " plans";
    if (missed_ > 0) out << " (" << missed_ << " missed on purpose)";
    return out.str();
}

}  // namespace dl::bot
