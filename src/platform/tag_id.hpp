#pragma once
// The number a game gives a tag. The engine keeps it on an object and on the bodies of its
// colliders and never reads it, so the game tells contacts apart by comparing two integers and
// spells each tag's text only where its scene data and its trace meet it. 0 is no number.
#include <cstdint>

namespace dl {

using TagId = std::uint16_t;

}  // namespace dl
