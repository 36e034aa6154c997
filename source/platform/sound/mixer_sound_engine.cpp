// The sound engine over SDL2_mixer (opened at run time: mixer_library.h): the mixer decodes files
// and owns the audio device; the playing sounds are mixed here, after the mixer's own channels,
// so that each can change its speed while it plays. The device is closed once nothing has played
// for a while and opened again by the next sound: an open device wakes its thread many times a
// second even in silence.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "platform/sound/mixer_library.h"
#include "platform/sound/sound_engine.h"

namespace sound {
namespace {

// A file's sound, decoded when it is first played.
class MixerSource final : public SoundSource {
public:
    explicit MixerSource(std::string path) : path(std::move(path)) {}
    ~MixerSource() override {
        if (chunk) mixer->freeChunk(chunk);
    }
    MixerSource(const MixerSource&) = delete;
    MixerSource& operator=(const MixerSource&) = delete;

    void setDefaultVolume(float volume) override {
        std::lock_guard<std::mutex> lock(*mutex);
        volume_ = std::clamp(volume, 0.0f, 1.0f);
    }
    float defaultVolume() const override {
        std::lock_guard<std::mutex> lock(*mutex);
        return volume_;
    }

    const std::string path;
    // Under the engine's device lock: the samples once decoded, and whether that was tried.
    Mix_Chunk* chunk = nullptr;
    bool decodeTried = false;
    const MixerLibrary* mixer = nullptr;
    std::shared_ptr<std::mutex> mutex;

private:
    float volume_ = 1.0f;
};

// One sound being played. Shared by the engine's mixing list and the caller's handle; its
// samples belong to the source, which lives as long as the engine.
class Voice final : public PlayingSound {
public:
    Voice(std::shared_ptr<std::mutex> mutex, const MixerSource& source, bool looped, bool paused)
        : mutex_(std::move(mutex)),
          samples_(reinterpret_cast<const Sint16*>(source.chunk->abuf)),
          looped_(looped),
          paused_(paused),
          volume_(source.defaultVolume()) {
        bytes_ = source.chunk->alen;
    }

    void setPaused(bool paused) override {
        std::lock_guard<std::mutex> lock(*mutex_);
        paused_ = paused;
    }
    void stop() override {
        std::lock_guard<std::mutex> lock(*mutex_);
        finished_ = true;
    }
    void setVolume(float volume) override {
        std::lock_guard<std::mutex> lock(*mutex_);
        volume_ = std::clamp(volume, 0.0f, 1.0f);
    }
    void setPlaybackSpeed(float speed) override {
        std::lock_guard<std::mutex> lock(*mutex_);
        speed_ = std::max(speed, 0.0f);
    }
    bool isFinished() const override {
        std::lock_guard<std::mutex> lock(*mutex_);
        return finished_;
    }
    // For the mixer, which already holds the lock.
    bool finishedLocked() const { return finished_; }

