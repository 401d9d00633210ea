#pragma once
// What the bot sees of the track ahead: the hazards, the solids it can stand on and the prizes in
// each lane, found by casting rays along the lanes through the physics world, the way the booster's
// autopilot looks ahead. Nothing here reads the block layouts.
#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "platform/physics/physics_types.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl {
class Engine;
}

namespace dl::bot {

struct Box {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
};

// As the obstacle kinds' table gives it.
using dl::HazardKind;

// A contact volume that ends the run unless the runner is protected (a roll, for a large one).
struct Hazard {
    Box box;
    HazardKind kind = HazardKind::Train;
    std::uint32_t id = 0;  // the body's index
};

// A car's roof or a slanted car's ramp; its sides send a runner changing lane back.
struct Solid {
    Box box;
    bool ramp = false;
    float lowTop = 0.0f;  // a ramp's top at its front end (z0); it rises to box.y1 at z1
    std::uint32_t id = 0;

    [[nodiscard]] float TopAt(float z) const noexcept;
};

struct Prize {
    Box box;
    float value = 1.0f;
    std::uint32_t id = 0;  // the body's index, so one prize counts once
};

// What one lane holds, each list by front end.
struct LaneView {
    std::vector<Hazard> hazards;
    std::vector<Solid> solids;
    std::vector<Prize> prizes;
};

// Something else the casts met (a train's side volume), kept only so it is known when met again.
struct Other {
    std::uint32_t id = 0;
    float z1 = 0.0f;
};

inline constexpr float kEverywhere = 1e30f;

struct TrackView {
    std::array<float, 3> laneX{-5.0f, 0.0f, 5.0f};
    std::array<LaneView, 3> lanes;
    std::vector<Other> others;
    float from = 0.0f, to = 0.0f;  // the z range looked at
    // Up to here what the view holds is all there will be; past it the track may still be being
    // laid, and a look going on from this one looks there again.
    float settled = 0.0f;
    int casts = 0;                   // by the last look
    std::vector<std::uint32_t> met;  // the bodies the last look met

    // The lane whose middle is nearest to x.
    [[nodiscard]] int LaneOf(float x) const noexcept;
    // Whether the body of this index is one the view holds.
    [[nodiscard]] bool Knows(std::uint32_t id) const noexcept;
    // Moves everything along, as the world moves when its origin is shifted.
    void Shift(glm::vec3 by) noexcept;
};

// How much a coin or a pickup (by its tag number) is worth to the bot: its row in the power-up
// table says (gems pay for revives, flights carry it over everything).
[[nodiscard]] float PrizeValue(TagId tag) noexcept;

// Each lane's lists in order of their fronts along z, as the model looks them up.
void SortByFront(TrackView& view);

// Looks along the three lanes from `fromZ` to `toZ`, and along the roofs of lanes with cars.
// What lies past `settledTo` may still change (the track is laid there as the run goes on).
void LookAhead(Engine& engine, const std::array<float, 3>& laneX, float fromZ, float toZ,
               TrackView& out, float settledTo = kEverywhere);
// The same view, kept up from the last one: what now lies behind `fromZ` is let go, and only the
// lanes past what the last look could settle are cast along. It looks afresh when the lanes moved
// or the last look does not reach `fromZ`.
void LookFurther(Engine& engine, const std::array<float, 3>& laneX, float fromZ, float toZ,
                 TrackView& view, float settledTo = kEverywhere);
// Whether the first obstacle along a lane's middle from `fromZ` to `toZ`, at the height of the
// barricades, is one the view does not hold: something new in the way.
[[nodiscard]] bool SeesNew(Engine& engine, const TrackView& view, int lane, float fromZ, float toZ);

}  // namespace dl::bot
