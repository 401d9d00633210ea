/*
 * Checks the staggered entrances and exits that ElementsAnimation plays over the parts of a panel.
 * The Panel fixture builds three parts with the same delays, and the tests start a sequence, step
 * frames and read where the parts stand and when the callbacks ran. A step comes 0.1 s after the
 * one before it, the first after its own delay, so an entrance starts its parts at 0.1, 0.2 and
 * 0.3 s and is over at 0.5 s. Times are real time, taken relative to the moment the sequence was
 * started.
 */
#include "menus/elements_animation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;
using Tweens = ElementsAnimation::Tweens;

// Twice the 0.1 s delay, so neighbouring parts overlap: at 0.25 s the first two are moving and the
// third has not begun.
constexpr float kTweenSeconds = 0.2f;

// A panel of three parts, each sliding in from the left, growing and turning (one tween of each
// kind), and fading in by an open/close animation; the panel plays them with delays 0.1 each.
struct Panel {
    Harness h;
    GameObject* panel = nullptr;
    ElementsAnimation* anim = nullptr;
    std::array<GameObject*, 3> parts{};
    std::vector<double> callbacks;  // real time of each callback run

    // Every part carries all three kinds of tween, but the selection decides which one plays. The
    // single frame at the end lets the new objects start up before a test touches them.
    explicit Panel(Tweens selection = Tweens::Position) {
        h.engine().Build([&] {
            panel = &h.engine().CreateObject("pausePanel");
            anim = &panel->AddComponent<ElementsAnimation>();
            for (std::size_t i = 0; i < parts.size(); ++i) {
                GameObject& p = h.engine().CreateObject("part" + std::to_string(i), panel);
                const float y = 600.0f - 100.0f * static_cast<float>(i);
                // The x position tells the tests how far a part has come: -400 is not started or
                // back again, 288 is arrived.
                AddTween(p, TweenKind::Position, {-400, y, 0}, {288, y, 0});
                AddTween(p, TweenKind::Scale, {0, 0, 1}, {1, 1, 1});
                AddTween(p, TweenKind::Rotation, {0, 0, -90}, {0, 0, 0});
                p.AddComponent<Image>();
                auto& fade = p.AddComponent<OpenCloseAnimation>();
                fade.kind = TweenKind::Alpha;
                fade.duration = kTweenSeconds;
                // The same parts go into both lists, but the lists serve different calls: tweens
                // for EnableTweens and DisableTweens, elements for EnableAnimation and
                // ResetAnimation.
                anim->tweens.push_back(p.ref());
                anim->elements.push_back(p.ref());
                parts[i] = &p;
            }
            anim->animationDelays = {0.1f, 0.1f, 0.1f};
            anim->tweenSelection = selection;
            // The lambda holds this, so a Panel must stay where it was constructed: a copy or move
            // would leave the listener writing to the old object.
            anim->functionsAfterAnimation.AddListener([this] { callbacks.push_back(Now()); });
        });
        h.Step();
    }
    static void AddTween(GameObject& o, TweenKind kind, glm::vec3 from, glm::vec3 to) {
        auto& t = o.AddComponent<Tween>();
        t.kind = kind;
        t.from = from;
        t.to = to;
        t.duration = kTweenSeconds;
        t.ease = Ease::OutBack;
    }
    double Now() { return h.engine().time().realtimeSinceStartup(); }
    Tween& tween(std::size_t i, TweenKind kind = TweenKind::Position) {
        // The result of FindTween is dereferenced unchecked, so ask just for a kind the
        // constructor added.
        return *FindTween(*parts[i], kind);
    }
    float x(std::size_t i) { return parts[i]->transform().localPosition().x; }

