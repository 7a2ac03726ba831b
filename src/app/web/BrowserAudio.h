#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace bv {

class Mixer;

// The mixer through Web Audio: a script processor node pulls stereo buffers
// from the mixer on the page's main thread (there are no threads in this
// build, and the game's one thread is that one too, between frames).
//
// A page may not start sound by itself: the context stays suspended until
// the first touchend, pointerup or keydown anywhere on the page, which
// resume it (a touchstart does not unlock audio in Chrome, and emscripten's
// own unlock listens only to that on a touch screen). Until then, and while
// the page is hidden, the frame loop pulls the mixer at the real rate and
// drops the sound, as the desktop's dummy driver does: sounds start, run and
// end on time whether or not anyone hears them.
class BrowserAudio final : public AudioDevice {
  public:
    // A suspended context at the page's sample rate (0 without Web Audio).
    static int CreateContext();

    explicit BrowserAudio(Mixer& mixer);
    ~BrowserAudio() override;
    BrowserAudio(const BrowserAudio&) = delete;
    BrowserAudio& operator=(const BrowserAudio&) = delete;

    // Connects the node and listens for the unlocking events.
    void Open();
    // The frame loop's part: `seconds` of sound pulled and dropped while the
    // context is not running.
    void PullSilently(double seconds);

    std::string driverName() const override { return _open ? "webaudio" : ""; }
    bool audible() const override { return _open && running(); }
    bool running() const;

    // The page's pull: `frames` stereo frames mixed into a buffer it reads.
    float* Mix(int frames);
    static BrowserAudio* Current() { return _current; }

  private:
    static constexpr int kFramesPerPull = 1024;
    static inline BrowserAudio* _current = nullptr;

    Mixer& _mixer;
    std::vector<float> _buffer;
    double _owedFrames = 0;
    bool _open = false;
};

}  // namespace bv
