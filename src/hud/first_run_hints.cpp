/*
 * Teaches the jump, roll and lane change by watching the runner and the track ahead. While a run
 * is playing, each move the runner makes is added to a bit mask and saved at once, and now and
 * then a ray down the lane meets an obstacle that decides which move to hint. Learn and Hint both
 * test the mask first, so a learned move is neither saved nor hinted again. Start must load the
 * mask before Update runs, since the field begins as AllMoves and would switch the component off.
 */
#include "hud/first_run_hints.hpp"

#include <cmath>

#include "core/game.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/flourish.hpp"
#include "platform/physics_components.hpp"
#include "platform/prefs.hpp"
#include "runner/player_script.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl {

namespace {

std::string_view NameOf(FirstRunHints::Move move) {
    switch (move) {
        case FirstRunHints::Jump:
            return "jump";
        case FirstRunHints::Roll:
            return "roll";
        default:
            return "lane";
    }
}

}  // namespace

int FirstRunHints::Learned(Prefs& prefs) {
    const int stored = keys::HintsLearned.Read(prefs);
    // The sign is tested before the mask because -1 & 7 is 7, which would pass a new player off as
    // knowing every move. The mask then drops stray bits, so a stored 15 reads as 7.
    if (stored >= 0) return stored & AllMoves;
    return keys::BestScore.Read(prefs) > 0 ? AllMoves : 0;
}

// Writes 0 rather than -1, which would send a player with a best score straight back to AllMoves.
// A component reads the store in Start, so the change counts from the next one started.
void FirstRunHints::ShowAgain(Prefs& prefs) { keys::HintsLearned.Write(prefs, 0); }

std::string_view FirstRunHints::WordsFor(Move move) noexcept {
    switch (move) {
        case Jump:
            return "Swipe up to jump";
        case Roll:
            return "Swipe down to roll";
        default:
            return "Swipe to change lane";
    }
}

void FirstRunHints::Start() {
    Prefs& prefs = engine().prefs();
    learned_ = Learned(prefs);
    // Decided once: a new player's first run ending (a best score) does not end the hints.
    if (keys::HintsLearned.Read(prefs) < 0) keys::HintsLearned.Write(prefs, learned_);
    if (learned_ == AllMoves) SetEnabled(false);
}

void FirstRunHints::Update() {
    if (Game::gameState != GameState::Playing) return;
    const PlayerScript* runner = PlayerScript::instance;
    if (!runner) return;
    // A move made, hinted or not, is learned.
    if (runner->hasJumpedFromGround) Learn(Jump);
    if (runner->isRolling) Learn(Roll);
    if (runner->currentLane != runner->previousLane) Learn(Lane);
    // Tested after this frame's moves, so learning the last one stops the component before another
    // ray is cast.
    if (learned_ == AllMoves) {
        SetEnabled(false);
        return;
    }
    const double now = engine().time().time();
    if (now < nextLook_) return;
    // Set before the ray, so a look that meets nothing also waits the full interval: after a look
    // at 10.0 the next comes at 10.25 or later.
    nextLook_ = now + kLookEvery;
    // What stands next in the runner's lane, coins and pickups aside.
    const glm::vec3 from = runner->transform().position() + glm::vec3(0.0f, 0.6f, 1.0f);
    const auto hit = engine().physics().RayCast(
        from, {0.0f, 0.0f, 1.0f}, kLookAhead, ~(layers::Pickup | layers::Ground | layers::Player));
    if (!hit) return;
    const ObstacleKind* kind = ObstacleKinds::Find(engine().physics().TagIdOf(hit->body));
    const AutopilotMove move = kind ? kind->autopilot : AutopilotMove::None;
    if (move == AutopilotMove::Jump) {
        Hint(Jump);
    } else if (move == AutopilotMove::Roll) {
        Hint(Roll);
    } else if (move == AutopilotMove::SteerAround ||
               (engine().physics().Layers(hit->body) & layers::Obstacle) != 0) {
        // A body on the obstacle layer that asks for neither a jump nor a roll, even one whose
        // kind is not found, is passed by changing lane.
        Hint(Lane);
    }
}

void FirstRunHints::Learn(Move move) {
    // Update calls this on every frame the move lasts; returning here keeps the store to one write
    // per move.
    if (learned_ & move) return;
    learned_ |= move;
    keys::HintsLearned.Write(engine().prefs(), learned_);
    engine().trace().Event("hint", {{"op", "learned"}, {"move", NameOf(move)}});
}

void FirstRunHints::Hint(Move move) {
    if ((learned_ & move) || (hinted_ & move)) return;
    // Marked even when the object has no Flourishes to show the banner, so the trace gets one
    // "shown" event per move at most.
    hinted_ |= move;
    engine().trace().Event("hint", {{"op", "shown"}, {"move", NameOf(move)}});
    if (auto* list = gameObject().GetComponent<Flourishes>()) {
        Flourish f;
        f.kind = FlourishKind::Banner;
        f.at = {288.0f, 620.0f};
        f.title = WordsFor(move);
        f.line = "";
        f.color = {0.55f, 0.9f, 1.0f, 1.0f};
        f.seconds = kShowSeconds;
        list->Add(f);
    }
}

}  // namespace dl
