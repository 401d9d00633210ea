#include "bot/track_view.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine.hpp"
#include "platform/physics_components.hpp"
#include "powerups/power_kinds.hpp"
#include "track/contact_tags.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl::bot {

namespace {

// A ray sees nothing that contains its start, so past a hit it misses whatever began at the same
// place: obstacles are looked for off the lane's middle, where the coins and pickups are not, at
// the height of small barricades and the foot of a ramp, and at the height of large barricades.
constexpr float kObstacleOffset = 0.9f;
constexpr float kLowRay = 0.6f;
constexpr float kHeadRay = 1.8f;
// Coins and pickups in the lane's middle, on the ground and on the roofs.
constexpr float kPrizeRay = 1.0f;
constexpr float kRoofRay = 8.6f;
constexpr float kSkip = 0.01f;  // past a hit, to look beyond what was hit
// Straight down onto the lane at the runner: a car it stands on or beside.
constexpr float kHigh = 60.0f;
// What is new in a lane is looked for with a ball at the height of both kinds of barricade.
constexpr float kWatchHeight = 1.2f;
constexpr float kWatchRadius = 0.6f;

Box ToBox(const physics::Aabb& a) { return {a.min.x, a.max.x, a.min.y, a.max.y, a.min.z, a.max.z}; }

// Bodies already met in this look. In a look that goes on from the last one, also those the view
// holds from before.
struct Seen {
    std::vector<std::uint32_t>& bodies;  // kept by the view, so a look takes no memory
    const TrackView* before = nullptr;
    bool Add(std::uint32_t index) {
        if (std::find(bodies.begin(), bodies.end(), index) != bodies.end()) return false;
        if (before && before->Knows(index)) return false;
        bodies.push_back(index);
        return true;
    }
};

void Note(Engine& engine, const physics::Hit& hit, float rayY, Seen& seen, TrackView& out) {
    const physics::PhysicsWorld& world = engine.physics();
    const physics::BodyHandle body = hit.body;
    if (!seen.Add(body.index)) return;
    const physics::BodyKind kind = world.Kind(body);
    const Box box = ToBox(world.Bounds(body));
    LaneView& lane = out.lanes[static_cast<std::size_t>(out.LaneOf((box.x0 + box.x1) * 0.5f))];
    if (kind == physics::BodyKind::Ramp) {
        // Its top reaches box.y1 at the back; where a level ray meets the slope shows how low its
        // front is. The first ray to see it measures it.
        const float f = (hit.point.z - box.z0) / std::max(box.z1 - box.z0, 1e-3f);
        const float low = f < 0.999f ? (rayY - box.y1 * f) / (1.0f - f) : box.y0;
        lane.solids.push_back({box, true, std::clamp(low, box.y0, box.y1), body.index});
        return;
    }
    if (kind == physics::BodyKind::Box && (world.Layers(body) & layers::Obstacle) != 0)
        lane.solids.push_back({box, false, box.y1, body.index});
    else if (kind == physics::BodyKind::Box)
        out.others.push_back({body.index, box.z1});
    else if (const ObstacleKind* obstacle = ObstacleKinds::Find(world.TagIdOf(body));
             obstacle && obstacle->hazard)
        lane.hazards.push_back({box, *obstacle->hazard, body.index});
    else if ((world.Layers(body) & layers::Pickup) != 0)
        lane.prizes.push_back({box, PrizeValue(world.TagIdOf(body)), body.index});
    else
        out.others.push_back({body.index, box.z1});
}

void March(Engine& engine, glm::vec3 from, float toZ, std::uint32_t mask, Seen& seen,
           TrackView& out) {
    const physics::PhysicsWorld& world = engine.physics();
    while (from.z < toZ) {
        ++out.casts;
        const auto hit = world.RayCast(from, {0.0f, 0.0f, 1.0f}, toZ - from.z, mask);
        if (!hit) return;
        Note(engine, *hit, from.y, seen, out);
        from.z = hit->point.z + kSkip;
    }
}

// Casts along a lane from `fromZ` to `toZ` into `out`, which may hold a look up to `fromZ`.
void CastLane(Engine& engine, std::size_t lane, float fromZ, float toZ, Seen& seen,
              TrackView& out) {
    const float x = out.laneX[lane];
    const float side = x + kObstacleOffset;
    March(engine, {side, kLowRay, fromZ}, toZ, layers::Obstacle, seen, out);
    March(engine, {side, kHeadRay, fromZ}, toZ, layers::Obstacle, seen, out);
    March(engine, {x, kPrizeRay, fromZ}, toZ, layers::Pickup, seen, out);
    // Along the roofs where there are cars in the stretch.
    const auto& solids = out.lanes[lane].solids;
    if (std::any_of(solids.begin(), solids.end(),
                    [fromZ](const Solid& s) { return s.box.z1 > fromZ; }))
        March(engine, {x, kRoofRay, fromZ}, toZ, layers::Pickup, seen, out);
}

}  // namespace

