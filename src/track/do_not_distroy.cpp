/*
 * Marks its object at Start to survive scene loads.
 */
#include "track/do_not_distroy.hpp"

#include "platform/engine.hpp"

namespace dl {

void DoNotDistroy::Start() { engine().DontDestroyOnLoad(gameObject()); }

}  // namespace dl