    // Steps frames for `seconds` of real time, noting when each part's tween of `kind` was first
    // seen playing in `direction` (relative to `since`).
    std::array<std::optional<double>, 3> Watch(double seconds, double since,
                                               TweenDirection direction,
                                               double frame = Harness::kFrame,
                                               TweenKind kind = TweenKind::Position) {
        std::array<std::optional<double>, 3> started{};
        // The tiny slack keeps rounding in the summed frame times from costing one extra frame.
        const double end = Now() + seconds - 1e-9;
        while (Now() < end) {
            h.Step(1, frame);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                Tween& t = tween(i, kind);
                // Just the first sighting is kept. The direction has to match as well, or a part
                // still playing its entrance would count as having begun its exit.
                if (!started[i] && t.playing() && t.direction() == direction)
                    started[i] = Now() - since;
            }
        }
        return started;
    }
};

struct PaceCase {
    const char* name;
    float timeScale;
    double frame;
    double lateBy;  // how long after its time a step may come: under a frame
};

class ElementsAnimationPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(ElementsAnimationPace, DelaysAddUpInRealTimeWhateverTheTimeScale) {
    const PaceCase& c = GetParam();
    Panel p;
    // At a scale of 1e-7 the 0.6 s watched below amount to 6e-8 s of game time, so a delay counted
    // in game time would not run out.
    p.h.engine().time().SetTimeScale(c.timeScale);
    const double t0 = p.Now();
    PanelTweens::Enter(p.panel);  // as the run controller and the HUD open panels
    EXPECT_FALSE(p.tween(0).playing()) << "the first part waits its own delay too";
    // 0.6 s covers the last start at 0.3 s and its 0.2 s tween, with 0.1 s to spare.
    const auto started = p.Watch(0.6, t0, TweenDirection::Forward, c.frame);
    for (std::size_t i = 0; i < 3; ++i) {
        const double due = 0.1 * static_cast<double>(i + 1);
        // An ASSERT, because the next lines dereference the optional.
        ASSERT_TRUE(started[i].has_value()) << "part " << i;
        EXPECT_GE(*started[i], due - 1e-4) << "part " << i;
        // Lateness must not add up from part to part. With frames of 0.03 s the first step, due at
        // 0.1, is seen at 0.12. A second delay counted from there would end at 0.22 and be seen at
        // 0.24, past the limit of 0.23; counted from the due time it is seen at 0.21.
        EXPECT_LT(*started[i], due + c.lateBy) << "part " << i;
    }
    ASSERT_EQ(p.callbacks.size(), 1u);
    // Time stands still within a frame, so equal times mean that the callbacks ran in the very
    // frame that started the third part.
    EXPECT_NEAR(p.callbacks[0] - t0, *started[2], 1e-9)
        << "right after the last step, not after its tween";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.x(i), 288.0f) << "part " << i << " arrived in real time";
        // The scale tween's start value is in force although that tween never played.
        EXPECT_EQ(p.parts[i]->transform().localScale(), glm::vec3(0, 0, 1))
            << "only the selected kind plays";
    }
}

INSTANTIATE_TEST_SUITE_P(ElementsAnimation, ElementsAnimationPace,
                         ::testing::Values(PaceCase{"Running", 1.0f, Harness::kFrame, 1e-6},
                                           PaceCase{"Paused", 1e-7f, Harness::kFrame, 1e-6},
                                           PaceCase{"PausedUnevenFrames", 1e-7f, 0.03, 0.03}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ElementsAnimation, ATweenStartedMidFrameMovesFromThatMomentOn) {
    Panel p;
    p.anim->EnableTweens();
    // The delay ends on the last frame of this run, so the tween has started but has had no frame
    // of its own yet.
    p.h.RunFor(0.1);
    ASSERT_TRUE(p.tween(0).playing());
    EXPECT_EQ(p.tween(0).progress(), 0.0) << "not a frame ahead on the frame it starts";
    p.h.Step();
    // One frame of 1/60 s out of 0.2 s is a progress of about 0.083.
    EXPECT_NEAR(p.tween(0).progress(), Harness::kFrame / kTweenSeconds, 1e-9);
}

TEST(ElementsAnimation, ExitReversesEachPartInListOrderWithTheDelaysAndNoCallbacks) {
    Panel p;
    p.anim->EnableTweens();
    // Long enough for the entrance to finish and run its callbacks, so a second callback could
    // come from the exit alone.
    p.h.RunFor(0.6);
    ASSERT_EQ(p.callbacks.size(), 1u);
    const double t0 = p.Now();
    PanelTweens::Exit(p.panel);
    const auto started = p.Watch(0.6, t0, TweenDirection::Reverse);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(started[i].has_value()) << "part " << i;
        // The exit keeps the order of the entrance: part 0 leaves first, at 0.1 s, and not the
        // part that came in last.
        EXPECT_NEAR(*started[i], 0.1 * static_cast<double>(i + 1), 1e-6) << "part " << i;
        EXPECT_EQ(p.x(i), -400.0f) << "part " << i << " back at its start";
    }
    EXPECT_EQ(p.callbacks.size(), 1u);
}

