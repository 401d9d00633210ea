// The high-contrast obstacle cues on the track: every train car, slanted train and barricade of
// the scene, pooled or placed, takes the look the setting asks for, at once when it changes, and
// copies made later take it from their template.
#include "track/obstacle_looks.hpp"

#include <gtest/gtest.h>

#include "core/comfort_settings.hpp"
#include "core/stored_keys.hpp"
#include "platform/visual.hpp"
#include "scenes/track_templates.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

// How many obstacle looks the scene has in each variant, and whether any other look left 0.
struct Looks {
    int plain = 0, cued = 0;
    bool othersPlain = true;
};
Looks Count(Engine& e) {
    Looks l;
    for (const MeshRenderer* r : e.FindObjectsOfType<MeshRenderer>(true)) {
        if (ObstacleLooks::IsObstacle(KindOf(r->mesh))) {
            (r->variant == 1 ? l.cued : l.plain)++;
        } else if (r->mesh != MeshKind::Character && r->mesh != MeshKind::Scenery &&
                   r->variant != 0) {
            l.othersPlain = false;
        }
    }
    return l;
}

TEST(ObstacleLooks, TheSettingDrawsEveryObstacleInItsCueLookAtOnce) {
    test::Harness h;
    keys::HighContrast.Write(h.prefs(), 1);
    test::LoadPlayScene(h);
    test::PlayFromMenu(h);
    h.RunFor(6.0);  // the track lays its blocks from its pools
    Looks l = Count(h.engine());
    EXPECT_GT(l.cued, 5);
    EXPECT_EQ(l.plain, 0);
    EXPECT_TRUE(l.othersPlain) << "coins and pickups keep their one look";

    GameObject& copy = h.engine().Instantiate(scenes::MakeLargeBarigadeTemplate());
    EXPECT_EQ(copy.GetComponent<MeshRenderer>()->variant, 1) << "a copy made now";

    ComfortSettings::instance->SetHighContrast(false);
    l = Count(h.engine());
    EXPECT_EQ(l.cued, 0);
    EXPECT_GT(l.plain, 5);
    GameObject& later = h.engine().Instantiate(scenes::MakeTrainCarTemplate("RedTrain"));
    EXPECT_EQ(later.GetComponent<MeshRenderer>()->variant, 0);
}

}  // namespace
}  // namespace dl
