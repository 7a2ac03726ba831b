/*
 * Gives static access to the clock of the current engine, converting its integer nanoseconds to
 * seconds on the way out. Each accessor looks the engine up again through ClockOrNull and falls
 * back to a fixed value when there is none, while the setters then do nothing.
 */
#include "platform/loop/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Engine.h"

namespace bv {

std::int64_t SecondsToNanos(double seconds) {
    // Written as a negated test so that NaN also gives 0, along with zero and negative values.
    if (!(seconds > 0)) {
        return 0;
    }
    // Keeps the rounded product inside int64, whose limit is about 9.22e18; 9.0e9 seconds already
    // make 9.0e18.
    if (seconds > 9.0e9) {
        return INT64_MAX / 4;
    }
    return static_cast<std::int64_t>(std::llround(seconds * 1e9));
}

namespace {
// The running engine's clock; none before an engine exists.
const ClockState* ClockOrNull() {
    Engine* engine = Engine::TryCurrent();
    return engine ? &engine->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() {
    const ClockState* c = ClockOrNull();
    if (!c) {
        return 0;
    }
    return c->inFixedStep ? static_cast<float>(c->fixedStep) / kNanosPerSecond
                          : static_cast<float>(c->scaledDelta) / kNanosPerSecond;
}
float Time::unscaledDeltaTime() {
    const ClockState* c = ClockOrNull();
    return c ? static_cast<float>(c->unscaledDelta) / kNanosPerSecond : 0;
}
float Time::fixedDeltaTime() {
    const ClockState* c = ClockOrNull();
    // The fallback equals ClockState's default step, so FixedStepsIn gives the same counts before
    // an engine exists.
    return c ? static_cast<float>(c->fixedStep) / kNanosPerSecond : 0.02f;
}
int Time::FixedStepsIn(float seconds) {
    const float steps = seconds / fixedDeltaTime();
    // NaN fails the comparison too and gives one step.
    if (!(steps >= 1.0f)) {
        return 1;
    }
    // Rounded, not truncated, because the float quotient can land just under a whole number: 0.5 s
    // at 0.02 s gives 25. The cap comes first so that the conversion to int cannot overflow.
    return steps >= 1.0e9f ? 1'000'000'000 : static_cast<int>(std::lround(steps));
}
float Time::timeScale() {
    const ClockState* c = ClockOrNull();
    return c ? c->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (Engine* engine = Engine::TryCurrent()) {
        // Negative scales become 0, which freezes game time; NaN and infinity become normal speed.
        engine->clock().timeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
    }
}
int Time::targetFrameRate() {
    const ClockState* c = ClockOrNull();
    return c ? c->targetFrameRate : -1;
}
void Time::SetTargetFrameRate(int fps) {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->clock().targetFrameRate = fps;
    }
}
std::int64_t Time::frameCount() {
    const ClockState* c = ClockOrNull();
    return c ? c->frameCount : 0;
}
double Time::time() {
    const ClockState* c = ClockOrNull();
    return c ? static_cast<double>(c->scaledNow) / kNanosPerSecond : 0;
}
double Time::unscaledTime() {
    const ClockState* c = ClockOrNull();
    return c ? static_cast<double>(c->unscaledNow) / kNanosPerSecond : 0;
}
std::int64_t Time::scaledNanos() {
    const ClockState* c = ClockOrNull();
    return c ? c->scaledNow : 0;
}
std::int64_t Time::unscaledNanos() {
    const ClockState* c = ClockOrNull();
    return c ? c->unscaledNow : 0;
}

}  // namespace bv
