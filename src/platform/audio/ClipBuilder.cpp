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

// sin(2 pi phase) for phase in [0, 1), to within 4e-6: far below what a
// 24-bit sample can carry, and several times faster than std::sin, which
// dominated the start-up synthesis.
double SinTurns(double phase) {
    double x = phase < 0.5 ? phase : phase - 1;  // [-0.5, 0.5)
    if (x > 0.25) {
        x = 0.5 - x;
    } else if (x < -0.25) {
        x = -0.5 - x;
    }
    const double y = kTwoPi * x;  // [-pi/2, pi/2]
    const double y2 = y * y;
    return y * (1 + y2 * (-1.0 / 6 + y2 * (1.0 / 120 + y2 * (-1.0 / 5040 + y2 / 362880))));
}

double Oscillator(Wave wave, double phase, double dt) {
    switch (wave) {
        case Wave::Sine:
            return SinTurns(phase);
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

    // Glide and decay advance by a constant factor per sample: the same curves
    // as exp() per sample, at a fraction of the cost.
    const double glideStep = std::exp(glide / static_cast<double>(length));
    const double decayStep = n.decay > 0 ? std::exp(-1.0 / (n.decay * rate)) : 1.0;
    const double vibratoStep = n.vibratoHz / rate;
    const double secondsPerFrame = 1.0 / rate;
    double phase = 0, vibratoPhase = 0, lowState = 0, filterA = 0, baseHz = n.hz, decayLevel = 1;
    for (std::int64_t i = 0; i < length; ++i, baseHz *= glideStep) {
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
        const double t = static_cast<double>(i) * secondsPerFrame;
        double hz = baseHz;
        if (n.vibratoDepth > 0) {
            hz *= 1 + n.vibratoDepth * SinTurns(vibratoPhase);
            vibratoPhase += vibratoStep;
            if (vibratoPhase >= 1) {
                vibratoPhase -= 1;
            }
        }

        double value;
        if (n.wave == Wave::Noise) {
            // One-pole filter on white noise; the cut-off follows the glide,
            // updated every 32 samples (0.7 ms), which no ear can tell apart.
            if (i % 32 == 0) {
                filterA = 1 - std::exp(-kTwoPi * std::min(hz, rate * 0.45) / rate);
            }
            const double a = filterA;
            const double white = NextNoise();
            lowState += a * (white - lowState);
            value = n.highpass ? white - lowState : lowState;
        } else {
            const double dt = std::min(hz, rate * 0.45) / rate;  // below Nyquist, so dt < 1
            value = Oscillator(n.wave, phase, dt);
            phase += dt;
            if (phase >= 1) {
                phase -= 1;
            }
        }

        double env = 1;
        if (t < attack) {
            env = t / attack;
        } else {
            env = decayLevel;
            decayLevel *= decayStep;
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
