/*
 * Moves the object each frame in proportion to frame time; the length of direction scales the pace
 * too.
 */
#include "track/simple_translation.hpp"

#include "platform/engine.hpp"

namespace dl {

void SimpleTranslation::Update() {
    transform().SetPosition(transform().position() +
                            direction * speed * engine().time().deltaTime());
}

}  // namespace dl