TEST(ElementsAnimation, ImmediateExitReversesEveryPartBeforeItReturns) {
    Panel p;
    p.anim->EnableTweens();
    // Part 0 began at 0.1 s and part 1 at 0.2 s; part 2 is due at 0.3 s.
    p.h.RunFor(0.25);  // two parts in, the third not started
    PanelTweens::ExitAtOnce(p.panel);
    for (std::size_t i = 0; i < 3; ++i) {
        // This holds for part 2 as well, which is put into reverse without having played forward.
        EXPECT_TRUE(p.tween(i).playing() && p.tween(i).direction() == TweenDirection::Reverse)
            << "part " << i;
    }
    EXPECT_TRUE(p.callbacks.empty());
    // The clock now stands at 0.45 s: parts 0 and 1 are back, while part 2 was sent forward again
    // at 0.3 s and is still on its way.
    p.h.RunFor(kTweenSeconds);
    EXPECT_EQ(p.x(0), -400.0f);
    EXPECT_EQ(p.x(1), -400.0f);
    // The entrance was not cancelled: its last step still plays, then the callbacks run.
    EXPECT_GT(p.x(2), -400.0f);
    p.h.RunFor(0.3);
    EXPECT_EQ(p.x(2), 288.0f);
    EXPECT_EQ(p.callbacks.size(), 1u);
}

// moves names the kind expected to have played and is empty for a selection that plays nothing.
struct SelectionCase {
    const char* name;
    Tweens selection;
    std::optional<TweenKind> moves;
};

class ElementsAnimationSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ElementsAnimationSelection, PlaysOnlyTheSelectedKindAndStillKeepsItsPace) {
    const SelectionCase& c = GetParam();
    Panel p(c.selection);
    const double t0 = p.Now();
    p.anim->EnableTweens();
    p.h.RunFor(0.6);
    for (TweenKind kind : {TweenKind::Position, TweenKind::Rotation, TweenKind::Scale}) {
        // A progress of 1 means played to the end. The last part is the one to ask: it starts at
        // 0.3 s and is done at 0.5 s, within the 0.6 s run.
        const bool played = p.tween(2, kind).progress() == 1.0;
        // An empty optional compares unequal to every kind, so the None case expects played to be
        // false three times.
        EXPECT_EQ(played, c.moves == kind) << "kind " << static_cast<int>(kind);
    }
    ASSERT_EQ(p.callbacks.size(), 1u);
    EXPECT_NEAR(p.callbacks[0] - t0, 0.3, 1e-6) << "the delays are waited even when nothing plays";
}

