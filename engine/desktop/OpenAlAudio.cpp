/*
 * Plays the world's sounds through OpenAL, on the default output device or on a loopback device
 * that renders into memory. Each mix makes the context current, places the listener, brings the
 * voices of every active sound in line with its state, then drops sources and buffers no longer
 * needed. The listener goes first because the pitch shift of each sound depends on its velocity.
 * Voices are pooled OpenAL sources, and each holds its clip so that the buffer made from it
 * outlives the playback. On a loopback device, render returns the samples that follow from the
 * last mix.
 */
#include "engine/desktop/OpenAlAudio.h"

#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace vl::desktop {
namespace {

constexpr float speedOfSound = 343.3f;
// Frequencies in Hz at which the EFX filters state their low and high gains.
constexpr float lowReference = 250, highReference = 5000;
// Enough for every car of a full room and its one-shots; past this a source stays silent.
constexpr std::size_t maxVoices = 192;

ALfloat alX(Vec3 v) {
    return v.x;
}
ALfloat alY(Vec3 v) {
    return v.y;
}
ALfloat alZ(Vec3 v) {
    return -v.z;
} // left-handed to right-handed

} // namespace

// Reduces each cutoff to one gain, the response of a one-pole filter at the reference frequency. A
// low-pass cutoff of 5000 gives ratio 1 and a high gain of 0.707; a cutoff of 500 gives ratio 10
// and about 0.1. A missing or disabled filter leaves its gain at the default.
FilterGains filterGains(const LowPass* low, const HighPass* high) {
    FilterGains g;
    auto onePole = [](float ratio) { return 1.0f / std::sqrt(1.0f + ratio * ratio); };
    if (low && low->enabled()) g.high = onePole(highReference / std::max(low->cutoff, 1.0f));
    if (high && high->enabled()) g.low = onePole(std::max(high->cutoff, 0.0f) / lowReference);
    return g;
}

// Returns the pitch factor, from 0.5 to 2. Speeds are measured along the line from source to
// listener, so a positive source speed means approaching and a positive listener speed means
// moving away. At level 1, a source approaching a still listener at 34.33 gives 343.3 / 308.97,
// about 1.11.
float dopplerShift(Vec3 listenerPosition, Vec3 listenerVelocity, Vec3 sourcePosition, Vec3 sourceVelocity,
                   float level) {
    // Written as a negation so that a NaN level also gives no shift.
    if (!(level > 0)) return 1;
    const Vec3 toListener = listenerPosition - sourcePosition;
    const float distance = toListener.length();
    // Without distance there is no direction to measure the speeds along.
    if (distance < 1e-4f) return 1;
    const Vec3 dir = toListener / distance;
    // Capping speeds here keeps level times speed at or below the speed of sound, so neither term
    // of the quotient turns negative.
    const float limit = speedOfSound / level;
    const float vl = std::min(dot(listenerVelocity, dir), limit);
    const float vs = std::min(dot(sourceVelocity, dir), limit);
    const float denominator = speedOfSound - level * vs;
    // A source at the cap brings the denominator to zero; the result is then the upper bound
    // instead of a division.
    if (denominator <= 1e-3f) return 2;
    const float shift = (speedOfSound - level * vl) / denominator;
    return std::isfinite(shift) ? std::clamp(shift, 0.5f, 2.0f) : 1.0f;
}

