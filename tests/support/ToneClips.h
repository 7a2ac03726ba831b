#pragma once
// Pure tones as clips, so a test can find each sound in the mix by its pitch
// and read its level exactly.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace bv::test {

inline constexpr int kRate = 48000;

// A sine of `amplitude`; choose `seconds` as whole periods when it loops.
inline ClipRef SineClip(float hz, float seconds, float amplitude = 0.5f,
                        std::string name = "sine") {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz *
                                                             static_cast<double>(i) / kRate));
    }
    return std::make_shared<AudioClip>(std::move(name), 1, kRate, std::move(samples));
}

inline ClipRef StereoClip(float leftHz, float rightHz, float seconds, float amplitude = 0.5f) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        samples[i * 2] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * leftHz * t));
        samples[i * 2 + 1] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * rightHz * t));
    }
    return std::make_shared<AudioClip>("stereo", 2, kRate, std::move(samples));
}

}  // namespace bv::test
