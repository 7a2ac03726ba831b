#include <benchmark/benchmark.h>

#include <vector>

#include "content/Sounds.h"
#include "platform/audio/Mixer.h"
#include "support/AllocCounter.h"

namespace {

// Ten milliseconds of output with eight voices sounding: the music loop
// (stereo) and seven effects at pitches that need interpolation, the way a
// busy moment of play sounds. The mixer is attached as with a real device, so
// the command queue is taken every buffer.
void BM_MixTenMillisecondsEightVoices(benchmark::State& state) {
    const bv::SoundBank bank = bv::SynthesizeSounds(bv::Mixer::kDefaultSampleRate);
    bv::Mixer mixer;
    mixer.AttachDevice();
    bv::VoiceStart music;
    music.clip = bank.music;
    music.loop = true;
    mixer.Play(music);
    for (int i = 0; i < 7; ++i) {
        bv::VoiceStart effect;
        effect.clip = bank.sfx.Get(static_cast<bv::EnumSfx>(i));
        effect.loop = true;  // keeps all eight sounding for the whole run
        effect.oneShot = true;
        effect.pitch = 1.0f + 0.07f * static_cast<float>(i);
        mixer.Play(effect);
    }
    const int frames = mixer.sampleRate() / 100;
    std::vector<float> buffer(static_cast<std::size_t>(frames) * bv::Mixer::kChannels);
    mixer.Mix(buffer.data(), frames);

    bv::test::AllocationScope allocations;
    for (auto _ : state) {
        mixer.Mix(buffer.data(), frames);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["allocs"] = static_cast<double>(allocations.count());
    state.counters["voices"] = mixer.ActiveVoiceCount();
    mixer.DetachDevice();
}
BENCHMARK(BM_MixTenMillisecondsEightVoices)->Unit(benchmark::kMicrosecond);

// Start-up cost of making every sound of the game.
void BM_SynthesizeSoundBank(benchmark::State& state) {
    for (auto _ : state) {
        bv::SoundBank bank = bv::SynthesizeSounds(bv::Mixer::kDefaultSampleRate);
        benchmark::DoNotOptimize(bank.music.get());
    }
}
BENCHMARK(BM_SynthesizeSoundBank)->Unit(benchmark::kMillisecond);

}  // namespace
