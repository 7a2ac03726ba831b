/*
 * Builds short clips from notes and checks the samples by measurement: pitch, glide, envelope,
 * looping tails, panning and noise. The meter is tested first, on a mix of two known tones,
 * because the later tests rely on its readings. Most checks look at a window of the clip, placed
 * where only the note in question sounds.
 */
#include "platform/audio/ClipBuilder.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "platform/audio/AudioMeter.h"
#include "support/ToneClips.h"

namespace bv {
namespace {

using test::kRate;

// Takes a stretch in seconds and returns a view, not a copy, so the clip must outlive it. Needs
// from <= to, both within the clip. The indices count samples, which equal frames only in a mono
// clip.
std::span<const float> Window(const ClipRef& clip, float from, float to) {
    const auto a = static_cast<std::size_t>(from * kRate);
    const auto b = static_cast<std::size_t>(to * kRate);
    return std::span(clip->samples()).subspan(a, b - a);
}

TEST(AudioMeter, ReadsEachToneOutOfAMix) {
    const ClipRef low = test::SineClip(220, 0.2f, 0.3f);
    // In 0.2 s, 220 Hz makes 44 whole cycles and 1000 Hz makes 200, so neither tone leaks into the
    // reading of the other.
    const ClipRef high = test::SineClip(1000, 0.2f, 0.6f);
    std::vector<float> mix(low->samples());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        mix[i] += high->samples()[i];
    }
    EXPECT_NEAR(AudioMeter::ToneAmplitude(mix, kRate, 220), 0.3f, 0.005f);
    EXPECT_NEAR(AudioMeter::ToneAmplitude(mix, kRate, 1000), 0.6f, 0.005f);
    EXPECT_LT(AudioMeter::ToneAmplitude(mix, kRate, 600), 0.005f);
    EXPECT_NEAR(AudioMeter::DominantFrequency(mix, kRate, 500, 1500), 1000, 0.5f);
    // The search range leaves out the louder 1000 Hz tone, so the quieter one is found.
    EXPECT_NEAR(AudioMeter::DominantFrequency(mix, kRate, 100, 400), 220, 0.5f);
    // Silence has no dominant frequency; the answer is exactly 0, not an end of the range.
    EXPECT_EQ(AudioMeter::DominantFrequency(std::vector<float>(4800, 0.0f), kRate, 100, 400), 0);
    EXPECT_NEAR(AudioMeter::Peak(mix), 0.9f, 0.01f);
}

TEST(ClipBuilder, NotesHaveTheirPitchGlideAndEnvelope) {
    Note steady;
    steady.hz = 440;
    steady.duration = 0.5f;
    steady.release = 0.1f;
    Note glide;
    glide.start = 0.5f;
    glide.hz = 400;
    glide.endHz = 800;
    glide.duration = 0.5f;
    // At 0.2 s into the note the level is e^-2, about 0.14 of its start, well below the quarter
    // allowed further down.
    glide.decay = 0.1f;
    // The notes follow each other, 0 to 0.5 s and 0.5 to 1 s. The 0.8 given to Build is the peak
    // of the finished clip.
    const ClipRef clip = ClipBuilder(1.0f).Add(steady).Add(glide).Build("test", 0.8f);
    ASSERT_EQ(clip->frames(), kRate);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_NEAR(AudioMeter::Peak(clip->samples()), 0.8f, 1e-4f);

    EXPECT_NEAR(AudioMeter::DominantFrequency(Window(clip, 0.05f, 0.35f), kRate, 200, 1000), 440,
                1);
    // The release brings the note to silence at its end, without a click.
    EXPECT_LT(AudioMeter::Peak(Window(clip, 0.499f, 0.5f)), 0.01f);
    // The glide is exponential: a quarter of the way up, a quarter of an octave.
    const float early = AudioMeter::DominantFrequency(Window(clip, 0.6f, 0.65f), kRate, 300, 900);
    const float late = AudioMeter::DominantFrequency(Window(clip, 0.9f, 0.95f), kRate, 300, 900);
    // The window's middle, 0.625 s, is 0.125 s into a glide of 0.5 s: a quarter, so 400 * 2^0.25
    // is about 476 Hz. The tolerance is wide because the pitch moves within the window.
    EXPECT_NEAR(early, 400 * std::pow(2.0f, 0.25f), 12);
    // Here the middle is 0.925 s, 0.85 of the way, which gives about 721 Hz.
    EXPECT_NEAR(late, 400 * std::pow(2.0f, 0.85f), 12);
    // The decay: after two time constants the note is far quieter.
    EXPECT_LT(AudioMeter::Rms(Window(clip, 0.7f, 0.72f)),
              0.25f * AudioMeter::Rms(Window(clip, 0.5f, 0.52f)));
}

TEST(ClipBuilder, AWrappedLoopCarriesTailsOverToTheStart) {
    Note tail;
    // The note runs from 0.9 to 1.2 s in a clip of 1 s. Wrapped, its last 0.2 s land at 0 to 0.2
    // s, around the window measured below; without Wrap they are lost.
    tail.start = 0.9f;
    tail.duration = 0.3f;
    tail.hz = 500;
    const ClipRef wrapped = ClipBuilder(1.0f).Wrap().Add(tail).Build("wrapped");
    const ClipRef cut = ClipBuilder(1.0f).Add(tail).Build("cut");
    EXPECT_GT(AudioMeter::Rms(Window(wrapped, 0.05f, 0.15f)), 0.1f);
    EXPECT_EQ(AudioMeter::Peak(Window(cut, 0.0f, 0.5f)), 0.0f);
}

TEST(ClipBuilder, StereoPansAndNoiseIsTheSameEveryTime) {
    Note left;
    left.pan = -1;
    left.duration = 0.2f;
    const ClipRef clip = ClipBuilder(0.2f, 2).Add(left).Build("left");
    ASSERT_EQ(clip->channels(), 2);
    float l = 0, r = 0;
    // Stereo samples are interleaved, left first, hence the step of two.
    for (std::size_t i = 0; i < clip->samples().size(); i += 2) {
        l = std::max(l, std::abs(clip->samples()[i]));
        r = std::max(r, std::abs(clip->samples()[i + 1]));
    }
    EXPECT_GT(l, 0.5f);
    EXPECT_LT(r, 1e-6f);

    Note hiss;
    hiss.wave = Wave::Noise;
    hiss.hz = 3000;
    hiss.duration = 0.2f;
    const ClipRef a = ClipBuilder(0.2f).Add(hiss).Build("a");
    const ClipRef b = ClipBuilder(0.2f).Add(hiss).Build("b");
    // Compared sample for sample: the noise must depend neither on an earlier build nor on the
    // clip's name.
    EXPECT_EQ(a->samples(), b->samples());
    EXPECT_GT(AudioMeter::Rms(a->samples()), 0.1f);
}

}  // namespace
}  // namespace bv
