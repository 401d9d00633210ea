/*
 * Switches obstacle renderers between their plain and high-contrast variants, once at the start
 * and again whenever the setting changes. A mesh counts as an obstacle when some row of the kinds
 * table has it as its look.
 */
#include "track/obstacle_looks.hpp"

#include "core/comfort_settings.hpp"
#include "platform/engine.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl {

bool ObstacleLooks::IsObstacle(MeshKind mesh) noexcept {
    return ObstacleKinds::WithLook(mesh) != nullptr;
}

int ObstacleLooks::VariantFor(MeshKind mesh, bool highContrast) noexcept {
    return IsObstacle(mesh) && highContrast ? 1 : 0;
}

void ObstacleLooks::Start() {
    if (ComfortSettings* s = ComfortSettings::instance)
        changed_ = s->changed().Connect([this](ComfortSetting setting) {
            if (setting == ComfortSetting::HighContrast) ApplyAll(CurrentComfort().highContrast);
        });
    ApplyAll(CurrentComfort().highContrast);
}

void ObstacleLooks::ApplyAll(bool highContrast) {
    // Inactive renderers are included, so a pooled obstacle already has the right look when it is
    // laid.
    for (MeshRenderer* r : engine().FindObjectsOfType<MeshRenderer>(true)) {
        if (IsObstacle(r->mesh)) r->variant = VariantFor(r->mesh, highContrast);
    }
}

}  // namespace dl
