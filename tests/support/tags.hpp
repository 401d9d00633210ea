#pragma once
// Tags a test object as the scene builders do: its text and the game's number for it.
#include <string_view>

#include "platform/game_object.hpp"
#include "powerups/power_kinds.hpp"
#include "track/contact_tags.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl::test {

// The number of a tag by its text (a train's is the red car's), 0 when the game reads no such tag.
[[nodiscard]] inline TagId TagIdOf(std::string_view text) {
    if (text == tags::kCoinText) return tags::kCoin;
    if (text == tags::kSideColliderText) return tags::kSideCollider;
    if (text == tags::kCoinCollectorText) return tags::kCoinCollector;
    for (const ObstacleKind& k : ObstacleKinds::All())
        if (!k.tag.empty() && k.tag == text) return k.id;
    const PowerKind* pickup = PowerKinds::WithPickupTag(text);
    return pickup ? pickup->id : TagId{0};
}

inline void Tag(GameObject& object, std::string_view text) {
    tags::SetTag(object, text, TagIdOf(text));
}

}  // namespace dl::test