void SortByFront(TrackView& view) {
    const auto byFront = [](const auto& a, const auto& b) { return a.box.z0 < b.box.z0; };
    for (LaneView& lane : view.lanes) {
        std::sort(lane.hazards.begin(), lane.hazards.end(), byFront);
        std::sort(lane.solids.begin(), lane.solids.end(), byFront);
        std::sort(lane.prizes.begin(), lane.prizes.end(), byFront);
    }
}

int TrackView::LaneOf(float x) const noexcept {
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::abs(x - laneX[static_cast<std::size_t>(i)]) <
            std::abs(x - laneX[static_cast<std::size_t>(best)]))
            best = i;
    }
    return best;
}

float Solid::TopAt(float z) const noexcept {
    if (!ramp) return box.y1;
    const float f = std::clamp((z - box.z0) / std::max(box.z1 - box.z0, 1e-3f), 0.0f, 1.0f);
    return lowTop + f * (box.y1 - lowTop);
}

float PrizeValue(TagId tag) noexcept {
    if (tag == tags::kCoin) return 1.0f;
    const PowerKind* pickup = PowerKinds::WithPickup(tag);
    return pickup ? pickup->botValue : 0.0f;
}

bool TrackView::Knows(std::uint32_t id) const noexcept {
    for (const LaneView& lane : lanes) {
        for (const Hazard& h : lane.hazards)
            if (h.id == id) return true;
        for (const Solid& s : lane.solids)
            if (s.id == id) return true;
        for (const Prize& p : lane.prizes)
            if (p.id == id) return true;
    }
    for (const Other& o : others)
        if (o.id == id) return true;
    return false;
}

void TrackView::Shift(glm::vec3 by) noexcept {
    const auto move = [by](Box& b) {
        b.x0 += by.x, b.x1 += by.x, b.y0 += by.y, b.y1 += by.y, b.z0 += by.z, b.z1 += by.z;
    };
    for (LaneView& lane : lanes) {
        for (Hazard& h : lane.hazards) move(h.box);
        for (Solid& s : lane.solids) move(s.box);
        for (Prize& p : lane.prizes) move(p.box);
    }
    for (Other& o : others) o.z1 += by.z;
    from += by.z;
    to += by.z;
    settled += by.z;
}

void LookAhead(Engine& engine, const std::array<float, 3>& laneX, float fromZ, float toZ,
               TrackView& out, float settledTo) {
    out.laneX = laneX;
    for (LaneView& lane : out.lanes) {
        lane.hazards.clear();
        lane.solids.clear();
        lane.prizes.clear();
    }
    out.others.clear();
    out.from = fromZ;
    out.to = toZ;
    out.settled = std::min(toZ, settledTo);
    out.casts = 0;
    const physics::PhysicsWorld& world = engine.physics();
    out.met.clear();
    Seen seen{out.met};
    for (std::size_t i = 0; i < laneX.size(); ++i) {
        // What stands under the runner's place in this lane, which a level ray starting inside
        // it would not see.
        for (const float z : {fromZ, fromZ + 2.0f}) {
            ++out.casts;
            if (const auto hit = world.RayCast({laneX[i], kHigh, z}, {0.0f, -1.0f, 0.0f}, kHigh,
                                               layers::Obstacle, physics::TriggerQuery::Ignore))
                Note(engine, *hit, hit->point.y, seen, out);
        }
        CastLane(engine, i, fromZ, toZ, seen, out);
    }
    SortByFront(out);
}

void LookFurther(Engine& engine, const std::array<float, 3>& laneX, float fromZ, float toZ,
                 TrackView& view, float settledTo) {
    if (view.laneX != laneX || fromZ < view.from || fromZ > view.settled ||
        view.settled <= view.from) {
        LookAhead(engine, laneX, fromZ, toZ, view, settledTo);
        return;
    }
    view.casts = 0;
    const auto behind = [fromZ](const auto& item) { return item.box.z1 < fromZ; };
    for (LaneView& lane : view.lanes) {
        std::erase_if(lane.hazards, behind);
        std::erase_if(lane.solids, behind);
        std::erase_if(lane.prizes, behind);
    }
    std::erase_if(view.others, [fromZ](const Other& o) { return o.z1 < fromZ; });
    view.from = fromZ;
    // Only what the last look could not settle, and what lies past it, needs looking at.
    if (toZ <= view.settled) return;
    view.met.clear();
    Seen seen{view.met, &view};
    for (std::size_t i = 0; i < laneX.size(); ++i)
        CastLane(engine, i, view.settled, toZ, seen, view);
    view.to = std::max(view.to, toZ);
    view.settled = std::min(toZ, settledTo);
    SortByFront(view);
}

bool SeesNew(Engine& engine, const TrackView& view, int lane, float fromZ, float toZ) {
    const float x = view.laneX[static_cast<std::size_t>(lane)];
    const auto hit = engine.physics().SphereCast({x, kWatchHeight, fromZ}, kWatchRadius,
                                                 {0.0f, 0.0f, 1.0f}, toZ - fromZ, layers::Obstacle);
    return hit && !view.Knows(hit->body.index);
}

}  // namespace dl::bot
