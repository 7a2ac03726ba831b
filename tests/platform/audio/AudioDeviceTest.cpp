#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioMeter.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"
#ifndef __EMSCRIPTEN__
#include "platform/audio/SdlAudioDevice.h"
#endif
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "support/ToneClips.h"

namespace bv {
namespace {

using test::kRate;
using test::SineClip;

VoiceStart Loop(ClipRef clip, std::uint32_t group = 0) {
    VoiceStart s;
    s.clip = std::move(clip);
    s.loop = true;
    s.group = group;
    return s;
}

// Polls until `done` holds or two seconds pass (the audio thread runs at its
// own pace).
template <typename Pred>
bool Eventually(Pred done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(HeadlessAudioDevice, RendersTheEnginesUnscaledTimeExactly) {
    Engine engine;
    Mixer mixer;
    HeadlessAudioDevice device(mixer, engine);
    engine.RunFor(1.0);
    EXPECT_EQ(device.framesRendered(), kRate);
    // Sound keeps time while the game is paused.
    Time::SetTimeScale(0);
    engine.RunFor(0.5, 30);
    EXPECT_EQ(device.framesRendered(), kRate + kRate / 2);
}

TEST(HeadlessAudioDevice, KeepsTheLastSecondsHeard) {
    Engine engine;
    Mixer mixer;
    HeadlessAudioDevice device(mixer, engine, 1.0f);
    mixer.Play(Loop(SineClip(440, 1.0f)));
    engine.RunFor(3.0);
    EXPECT_TRUE(device.Mono(0, kRate).empty());  // long gone
    const std::vector<float> last = device.Mono(2 * kRate, 3 * kRate);
    ASSERT_EQ(last.size(), static_cast<std::size_t>(kRate));
    EXPECT_NEAR(AudioMeter::ToneAmplitude(last, kRate, 440), 0.5f, 0.005f);
}

// SDL's audio device is the desktop's; the web build plays through its own.
#ifndef __EMSCRIPTEN__
TEST(SdlAudioDevice, TheDummyDriverPullsTheMixFromItsOwnThread) {
    Mixer mixer;
    SdlAudioDevice device(mixer);
    ASSERT_TRUE(device.Open("dummy", 256));
    EXPECT_EQ(device.driverName(), "dummy");
    EXPECT_FALSE(device.audible());

    const VoiceId music = mixer.Play(Loop(SineClip(220, 1.0f)));
    VoiceStart shot;
    shot.clip = SineClip(1000, 0.05f);
    const VoiceId ping = mixer.Play(shot);
    EXPECT_TRUE(Eventually([&] { return mixer.Position(music) > 0.1; }));
    EXPECT_TRUE(Eventually([&] { return !mixer.IsActive(ping); }));
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    // Closed: commands apply at once again and nothing moves.
    const double held = mixer.Position(music);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(mixer.Position(music), held);
}

TEST(SdlAudioDevice, FallsBackToTheDummyDriverWhenNoOutputOpens) {
    std::vector<std::string> warnings;
    const int id = Log::AddCallback([&](LogKind kind, std::string_view m) {
        if (kind == LogKind::Warning) {
            warnings.emplace_back(m);
        }
    });
    Mixer mixer;
    SdlAudioDevice device(mixer);
    EXPECT_TRUE(device.Open("no-such-driver"));
    Log::RemoveCallback(id);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.driverName(), "dummy");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("No sound output (", 0), 0u) << warnings[0];
    const VoiceId music = mixer.Play(Loop(SineClip(220, 1.0f)));
    EXPECT_TRUE(Eventually([&] { return mixer.Position(music) > 0.05; }));
}

TEST(SdlAudioDevice, GameThreadCommandsReachABusyAudioThread) {
    Mixer mixer;
    SdlAudioDevice device(mixer);
    ASSERT_TRUE(device.Open("dummy", 64));
    const std::uint32_t group = mixer.NewGroup();
    mixer.Play(Loop(SineClip(220, 1.0f), group));
    // The game hammers the queue while the audio thread takes it; clips are
    // dropped by their owners as soon as they are played.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    int i = 0;
    while (std::chrono::steady_clock::now() < until) {
        VoiceStart s;
        s.clip = SineClip(500 + static_cast<float>(i % 7) * 100, 0.02f);
        s.oneShot = true;
        s.group = group;
        mixer.Play(s);
        mixer.SetGroupVolume(group, (i % 2) ? 0.5f : 1.0f);
        ++i;
    }
    mixer.StopGroup(group);
    const VoiceId last = mixer.Play(Loop(SineClip(880, 1.0f)));
    // The audio thread has taken the last command, so all before it.
    EXPECT_TRUE(Eventually([&] { return mixer.Position(last) > 0.02; }));
    EXPECT_GT(i, 100);
    device.Close();
    // What the audio thread holds now: the last loop alone, the stopped
    // group silent.
    std::vector<float> stereo(4800 * 2), left;
    mixer.Mix(stereo.data(), 4800);
    for (std::size_t f = 0; f < 4800; ++f) {
        left.push_back(stereo[f * 2]);
    }
    EXPECT_NEAR(AudioMeter::ToneAmplitude(left, kRate, 880), 0.5f, 0.005f);
    EXPECT_NEAR(AudioMeter::Rms(left), 0.5f / std::sqrt(2.0f), 0.005f);
    device.Close();
}

#endif  // __EMSCRIPTEN__

}  // namespace
}  // namespace bv
