/*
 * Drives the mixer by hand, with no audio thread: a test starts voices, calls Mix for a number of
 * frames and measures the buffer. Without a device attached, commands apply at once. The last two
 * tests attach one, so that commands wait in a queue until the next Mix, and check what this path
 * promises about allocation and clip lifetime. Voices come from a fixed pool, and handles to
 * voices that were taken over must stay harmless.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMeter.h"
#include "platform/device/Log.h"
#include "support/AllocCounter.h"
#include "support/ToneClips.h"

namespace bv {
namespace {

using test::kRate;
using test::SineClip;

// Mixes `frames` and returns one channel (0 left, 1 right).
std::vector<float> MixChannel(Mixer& mixer, int frames, int channel = 0) {
    // Mix writes interleaved stereo and moves the voices on. The other side is thrown away, so a
    // second call returns the next stretch of time, not the same frames' other channel.
    std::vector<float> stereo(static_cast<std::size_t>(frames) * 2);
    mixer.Mix(stereo.data(), frames);
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        out[static_cast<std::size_t>(i)] = stereo[static_cast<std::size_t>(i) * 2 + channel];
    }
    return out;
}

// With both flags false the clip plays once but is not marked as a one-shot, the kind of voice a
// full pool may take over.
VoiceStart Start(ClipRef clip, bool oneShot = false, bool loop = false) {
    VoiceStart s;
    s.clip = std::move(clip);
    s.oneShot = oneShot;
    s.loop = loop;
    return s;
}

TEST(Mixer, LevelFollowsGainGroupVolumeAndMaster) {
    struct Case {
        float gain, group, master, amplitude;
    };
    // The expected level is the clip's 0.5 times all three factors; with each at 0.5 that is 0.5^4
    // = 0.0625.
    const Case cases[] = {
        {1, 1, 1, 0.5f}, {0.5f, 1, 1, 0.25f}, {1, 0.3f, 1, 0.15f}, {0.5f, 0.5f, 0.5f, 0.0625f},
        {0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // A new mixer for each case, so no voice or volume carries over.
        Mixer mixer;
        mixer.SetMasterVolume(c.master);
        VoiceStart s = Start(SineClip(440, 1.0f, 0.5f), false, true);
        s.gain = c.gain;
        s.groupVolume = c.group;
        mixer.Play(s);
        const std::vector<float> out = MixChannel(mixer, 4800);
        EXPECT_NEAR(AudioMeter::ToneAmplitude(out, kRate, 440), c.amplitude, 0.005f)
            << "gain " << c.gain << " group " << c.group << " master " << c.master;
        // The RMS of a pure sine is its amplitude over the square root of 2. A match means there
        // is nothing else in the output, such as distortion or a ramp at the start.
        EXPECT_NEAR(AudioMeter::Rms(out), c.amplitude / std::sqrt(2.0f), 0.005f);
    }
}

TEST(Mixer, PitchResamplesFrequencyAndLength) {
    for (float pitch : {0.5f, 1.0f, 1.07f, 1.45f, 2.0f}) {
        Mixer mixer;
        VoiceStart s = Start(SineClip(1000, 0.5f));
        s.pitch = pitch;
        const VoiceId voice = mixer.Play(s);
        const std::vector<float> window = MixChannel(mixer, 4800);
        EXPECT_NEAR(AudioMeter::DominantFrequency(window, kRate, 300, 2500), 1000 * pitch, 1.0f)
            << "pitch " << pitch;
        // The clip lasts its length divided by the pitch.
        int frames = 4800;
        // Mixing in blocks of 48 finds the end to within one block, hence the tolerance. The
        // slowest case, 0.5 s at half pitch, takes kRate frames, so the limit of twice that stops
        // the loop only if a voice never ends.
        while (mixer.IsActive(voice) && frames < kRate * 2) {
            MixChannel(mixer, 48);
            frames += 48;
        }
        EXPECT_NEAR(frames, 0.5 * kRate / pitch, 48) << "pitch " << pitch;
    }
}

TEST(Mixer, OneShotsOverlapAndStereoKeepsItsSides) {
    Mixer mixer;
    mixer.Play(Start(SineClip(500, 1.0f, 0.3f), true));
    mixer.Play(Start(SineClip(1200, 1.0f, 0.2f), true));
    mixer.Play(Start(test::StereoClip(300, 700, 1.0f, 0.4f), false, true));
    std::vector<float> stereo(4800 * 2);
    mixer.Mix(stereo.data(), 4800);
    std::vector<float> left, right;
    for (std::size_t i = 0; i < 4800; ++i) {
        left.push_back(stereo[i * 2]);
        right.push_back(stereo[i * 2 + 1]);
    }
    // A mono clip sounds on both sides; the stereo clip's sides stay apart.
    for (const auto* side : {&left, &right}) {
        EXPECT_NEAR(AudioMeter::ToneAmplitude(*side, kRate, 500), 0.3f, 0.005f);
        EXPECT_NEAR(AudioMeter::ToneAmplitude(*side, kRate, 1200), 0.2f, 0.005f);
    }
    EXPECT_NEAR(AudioMeter::ToneAmplitude(left, kRate, 300), 0.4f, 0.005f);
    EXPECT_LT(AudioMeter::ToneAmplitude(left, kRate, 700), 0.005f);
    EXPECT_NEAR(AudioMeter::ToneAmplitude(right, kRate, 700), 0.4f, 0.005f);
    EXPECT_LT(AudioMeter::ToneAmplitude(right, kRate, 300), 0.005f);
}

TEST(Mixer, AFullPoolGivesTheOldestOneShotsVoiceAndNeverTheLoops) {
    Mixer mixer;
    const VoiceId music = mixer.Play(Start(SineClip(220, 1.0f, 0.2f), false, true));
    const ClipRef longShot = SineClip(2000, 5.0f, 0.01f);
    std::vector<VoiceId> shots;
    // Starts at 1 because the music holds one voice; the shots fill the rest of the pool exactly.
    for (int i = 1; i < Mixer::kMaxVoices; ++i) {
        shots.push_back(mixer.Play(Start(longShot, true)));
    }
    ASSERT_EQ(mixer.ActiveVoiceCount(), Mixer::kMaxVoices);

    const VoiceId newest = mixer.Play(Start(SineClip(900, 1.0f, 0.3f), true));
    // Only the first shot gives way. The music is older still, but it loops and is passed over.
    EXPECT_FALSE(mixer.IsActive(shots.front()));
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_TRUE(mixer.IsActive(shots[i]));
    }
    EXPECT_TRUE(mixer.IsActive(music));
    EXPECT_TRUE(mixer.IsActive(newest));
    const std::vector<float> out = MixChannel(mixer, 4800);
    EXPECT_NEAR(AudioMeter::ToneAmplitude(out, kRate, 220), 0.2f, 0.005f);
    EXPECT_NEAR(AudioMeter::ToneAmplitude(out, kRate, 900), 0.3f, 0.005f);
    // A stale handle changes nothing, even though its voice is in use again.
    mixer.Stop(shots.front());
    // The newest sound took over the first shot's voice, so a Stop that looked at the voice alone
    // would silence it.
    EXPECT_TRUE(mixer.IsActive(newest));
}

TEST(Mixer, WhenEveryVoiceLoopsANewSoundIsDroppedWithAWarning) {
    Mixer mixer;
    const ClipRef music = SineClip(220, 1.0f);
    for (int i = 0; i < Mixer::kMaxVoices; ++i) {
        mixer.Play(Start(music, false, true));
    }
    std::vector<std::string> warnings;
    const int id = Log::AddCallback([&](LogKind kind, std::string_view m) {
        if (kind == LogKind::Warning) {
            warnings.emplace_back(m);
        }
    });
    // The caller gets a null id, and the single warning names the clip that was dropped.
    EXPECT_TRUE(mixer.Play(Start(SineClip(900, 1.0f, 0.3f, "ping"), true)).IsNull());
    Log::RemoveCallback(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("ping"), std::string::npos);
}

TEST(Mixer, MixingAndSteadyCommandsAllocateNothing) {
    Mixer mixer;
    // While attached, Play and SetGroupVolume only queue their work; the Mix in each round takes
    // it, so the queue stays short.
    mixer.AttachDevice();  // the queued path, as with a real device
    const ClipRef music = SineClip(220, 1.0f);
    const ClipRef shot = SineClip(1000, 0.05f);
    const std::uint32_t group = mixer.NewGroup();
    VoiceStart loop = Start(music, false, true);
    loop.group = group;
    mixer.Play(loop);
    std::vector<float> buffer(480 * 2);
    // Warm up: every voice has been used once.
    for (int i = 0; i < Mixer::kMaxVoices * 2; ++i) {
        mixer.Play(Start(shot, true));
        mixer.Mix(buffer.data(), 480);
    }
    // Counting starts after the warm-up, and the clips were made before it. Copying a ClipRef
    // inside the loop only raises a reference count.
    test::AllocationScope scope;
    for (int i = 0; i < 200; ++i) {
        VoiceStart s = Start(shot, true);
        s.group = group;
        mixer.Play(s);
        mixer.SetGroupVolume(group, 0.5f + 0.001f * static_cast<float>(i));
        mixer.Mix(buffer.data(), 480);
    }
    EXPECT_EQ(scope.count(), 0u);
    mixer.DetachDevice();
}

TEST(Mixer, AClipLivesUntilNoVoiceCanReadIt) {
    Mixer mixer;
    mixer.AttachDevice();
    std::weak_ptr<const AudioClip> watched;
    {
        ClipRef clip = SineClip(700, 5.0f, 0.4f);
        // A weak pointer sees whether the clip is alive without keeping it so. The move below
        // gives up the test's own reference.
        watched = clip;
        mixer.Play(Start(std::move(clip), true));
    }
    // Every owner but the playing voice has let go; it still plays.
    EXPECT_NEAR(AudioMeter::ToneAmplitude(MixChannel(mixer, 4800), kRate, 700), 0.4f, 0.005f);
    EXPECT_FALSE(watched.expired());

    // Its voice is taken over: the clip is kept until a mix has applied that.
    const ClipRef other = SineClip(300, 5.0f);
    // One voice is in use, so the first kMaxVoices - 1 shots fill the free ones and the last takes
    // over the watched clip's voice.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) {
        mixer.Play(Start(other, true));
    }
    EXPECT_FALSE(watched.expired());
    // The order matters: this mix applies the takeover, and only then may the next Play let the
    // clip go. Freed any earlier, it could still be read by the audio thread.
    MixChannel(mixer, 480);
    mixer.Play(Start(other, true));  // releases what the audio thread is done with
    EXPECT_TRUE(watched.expired());
    mixer.DetachDevice();
}

}  // namespace
}  // namespace bv
