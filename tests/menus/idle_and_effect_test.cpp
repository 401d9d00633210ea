// The idle variations and the effect test buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "looks/mesh_kind.hpp"
#include "menus/canvas_button_controller.hpp"
#include "menus/particle_effects.hpp"
#include "menus/play_random_animation.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "platform/visual.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

constexpr double kStep = 0.05;  // coarse frames keep a long run quick; waits are whole seconds

// A figure with just an animator and the idle script. The animator's integer "play" is the whole
// interface between them: 0 is idle, anything else is the variation chosen.
struct Idler {
    Harness h{7};
    GameObject* figure = nullptr;
    Animator* animator = nullptr;
    PlayRandomAnimation* idle = nullptr;

    Idler() {
        figure = &h.engine().CreateObject("figure");
        animator = &figure->AddComponent<Animator>();
        idle = &figure->AddComponent<PlayRandomAnimation>();
    }
    int play() { return animator->GetInteger("play"); }
    double now() { return h.engine().time().time(); }
    // Steps until "play" leaves idle (or `limit` seconds pass); the game time it took.
    double UntilVariation(double limit = 20.0) {
        // Time is read once per frame, so the result can run up to a step over the true wait. A
        // variation that never comes gives about 20, which fails the callers' upper bound of 7.
        const double from = now();
        while (play() == 0 && now() - from < limit) h.Step(1, kStep);
        return now() - from;
    }
};

TEST(PlayRandomAnimation, WaitsThreeToSevenWholeSecondsThenPicksAVariationOneToSix) {
    Idler s;
    std::set<int> waits, variations;
    // Enough cycles to meet each value: with even odds, 120 draws would miss one of six variations
    // about twice in a thousand million runs.
    for (int cycle = 0; cycle < 120; ++cycle) {
        const double waited = s.UntilVariation();
        // A wait of 4 s may be measured as 4.05, which rounds to 4 and lies within the one-step
        // tolerance.
        const int whole = static_cast<int>(std::lround(waited));
        EXPECT_NEAR(waited, whole, kStep + 1e-6) << "cycle " << cycle;
        EXPECT_GE(whole, 3) << "cycle " << cycle;
        EXPECT_LE(whole, 7) << "cycle " << cycle;
        EXPECT_GE(s.play(), 1) << "cycle " << cycle;
        EXPECT_LE(s.play(), 6) << "cycle " << cycle;
        waits.insert(whole);
        variations.insert(s.play());
        s.h.Step(10, kStep);  // the variation clip plays, then its end event
        // Called by hand in place of the clip's end event. It puts "play" back to 0 at once, and
        // the next wait follows from it.
        s.idle->AnimationEndEvent();
        EXPECT_EQ(s.play(), 0);
    }
    EXPECT_EQ(waits, (std::set<int>{3, 4, 5, 6, 7})) << "both ends of the range come up";
    EXPECT_EQ(variations, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST(PlayRandomAnimation, WithoutAnEndEventTheVariationStaysAndNothingMoreStarts) {
    Idler s;
    s.UntilVariation();
    const int variation = s.play();
    ASSERT_NE(variation, 0);
    // Over four times the longest wait, so a loop that was still going would have chosen again.
    s.h.RunFor(30.0, kStep);
    EXPECT_EQ(s.play(), variation);
    // No coroutine is left waiting: the loop ended with its choice, and only the end event starts
    // another.
    EXPECT_EQ(s.h.engine().scheduler().RunningCount(), 0u);
}

TEST(PlayRandomAnimation, PausedGameTimeHoldsTheWaitAndHidingWhileIdleDoesNotEndTheLoop) {
    Idler s;
    s.h.Step();
    // At this scale the 20 s run below adds about two millionths of a second of game time.
    s.h.engine().time().SetTimeScale(1e-7f);
    s.h.RunFor(20.0, kStep);
    EXPECT_EQ(s.play(), 0) << "the wait is in game time";
    s.h.engine().time().SetTimeScale(1.0f);
    s.figure->SetActive(false);
    s.figure->SetActive(true);
    // If hiding had ended the loop, this would run to the 20 s limit instead of at most 7 s plus
    // one step.
    EXPECT_LE(s.UntilVariation(), 7.0 + kStep);
    EXPECT_NE(s.play(), 0);
}

// The canvas has three direct children: the effect button, another button and "Last". A second
// button with the effect's name sits under the other one, to show that the name alone is not
// enough.
struct EffectCanvas {
    Harness h;
    GameObject* canvas = nullptr;
    GameObject* effects = nullptr;
    CanvasButtonController* controller = nullptr;
    Button* direct = nullptr;
    Button* other = nullptr;
    Button* nested = nullptr;

    EffectCanvas() {
        h.engine().Build([&] {
            effects = &h.engine().CreateObject("Effects");
            effects->AddComponent<ParticleEffects>();
            canvas = &h.engine().CreateObject("Canvas");
            controller = &canvas->AddComponent<CanvasButtonController>();
            direct = &AddButton("Button_StartEffect", canvas);
            other = &AddButton("Button_Other", canvas);
            nested = &AddButton("Button_StartEffect", &other->gameObject());
            AddButton("Last", canvas);
        });
        h.Step();  // start-up hooks the buttons
    }
    Button& AddButton(const char* name, GameObject* parent) {
        return h.engine().CreateObject(name, parent).AddComponent<Button>();
    }
    std::size_t bursts() {
        std::size_t n = 0;
        // Counts the burst meshes present in the scene, so a burst that has ended drops out of the
        // number.
        for (auto* r : h.engine().FindObjectsOfType<MeshRenderer>())
            n += r->mesh == MeshKind::Burst ? 1 : 0;
        return n;
    }
};

TEST(CanvasButtonController, OnlyDirectChildrenNamedButtonStartEffectPlayTheTestEffect) {
    EffectCanvas s;
    // Ending on "Last" shows that the search goes through all the direct children and does not
    // stop at the first match.
    EXPECT_EQ(s.controller->child.get(), s.h.engine().Find("Last"))
        << "the last child it looked at";
    ASSERT_FALSE(s.direct->Click().has_value());
    EXPECT_EQ(s.bursts(), 1u);
    EXPECT_TRUE(s.direct->Binds("OnButtonStartEffect"));
    s.other->Click();
    s.nested->Click();
    // No frame has run since the first click, so its burst is still there; a count of 1 means
    // these two clicks added none.
    EXPECT_EQ(s.bursts(), 1u);
    s.h.RunFor(1.1);
    EXPECT_EQ(s.bursts(), 0u) << "the burst goes when it is over";
}

TEST(CanvasButtonController, WithNoParticleEffectsTheButtonDoesNothing) {
    EffectCanvas s;
    s.h.engine().Destroy(*s.effects);
    // The step lets the destruction take effect, after which the static instance is null and the
    // click handler has to cope with that.
    s.h.Step();
    EXPECT_EQ(ParticleEffects::instance, nullptr);
    EXPECT_FALSE(s.direct->Click().has_value());
    EXPECT_EQ(s.bursts(), 0u);
}

}  // namespace
}  // namespace dl
