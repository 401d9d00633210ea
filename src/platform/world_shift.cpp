// The floating origin's shift, at the end of a frame (see Engine::ShiftWorld).
#include "platform/engine.hpp"

namespace dl {

void Engine::ApplyWorldShift() {
    const glm::vec3 delta = pendingShift_;
    pendingShift_ = glm::vec3(0.0f);
    for (GameObject* o : order_) {
        if (o && !o->parent())
            o->transform().SetLocalPosition(o->transform().localPosition() + delta);
    }
    // The bodies go along at once: a character that moves before the next physics step meets the
    // world where it is drawn, not where it was.
    SyncQueuedBodies();
    worldOrigin_ -= glm::dvec3(delta);
    worldShifted_.Emit(delta);
}

}  // namespace dl
