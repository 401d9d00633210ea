#include "platform/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace dl::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// 120 beats a minute, four to a bar, four bars to a section; 24 sections, so the music runs for
// more than three minutes before it comes round again.
constexpr double kBeat = 0.5;
constexpr int kSections = 24;
constexpr double kSectionSeconds = 16 * kBeat;
constexpr double kMusicSeconds = kSections * kSectionSeconds;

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

// Samples [first, first + count) of a piece `total` samples long, into `out`; past its end,
// silence.
void RenderRange(std::size_t first, std::size_t count, std::size_t total, int rate,
                 std::vector<std::int16_t>& out, const auto& sample) {
    out.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = first + k;
        const double v =
            i < total ? std::clamp(sample(static_cast<double>(i) / rate, i), -1.0, 1.0) : 0.0;
        out[k] = static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
}

// Noise that any sample can ask for on its own (the music is made in pieces, as it plays).
double NoiseAt(std::size_t i) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + 0x68e31da4u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return static_cast<double>(x >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
}

// A hash of a few integers into [0, 1): the arrangement's choices, the same on every run and
// reachable from any sample without state.
double Pick(int a, int b, int c = 0) {
    std::uint32_t x = static_cast<std::uint32_t>(a) * 73856093u ^
                      static_cast<std::uint32_t>(b) * 19349663u ^
                      static_cast<std::uint32_t>(c) * 83492791u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<double>(x & 0xffffffu) / static_cast<double>(1u << 24);
}

// The sections' shapes, in the order they come: what plays in each.
struct SectionShape {
    bool drums;   // kick and snare
    bool lead;    // a melody over the arpeggio
    bool arp;     // the eighth-note arpeggio
    double hats;  // how many of the off-beat hats sound
};
constexpr SectionShape kShapes[8] = {
    {false, false, true, 0.0},  // opening: the arpeggio alone
    {true, false, true, 0.5},   // the beat comes in
    {true, true, true, 1.0},    // the tune
    {true, true, false, 1.0},   // the tune over bass and drums
    {false, true, true, 0.3},   // a breather
    {true, false, true, 0.8},   // build
    {true, true, true, 1.0},    // the tune again, varied
    {true, false, true, 0.6},   // winding down
};

void MusicRange(std::size_t first, std::size_t count, int rate, std::vector<std::int16_t>& out) {
    // Chord progressions, as semitones from A4 of each bar's bass root and its chord tones.
    struct Chord {
        int root;
        int tones[3];
    };
    static constexpr Chord C{-21, {3, 7, 10}}, Am{-24, {0, 3, 7}}, F{-28, {-4, 0, 3}},
        G{-26, {-2, 2, 5}}, Em{-17, {-5, -2, 2}}, Dm{-19, {-7, -4, 0}};
    static constexpr Chord kProgressions[6][4] = {{C, Am, F, G}, {Am, F, C, G},  {F, G, Em, Am},
                                                  {C, G, Am, F}, {Dm, G, C, Am}, {F, C, G, Am}};
    // The C major scale within the tune's range, for its passing notes.
    static constexpr int kScale[] = {3, 5, 7, 8, 10, 12, 14, 15, 17, 19};
    std::array<double, 96> freq{};
    for (int i = 0; i < 96; ++i) freq[static_cast<std::size_t>(i)] = Note(i - 48);
    auto hz = [&](int semis) {
        return freq[static_cast<std::size_t>(std::clamp(semis + 48, 0, 95))];
    };
    const auto total = static_cast<std::size_t>(std::lround(kMusicSeconds * rate));
    RenderRange(first, count, total, rate, out, [&](double t, std::size_t sample) {
        const int section = std::min(static_cast<int>(t / kSectionSeconds), kSections - 1);
        const SectionShape& shape = kShapes[section % 8];
        const int progression = static_cast<int>(Pick(section / 2, 7) * 6);
        const int beat = static_cast<int>(t / kBeat);
        const Chord& chord = kProgressions[progression][(beat / 4) % 4];
        const double inBeat = std::fmod(t, kBeat);
        const double eighth = std::fmod(t, kBeat / 2);
        const int step = static_cast<int>(t / (kBeat / 2));
        // The last section fades, so that the loop's seam is quiet.
        const double tail = kMusicSeconds - t;
        const double fade = std::min({1.0, t / 0.05, tail / 4.0});
        double v = 0;
        // Bass: every beat, with an octave jump on some off-beats in the busier sections.
        const bool octave = shape.drums && (beat % 2 == 1) && Pick(section, beat) < 0.4;
        v += 0.3 * Triangle(hz(chord.root + (octave ? 12 : 0)) * t) *
             Envelope(inBeat, 0.005, kBeat * 0.9);
        if (shape.arp) {
            // Its figure changes from section to section: up, down, leaping or turning.
            static constexpr int kFigures[4][4] = {
                {0, 1, 2, 1}, {2, 1, 0, 1}, {0, 2, 1, 2}, {0, 1, 2, 0}};
            const int figure = static_cast<int>(Pick(section, 13) * 4);
            const int tone = chord.tones[kFigures[figure][step % 4]] + (step % 8 >= 4 ? 12 : 0);
            v += 0.1 * Square(hz(tone) * t) * Envelope(eighth, 0.004, kBeat / 2 * 0.85);
        }
        if (shape.lead) {
            // Each eighth: a rest, a chord tone or a step of the scale, picked per section so the
            // tune differs each time it comes.
            const double r = Pick(section, step, 3);
            if (r > 0.3) {
                const int note =
                    r > 0.65 ? chord.tones[static_cast<int>(Pick(section, step, 4) * 3)] + 12
                             : kScale[static_cast<int>(Pick(section, step, 5) * 10)];
                const double f = hz(note);
                v += 0.11 * (Triangle(f * t) + 0.35 * Square(f * 2 * t)) *
                     Envelope(eighth, 0.01, kBeat / 2);
            }
        }
        if (shape.drums) {
            if (beat % 2 == 0 || Pick(section, beat, 9) < 0.15)
                v += 0.33 * std::sin(kTwoPi * (60.0 + 90.0 * std::exp(-inBeat * 30)) * inBeat) *
                     Envelope(inBeat, 0.002, 0.18);
            if (beat % 4 == 1 || beat % 4 == 3)
                v += 0.12 * NoiseAt(sample) * Envelope(inBeat, 0.002, 0.12);
        }
        const double hat = NoiseAt(sample + 7919);
        if (step % 2 == 1 && Pick(section, step, 11) < shape.hats)
            v += 0.05 * hat * Envelope(eighth, 0.001, 0.05);
        return v * fade;
    });
}

