#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace bv {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One synthesized note: an oscillator (or noise) shaped by an envelope.
struct Note {
    Wave wave = Wave::Sine;
    float start = 0;        // seconds into the clip
    float duration = 0.1f;  // seconds, to the end of the release
    // Pitch, gliding exponentially to endHz over the note when endHz > 0. For
    // noise it is the filter's cut-off instead.
    float hz = 440;
    float endHz = 0;
    bool highpass = false;  // noise only: keep what is above hz (hiss, hats)
    float amplitude = 0.5f;
    float attack = 0.004f;  // linear rise; a few ms keeps the onset from clicking
    float decay = 0;        // time constant of the fall after the attack; 0 holds
    float release = 0.01f;  // linear fade over the last seconds of the note
    float pan = 0;          // -1 left .. 1 right, for stereo clips
    float vibratoHz = 0;
    float vibratoDepth = 0;  // fraction of the pitch
};

// Builds a clip from notes, so every sound of the game is made at start-up in
// a few milliseconds rather than shipped as a file. Noise is deterministic
// (its own generator), so a sound is the same on every launch.
class ClipBuilder {
  public:
    ClipBuilder(float seconds, int channels = 1, int sampleRate = 48000);

    // Sound past the end continues at the start, so a loop has no seam where
    // notes would be cut off.
    ClipBuilder& Wrap(bool wrap = true);
    ClipBuilder& Add(const Note& note);
    // Scales the whole clip so its loudest sample is `peak` (a silent clip
    // stays silent) and hands it over; the builder is empty afterwards.
    ClipRef Build(std::string name, float peak = 0.9f);

    int sampleRate() const { return _sampleRate; }

  private:
    float NextNoise();

    int _channels;
    int _sampleRate;
    std::int64_t _frames;
    bool _wrap = false;
    std::uint32_t _noise = 0x9E3779B9u;
    std::vector<float> _samples;
};

}  // namespace bv
