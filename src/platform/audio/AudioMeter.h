#pragma once
#include <span>

namespace bv {

// Measurements of rendered sound: how loud, how high. Used by tests of the
// mix and by diagnostics; none of them allocates.
class AudioMeter {
  public:
    static float Rms(std::span<const float> samples);
    static float Peak(std::span<const float> samples);
    // Amplitude of the sine at `hz` in the samples (a Hann-windowed Goertzel
    // filter), so one sound's level can be read from a mix of several as long
    // as their pitches lie apart. A full-scale sine at `hz` reads about 1.
    static float ToneAmplitude(std::span<const float> samples, int sampleRate, float hz);
    // The strongest pitch between `lowHz` and `highHz`, to a fraction of a
    // hertz for a steady tone of a few dozen periods; 0 for silence.
    static float DominantFrequency(std::span<const float> samples, int sampleRate, float lowHz,
                                   float highHz);
};

}  // namespace bv