std::vector<std::int16_t> Music(int rate) {
    std::vector<std::int16_t> out;
    MusicRange(0, static_cast<std::size_t>(std::lround(kMusicSeconds * rate)), rate, out);
    return out;
}

}  // namespace

const std::array<ClipSpec, kClipCount>& Clips() noexcept {
    static constexpr std::array<ClipSpec, kClipCount> kClips = {{
        {"gameMusic", kMusicSeconds, true},
        {"buttonTapSound", 0.08, false},
        {"jumpSound", 0.2, false},
        {"coinCollectSound", 0.32, false},
        {"gameOverSound", 1.3, false},
        {"whopSound", 0.4, false},
        {"hoverSound", 1.0, true},
        {"powerStartSound", 0.45, false},
        {"powerEndSound", 0.4, false},
        {"reviveSound", 0.8, false},
        {"purchaseSound", 0.6, false},
        {"claimSound", 0.9, false},
        {"panelOpenSound", 0.12, false},
        {"panelCloseSound", 0.12, false},
        {"countdownTickSound", 0.1, false},
        {"smashSound", 0.5, false},
    }};
    return kClips;
}

bool Streamed(std::string_view clip) noexcept { return clip == "gameMusic"; }

std::size_t SampleCount(std::string_view clip, int rate) {
    for (const ClipSpec& c : Clips()) {
        if (c.name == clip) return static_cast<std::size_t>(std::lround(c.seconds * rate));
    }
    return 0;
}

void SynthesizeRange(std::string_view clip, std::size_t first, std::size_t count,
                     std::vector<std::int16_t>& out, int rate) {
    if (clip == "gameMusic" && rate > 0) {
        MusicRange(first, count, rate, out);
        return;
    }
    const std::vector<std::int16_t> all = Synthesize(clip, rate);
    out.assign(count, 0);
    for (std::size_t k = 0; k < count && first + k < all.size(); ++k) out[k] = all[first + k];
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
    // A run of notes, each `step` long, as semitones from A4: a little tune.
    auto arpeggio = [&](std::initializer_list<int> notes, double step, double level) {
        return Render(len, rate, [&, notes](double t) {
            const int n = static_cast<int>(notes.size());
            const int i = std::min(static_cast<int>(t / step), n - 1);
            const double local = t - step * i;
            const double f = Note(*(notes.begin() + i));
            const double length = i == n - 1 ? len - step * (n - 1) : step;
            return level * (std::sin(kTwoPi * f * t) + 0.25 * Square(f * t)) *
                   Envelope(local, 0.003, length);
        });
    };
    if (clip == "powerStartSound") return arpeggio({3, 7, 10, 15}, 0.07, 0.35);  // C E G C up
    if (clip == "powerEndSound") return arpeggio({10, 5, -2}, 0.1, 0.3);         // G D G down
    if (clip == "reviveSound") return arpeggio({-9, -2, 3, 7, 10, 15}, 0.08, 0.3);
    if (clip == "purchaseSound") return arpeggio({7, 10, 15, 19}, 0.06, 0.32);
    if (clip == "claimSound") return arpeggio({3, 7, 10, 15, 19, 22, 27}, 0.07, 0.28);
    if (clip == "panelOpenSound" || clip == "panelCloseSound") {
        const bool open = clip == "panelOpenSound";
        return Render(len, rate, [&](double t) {
            // A short slide: up as a panel comes, down as it goes.
            const double f0 = open ? 500 : 900, f1 = open ? 900 : 500;
            const double phase = f0 * t + 0.5 * ((f1 - f0) / len) * t * t;
            return 0.3 * std::sin(kTwoPi * phase) * Envelope(t, 0.004, len);
        });
    }
    if (clip == "countdownTickSound") {
        return Render(len, rate, [&](double t) {
            return 0.45 * (std::sin(kTwoPi * 1760 * t) + 0.3 * Square(880 * t)) *
                   Envelope(t, 0.001, len);
        });
    }
    if (clip == "smashSound") {
        Noise noise;
        return Render(len, rate, [&](double t) {
            // A crack of noise over a falling thud.
            const double thud = std::sin(kTwoPi * (50 + 120 * std::exp(-t * 12)) * t);
            return (0.5 * noise.Next() * Envelope(t, 0.001, 0.2) + 0.5 * thud) *
                   Envelope(t, 0.002, len);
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
