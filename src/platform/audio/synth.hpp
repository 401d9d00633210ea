#pragma once
// The game's sounds, made in code: no sample files ship with the game. Each clip the sound
// sources name is synthesized once, as 16-bit mono samples.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dl::audio {

// Plenty for chiptune-like sounds, and half the work of 44.1 kHz.
inline constexpr int kSampleRate = 22050;

struct ClipSpec {
    std::string_view name;
    double seconds;
    bool loops;  // made to repeat without a click at the seam
};

// The seven clips of the sound-effects holder, in its order.
[[nodiscard]] const std::array<ClipSpec, 7>& Clips() noexcept;

// The clip's samples at `sampleRate`; empty for a name that is not one of Clips().
[[nodiscard]] std::vector<std::int16_t> Synthesize(std::string_view clip,
                                                   int sampleRate = kSampleRate);

}  // namespace dl::audio
