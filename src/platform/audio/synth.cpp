#include "platform/audio/synth.hpp"

#include <algorithm>
#include <cmath>

namespace dl::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// 16 beats at 120 per minute: a chord each bar (C, A minor, F, G).
constexpr double kBeat = 0.5;
constexpr double kMusicSeconds = 16 * kBeat;

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

double Square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0; }
double Triangle(double phase) {
    const double p = std::fmod(phase, 1.0);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}
double Saw(double phase) { return 2 * std::fmod(phase, 1.0) - 1; }

// Attack then exponential decay, reaching silence by `length`.
double Envelope(double t, double attack, double length) {
    if (t < 0 || t >= length) return 0;
    const double a = t < attack ? t / attack : 1.0;
    const double fade = 1.0 - t / length;
    return a * fade * fade;
}

class Noise {
  public:
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

  private:
    std::uint32_t state_ = 0x1234567u;
};

std::vector<std::int16_t> Render(double seconds, int rate, const auto& sample) {
    const auto n = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double v = std::clamp(sample(static_cast<double>(i) / rate), -1.0, 1.0);
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
    return out;
}

std::vector<std::int16_t> Music(int rate) {
    // Semitones from A4 of each bar's bass root and its chord tones.
    static constexpr int kRoots[4] = {-21, -24, -28, -26};  // C3, A2, F2, G2
    static constexpr int kChords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
    Noise noise;
    return Render(kMusicSeconds, rate, [&](double t) {
        const int beat = static_cast<int>(t / kBeat);
        const int bar = (beat / 4) % 4;
        const double inBeat = std::fmod(t, kBeat);
        const double eighth = std::fmod(t, kBeat / 2);
        const int step = static_cast<int>(t / (kBeat / 2));
        double v = 0;
        // Bass on every beat, a short triangle note.
        const double bassFreq = Note(kRoots[bar]);
        v += 0.32 * Triangle(bassFreq * t) * Envelope(inBeat, 0.005, kBeat * 0.9);
        // Arpeggio in eighths over the chord, a soft square.
        const int tone = kChords[bar][step % 3] + (step % 6 >= 3 ? 12 : 0);
        v += 0.12 * Square(Note(tone) * t) * Envelope(eighth, 0.004, kBeat / 2 * 0.85);
        // Kick on beats 1 and 3, hat on the off-beats.
        if (beat % 2 == 0)
            v += 0.35 * std::sin(kTwoPi * (60.0 + 90.0 * std::exp(-inBeat * 30)) * inBeat) *
                 Envelope(inBeat, 0.002, 0.18);
        const double hat = noise.Next();
        if (eighth >= 0 && step % 2 == 1) v += 0.06 * hat * Envelope(eighth, 0.001, 0.05);
        return v;
    });
}

}  // namespace

const std::array<ClipSpec, 7>& Clips() noexcept {
    static constexpr std::array<ClipSpec, 7> kClips = {{
        {"gameMusic", kMusicSeconds, true},
        {"buttonTapSound", 0.08, false},
        {"jumpSound", 0.2, false},
        {"coinCollectSound", 0.32, false},
        {"gameOverSound", 1.3, false},
        {"whopSound", 0.4, false},
        {"hoverSound", 1.0, true},
    }};
    return kClips;
}

std::vector<std::int16_t> Synthesize(std::string_view clip, int rate) {
    const auto& clips = Clips();
    const auto it =
        std::find_if(clips.begin(), clips.end(), [&](const ClipSpec& c) { return c.name == clip; });
    if (it == clips.end() || rate <= 0) return {};
    const double len = it->seconds;

    if (clip == "gameMusic") return Music(rate);
    if (clip == "buttonTapSound") {
        return Render(len, rate, [&](double t) {
            return 0.6 * std::sin(kTwoPi * 1200 * t) * Envelope(t, 0.002, len) +
                   0.2 * Square(2400 * t) * Envelope(t, 0.001, 0.015);
        });
    }
    if (clip == "jumpSound") {
        // A rising sweep: the phase integrates a frequency going from 300 to 900 Hz.
        return Render(len, rate, [&](double t) {
            const double phase = 300 * t + 0.5 * (600 / len) * t * t;
            return 0.45 * Square(phase) * Envelope(t, 0.005, len);
        });
    }
    if (clip == "coinCollectSound") {
        return Render(len, rate, [&](double t) {
            const bool second = t >= 0.07;
            const double f = second ? Note(19) : Note(14);  // E6 after B5
            const double local = second ? t - 0.07 : t;
            const double env =
                second ? Envelope(local, 0.002, len - 0.07) : Envelope(local, 0.002, 0.07);
            return 0.4 * (std::sin(kTwoPi * f * t) + 0.3 * Square(f * t)) * env;
        });
    }
    if (clip == "gameOverSound") {
        static constexpr int kFall[4] = {-2, -5, -9, -14};  // G4 E4 C4 G3
        return Render(len, rate, [&](double t) {
            const int i = std::min(static_cast<int>(t / 0.25), 3);
            const double local = t - 0.25 * i;
            const double length = i == 3 ? len - 0.75 : 0.25;
            return 0.5 * Triangle(Note(kFall[i]) * t) * Envelope(local, 0.01, length);
        });
    }
    if (clip == "whopSound") {
        Noise noise;
        double low = 0;
        return Render(len, rate, [&](double t) {
            // Noise through a low-pass whose cut-off sweeps up and back down: a whoosh.
            const double k = std::sin(3.14159265 * t / len);
            const double a = 0.02 + 0.25 * k;
            low += a * (noise.Next() - low);
            return 1.6 * low * k;
        });
    }
    // hoverSound: a detuned hum with a wobble, silent at both ends so it can repeat.
    return Render(len, rate, [&](double t) {
        const double wobble = 0.7 + 0.3 * std::sin(kTwoPi * 6 * t);
        const double edge = std::min({1.0, t / 0.05, (len - t) / 0.05});
        return 0.25 * (Saw(110 * t) + Saw(112.5 * t) + 0.5 * std::sin(kTwoPi * 220 * t)) * wobble *
               edge;
    });
}

}  // namespace dl::audio
