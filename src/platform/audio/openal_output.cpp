#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "platform/animator.hpp"
#include "platform/audio/audio_output.hpp"
#include "platform/audio/synth.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace dl {

namespace {

class OpenAlOutput final : public AudioOutput {
  public:
    OpenAlOutput(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        // Every clip is made once, up front: synthesis takes a few milliseconds, never mid-run.
        for (const audio::ClipSpec& clip : audio::Clips()) {
            if (audio::Streamed(clip.name)) continue;  // made as it plays
            const std::vector<std::int16_t> samples = audio::Synthesize(clip.name);
            ALuint buffer = 0;
            alGenBuffers(1, &buffer);
            alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                         static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                         audio::kSampleRate);
            buffers_.emplace(std::string(clip.name), buffer);
        }
        alListenerf(AL_GAIN, 0.8f);
    }

    ~OpenAlOutput() override {
        for (auto& [source, entry] : sources_) {
            alSourceStop(entry.id);
            alDeleteSources(1, &entry.id);
            if (entry.streamed) alDeleteBuffers(kChunks, entry.chunks.data());
        }
        for (auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    void Update(Engine& engine) override {
        for (auto& [source, entry] : sources_) entry.seen = false;
        for (AudioSource* s : engine.Live<AudioSource>()) {
            if (!s->isActiveAndEnabled()) continue;
            Entry& e = sources_[s];
            const ObjectRef owner = s->gameObject().ref();
            if (e.id == 0 || e.owner != owner) Reset(e, *s, owner);
            e.seen = true;
            alSourcef(e.id, AL_GAIN, s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f));
            alSourcef(e.id, AL_PITCH, std::clamp(s->pitch, 0.5f, 2.0f));
            if (!e.streamed) alSourcei(e.id, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
            e.loops = s->loop;
            if (s->playCount() != e.plays) {
                e.plays = s->playCount();
                // Playing a source that is already playing starts it again from the top.
                if (e.streamed) {
                    Restart(e, *s);
                } else if (e.hasClip) {
                    alSourcePlay(e.id);
                }
            } else if (e.streamed && e.started) {
                Refill(e, *s);
            }
        }
        for (auto it = sources_.begin(); it != sources_.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            alSourceStop(it->second.id);
            alDeleteSources(1, &it->second.id);
            if (it->second.streamed) alDeleteBuffers(kChunks, it->second.chunks.data());
            it = sources_.erase(it);
        }
    }

    [[nodiscard]] std::optional<SourceState> StateOf(const AudioSource& source) const override {
        const auto it = sources_.find(&source);
        if (it == sources_.end()) return std::nullopt;
        SourceState st;
        ALint state = 0, looping = 0;
        alGetSourcei(it->second.id, AL_SOURCE_STATE, &state);
        alGetSourcei(it->second.id, AL_LOOPING, &looping);
        alGetSourcef(it->second.id, AL_GAIN, &st.gain);
        st.playing = state == AL_PLAYING;
        // A streamed clip repeats by being made again from the top, not by OpenAL's loop.
        st.looping = it->second.streamed ? it->second.loops : looping == AL_TRUE;
        return st;
    }

  private:
    // A streamed clip plays from a few short buffers in turn, each made again once heard.
    static constexpr int kChunks = 4;
    static constexpr std::size_t kChunkSamples = audio::kSampleRate / 2;

    struct Entry {
        ObjectRef owner;
        ALuint id = 0;
        int plays =
            0;  // plays already heard; a source played before it was first seen still sounds
        bool hasClip = false;
        bool seen = false;
        bool streamed = false;
        bool started = false;
        bool loops = false;
        std::array<ALuint, kChunks> chunks{};
        std::size_t next = 0;  // the next sample to make
    };

    // Makes the next piece of a streamed clip into `buffer`: from the top again once it has all
    // played, if it loops.
    void Fill(Entry& e, const AudioSource& s, ALuint buffer) {
        const std::size_t total = audio::SampleCount(s.clip);
        if (e.next >= total && s.loop) e.next = 0;
        audio::SynthesizeRange(s.clip, e.next, kChunkSamples, scratch_);
        e.next += kChunkSamples;
        alBufferData(buffer, AL_FORMAT_MONO16, scratch_.data(),
                     static_cast<ALsizei>(scratch_.size() * sizeof(std::int16_t)),
                     audio::kSampleRate);
    }

    void Restart(Entry& e, const AudioSource& s) {
        alSourceStop(e.id);
        alSourcei(e.id, AL_BUFFER, 0);
        e.next = 0;
        for (ALuint b : e.chunks) Fill(e, s, b);
        alSourceQueueBuffers(e.id, kChunks, e.chunks.data());
        alSourcePlay(e.id);
        e.started = true;
    }

    void Refill(Entry& e, const AudioSource& s) {
        ALint processed = 0;
        alGetSourcei(e.id, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(e.id, 1, &b);
            if (e.next >= audio::SampleCount(s.clip) && !s.loop) continue;  // played out
            Fill(e, s, b);
            alSourceQueueBuffers(e.id, 1, &b);
        }
        // A frame late enough to let every piece play out stops the source: start it again.
        ALint state = 0, queued = 0;
        alGetSourcei(e.id, AL_SOURCE_STATE, &state);
        alGetSourcei(e.id, AL_BUFFERS_QUEUED, &queued);
        if (state != AL_PLAYING && queued > 0) alSourcePlay(e.id);
    }

    void Reset(Entry& e, const AudioSource& s, ObjectRef owner) {
        if (e.id == 0) alGenSources(1, &e.id);
        alSourceStop(e.id);
        e.owner = owner;
        e.plays = 0;
        if (e.streamed) {
            alSourcei(e.id, AL_BUFFER, 0);
            alDeleteBuffers(kChunks, e.chunks.data());
        }
        e.streamed = audio::Streamed(s.clip);
        e.started = false;
        if (e.streamed) {
            alGenBuffers(kChunks, e.chunks.data());
            e.hasClip = true;
            alSourcei(e.id, AL_LOOPING, AL_FALSE);
        } else {
            const auto b = buffers_.find(s.clip);
            e.hasClip = b != buffers_.end();
            alSourcei(e.id, AL_BUFFER, e.hasClip ? static_cast<ALint>(b->second) : 0);
        }
        // The game's sounds are not placed in space.
        alSourcei(e.id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(e.id, AL_POSITION, 0, 0, 0);
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<std::string, ALuint> buffers_;
    std::unordered_map<const AudioSource*, Entry> sources_;
    std::vector<std::int16_t> scratch_;
};

// While OpenAL looks for a device, libasound prints its own diagnostics to stderr (nine lines on a
// machine with no sound card); the game says what matters in one line of its own. ALSA's error
// handler is reached through the loaded library, so the game does not link ALSA itself; without
// libasound there is nothing to quieten.
class QuietAlsa {
  public:
    QuietAlsa() {
        // The browser's OpenAL is Web Audio: no ALSA to quieten (and dlopen would abort).
#ifndef __EMSCRIPTEN__
        lib_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!lib_) return;
        setHandler_ = reinterpret_cast<SetHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&Ignore);
#endif
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr);  // ALSA's own handler again, once a device is open
        if (lib_) dlclose(lib_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void Ignore(const char*, int, const char*, int, const char*, ...) {}

    void* lib_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenAudio(Log& log, const char* deviceName) {
    // OpenAL's own log lines too: read once, at its first call. A level the user set is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    const QuietAlsa quiet;
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        // No sound card is an ordinary machine, not a fault.
        log.Notice("sound: no audio device could be opened; the game plays silently");
        return std::make_unique<SilentAudio>();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log.Error("sound: the audio device refused a context; the game plays silently");
        return std::make_unique<SilentAudio>();
    }
    return std::make_unique<OpenAlOutput>(device, context);
}

}  // namespace dl
