/*
 * Checks the sample layout before storing any audio, so rejected input keeps its name but has zero
 * frames.
 */
#include "platform/audio/AudioClip.h"

#include <utility>

namespace bv {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)) {
    // Testing channels first keeps zero out of the modulo; five stereo samples fail it.
    const bool valid = (channels == 1 || channels == 2) && sampleRate > 0 &&
                       samples.size() % static_cast<std::size_t>(channels) == 0;
    if (!valid) {
        return;
    }
    _channels = channels;
    _sampleRate = sampleRate;
    _frames = static_cast<std::int64_t>(samples.size()) / channels;
    _samples = std::move(samples);
}

}  // namespace bv
