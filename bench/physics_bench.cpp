// One physics step of a track with N bodies: a third solid obstacles along the three lanes, a
// third coin triggers, a third pooled (disabled) coins, and a runner moving forward through them
// with one Move per step.
#include <benchmark/benchmark.h>

#include "platform/physics/physics_world.hpp"

namespace dl::physics {
namespace {

void BM_PhysicsStep(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    PhysicsWorld world(static_cast<std::size_t>(n) + 8);
    world.CreateBody(MakeBoxDef({0, -0.5f, 0}, {20, 0.5f, 1e6f}));
    const float spacing = 6.0f;
    for (int i = 0; i < n / 3; ++i) {
        const float z = 40.0f + spacing * static_cast<float>(i);
        const float lane = -5.0f + 5.0f * static_cast<float>(i % 3);
        world.CreateBody(MakeBoxDef({lane, 1.5f, z}, {1.2f, 1.5f, 2.0f}));
        world.CreateBody(MakeTriggerDef({-lane, 1.0f, z}, {0.5f, 0.5f, 0.5f}, "Coin"));
        world.SetEnabled(world.CreateBody(MakeTriggerDef({0, 1, z}, {0.5f, 0.5f, 0.5f}, "Coin")),
                         false);
    }
    CharacterSettings runner;
    runner.radius = 0.5f;
    runner.height = 2.0f;
    runner.centre = {0, 1, 0};
    runner.stepOffset = 0.3f;
    const BodyHandle me = world.CreateBody(MakeCharacterDef({0, 0, 0}, runner));
    std::vector<TriggerEvent> events;
    const float end = 40.0f + spacing * static_cast<float>(n / 3);
    for (auto _ : state) {
        world.Move(me, {0, -0.05f, 0.6f});  // 30 units a second at 50 steps a second
        world.Step();
        world.TakeTriggerEvents(events);
        if (world.Position(me).z > end) world.SetPosition(me, {0, 0, 0});
    }
    state.counters["bodies"] = static_cast<double>(n);
}

BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dl::physics
