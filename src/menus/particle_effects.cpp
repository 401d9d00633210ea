#include "menus/particle_effects.hpp"

#include "looks/mesh_kind.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "platform/visual.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { ParticleEffects::instance = nullptr; }};
}  // namespace

void ParticleEffects::OnDestroy() {
    if (instance == this) instance = nullptr;
}

GameObject& ParticleEffects::PlayTestEffect() {
    GameObject& burst = engine().CreateObject("TestEffect", &gameObject());
    // The renderer animates a burst from the moment it first draws it.
    burst.AddComponent<MeshRenderer>().mesh = MeshKind::Burst;
    engine().Destroy(burst, testEffectSeconds);
    return burst;
}

}  // namespace dl
