#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "platform/audio/Mixer.h"
#include "platform/device/Log.h"

namespace bv {
namespace {

void FillFromMixer(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

// ALSA's library reports every failed probe of a sound card on stderr (a
// machine with no card prints a screenful at each start); the game says once
// itself that it plays silently, so those reports are dropped.
extern "C" void DropAlsaReport(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static const bool done = [] {
        // The same library SDL uses: loaded once here and kept.
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) {
            return false;
        }
        using Report = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetReport = int (*)(Report);
        if (auto set = reinterpret_cast<SetReport>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(&DropAlsaReport);
        }
        return true;
    }();
    (void)done;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(Mixer& mixer) : _mixer(mixer) {}

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::Open(const char* driver, int bufferFrames) {
    Close();
    QuietAlsa();
    if (bufferFrames <= 0) {
        bufferFrames = 512;
    }
    if (TryOpen(driver, bufferFrames)) {
        return true;
    }
    const std::string why = SDL_GetError();
    ShutDriver();
    Log::Warning("No sound output (" + why + "); the game plays on silently");
    if (TryOpen("dummy", bufferFrames)) {
        return true;
    }
    Log::Error(std::string("Audio could not start even silently: ") + SDL_GetError());
    ShutDriver();
    return false;
}

bool SdlAudioDevice::TryOpen(const char* driver, int bufferFrames) {
    // SDL_AudioInit rather than SDL_InitSubSystem: it takes the driver by
    // name, which the fallback needs, and this class alone owns audio.
    if (SDL_AudioInit(driver) != 0) {
        return false;
    }
    _driverStarted = true;
    SDL_AudioSpec want{};
    want.freq = _mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &FillFromMixer;
    want.userdata = &_mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants, so the
    // mixer always sees its own rate and layout.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        return false;
    }
    _device = device;
    _bufferFrames = have.samples;
    const char* name = SDL_GetCurrentAudioDriver();
    _driver = name ? name : "";
    // Attach before the first pull: from here on commands are queued.
    _mixer.AttachDevice();
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (_device != 0) {
        // Returns once the callback has finished for good.
        SDL_CloseAudioDevice(_device);
        _device = 0;
        _mixer.DetachDevice();
    }
    ShutDriver();
}

void SdlAudioDevice::ShutDriver() {
    if (_driverStarted) {
        SDL_AudioQuit();
        _driverStarted = false;
    }
    _driver.clear();
}

}  // namespace bv
