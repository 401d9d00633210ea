#pragma once
// The templates the track copies, assembled from scene data: the platform segment, the pooled
// items (train cars, slanted train, barricades, coin, coin group), the pickups and the blocks.
#include <deque>
#include <glm/vec3.hpp>
#include <string>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "powerups/power_kinds.hpp"
#include "scenes/track_data.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl::scenes {

// Sizes of the track items, in world units; each item is drawn to fill its contact shapes. Items
// stand on the ground (y = 0) with their origin at the front end of their slot, centred on the
// lane; the runner runs towards +z.
struct TrackShapes {
    // A car fills one slot. Its roof is out of a jump's reach (about 6.7), so only a ramp leads up.
    float carLength = 18.0f;
    float carWidth = 3.0f;
    float roofHeight = 7.5f;
    // The contact triggers stop this far below the roof, so a runner on the roofs touches none,
    // nor does one running up a slanted train: its feet are still a little under the roof where
    // the car behind begins, and that car's front volume straddles the join.
    float roofClearance = 0.5f;
    float frontTriggerDepth = 1.0f;  // straddles the front face
    float sideTriggerWidth = 1.0f;   // outside each side
    // Barricades stand mid-slot, leaving the ends of the slot free for lane changes.
    float barricadeZ = 9.0f;
    float barricadeWidth = 3.0f;
    float barricadeDepth = 1.0f;
    float smallBarricadeHeight =
        1.2f;  // jumped over; a rolling runner (about 1 high) still hits it
    // A board with a gap below: above a rolling runner, below a standing one's head (2 high). It
    // is rolled under, or cleared by a good jump.
    float largeBarricadeBottom = 1.2f;
    float largeBarricadeTop = 2.3f;
    float barricadeLook = 0.6f;  // how much wider the posts stand than the contact volume
    // Coin rows are laid at y = -1.5; the coin itself floats this far above that, at body height.
    float coinLift = 2.5f;
    float coinSize = 1.0f;
    // Its trigger is taller than the coin, so that the same coin also meets a runner flying with
    // its feet at the jetpack height when it is laid there (its centre then 2.5 above the feet).
    float coinTriggerHeight = 2.4f;
    // A coin group is laid 10 above the block: its coins sit on the roof below that.
    float groupCoinDrop = 1.5f;
    float groupCoinSpacing = 4.0f;
    int groupCoins = 4;
    float pickupLift = 1.0f;
    float pickupSize = 1.5f;
    float groundTileLength = 10.0f;  // the rails and sleepers are drawn in tiles of this length
};

// Owns the templates for as long as the scene lives: components keep pointers to them.
class TrackTemplates : public Component {
  public:
    const Template& Add(Template t) {
        // Its name now: the first copy, made minutes into a run, then takes nothing from the heap.
        (void)engine().InternName(t.name);
        return templates_.emplace_back(std::move(t));
    }

  private:
    std::deque<Template> templates_;
};

[[nodiscard]] Template MakeSegmentTemplate(const data::TrackData& track);
// The pooled template of an obstacle kind, named after it, shaped as its row's body says.
[[nodiscard]] Template MakeObstacleTemplate(const ObstacleKind& kind,
                                            const TrackShapes& shapes = {});
// The track's own kinds' templates. "RedTrain" or "GreenTrain".
[[nodiscard]] Template MakeTrainCarTemplate(const std::string& name,
                                            const TrackShapes& shapes = {});
[[nodiscard]] Template MakeSlantTrainTemplate(const TrackShapes& shapes = {});
[[nodiscard]] Template MakeSmallBarigadeTemplate(const TrackShapes& shapes = {});
[[nodiscard]] Template MakeLargeBarigadeTemplate(const TrackShapes& shapes = {});
[[nodiscard]] Template MakeCoinTemplate(const TrackShapes& shapes = {});
[[nodiscard]] Template MakeCoinGroupTemplate(const TrackShapes& shapes = {});
// A power-up table row's pickup, named and tagged after its pickup tag.
[[nodiscard]] Template MakePickupTemplate(const PowerKind& kind, const TrackShapes& shapes = {});
// The pickup of that tag text (a gem for a tag no row has).
[[nodiscard]] Template MakePickupTemplate(std::string_view tag, const TrackShapes& shapes = {});
[[nodiscard]] Template MakeBlockTemplate(const data::BlockData& block);

}  // namespace dl::scenes
