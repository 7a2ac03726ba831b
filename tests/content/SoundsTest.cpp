/*
 * Checks the synthesized sound bank both as raw samples and as heard through the audio manager.
 * The sample tests measure length, peak, pitch, the fade at the end and the join of the music
 * loop, and compare two syntheses for equality. The playback test connects engine, mixer, headless
 * device and stored settings, then reads back what the device rendered since a mark taken just
 * before the engine runs on.
 */
#include "content/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "audio/AudioManager.h"
#include "platform/audio/AudioMeter.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"

namespace bv {
namespace {

constexpr int kRate = 48000;

// The largest step between neighbouring samples of one channel.
float LargestStep(const AudioClip& clip, int channel) {
    const auto& s = clip.samples();
    const int ch = clip.channels();
    float largest = 0;
    // Samples are interleaved, so the previous one of the same channel lies ch places back and the
    // walk starts in the second frame: for channel 1 of stereo it compares 3 with 1, then 5 with
    // 3.
    for (std::size_t i = static_cast<std::size_t>(ch + channel); i < s.size();
         i += static_cast<std::size_t>(ch)) {
        largest = std::max(largest, std::abs(s[i] - s[i - static_cast<std::size_t>(ch)]));
    }
    return largest;
}

TEST(GameSounds, EveryEffectHasAShortCleanSound) {
    const SoundBank bank = SynthesizeSounds(kRate);
    for (int i = 0; i < kEnumSfxCount; ++i) {
        const auto sfx = static_cast<EnumSfx>(i);
        SCOPED_TRACE(ToString(sfx));
        const ClipRef& clip = bank.sfx.Get(sfx);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), kRate);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_LT(clip->length(), 2.0f);
        const std::span<const float> all(clip->samples());
        EXPECT_GT(AudioMeter::Peak(all), 0.4f);
        EXPECT_LE(AudioMeter::Peak(all), 0.95f);
        // It fades out rather than stopping with a click.
        EXPECT_LT(AudioMeter::Peak(all.last(kRate / 200)), 0.05f);
    }
    ASSERT_TRUE(bank.glass);
    EXPECT_LT(bank.glass->length(), 0.5f);
    EXPECT_NEAR(AudioMeter::DominantFrequency(std::span(bank.glass->samples()).first(4800), kRate,
                                              1000, 2500),
                1760, 5);
}

TEST(GameSounds, TheMusicIsAStereoLoopWithoutASeam) {
    const SoundBank bank = SynthesizeSounds(kRate);
    ASSERT_TRUE(bank.music);
    const AudioClip& music = *bank.music;
    EXPECT_EQ(music.channels(), 2);
    EXPECT_FLOAT_EQ(music.length(), 8.0f);
    EXPECT_GT(AudioMeter::Rms(music.samples()), 0.05f);
    const auto& s = music.samples();
    for (int channel = 0; channel < 2; ++channel) {
        // A loop jumps from the last frame back to the first; that step may be no larger than the
        // largest one inside the music, or it could be heard as a click.
        const float seam = std::abs(s[static_cast<std::size_t>(channel)] -
                                    s[s.size() - 2 + static_cast<std::size_t>(channel)]);
        EXPECT_LE(seam, LargestStep(music, channel)) << "channel " << channel;
    }
}

TEST(GameSounds, IsTheSameOnEveryLaunch) {
    const SoundBank a = SynthesizeSounds(kRate);
    const SoundBank b = SynthesizeSounds(kRate);
    EXPECT_EQ(a.music->samples(), b.music->samples());
    EXPECT_EQ(a.sfx.Get(EnumSfx::Blast)->samples(), b.sfx.Get(EnumSfx::Blast)->samples());
}

TEST(GameSounds, EachEffectIsHeardThroughTheManager) {
    Engine engine;
    Mixer mixer;
    HeadlessAudioDevice device(mixer, engine);
    MemoryStore store;  // music switched off, effects on
    store.SetInt("_init_audio", 1);
    store.SetInt("_sfx", 1);
    store.SetInt("_music", 0);
    PlayerPrefs::Install(&store);
    engine.scene().Instantiate(AudioManager::CreateTemplate(SynthesizeSounds(kRate)));
    engine.RunFor(0.2);
    // The last 4800 frames are 0.1 s of the 0.2 s run. Silence here shows the music is off, so the
    // levels measured below come from the effects.
    EXPECT_LT(AudioMeter::Peak(device.MonoSince(device.framesRendered() - 4800)), 1e-6f);
    AudioManager* manager = AudioManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < kEnumSfxCount; ++i) {
        manager->PlaySfx(static_cast<EnumSfx>(i));
        const std::int64_t mark = device.framesRendered();
        engine.RunFor(0.1);
        EXPECT_GT(AudioMeter::Rms(device.MonoSince(mark)), 0.03f)
            << ToString(static_cast<EnumSfx>(i));
        // Together with the 0.1 s measured, 1.6 s pass before the next effect starts, to keep one
        // effect's tail out of the next reading.
        engine.RunFor(1.5);
    }
    manager->PlayCoin();
    const std::int64_t mark = device.framesRendered();
    engine.RunFor(0.1);
    EXPECT_GT(AudioMeter::Rms(device.MonoSince(mark)), 0.03f);
    // The store is a local, so the global preferences must let go of it before it is destroyed.
    PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace bv
