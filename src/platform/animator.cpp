/*
 * Looks up triggers, bools and integers by name; reading an unset one gives false or 0 and adds no
 * entry.
 */
#include "platform/animator.hpp"

#include <algorithm>

namespace dl {

// One erase is enough, since SetTrigger keeps names unique.
bool Animator::ConsumeTrigger(std::string_view name) {
    auto it = std::find(triggers_.begin(), triggers_.end(), name);
    if (it == triggers_.end()) return false;
    triggers_.erase(it);
    return true;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

int Animator::GetInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

// Replaying the current state still raises the count, so a restart shows although the name is
// unchanged.
void Animator::Play(std::string_view state) {
    state_ = std::string(state);
    ++playCount_;
}

}  // namespace dl