    // Adds this voice into frames of interleaved 16-bit samples; called with the lock held.
    void mixInto(Sint32* mix, int frames, int channels) {
        if (finished_ || paused_) return;
        const std::size_t total = static_cast<std::size_t>(bytes_) / sizeof(Sint16) / static_cast<std::size_t>(channels);
        if (total == 0) {
            finished_ = true;
            return;
        }
        for (int f = 0; f < frames; ++f) {
            if (position_ >= static_cast<double>(total)) {
                if (!looped_) {
                    finished_ = true;
                    return;
                }
                position_ = std::fmod(position_, static_cast<double>(total));
            }
            const std::size_t index = static_cast<std::size_t>(position_);
            const std::size_t next = index + 1 < total ? index + 1 : (looped_ ? 0 : index);
            const float t = static_cast<float>(position_ - static_cast<double>(index));
            for (int c = 0; c < channels; ++c) {
                const float a = samples_[index * channels + c];
                const float b = samples_[next * channels + c];
                mix[f * channels + c] += static_cast<Sint32>((a + (b - a) * t) * volume_);
            }
            position_ += speed_;
        }
    }

private:
    std::shared_ptr<std::mutex> mutex_;
    const Sint16* samples_;
    Uint32 bytes_ = 0;
    bool looped_;
    bool paused_;
    bool finished_ = false;
    float volume_;
    float speed_ = 1.0f;
    double position_ = 0;
};

class MixerSoundEngine final : public SoundEngine {
public:
    explicit MixerSoundEngine(std::chrono::milliseconds silenceBeforeClosing)
        : silenceBeforeClosing_(silenceBeforeClosing) {}
    ~MixerSoundEngine() override {
        if (!initialised_) return;
        {
            std::lock_guard<std::mutex> lock(closerMutex_);
            stopCloser_ = true;
        }
        closerWake_.notify_all();
        if (closer_.joinable()) closer_.join();
        {
            std::lock_guard<std::mutex> device(deviceMutex_);
            closeDevice();
        }
        {
            std::lock_guard<std::mutex> lock(*mutex_);
            voices_.clear();
        }
        sources_.clear();
        mixer_->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerSoundEngine(const MixerSoundEngine&) = delete;
    MixerSoundEngine& operator=(const MixerSoundEngine&) = delete;

    SoundSource* addSoundSourceFromFile(const std::string& file) override {
        // Keyed by the file found on disk, so two spellings of one file share its samples.
        const std::string path = platform::resolvePath(file);
        const auto found = sources_.find(path);
        if (found != sources_.end()) return found->second.get();
        if (!platform::isRegularFile(path)) return nullptr;
        auto source = std::make_unique<MixerSource>(path);
        source->mutex = mutex_;
        return (sources_[path] = std::move(source)).get();
    }

    std::shared_ptr<PlayingSound> play2D(SoundSource* source, bool looped, bool startPaused, bool track) override {
        if (!source) return nullptr;
        std::lock_guard<std::mutex> device(deviceMutex_);
        if (!start() || !openDevice()) return nullptr;
        auto& played = static_cast<MixerSource&>(*source);
        if (!decode(played)) return nullptr;
        auto voice = std::make_shared<Voice>(mutex_, played, looped, startPaused);
        {
            std::lock_guard<std::mutex> lock(*mutex_);
            voices_.push_back(voice);
        }
        return track ? voice : nullptr;
    }

    bool deviceOpen() const override {
        std::lock_guard<std::mutex> device(deviceMutex_);
        return deviceOpen_;
    }

private:
    // Called with deviceMutex_ held: loads the mixer and starts audio at the first sound played,
    // so a start that plays none pays for neither. Tried once; without them every sound stays
    // silent.
    bool start() {
        if (startTried_) return initialised_;
        startTried_ = true;
        std::string error;
        mixer_ = mixerLibrary(error);
        if (mixer_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            mixer_ = nullptr;
        }
        if (!mixer_) {
            std::fprintf(stderr, "No sound: %s\n", error.c_str());
            return false;
        }
        mixer_->init(MIX_INIT_OGG);
        initialised_ = true;
        closer_ = std::thread([this] { closeWhenSilent(); });
        return true;
    }

    // Called with deviceMutex_ held and the device open: the mixer converts what it decodes to
    // the open device's format.
    bool decode(MixerSource& source) {
        if (!source.decodeTried) {
            source.decodeTried = true;
            source.mixer = mixer_;
            source.chunk = mixer_->loadWavRw(SDL_RWFromFile(source.path.c_str(), "rb"), 1);
            if (!source.chunk) std::fprintf(stderr, "Unable to decode sound %s: %s\n", source.path.c_str(), SDL_GetError());
        }
        return source.chunk != nullptr;
    }

    // Called with deviceMutex_ held. The format asked for never changes, so the sources decoded
    // for the first device play on every later one.
    bool openDevice() {
        if (deviceOpen_) return true;
        if (mixer_->openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            // Said once: every later sound tries again, as a device may come back.
            if (!deviceFailureSaid_) std::fprintf(stderr, "No sound device: %s\n", SDL_GetError());
            deviceFailureSaid_ = true;
            return false;
        }
        int frequency = 0;
        Uint16 format = 0;
        mixer_->querySpec(&frequency, &format, &channels_);
        mixer_->setPostMix(&MixerSoundEngine::postMix, this);
        deviceOpen_ = true;
        return true;
    }
    // Called with deviceMutex_ held; waits for the audio thread to end.
    void closeDevice() {
        if (!deviceOpen_) return;
        mixer_->setPostMix(nullptr, nullptr);
        mixer_->closeAudio();
        deviceOpen_ = false;
    }

    static void postMix(void* self, Uint8* stream, int length) {
        static_cast<MixerSoundEngine*>(self)->mix(reinterpret_cast<Sint16*>(stream), length);
    }

    // The closer's thread: asleep until the audio thread finds nothing to play, then closes the
    // device once the silence has lasted, unless a sound started meanwhile. Closing waits for the
    // audio thread, which never takes deviceMutex_ nor holds closerMutex_ while it waits.
    void closeWhenSilent() {
        std::unique_lock<std::mutex> lock(closerMutex_);
        while (!stopCloser_) {
            if (!closeDue_) {
                closerWake_.wait(lock);
                continue;
            }
            if (closerWake_.wait_until(lock, *closeDue_) != std::cv_status::timeout) continue;
            closeDue_.reset();
            lock.unlock();
            {
                std::lock_guard<std::mutex> device(deviceMutex_);
                bool silent = false;
                {
                    std::lock_guard<std::mutex> voices(*mutex_);
                    silent = voices_.empty();
                }
                if (silent) closeDevice();
            }
            lock.lock();
        }
    }

    // On the audio thread, with mutex_ held.
    void scheduleClose() {
        std::lock_guard<std::mutex> lock(closerMutex_);
        if (closeDue_) return;
        closeDue_ = std::chrono::steady_clock::now() + silenceBeforeClosing_;
        closerWake_.notify_all();
    }

    // Runs on the audio thread.
    void mix(Sint16* stream, int length) {
        {
            std::lock_guard<std::mutex> lock(*mutex_);
            if (voices_.empty()) {
                scheduleClose();
                return;
            }
        }
        if (channels_ <= 0) return;
        const int samples = length / static_cast<int>(sizeof(Sint16));
        const int frames = samples / channels_;
        mixBuffer_.assign(static_cast<std::size_t>(samples), 0);
        for (int i = 0; i < samples; ++i) mixBuffer_[i] = stream[i];
        {
            std::lock_guard<std::mutex> lock(*mutex_);
            for (const auto& voice : voices_) voice->mixInto(mixBuffer_.data(), frames, channels_);
            std::erase_if(voices_, [](const std::shared_ptr<Voice>& v) { return v->finishedLocked(); });
        }
        for (int i = 0; i < samples; ++i) stream[i] = static_cast<Sint16>(std::clamp(mixBuffer_[i], -32768, 32767));
    }

    const std::chrono::milliseconds silenceBeforeClosing_;
    const MixerLibrary* mixer_ = nullptr;
    // Guards the voices.
    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();
    // Guards opening and closing the device; taken before mutex_, never on the audio thread.
    mutable std::mutex deviceMutex_;
    std::map<std::string, std::unique_ptr<MixerSource>> sources_;
    std::vector<std::shared_ptr<Voice>> voices_;
    std::vector<Sint32> mixBuffer_;
    int channels_ = 2;
    // Under deviceMutex_ until the destructor.
    bool startTried_ = false;
    bool initialised_ = false;
    bool deviceOpen_ = false;
    bool deviceFailureSaid_ = false;
    // The closer's schedule, under closerMutex_.
    std::mutex closerMutex_;
    std::condition_variable closerWake_;
    std::optional<std::chrono::steady_clock::time_point> closeDue_;
    bool stopCloser_ = false;
    std::thread closer_;
};

} // namespace

std::unique_ptr<SoundEngine> createSoundEngine(std::chrono::milliseconds silenceBeforeClosing) {
    return std::make_unique<MixerSoundEngine>(silenceBeforeClosing);
}

} // namespace sound
