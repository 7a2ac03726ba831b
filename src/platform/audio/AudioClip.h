#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bv {

// A sound held in memory as float PCM at the mixer's rate, one or two
// channels interleaved. Clips never change once made, so the audio thread can
// read one while the game thread hands out more references to it; they are
// shared through ClipRef and live as long as anything (a source, a playing
// voice) still holds one.
class AudioClip {
  public:
    // Samples are interleaved when `channels` is 2. A channel count other than
    // 1 or 2, a rate that is not positive or a sample count that does not
    // divide into whole frames gives an empty clip.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    std::int64_t frames() const { return _frames; }
    // Length in seconds at pitch 1.
    float length() const {
        return _sampleRate > 0 ? static_cast<float>(_frames) / static_cast<float>(_sampleRate) : 0;
    }
    const std::vector<float>& samples() const { return _samples; }
    const float* data() const { return _samples.data(); }
    bool empty() const { return _frames == 0; }

  private:
    std::string _name;
    int _channels = 1;
    int _sampleRate = 0;
    std::int64_t _frames = 0;
    std::vector<float> _samples;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace bv