struct OpenAlAudio::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    ALCboolean(ALC_APIENTRY* setThreadContext)(ALCcontext*) = nullptr;
    bool perSourceDistanceModel = false;
    bool efx = false;
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;

    struct Buffer {
        // Weak, so the cache does not keep a clip alive, and an expired entry shows that the
        // buffer can go.
        std::weak_ptr<Clip> clip;
        ALuint id = 0;
    };
    std::map<const Clip*, Buffer> buffers;

    struct Voice {
        ALuint source = 0;
        // Keeps the clip alive while its buffer is attached, because mix deletes the buffers of
        // expired clips and OpenAL refuses to delete one in use.
        std::shared_ptr<Clip> clip;
    };
    struct OneShotVoice {
        std::uint64_t id;
        float volumeScale;
        Voice voice;
    };
    struct SourceState {
        Ref<Sound> sound;
        Voice main;
        std::uint64_t playCount = 0;
        // Highest one-shot id handled so far; ids up to this one are not started again.
        std::uint64_t lastOneShot = 0;
        std::vector<OneShotVoice> oneShots;
        Vec3 lastPosition;
        bool hasPosition = false;
        // Starts at a value meant to differ from the entity's version, so that the first update
        // looks the filters up.
        unsigned filterVersion = ~0u;
        Ref<LowPass> low;
        Ref<HighPass> high;
        ALuint filter = 0;
        bool seen = false;
    };
    // Keyed by address; the Ref in the state tells whether the sound there is still the same one.
    std::unordered_map<Sound*, SourceState> sources;
    // Stopped sources without buffer or filter, ready for reuse. They do not count in live.
    std::vector<ALuint> idle;
    int live = 0;
    bool warnedFull = false;

    Vec3 listenerPosition, listenerVelocity;
    bool hasListenerPosition = false;

    // Order matters: releasing the voices moves their sources to idle, deleting those frees the
    // buffers from use, and only then can the buffers go. The context must be no longer current
    // before it is destroyed, and the device closes last. A context that was never made skips all
    // but the device.
    ~Impl() {
        if (context) {
            makeCurrent();
            for (auto& [sound, state] : sources)
                releaseAll(state);
            for (ALuint s : idle)
                alDeleteSources(1, &s);
            for (auto& [clip, buffer] : buffers)
                alDeleteBuffers(1, &buffer.id);
            if (setThreadContext) setThreadContext(nullptr);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // Makes the context on the open device; false with the reason (the device closes with this).
    bool begin(const ALCint* attributes, std::string& error) {
        context = alcCreateContext(device, attributes);
        if (!context) {
            error = "the audio device refused a context";
            return false;
        }
        return start(error);
    }

    // With the thread-local extension the context is set for the calling thread only, and other
    // threads keep theirs. Anything that issues al calls needs this first.
    void makeCurrent() const {
        if (setThreadContext)
            setThreadContext(context);
        else
            alcMakeContextCurrent(context);
    }

    bool start(std::string& error) {
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
            setThreadContext = reinterpret_cast<ALCboolean(ALC_APIENTRY*)(ALCcontext*)>(
                alcGetProcAddress(nullptr, "alcSetThreadContext"));
        makeCurrent();
        if (alGetError() != AL_NO_ERROR) {
            error = "the OpenAL context could not be made current";
            return false;
        }
        perSourceDistanceModel = alIsExtensionPresent("AL_EXT_source_distance_model");
        // Lets each source choose its own rolloff curve in apply; without the extension all of
        // them use the inverse model set below.
        if (perSourceDistanceModel) alEnable(AL_SOURCE_DISTANCE_MODEL);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(0); // the shift is worked out per source (each has its own level)
        if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) {
            genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
            deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
            filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
            filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
            // Filters count as available only when all four functions were found, so later code
            // tests this one flag.
            efx = genFilters && deleteFilters && filteri && filterf;
        }
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        deviceName = name ? name : "unnamed device";
        return true;
    }

    ALuint buffer(const std::shared_ptr<Clip>& clip) {
        auto it = buffers.find(clip.get());
        // The address alone is not enough, as a new clip may be allocated where a freed one was;
        // the weak pointer settles it.
        if (it != buffers.end() && it->second.clip.lock() == clip) return it->second.id;
        if (it != buffers.end()) { // a new clip at the address of a freed one
            alDeleteBuffers(1, &it->second.id);
            buffers.erase(it);
        }
        std::vector<std::int16_t> pcm(clip->samples.size());
        std::transform(clip->samples.begin(), clip->samples.end(), pcm.begin(), [](float s) {
            // Samples outside -1 to 1 are clipped and non-finite ones become silence. A sample of
            // 0.5 becomes 16384.
            const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
            return static_cast<std::int16_t>(std::lround(c * 32767.0f));
        });
        const int channels = clip->channels == 2 ? 2 : 1;
        // Cuts an incomplete last frame, since OpenAL takes whole frames only: five stereo samples
        // become four.
        pcm.resize(pcm.size() / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels));
        ALuint id = 0;
        // Clears any earlier error, so that the check below speaks for these calls alone.
        alGetError();
        alGenBuffers(1, &id);
        alBufferData(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            // Zero tells acquire that there is no buffer. Nothing is cached, so a later request
            // converts the clip again.
            return 0;
        }
        buffers[clip.get()] = {clip, id};
        return id;
    }

    // A voice for the clip, stopped, or false when none can be had.
    bool acquire(Voice& voice, const std::shared_ptr<Clip>& clip, Log& log) {
        const ALuint data = buffer(clip);
        if (!data) return false;
        // A voice that already has a source keeps it. Otherwise an idle one is taken, and a new
        // one is generated only when none is idle, so the number of sources made stays within
        // maxVoices.
        if (!voice.source) {
            if (!idle.empty()) {
                voice.source = idle.back();
                idle.pop_back();
            } else if (static_cast<std::size_t>(live) < maxVoices) {
                alGetError();
                alGenSources(1, &voice.source);
                if (alGetError() != AL_NO_ERROR) voice.source = 0;
            }
            if (!voice.source) {
                if (!warnedFull) log.warning("sound: no OpenAL voice left, further sources stay silent");
                // Not reset, so the warning is logged once per Impl.
                warnedFull = true;
                return false;
            }
            ++live;
        }
        // OpenAL accepts another buffer only on a source that is not playing or paused.
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(data));
        voice.clip = clip;
        return true;
    }

    // Returns the source to the pool with buffer and filter detached, so the next user inherits
    // neither and the buffer can be deleted. An empty voice is left alone, which makes repeated
    // calls harmless.
    void release(Voice& voice) {
        if (!voice.source) return;
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        if (efx) alSourcei(voice.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        idle.push_back(voice.source);
        --live;
        voice = {};
    }

    void releaseAll(SourceState& state) {
        release(state.main);
        for (auto& o : state.oneShots)
            release(o.voice);
        state.oneShots.clear();
        // The filter goes after the voices, which have dropped it by now.
        if (state.filter && deleteFilters) deleteFilters(1, &state.filter);
        state.filter = 0;
    }

    // A voice without a source counts as stopped.
    static ALint stateOf(const Voice& v) {
        ALint s = AL_STOPPED;
        if (v.source) alGetSourcei(v.source, AL_SOURCE_STATE, &s);
        return s;
    }

    // What every voice of a source shares this frame.
    struct Params {
        float gain;
        float pitch;
        bool positional;
        Vec3 position;
        bool frozen;
        ALuint filter;
    };

    // Gives the filter to attach to the voices of this source. The components are looked up again
    // only when the entity's structure version changes, while their cutoffs and enabled flags are
    // read on every call.
    ALuint updateFilter(SourceState& state, Entity& entity, float& gainScale) {
        if (state.filterVersion != entity.structureVersion()) {
            state.filterVersion = entity.structureVersion();
            state.low = refTo(entity.get<LowPass>());
            state.high = refTo(entity.get<HighPass>());
        }
        const LowPass* low = state.low.get();
        const HighPass* high = state.high.get();
        const bool lowOn = low && low->enabled(), highOn = high && high->enabled();
        if (!lowOn && !highOn) return AL_FILTER_NULL;
        const FilterGains g = filterGains(low, high);
        if (!efx) {
            // Without EFX the tone cannot change, so the filter only lowers the volume: a low-pass
            // at 5000 Hz alone scales it by 0.707, provided the other gain is 1.
            gainScale = g.low * g.high;
            return AL_FILTER_NULL;
        }
        // Made on first need and then kept in the state until releaseAll, even while both
        // components are disabled.
        if (!state.filter) genFilters(1, &state.filter);
        if (lowOn && highOn) {
            filteri(state.filter, AL_FILTER_TYPE, AL_FILTER_BANDPASS);
            filterf(state.filter, AL_BANDPASS_GAIN, 1);
            filterf(state.filter, AL_BANDPASS_GAINLF, g.low);
            filterf(state.filter, AL_BANDPASS_GAINHF, g.high);
        } else if (lowOn) {
            filteri(state.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
            filterf(state.filter, AL_LOWPASS_GAIN, 1);
            filterf(state.filter, AL_LOWPASS_GAINHF, g.high);
        } else {
            filteri(state.filter, AL_FILTER_TYPE, AL_FILTER_HIGHPASS);
            filterf(state.filter, AL_HIGHPASS_GAIN, 1);
            filterf(state.filter, AL_HIGHPASS_GAINLF, g.low);
        }
        return state.filter;
    }

    void apply(const Voice& v, const Sound& sound, const Params& p, float gainScale) {
        const ALuint s = v.source;
        alSourcef(s, AL_GAIN, std::clamp(p.gain * gainScale, 0.0f, 1.0f));
        alSourcef(s, AL_PITCH, std::max(p.pitch, 0.01f));
        // Attaching copies the filter's settings into the source, so it has to be repeated after
        // each change to them.
        if (efx) alSourcei(s, AL_DIRECT_FILTER, static_cast<ALint>(p.filter));
        if (p.positional) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(s, AL_POSITION, alX(p.position), alY(p.position), alZ(p.position));
            if (perSourceDistanceModel)
                alSourcei(s, AL_DISTANCE_MODEL,
                          sound.rolloff == Rolloff::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                           : AL_INVERSE_DISTANCE_CLAMPED);
            // Keeps the reference distance above zero, and the maximum below never less than it.
            const float minDistance = std::max(sound.minDistance, 0.01f);
            alSourcef(s, AL_REFERENCE_DISTANCE, minDistance);
            alSourcef(s, AL_MAX_DISTANCE, std::max(sound.maxDistance, minDistance));
            alSourcef(s, AL_ROLLOFF_FACTOR, 1);
        } else {
            // Fixed at the listener's own position with no rolloff, so distance and direction have
            // no effect.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0, 0, 0);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        }
        // Acts only on a change between playing and paused. A stopped voice is left stopped, so a
        // finished sound does not start over.
        const ALint state = stateOf(v);
        if (p.frozen && state == AL_PLAYING) alSourcePause(s);
        if (!p.frozen && state == AL_PAUSED) alSourcePlay(s);
    }

    void startVoice(const Voice& v, float time, bool loop, bool frozen) {
        alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(v.source, AL_SEC_OFFSET, std::clamp(time, 0.0f, v.clip->length));
        alSourcePlay(v.source);
        // Played first and then paused, because apply resumes only paused sources. One that was
        // never played would stay silent after the freeze ends.
        if (frozen) alSourcePause(v.source);
    }

    void update(Sound& sound, SourceState& state, float dt, Log& log) {
        Entity& entity = sound.entity();
        const Vec3 position = entity.transform().position();
        Vec3 velocity;
        // Speed comes from the change in position: 1 unit in 0.02 s is 50 units per second. The
        // first update has no earlier position and leaves it at zero, so a new sound begins
        // without a shift.
        if (state.hasPosition && dt > 0) velocity = (position - state.lastPosition) / dt;
        state.lastPosition = position;
        state.hasPosition = true;

        Params p{};
        // There is no partial blend: from 0.5 up the sound is fully positional, below that not at
        // all.
        p.positional = sound.spatialBlend >= 0.5f;
        p.position = position;
        p.gain = sound.audibleVolume();
        // A pitch of zero or less, or NaN, pauses the voice, as OpenAL needs a positive pitch.
        p.frozen = sound.isPaused() || sound.frozenByListener() || !(sound.pitch() > 0);
        const float shift = p.positional ? dopplerShift(listenerPosition, listenerVelocity, position,
                                                        velocity, sound.dopplerLevel)
                                         : 1.0f;
        p.pitch = std::max(sound.pitch(), 0.0f) * shift;
        float gainScale = 1;
        p.filter = updateFilter(state, entity, gainScale);

        // the clip itself
        const bool wanted = sound.isPlaying() && sound.clip && !sound.clip->samples.empty();
        if (!wanted) {
            release(state.main);
        } else {
            // The play count catches the same clip being played again, the clip comparison a
            // change of clip.
            const bool restart = state.playCount != sound.playCount() || state.main.clip != sound.clip;
            if (restart && acquire(state.main, sound.clip, log)) {
                // Recorded only once a voice was found, so a start that failed is tried again on
                // the next mix, at the sound's current time.
                state.playCount = sound.playCount();
                // Gain, pitch and position are set before playback starts, so that no samples are
                // heard with old values.
                apply(state.main, sound, p, gainScale);
                startVoice(state.main, sound.time(), sound.loop, p.frozen);
            } else if (state.main.source) {
                alSourcei(state.main.source, AL_LOOPING, sound.loop ? AL_TRUE : AL_FALSE);
                apply(state.main, sound, p, gainScale);
            }
        }

        // one-shots: start the new ones, let go of the finished ones
        const auto& shots = sound.oneShots();
        std::erase_if(state.oneShots, [&](OneShotVoice& o) {
            const bool inModel = std::any_of(shots.begin(), shots.end(),
                                             [&](const Sound::OneShot& s) { return s.id == o.id; });
            // Paused voices are not stopped, so a frozen one-shot stays. One that the sound no
            // longer lists is cut off even if it still plays.
            if (inModel && stateOf(o.voice) != AL_STOPPED) return false;
            release(o.voice);
            return true;
        });
        for (const auto& shot : shots) {
            if (shot.id <= state.lastOneShot) continue;
            // Set before the checks below, so a shot that finds no clip or voice is dropped, not
            // started late. This relies on ids rising through the list, as a lower id behind a
            // higher one would be skipped.
            state.lastOneShot = shot.id;
            if (!shot.clip || shot.clip->samples.empty()) continue;
            OneShotVoice o{shot.id, shot.volumeScale, {}};
            if (!acquire(o.voice, shot.clip, log)) continue;
            apply(o.voice, sound, p, gainScale * shot.volumeScale);
            startVoice(o.voice, shot.time, false, p.frozen);
            state.oneShots.push_back(std::move(o));
        }
        for (auto& o : state.oneShots)
            apply(o.voice, sound, p, gainScale * o.volumeScale);
    }

    void updateListener(Audio& audio, float dt) {
        Vec3 position, forward = Vec3::forward(), up = Vec3::up();
        if (const Listener* l = audio.listener()) {
            const Transform& t = l->entity().transform();
            position = t.position();
            forward = t.forward();
            up = t.up();
        }
        // Zero on the first mix, so that placing the listener does not count as movement.
        listenerVelocity = hasListenerPosition && dt > 0 ? (position - listenerPosition) / dt : Vec3{};
        listenerPosition = position;
        hasListenerPosition = true;
        alListener3f(AL_POSITION, alX(position), alY(position), alZ(position));
        // OpenAL expects the forward vector followed by the up vector.
        const ALfloat orientation[] = {alX(forward), alY(forward), alZ(forward), alX(up), alY(up), alZ(up)};
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerf(AL_GAIN, 1);
    }

    void mix(World& world) {
        makeCurrent();
        auto& audio = Audio::of(world);
        const float dt = world.clock().deltaTime();
        updateListener(audio, dt);
        // Mark and sweep: every state starts unmarked, active sounds mark theirs, and those left
        // over are released below.
        for (auto& [sound, state] : sources)
            state.seen = false;
        for (Sound* sound : audio.activeSounds()) {
            auto& state = sources[sound];
            if (state.sound.get() != sound) { // new, or a new source where a destroyed one was
                // Voices must go back to the pool before the state is overwritten, or their
                // sources would be lost and still counted in live.
                releaseAll(state);
                state = SourceState{};
                state.sound = refTo(sound);
            }
            state.seen = true;
            update(*sound, state, dt, world.log());
        }
        for (auto it = sources.begin(); it != sources.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            releaseAll(it->second);
            it = sources.erase(it);
        }
        // Runs after the voices were updated, because they hold their clips. An expired clip
        // therefore has no voice left on its buffer.
        std::erase_if(buffers, [](auto& entry) {
            if (!entry.second.clip.expired()) return false;
            alDeleteBuffers(1, &entry.second.id);
            return true;
        });
    }
};

OpenAlAudio::OpenAlAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlAudio::~OpenAlAudio() = default;

std::shared_ptr<OpenAlAudio> OpenAlAudio::open(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        error = "no audio output device";
        return nullptr;
    }
    // On failure the destructor of Impl cleans up the context, if any, and closes the device.
    if (!impl->begin(nullptr, error)) return nullptr;
    return std::shared_ptr<OpenAlAudio>(new OpenAlAudio(std::move(impl)));
}

