/*
 * Gives the mixer's sound to Web Audio, and keeps the mixer moving while the page is silent.
 * CreateContext comes first, for its sample rate; Open then connects the node. While the context
 * runs, the node's callback pulls through bv_audio_mix, Current() and Mix; otherwise the frame
 * loop pulls through PullSilently. Both paths write the same buffer, which works because they
 * share the page's one thread.
 */
#include "app/web/BrowserAudio.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/audio/Mixer.h"
#include "platform/device/Log.h"

namespace {

// clang-format off
EM_JS(int, bv_audio_create, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        Module.brevantoAudio = new Context({latencyHint: "interactive"});
    } catch (e) {
        // A constructor that throws counts as a browser without Web Audio.
        return 0;
    }
    return Module.brevantoAudio.sampleRate | 0;
});

EM_JS(void, bv_audio_open, (int framesPerPull), {
    const context = Module.brevantoAudio;
    if (!context) return;
    const node = context.createScriptProcessor(framesPerPull, 0, 2);
    node.onaudioprocess = (event) => {
        const out = event.outputBuffer;
        const frames = out.length;
        const left = out.getChannelData(0);
        const right = out.getChannelData(1);
        const at = _bv_audio_mix(frames) >> 2;
        if (!at) {
            // No mixed sound (no device, or a frame count Mix refuses) becomes silence.
            left.fill(0);
            right.fill(0);
            return;
        }
        for (let i = 0; i < frames; ++i) {
            // `at` is the byte address divided by 4, an index into the float heap. Samples are
            // interleaved: frame 3 has its left sample at `at + 6` and its right at `at + 7`.
            left[i] = HEAPF32[at + 2 * i];
            right[i] = HEAPF32[at + 2 * i + 1];
        }
    };
    node.connect(context.destination);
    Module.brevantoAudioNode = node;
    let told = false;
    const unlock = () => {
        if (document.visibilityState === "hidden" || context.state === "running") return;
        context.resume().then(() => {
            if (!told && context.state === "running") {
                // Besides keeping the log to one line, this lets the visibility listener below
                // resume the context.
                told = true;
                _bv_audio_resumed(context.sampleRate | 0);
            }
        }).catch(() => {});
    };
    for (const type of ["touchend", "pointerup", "keydown", "mouseup"]) {
        document.addEventListener(type, unlock, {capture: true, passive: true});
    }
    // A hidden page makes no sound; the context comes back with it once the
    // player has unlocked it.
    document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "hidden") {
            if (context.state === "running") context.suspend().catch(() => {});
        } else if (told) {
            context.resume().catch(() => {});
        }
    });
});

EM_JS(int, bv_audio_running, (), {
    return Module.brevantoAudio && Module.brevantoAudio.state === "running" ? 1 : 0;
});

EM_JS(void, bv_audio_close, (), {
    if (Module.brevantoAudioNode) {
        // The callback goes first, so that no later pull reaches a mixer that may be going away.
        Module.brevantoAudioNode.onaudioprocess = null;
        Module.brevantoAudioNode.disconnect();
        Module.brevantoAudioNode = null;
    }
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* bv_audio_mix(int frames) {
    bv::BrowserAudio* audio = bv::BrowserAudio::Current();
    return audio ? audio->Mix(frames) : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void bv_audio_resumed(int sampleRate) {
    bv::Log::Info("Web: audio running at " + std::to_string(sampleRate) + " Hz");
}

namespace bv {

int BrowserAudio::CreateContext() {
    return bv_audio_create();
}

// The buffer is counted in floats: room for four pulls of kFramesPerPull frames, so the last 4 is
// not a byte size.
BrowserAudio::BrowserAudio(Mixer& mixer)
    : _mixer(mixer), _buffer(static_cast<std::size_t>(kFramesPerPull) * Mixer::kChannels * 4) {}

BrowserAudio::~BrowserAudio() {
    if (_open) {
        bv_audio_close();
        _mixer.DetachDevice();
    }
    if (_current == this) {
        _current = nullptr;
    }
}

// `_current` is set before the node is connected, so that the first pull already finds this
// object.
void BrowserAudio::Open() {
    _mixer.AttachDevice();
    _current = this;
    _open = true;
    bv_audio_open(kFramesPerPull);
}

bool BrowserAudio::running() const {
    return bv_audio_running() != 0;
}

float* BrowserAudio::Mix(int frames) {
    const int most = static_cast<int>(_buffer.size()) / Mixer::kChannels;
    if (frames <= 0 || frames > most) {
        return nullptr;
    }
    _mixer.Mix(_buffer.data(), frames);
    return _buffer.data();
}

void BrowserAudio::PullSilently(double seconds) {
    // A running context pulls for itself; a debt kept here would mix extra sound later.
    if (!_open || running()) {
        _owedFrames = 0;
        return;
    }
    // A long gap (the page was hidden) is not owed: the game did not run then either.
    _owedFrames = std::min(_owedFrames + seconds * _mixer.sampleRate(), 4.0 * kFramesPerPull);
    // Only whole pulls are mixed and the rest is carried over. At 48000 Hz a frame of 1/60 s owes
    // 800: the first mixes nothing, the second reaches 1600, mixes 1024 and leaves 576.
    while (_owedFrames >= kFramesPerPull) {
        _mixer.Mix(_buffer.data(), kFramesPerPull);
        _owedFrames -= kFramesPerPull;
    }
}

}  // namespace bv
