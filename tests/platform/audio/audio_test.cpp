/*
 * Checks sound at two levels: the synthesizer, by arithmetic on the 16-bit samples it returns, and
 * the audio output, by reading back the state it holds for a source. The synthesis tests need
 * neither a device nor an engine. The output tests put sources on engine objects and call Update
 * on the output by hand, because a Play, mute or volume change is expected to show only after the
 * next Update. Environment variables steer which OpenAL backend opens, so they are set before
 * OpenAudio, and they stay set after the test that set them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/animator.hpp"
#include "platform/audio/audio_output.hpp"
#include "platform/audio/synth.hpp"
#include "platform/engine.hpp"
#include "support/harness.hpp"

namespace dl {
namespace {

TEST(SoundSynthesis, EveryClipIsAudibleUnclippedAndAsLongAsItSays) {
    for (const audio::ClipSpec& clip : audio::Clips()) {
        const std::string name(clip.name);
        const auto samples = audio::Synthesize(clip.name);
        EXPECT_EQ(samples.size(),
                  static_cast<std::size_t>(std::lround(clip.seconds * audio::kSampleRate)))
            << name;
        double sum = 0;
        std::size_t clipped = 0;
        for (std::int16_t s : samples) {
            // The square is taken in double: two full-scale squares, each about 2^30, would
            // already overflow a 32-bit sum.
            sum += static_cast<double>(s) * s;
            // abs works on the sample promoted to int, so -32768 becomes 32768 and counts as
            // clipped too.
            if (std::abs(s) >= 32767) ++clipped;
        }
        // Root mean square as a share of full scale: the 0.02 limit below is an average level of
        // about 655 out of 32767. An empty clip would give 0/0, and NaN fails the comparison.
        const double rms = std::sqrt(sum / static_cast<double>(samples.size())) / 32767.0;
        EXPECT_GT(rms, 0.02) << name << " is too quiet";
        // Integer division allows just under 0.5 %: 22050 samples give 110, so 109 clipped ones
        // pass.
        EXPECT_LT(clipped, samples.size() / 200) << name << " clips";
        if (clip.loops) {
            // A repeating clip starts and ends near silence, so the seam does not click.
            EXPECT_LT(std::abs(samples.front()), 500) << name;
            EXPECT_LT(std::abs(samples.back()), 1500) << name;
        }
        EXPECT_EQ(samples, audio::Synthesize(clip.name)) << name << " is the same every time";
    }
    EXPECT_EQ(audio::Clips().front().name, "gameMusic");
    EXPECT_TRUE(audio::Clips().front().loops);
}

// The music does not come round again for minutes: no section (8 s) of it sounds like another,
// measured as the correlation of their samples.
TEST(SoundSynthesis, TheMusicDoesNotRepeatWithinMinutes) {
    const audio::ClipSpec& music = audio::Clips().front();
    EXPECT_GE(music.seconds, 180.0);
    const auto samples = audio::Synthesize(music.name);
    const std::size_t section = 8 * audio::kSampleRate;
    auto at = [&](std::size_t s, std::size_t i) { return static_cast<double>(samples[s + i]); };
    double worst = 0;
    // Whole sections only, each pair once: 180 s hold 22 sections, which makes 231 pairs, and a
    // tail shorter than 8 s is left out.
    for (std::size_t a = 0; a + section <= samples.size(); a += section) {
        for (std::size_t b = a + section; b + section <= samples.size(); b += section) {
            double ab = 0, aa = 0, bb = 0;
            for (std::size_t i = 0; i < section; i += 3) {
                ab += at(a, i) * at(b, i);
                aa += at(a, i) * at(a, i);
                bb += at(b, i) * at(b, i);
            }
            // Dividing by both energies takes loudness out: the same tune at half volume still
            // scores 1, unrelated sound scores near 0. The small addend keeps two silent sections
            // from dividing zero by zero.
            const double r = ab / std::sqrt(aa * bb + 1e-9);
            worst = std::max(worst, r);
            EXPECT_LT(r, 0.9) << "the sections at " << a / audio::kSampleRate << " s and "
                              << b / audio::kSampleRate << " s sound alike";
        }
    }
    RecordProperty("most alike", std::to_string(worst));
}

// The music is made as it plays, piece by piece: each piece is the same as that stretch of the
// whole, and past the end there is silence.
TEST(SoundSynthesis, APieceOfAClipIsThatStretchOfTheWhole) {
    for (const char* clip : {"gameMusic", "coinCollectSound"}) {
        const auto whole = audio::Synthesize(clip);
        ASSERT_EQ(whole.size(), audio::SampleCount(clip)) << clip;
        std::vector<std::int16_t> piece;
        // The start, the middle and the edge: the last piece begins 100 samples before the end, so
        // it must hold 100 real samples and then 900 zeros. The clip needs at least 100 samples,
        // or the unsigned subtraction wraps.
        for (std::size_t first : {std::size_t{0}, whole.size() / 3, whole.size() - 100}) {
            // The same vector is passed each time, so samples left over from the previous piece
            // would show up in the comparison.
            audio::SynthesizeRange(clip, first, 1000, piece);
            ASSERT_EQ(piece.size(), 1000u);
            for (std::size_t k = 0; k < piece.size(); ++k) {
                ASSERT_EQ(piece[k], first + k < whole.size() ? whole[first + k] : 0)
                    << clip << " at " << first + k;
            }
        }
    }
    EXPECT_TRUE(audio::Streamed("gameMusic"));
    EXPECT_FALSE(audio::Streamed("jumpSound"));
}

TEST(SoundSynthesis, UnknownClipsAreSilentAndTheRateSetsTheLength) {
    EXPECT_TRUE(audio::Synthesize("no such clip").empty());
    EXPECT_EQ(audio::Synthesize("jumpSound", 44100).size(),
              2 * audio::Synthesize("jumpSound", 22050).size());
}

TEST(SoundOutput, WithoutADeviceTheGamePlaysSilentlyAndSaysSoOnce) {
    test::Harness h;
    // A device name that does not exist forces the path without sound; the caller still gets an
    // output object it can update.
    auto out = OpenAudio(h.log(), "dashline-test: no such device");
    ASSERT_NE(out, nullptr);
    auto& music = h.engine().CreateObject("gameMusic").AddComponent<AudioSource>();
    music.clip = "gameMusic";
    music.Play();
    out->Update(h.engine());
    // A second update shows that the notice is not repeated each frame.
    out->Update(h.engine());
    EXPECT_FALSE(out->StateOf(music).has_value());
    ASSERT_EQ(h.lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(h.lines[0].rfind("notice: sound: no audio device", 0), 0u) << h.lines[0];
}

// What reaches the process's stderr (fd 2) while it lives.
class StderrCapture {
  public:
    // saved_ is declared after file_ and takes its copy of fd 2 before dup2 replaces it. The flush
    // sends text already buffered to the real stderr rather than into the file.
    StderrCapture() : file_(std::tmpfile()), saved_(dup(2)) {
        std::fflush(stderr);
        dup2(fileno(file_), 2);
    }
    // Puts stderr back even when the test leaves early; after an explicit Stop the restoring part
    // is skipped, as saved_ is then -1.
    ~StderrCapture() {
        Stop();
        std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores fd 2 first, then reads the file from its start. A second call leaves fd 2 alone and
    // returns the same text again.
    std::string Stop() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
            saved_ = -1;
        }
        std::string text;
        std::rewind(file_);
        // The character is held in an int so that a 0xFF byte is not taken for EOF.
        for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
        return text;
    }

  private:
    std::FILE* file_;
    int saved_;
};

// OpenAL through ALSA alone: where there is no sound card both libraries have their own say on
// stderr; the game's one line is all there may be, and it says "notice", not "error".
TEST(SoundOutput, TheSoundLibrariesPrintNothingOfTheirOwn) {
    setenv("ALSOFT_DRIVERS", "alsa", 1);
    // A log level inherited from the shell could make OpenAL print and fail the test for a reason
    // outside the game.
    unsetenv("ALSOFT_LOGLEVEL");
    test::Harness h;
    StderrCapture capture;
    auto out = OpenAudio(h.log());
    const std::string printed = capture.Stop();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(printed, "");
    ASSERT_LE(h.lines.size(), 1u);
    if (!h.lines.empty()) {
        EXPECT_EQ(h.lines[0].rfind("notice: sound:", 0), 0u) << h.lines[0];
    }
}

// OpenAL's null device mixes into nothing, so sources can be followed on any machine.
class NullDeviceSound : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        out = OpenAudio(h.log());
        // A logged line means that the device did not open quietly, so the test is skipped rather
        // than failed.
        if (!out || !h.lines.empty()) GTEST_SKIP() << "OpenAL's null device is not available here";
    }
    AudioSource& Source(const char* clip) {
        auto& s = h.engine().CreateObject(clip).AddComponent<AudioSource>();
        s.clip = clip;
        return s;
    }
    // h comes before out, so the output is destroyed first, while the log and engine it was used
    // with still exist.
    test::Harness h;
    std::unique_ptr<AudioOutput> out;
};

TEST_F(NullDeviceSound, APlayIsHeardOnceAndMuteAndLoopAreFollowed) {
    AudioSource& jump = Source("jumpSound");
    AudioSource& music = Source("gameMusic");
    music.loop = true;
    out->Update(h.engine());
    EXPECT_FALSE(out->StateOf(jump)->playing) << "nothing played yet";

    jump.Play();
    music.Play();
    // Muted after Play but before the update: the source must start with gain 0 and still be
    // tracked as looping.
    music.mute = true;
    out->Update(h.engine());
    EXPECT_TRUE(out->StateOf(jump)->playing);
    EXPECT_TRUE(out->StateOf(music)->looping);
    EXPECT_FLOAT_EQ(out->StateOf(music)->gain, 0.0f);
    EXPECT_FLOAT_EQ(out->StateOf(jump)->gain, 1.0f);
    music.mute = false;
    out->Update(h.engine());
    EXPECT_FLOAT_EQ(out->StateOf(music)->gain, 1.0f);

    // The volume is heard under the mute: a muted source stays silent at any volume.
    music.volume = 0.3f;
    jump.volume = 2.0f;
    out->Update(h.engine());
    EXPECT_FLOAT_EQ(out->StateOf(music)->gain, 0.3f);
    EXPECT_FLOAT_EQ(out->StateOf(jump)->gain, 1.0f) << "kept within 0..1";
    music.mute = true;
    out->Update(h.engine());
    EXPECT_FLOAT_EQ(out->StateOf(music)->gain, 0.0f);
}

TEST_F(NullDeviceSound, ASourceThatGoesIsForgottenAndAPlayBeforeItWasSeenStillSounds) {
    AudioSource& coin = Source("coinCollectSound");
    coin.Play();  // before the output ever looked
    out->Update(h.engine());
    EXPECT_TRUE(out->StateOf(coin)->playing);
    coin.gameObject().SetActive(false);
    out->Update(h.engine());
    // The entry itself is gone, not just stopped; the unknown clip below keeps an entry that is
    // not playing.
    EXPECT_FALSE(out->StateOf(coin).has_value());
    AudioSource& odd = Source("no such clip");
    odd.Play();
    out->Update(h.engine());
    EXPECT_FALSE(out->StateOf(odd)->playing) << "a clip the game does not have stays silent";
}

}  // namespace
}  // namespace dl
