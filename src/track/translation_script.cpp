#include "track/translation_script.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/engine.hpp"
#include "platform/visual.hpp"

namespace dl {

void TranslationScript::Start() {
    if (randomDirection && engine().random().Value() < 0.5f) direction = -direction;
    const glm::vec3 local = transform().localPosition();
    initialPoint = {local.x, local.y};
    angle *= kDegreesToNegativeRadians;
}

void TranslationScript::FixedUpdate() {
    if (!translate) return;
    // Single precision on purpose: the turns fall where the accumulated float says, so a swing of
    // distance 1 at speed 3 first turns at step 101, not 100.
    radius += speed * static_cast<float>(direction) / kStepsPerUnitSpeed;
    if (std::abs(radius) >= distance) {
        ++counter;
        if (startFromBeginning) {
            if (shown_)
                SetShown(false);
            else if (counter % kShownEveryTurns == 0)
                SetShown(true);
        }
        direction = -direction;
    }
    const glm::vec3 local = transform().localPosition();
    transform().SetLocalPosition({initialPoint.x + radius * std::cos(angle),
                                  initialPoint.y + radius * std::sin(angle), local.z});
}

void TranslationScript::SetShown(bool on) {
    shown_ = on;
    looks_.clear();
    gameObject().GetComponentsInChildren(looks_, true);
    for (MeshRenderer* look : looks_) look->SetEnabled(on);
}

}  // namespace dl
