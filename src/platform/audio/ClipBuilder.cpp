#include "platform/audio/ClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace bv {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Removes the step of a saw or square at each period so high notes do not
// alias into noise (a polynomial band-limited step).
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double Oscillator(Wave wave, double phase, double dt) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 4 * std::abs(phase - 0.5) - 1;
        case Wave::Saw:
            return 2 * phase - 1 - PolyBlep(phase, dt);
        case Wave::Square: {
            double v = phase < 0.5 ? 1 : -1;
            v += PolyBlep(phase, dt);
            v -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
            return v;
        }
        case Wave::Noise:
            break;
    }
    return 0;
}

}  // namespace

ClipBuilder::ClipBuilder(float seconds, int channels, int sampleRate)
    : _channels(channels == 2 ? 2 : 1),
      _sampleRate(sampleRate > 0 ? sampleRate : 48000),
      _frames(std::max<std::int64_t>(
          1, static_cast<std::int64_t>(std::llround(std::max(0.0f, seconds) * _sampleRate)))) {
    _samples.assign(static_cast<std::size_t>(_frames * _channels), 0.0f);
}

ClipBuilder& ClipBuilder::Wrap(bool wrap) {
    _wrap = wrap;
    return *this;
}

float ClipBuilder::NextNoise() {
    // xorshift32: fast, and the same sequence on every machine.
    _noise ^= _noise << 13;
    _noise ^= _noise >> 17;
    _noise ^= _noise << 5;
    return static_cast<float>(_noise) * (2.0f / 4294967295.0f) - 1.0f;
}

ClipBuilder& ClipBuilder::Add(const Note& n) {
    const double rate = _sampleRate;
    const std::int64_t first = static_cast<std::int64_t>(std::llround(n.start * rate));
    const std::int64_t length = static_cast<std::int64_t>(std::llround(n.duration * rate));
    if (length <= 0 || n.amplitude == 0 || _samples.empty()) {
        return *this;
    }
    const double attack = std::max(0.0f, n.attack);
    const double release = std::clamp(static_cast<double>(n.release), 0.0, double{n.duration});
    const double glide = n.endHz > 0 && n.hz > 0 ? std::log(n.endHz / n.hz) : 0;
    // Equal-power pan, scaled so a centred note has gain 1 on each side.
    const double angle = (std::clamp(n.pan, -1.0f, 1.0f) + 1) * std::numbers::pi / 4;
    const double gainL = _channels == 2 ? std::cos(angle) * std::numbers::sqrt2 : 1;
    const double gainR = _channels == 2 ? std::sin(angle) * std::numbers::sqrt2 : 1;

    double phase = 0, lowState = 0;
    for (std::int64_t i = 0; i < length; ++i) {
        std::int64_t at = first + i;
        if (at >= _frames) {
            if (!_wrap) {
                break;
            }
            at %= _frames;
        }
        if (at < 0) {
            continue;
        }
        const double t = static_cast<double>(i) / rate;
        const double progress = static_cast<double>(i) / static_cast<double>(length);
        double hz = n.hz * std::exp(glide * progress);
        if (n.vibratoDepth > 0) {
            hz *= 1 + n.vibratoDepth * std::sin(kTwoPi * n.vibratoHz * t);
        }

        double value;
        if (n.wave == Wave::Noise) {
            // One-pole filter on white noise; the cut-off follows the glide.
            const double a = 1 - std::exp(-kTwoPi * std::min(hz, rate * 0.45) / rate);
            const double white = NextNoise();
            lowState += a * (white - lowState);
            value = n.highpass ? white - lowState : lowState;
        } else {
            const double dt = hz / rate;
            value = Oscillator(n.wave, phase, dt);
            phase += dt;
            phase -= std::floor(phase);
        }

        double env = t < attack ? t / attack : 1;
        if (t >= attack && n.decay > 0) {
            env = std::exp(-(t - attack) / n.decay);
        }
        const double left = n.duration - t;
        if (release > 0 && left < release) {
            env *= std::max(0.0, left / release);
        }
        const double s = value * env * n.amplitude;
        if (_channels == 2) {
            _samples[static_cast<std::size_t>(at) * 2] += static_cast<float>(s * gainL);
            _samples[static_cast<std::size_t>(at) * 2 + 1] += static_cast<float>(s * gainR);
        } else {
            _samples[static_cast<std::size_t>(at)] += static_cast<float>(s);
        }
    }
    return *this;
}

ClipRef ClipBuilder::Build(std::string name, float peak) {
    float loudest = 0;
    for (float s : _samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    if (loudest > 0 && peak > 0) {
        const float scale = peak / loudest;
        for (float& s : _samples) {
            s *= scale;
        }
    }
    return std::make_shared<AudioClip>(std::move(name), _channels, _sampleRate,
                                       std::move(_samples));
}

}  // namespace bv
