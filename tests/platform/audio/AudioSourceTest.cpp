/*
 * Plays sounds through AudioSource components in a running engine and scene, then checks both the
 * sound that comes out and the state the component reports. Running the engine makes the headless
 * device render the mixer, and AudioMeter measures the frames recorded meanwhile. Sound moves on
 * only while the engine runs, so a command is heard in the frames run after it. Where a change
 * fades, the tests run one frame first to keep the fade out of the measurement.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioMeter.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "support/Frame.h"
#include "support/ToneClips.h"

namespace bv {
namespace {

using test::kRate;
using test::SineClip;

class AudioSourceTest : public ::testing::Test {
  protected:
    Engine engine;
    Mixer mixer;
    // The device holds on to the mixer and the engine, so it is declared after both: members are
    // built in this order and destroyed in reverse.
    HeadlessAudioDevice device{mixer, engine};

    AudioSource* MakeSource(const char* name = "Source") {
        return engine.scene().CreateObject(name)->AddComponent<AudioSource>();
    }
    // Runs `seconds` of frames and returns what was heard meanwhile.
    std::vector<float> Listen(double seconds) {
        // The mark is taken before the run, so the result holds only the frames rendered by this
        // call.
        const std::int64_t mark = device.framesRendered();
        engine.RunFor(seconds);
        return device.MonoSince(mark);
    }
    // Not a passive reading: each call moves the engine on by `seconds`, which counts towards the
    // positions checked later.
    float Level(double seconds, float hz) {
        return AudioMeter::ToneAmplitude(Listen(seconds), kRate, hz);
    }
};

TEST_F(AudioSourceTest, PauseHoldsThePlaceResumeContinuesStopEnds) {
    AudioSource* source = MakeSource();
    source->clip = SineClip(220, 1.0f);
    source->SetLoop(true);
    source->Play();
    EXPECT_NEAR(Level(0.25, 220), 0.5f, 0.01f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 0.002f);

    source->Pause();
    engine.RunFor(test::kFrameSeconds);  // the few milliseconds of fade-out
    EXPECT_LT(AudioMeter::Peak(Listen(0.25)), 1e-6f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->IsPaused());
    EXPECT_NEAR(source->time(), 0.25f, 0.01f);

    source->Resume();
    EXPECT_NEAR(Level(0.5, 220), 0.5f, 0.01f);
    // 0.25 s before the pause plus 0.5 s after it is 0.75 s, inside the tolerance. Had the pause
    // counted, the place would be past 1.0 s.
    EXPECT_NEAR(source->time(), 0.76f, 0.01f);
    engine.RunFor(0.5);  // past the end of the clip: it loops
    EXPECT_TRUE(source->isPlaying());
    // About 0.76 + 0.5 = 1.26 s have been played of a 1 s clip, so the loop leaves 0.26 s.
    EXPECT_NEAR(source->time(), 0.26f, 0.01f);

    source->Stop();
    engine.RunFor(test::kFrameSeconds);
    EXPECT_LT(AudioMeter::Peak(Listen(0.2)), 1e-6f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsByItself) {
    AudioSource* source = MakeSource();
    source->clip = SineClip(440, 0.2f);
    source->Play();
    engine.RunFor(0.1);
    EXPECT_TRUE(source->isPlaying());
    // 0.1 + 0.15 = 0.25 s is past the clip's 0.2 s. Nothing calls Stop, and the voice must still
    // go back to the pool.
    engine.RunFor(0.15);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, VolumeReachesOneShotsWhileEachKeepsItsPitch) {
    AudioSource* source = MakeSource();
    const ClipRef ping = SineClip(1000, 2.0f, 0.2f);
    source->PlayOneShot(ping);
    source->SetPitch(1.5f);
    // The second argument scales this one shot: 0.2 * 2 = 0.4. The pitch set just before applies
    // to it alone, giving 1000 * 1.5 = 1500 Hz, while the first shot stays at 1000 Hz.
    source->PlayOneShot(ping, 2.0f);
    std::vector<float> heard = Listen(0.2);
    EXPECT_NEAR(AudioMeter::ToneAmplitude(heard, kRate, 1000), 0.2f, 0.005f);
    EXPECT_NEAR(AudioMeter::ToneAmplitude(heard, kRate, 1500), 0.4f, 0.005f);

    // Unlike pitch, volume acts on shots already sounding, so both levels halve.
    source->SetVolume(0.5f);
    engine.RunFor(test::kFrameSeconds);
    heard = Listen(0.2);
    EXPECT_NEAR(AudioMeter::ToneAmplitude(heard, kRate, 1000), 0.1f, 0.005f);
    EXPECT_NEAR(AudioMeter::ToneAmplitude(heard, kRate, 1500), 0.2f, 0.005f);

    // Pause and Stop reach the one-shots too.
    source->Pause();
    engine.RunFor(test::kFrameSeconds);
    EXPECT_LT(AudioMeter::Peak(Listen(0.1)), 1e-6f);
    source->Resume();
    EXPECT_NEAR(Level(0.1, 1000), 0.1f, 0.005f);
    source->Stop();
    engine.RunFor(test::kFrameSeconds);
    EXPECT_LT(AudioMeter::Peak(Listen(0.1)), 1e-6f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWithTheObjectAndDeactivationStops) {
    GameObject* object = nullptr;
    {
        Scene::BuildScope scope(engine.scene());
        object = engine.scene().CreateObject("Music");
        auto* source = object->AddComponent<AudioSource>();
        source->clip = SineClip(220, 1.0f);
        source->SetLoop(true);
        // Set after AddComponent but still inside the build scope, and no one calls Play: the
        // sound has to start from this flag once the scope has closed.
        source->playOnAwake = true;
    }
    EXPECT_NEAR(Level(0.2, 220), 0.5f, 0.01f);
    object->SetActive(false);
    engine.RunFor(test::kFrameSeconds);
    EXPECT_LT(AudioMeter::Peak(Listen(0.1)), 1e-6f);
    // Activating the object again starts the music again, also without a call to Play.
    object->SetActive(true);
    EXPECT_NEAR(Level(0.2, 220), 0.5f, 0.01f);
}

TEST_F(AudioSourceTest, AVolumeChangeIsRampedNotStepped) {
    AudioSource* source = MakeSource();
    source->clip = SineClip(100, 1.0f, 0.8f);
    source->SetLoop(true);
    source->Play();
    engine.RunFor(0.1);
    source->SetVolume(0);
    const std::vector<float> heard = Listen(test::kFrameSeconds);
    // No sample-to-sample jump bigger than the sine's own slope allows.
    float largest = 0;
    for (std::size_t i = 1; i < heard.size(); ++i) {
        largest = std::max(largest, std::abs(heard[i] - heard[i - 1]));
    }
    // The sine's own steepest step is 2 * pi * 100 * 0.8 / kRate, about 503 / kRate. Cutting the
    // volume at once could jump by as much as 0.8.
    EXPECT_LT(largest, 0.02f);
    // The ramp must also be over before the frame ends, so its last 200 samples are silent.
    EXPECT_LT(AudioMeter::Peak(std::span(heard).last(200)), 1e-6f);
}

}  // namespace
}  // namespace bv
