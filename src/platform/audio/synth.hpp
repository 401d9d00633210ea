#pragma once
// The game's sounds, made in code: no sample files ship with the game. Each clip the sound
// sources name is synthesized once, as 16-bit mono samples; the long music as it plays.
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

// The clips of the sound-effects holder, in its order: the music first.
inline constexpr std::size_t kClipCount = 16;
[[nodiscard]] const std::array<ClipSpec, kClipCount>& Clips() noexcept;

// The clip's samples at `sampleRate`; empty for a name that is not one of Clips().
[[nodiscard]] std::vector<std::int16_t> Synthesize(std::string_view clip,
                                                   int sampleRate = kSampleRate);

// The music is too long to make at start-up: it is made piece by piece as it plays.
[[nodiscard]] bool Streamed(std::string_view clip) noexcept;
[[nodiscard]] std::size_t SampleCount(std::string_view clip, int rate = kSampleRate);
// Samples [first, first + count) of the clip into `out` (silence past its end); the same samples
// Synthesize gives there.
void SynthesizeRange(std::string_view clip, std::size_t first, std::size_t count,
                     std::vector<std::int16_t>& out, int rate = kSampleRate);

}  // namespace dl::audio
