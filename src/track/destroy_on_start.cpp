#include "track/destroy_on_start.hpp"

#include "platform/engine.hpp"

namespace dl {

// Taken at the end of this frame, like every destroy.
void DestroyOnStart::Awake() { engine().Destroy(gameObject()); }

}  // namespace dl
