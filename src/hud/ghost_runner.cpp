/*
 * Plays back a sampled path as a figure running beside the live player. SetPath fills one static
 * path shared by every GhostRunner, LateUpdate starts a clock on the first Playing frame it sees,
 * and At turns that clock into a place between two samples. At leaves the current sample's index
 * in hint_, which Pose then reads, so Pose must come after At in a frame. With an empty path the
 * figure and the gap label stay hidden as Start left them.
 */
#include "hud/ghost_runner.hpp"

#include <cmath>
#include <cstdlib>

#include "core/game.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "runner/player_script.hpp"

namespace dl {

namespace {

std::vector<GhostSample>& Path() {
    static std::vector<GhostSample> path;
    return path;
}

const LaunchReset launchReset{[] { Path().clear(); }};

constexpr double kBlinkSeconds = 1.0;

}  // namespace

void GhostRunner::SetPath(std::vector<GhostSample> path) { Path() = std::move(path); }
const std::vector<GhostSample>& GhostRunner::path() noexcept { return Path(); }

void GhostRunner::Pose(const std::vector<GhostSample>& path) {
    GameObject* m = model.get();
    Animator* animator = m ? m->GetComponent<Animator>() : nullptr;
    if (!animator) return;
    // Every trigger of the samples passed since the last frame, however many there were.
    for (; posedUpTo_ <= hint_ && posedUpTo_ < path.size(); ++posedUpTo_) {
        // With posedUpTo_ at 5 and hint_ at 8, samples 5 to 8 are read here and the next frame
        // begins at 9, so no trigger fires twice.
        const std::uint8_t p = path[posedUpTo_].pose;
        if (p & kGhostJump) animator->SetTrigger("Jump");
        if (p & kGhostRoll) animator->SetTrigger("Roll");
        if (p & kGhostDie) animator->SetTrigger("Die");
    }
    // The path must not be empty, or size() - 1 would wrap round; LateUpdate returns early in that
    // case. Held poses need the current sample alone, unlike the triggers above.
    const std::uint8_t held = path[hint_ < path.size() ? hint_ : path.size() - 1].pose;
    animator->SetBool("JetPack", (held & kGhostJetpack) != 0);
    animator->SetBool("HoverBoat", (held & kGhostHoverboard) != 0);
}

// The samples must be in rising order of t. The caller keeps hint between calls, so a growing t
// costs few steps, while a t before the hinted sample searches again from 0. A t before the first
// sample gives the first, and one past the end gives the last.
GhostSample GhostRunner::At(const std::vector<GhostSample>& path, double t,
                            std::size_t& hint) noexcept {
    if (path.empty()) return {};
    if (hint >= path.size() || path[hint].t > t) hint = 0;
    while (hint + 1 < path.size() && path[hint + 1].t <= t) ++hint;
    const GhostSample& a = path[hint];
    if (hint + 1 >= path.size() || t <= a.t) return a;
    const GhostSample& b = path[hint + 1];
    // The divisor cannot be zero, as b.t is above t and t is above a.t by now. Between samples at
    // 2.0 and 2.5, a t of 2.1 gives f = 0.2.
    const double f = (t - a.t) / (b.t - a.t);
    return {t,
            a.z + (b.z - a.z) * f,
            static_cast<float>(a.x + (b.x - a.x) * f),
            static_cast<float>(a.y + (b.y - a.y) * f),
            a.down,
            a.pose};
}

void GhostRunner::Start() {
    if (GameObject* m = model.get()) m->SetActive(false);
    if (gap) gap->gameObject().SetActive(false);
}

void GhostRunner::LateUpdate() {
    const GameState state = Game::gameState;
    const std::vector<GhostSample>& path = Path();
    if (path.empty()) return;
    const double now = engine().time().time();
    if (!started_) {
        if (state != GameState::Playing) return;
        started_ = true;
        startedAt_ = now;
        if (GameObject* m = model.get()) {
            if (auto* animator = m->GetComponent<Animator>()) animator->Play("Run");
        }
        if (gap) gap->gameObject().SetActive(true);
    }
    const double t = now - startedAt_;
    const bool over = t > path.back().t;
    const GhostSample g = At(path, t, hint_);
    // A revive: blinking for a second as it comes back.
    if (wasDown_ && !g.down) blinkUntil_ = t + kBlinkSeconds;
    wasDown_ = g.down;
    // The time left is cut into cycles of 0.2 s, hidden for half of each: 0.25 s left gives 0.05
    // and hides the figure, 0.35 s gives 0.15 and shows it.
    const bool blinkedOff = t < blinkUntil_ && std::fmod(blinkUntil_ - t, 0.2) < 0.1;
    if (GameObject* m = model.get()) {
        // Gone once its run ended or while it waits at a crash; it never stands in the way (it
        // has no body).
        m->SetActive(!over && !g.down && !blinkedOff);
        // Sample z does not follow the moving world origin, so the origin is taken off: z 1500
        // with the origin at 1000 puts the figure at 500.
        if (!over)
            m->transform().SetPosition(
                {g.x, g.y, static_cast<float>(g.z - engine().worldOrigin().z)});
    }
    // A long frame can pass several whole seconds, and each gets its own event with z taken at
    // that second. The separate eventHint_ leaves hint_ at the present sample for Pose.
    while (!over && t >= nextSecond_) {
        const GhostSample s = At(path, nextSecond_, eventHint_);
        engine().trace().Event("ghost", {{"second", nextSecond_}, {"z", s.z}});
        ++nextSecond_;
    }
    Pose(path);
    const PlayerScript* runner = PlayerScript::instance;
    if (!gap || !runner || state == GameState::GameOver) return;
    const double live = engine().worldOrigin().z + runner->transform().position().z;
    const double ghostZ = over ? path.back().z : g.z;
    const int metres = static_cast<int>(std::lround(std::abs(live - ghostZ)));
    const bool ahead = live >= ghostZ;
    // The text is rebuilt only when the rounded distance or the side changes. A level pair reads
    // "0 m ahead".
    if (metres == shownMetres_ && ahead == shownAhead_) return;
    shownMetres_ = metres;
    shownAhead_ = ahead;
    gap->SetText(std::to_string(metres) + (ahead ? " m ahead" : " m behind"));
}

}  // namespace dl
