/*
 * Reduces a span of samples to one number: overall level, largest magnitude, the level of one
 * pitch, or the strongest pitch in a band. The functions share no state. DominantFrequency calls
 * ToneAmplitude once per candidate pitch, and each call walks the whole span, so its cost grows
 * with the sample count times up to about 480 candidates.
 */
#include "platform/audio/AudioMeter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bv {

float AudioMeter::Rms(std::span<const float> samples) {
    if (samples.empty()) {
        return 0;
    }
    double sum = 0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float AudioMeter::Peak(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

float AudioMeter::ToneAmplitude(std::span<const float> samples, int sampleRate, float hz) {
    const std::size_t n = samples.size();
    if (n < 2 || sampleRate <= 0) {
        return 0;
    }
    const double w = 2 * std::numbers::pi * hz / sampleRate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0, windowSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double window =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (n - 1));
        windowSum += window;
        const double s0 = samples[i] * window + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A matching sine leaves a magnitude of half its amplitude times the window's sum: amplitude
    // 0.5 with windowSum 100 leaves 25, and 2 * 25 / 100 gives 0.5 back. Rounding can push power
    // just below zero, hence the max.
    return static_cast<float>(2 * std::sqrt(std::max(0.0, power)) / windowSum);
}

float AudioMeter::DominantFrequency(std::span<const float> samples, int sampleRate, float lowHz,
                                    float highHz) {
    // Written as a negation so that a NaN bound is refused too.
    if (samples.size() < 2 || sampleRate <= 0 || !(highHz > lowHz)) {
        return 0;
    }
    // A coarse sweep finds the peak's lobe, a finer one inside it the top.
    const float coarse = std::max(0.5f, (highHz - lowHz) / 400.0f);
    float best = lowHz, bestAmp = -1;
    for (float f = lowHz; f <= highHz; f += coarse) {
        const float a = ToneAmplitude(samples, sampleRate, f);
        if (a > bestAmp) {
            bestAmp = a;
            best = f;
        }
    }
    if (bestAmp <= 1e-6f) {
        return 0;
    }
    const float centre = best;
    // For 100 to 1100 Hz the coarse step is 2.5 Hz and this one 0.0625 Hz.
    for (float f = centre - coarse; f <= centre + coarse; f += coarse / 40) {
        const float a = ToneAmplitude(samples, sampleRate, f);
        if (a > bestAmp) {
            bestAmp = a;
            best = f;
        }
    }
    return best;
}

}  // namespace bv