INSTANTIATE_TEST_SUITE_P(
    ElementsAnimation, ElementsAnimationSelection,
    ::testing::Values(SelectionCase{"None", Tweens::None, std::nullopt},
                      SelectionCase{"Position", Tweens::Position, TweenKind::Position},
                      SelectionCase{"Rotation", Tweens::Rotation, TweenKind::Rotation},
                      SelectionCase{"Scale", Tweens::Scale, TweenKind::Scale}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElementsAnimation, WithNoTweensTheCallbacksRunAtOnceAndTheExitDoesNothing) {
    Panel p;
    // The three delays stay in place, so it is the empty tween list that makes the call skip the
    // waiting.
    p.anim->tweens.clear();
    p.anim->EnableTweens();
    EXPECT_EQ(p.callbacks.size(), 1u) << "inside the call";
    // Compared with a count taken beforehand, so whatever else the scheduler runs does not matter;
    // neither call may add a sequence.
    const std::size_t running = p.h.engine().scheduler().RunningCount();
    p.anim->DisableTweens();
    p.anim->ResetTweenAnimation();
    EXPECT_EQ(p.h.engine().scheduler().RunningCount(), running);
    p.h.RunFor(0.5);
    EXPECT_EQ(p.callbacks.size(), 1u);
    EXPECT_EQ(p.x(0), -400.0f);
}

TEST(ElementsAnimation, DeactivatingThePanelStopsItsSequence) {
    Panel p;
    p.anim->EnableTweens();
    // Part 0 is 0.05 s into its tween, and part 1 is due in another 0.05 s.
    p.h.RunFor(0.15);
    p.panel->SetActive(false);
    p.h.RunFor(0.1);
    p.panel->SetActive(true);
    // A sequence that merely paused while the panel was inactive would have time here to bring in
    // all three parts and run the callbacks.
    p.h.RunFor(1.0);
    EXPECT_GT(p.x(0), -400.0f);
    EXPECT_LT(p.x(0), 288.0f) << "stopped where it was";
    EXPECT_EQ(p.x(1), -400.0f);
    EXPECT_EQ(p.x(2), -400.0f);
    EXPECT_TRUE(p.callbacks.empty());
}

TEST(ElementsAnimation, OverlappingCallsRunSideBySideAndEachTweenFollowsItsLastRequest) {
    Panel p;
    const double t0 = p.Now();
    p.anim->EnableTweens();
    // The entrance has started part 0 and still owes part 1 at 0.2 s and part 2 at 0.3 s, so the
    // two sequences interleave.
    p.h.RunFor(0.15);
    p.anim->DisableTweens();  // its steps come at 0.25, 0.35 and 0.45
    // Ends at 0.65 s, a whole tween length after the last exit step at 0.45 s.
    p.h.RunFor(0.5);
    ASSERT_EQ(p.callbacks.size(), 1u);
    EXPECT_NEAR(p.callbacks[0] - t0, 0.3, 1e-6) << "the entrance went on";
    // For each part the exit step falls 0.15 s after the entrance step, so reverse is the last
    // request: part 2 is sent in at 0.3 s and back at 0.45 s.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(p.x(i), -400.0f) << "part " << i << ": the exit came last";
}

TEST(ElementsAnimation, TogglesElementsWithTheDelaysOrAllAtOnce) {
    Panel p;
    // isOpen changes when a part's turn comes and not when its fade ends, so it can be used to
    // time the steps; alpha shows how far the fade has come.
    auto open = [&](std::size_t i) {
        return p.parts[i]->GetComponent<OpenCloseAnimation>()->isOpen();
    };
    auto alpha = [&](std::size_t i) { return p.parts[i]->GetComponent<Image>()->color.a; };
    EXPECT_EQ(alpha(0), 0.0f);
    p.anim->EnableAnimation();
    // The steps at 0.1 and 0.2 s have come, the one at 0.3 s has not.
    p.h.RunFor(0.2);
    EXPECT_TRUE(open(0));
    EXPECT_TRUE(open(1));
    EXPECT_FALSE(open(2));
    p.h.RunFor(0.1);
    EXPECT_TRUE(open(2));
    EXPECT_TRUE(p.callbacks.empty()) << "callbacks belong to the tween entrance";
    // Closing takes no delays: every part reads as closed before another frame runs, and a single
    // fade length then brings all of them to zero alpha.
    p.anim->ResetAnimation();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(open(i)) << "part " << i;
    p.h.RunFor(kTweenSeconds);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(alpha(i), 0.0f) << "part " << i;
}

}  // namespace
}  // namespace dl