std::shared_ptr<OpenAlAudio> OpenAlAudio::openLoopback(int frequency, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback devices";
        return nullptr;
    }
    auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openDevice || !supported || !impl->renderSamples) {
        error = "OpenAL's loopback functions are missing";
        return nullptr;
    }
    impl->device = openDevice(nullptr);
    if (!impl->device) {
        error = "no loopback device";
        return nullptr;
    }
    // Asked before the context is made, so an unsupported frequency gives a clear message.
    if (!supported(impl->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "stereo float output at " + std::to_string(frequency) + " Hz is not supported";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT, ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE,
                                 // what is rendered stays proportional to the gains
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    if (!impl->begin(attributes, error)) return nullptr;
    return std::shared_ptr<OpenAlAudio>(new OpenAlAudio(std::move(impl)));
}

void OpenAlAudio::mix(World& world) {
    impl_->mix(world);
}

// Returns interleaved stereo, two floats per frame: 480 frames give 960 values. The result is
// empty on a normal output device, which has no render function, and for a count of zero or less.
std::vector<float> OpenAlAudio::render(int frames) {
    if (!impl_->renderSamples || frames <= 0) return {};
    impl_->makeCurrent();
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    impl_->renderSamples(impl_->device, out.data(), frames);
    return out;
}

const std::string& OpenAlAudio::deviceName() const {
    return impl_->deviceName;
}

// When false, low-pass and high-pass components only lower the volume.
bool OpenAlAudio::hasFilters() const {
    return impl_->efx;
}

// Counts voices held by sounds and one-shots, not the idle sources kept for reuse.
int OpenAlAudio::voices() const {
    return impl_->live;
}

} // namespace vl::desktop
