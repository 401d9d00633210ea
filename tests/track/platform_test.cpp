#include <gtest/gtest.h>

#include "track/platform_manager.hpp"
#include "track_world.hpp"

namespace dl {
namespace {

using test::TrackWorld;

std::vector<float> SegmentZs(const TrackWorld& w) {
    std::vector<float> zs;
    for (const auto& e : w.Events("segment")) zs.push_back(e["z"].get<float>());
    return zs;
}

TEST(PlatformRecycling, LaysSegmentsEndToEndThenMovesTheOneBehindToTheFront) {
    data::TrackData track = test::SmallTrack();  // 100-unit segments, four of them
    track.startPos = {0.0f, 0.0f, 10.0f};
    TrackWorld w(track);
    w.TraceToFile();
    w.MoveCamera(0.0f);

    w.h.Step();
    EXPECT_EQ(SegmentZs(w), (std::vector<float>{10.0f}))
        << "one segment at once, the next 0.1 s later";
    w.h.RunFor(0.08);
    EXPECT_EQ(SegmentZs(w).size(), 1u);
    w.h.RunFor(0.04);
    EXPECT_EQ(SegmentZs(w), (std::vector<float>{10.0f, 110.0f}));
    w.h.RunFor(0.4);
    EXPECT_EQ(SegmentZs(w), (std::vector<float>{10.0f, 110.0f, 210.0f, 310.0f}));
    EXPECT_EQ(PlatformManager::instance->spawnPoint.z, 410.0f);

    // The first segment's marker is at its far end, z 110: level with the camera is not behind.
    w.MoveCamera(110.0f);
    w.h.RunFor(1.5);
    EXPECT_EQ(SegmentZs(w).size(), 4u);

    w.MoveCamera(110.5f);
    w.h.RunFor(1.0);
    EXPECT_EQ(SegmentZs(w).back(), 410.0f);
    GameObject* first = w.h.engine().Find("Platform");  // the first one made
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().position().z, 410.0f) << "moved, not copied";
    EXPECT_EQ(PlatformManager::instance->spawnPoint.z, 510.0f);

    w.MoveCamera(210.5f);
    w.h.RunFor(1.0);
    EXPECT_EQ(SegmentZs(w), (std::vector<float>{10.0f, 110.0f, 210.0f, 310.0f, 410.0f, 510.0f}));
    EXPECT_EQ(PlatformManager::instance->spawnPoint.z, 610.0f);
}

TEST(PlatformRecycling, EveryPlacementGetsABlockAndThenTheOfferOfAPickupAtTheNextSpawnPoint) {
    data::TrackData track = test::SmallTrack();
    track.startPos = {0.0f, 0.0f, 10.0f};
    TrackWorld w(track);
    w.TraceToFile();
    w.MoveCamera(0.0f);
    w.h.RunFor(0.5);
    w.MoveCamera(110.5f);
    w.h.RunFor(1.0);
    // Segment events come with their placement and blocks the frame after (their set-up);
    // the first pickup is offered at the first spawn point 0.1 s after the first segment.
    const auto trace = test::ReadTrace(w.dir / "trace.jsonl");
    std::vector<std::string> order;
    for (const auto& r : trace) {
        if (r["kind"] == "event" &&
            (r["name"] == "segment" || r["name"] == "pickup" || r["name"] == "block"))
            order.push_back(r["name"].get<std::string>());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"segment", "block", "pickup", "segment", "block", "segment",
                                        "block", "segment", "block", "segment", "block"}))
        << "the gate stays closed after the first pickup";
    const auto pickups = w.Events("pickup");
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_EQ(pickups[0]["z"], 110.0) << "where the second segment begins";
}

}  // namespace
}  // namespace dl
