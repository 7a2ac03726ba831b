/*
 * Runs AudioManager with a real Mixer and a headless device, and judges it by the sound that comes
 * out. Each kind of sound is a pure tone at its own frequency, so one recording tells how loud the
 * music, an effect and a coin are. Time moves only when a test runs the engine, and listening runs
 * it too: every measurement uses up part of the timeline that the test counts in seconds. The
 * switches are read and written through PlayerPrefs on an in-memory store, and log lines are
 * collected for comparison.
 */
#include "audio/AudioManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundBank.h"
#include "platform/audio/AudioMeter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "support/Frame.h"
#include "support/ToneClips.h"

namespace bv {
namespace {

using test::kRate;
using test::SineClip;

// Keeps values in memory and remembers the order of the writes.
class FakeStore : public KeyValueStore {
  public:
    std::map<std::string, StoredValue> values;
    std::vector<std::pair<std::string, std::int32_t>> intWrites;

    // A value stored under the key with the other type counts as missing and gives the fallback.
    std::int32_t GetInt(const std::string& key, std::int32_t fallback) override {
        auto it = values.find(key);
        if (it == values.end() || !std::holds_alternative<std::int32_t>(it->second)) {
            return fallback;
        }
        return std::get<std::int32_t>(it->second);
    }
    std::string GetString(const std::string& key, const std::string& fallback) override {
        auto it = values.find(key);
        if (it == values.end() || !std::holds_alternative<std::string>(it->second)) {
            return fallback;
        }
        return std::get<std::string>(it->second);
    }
    bool SetInt(const std::string& key, std::int32_t value) override {
        values[key] = value;
        // Every integer write is noted, even one that changes nothing, so a test can check order
        // and repeats as well as the final values.
        intWrites.emplace_back(key, value);
        return true;
    }
    bool SetString(const std::string& key, const std::string& value) override {
        values[key] = value;
        return true;
    }
    bool HasKey(const std::string& key) override { return values.count(key) > 0; }
    bool DeleteKey(const std::string& key) override { return values.erase(key) > 0; }
    bool DeleteAll() override {
        values.clear();
        return true;
    }
    std::map<std::string, StoredValue> Snapshot() override { return values; }
    // Batches have no effect here: each write is visible at once.
    void BeginBatch() override {}
    bool CommitBatch() override { return true; }
};

// Pure tones stand in for the game's sounds, each at its own pitch, so the
// music's level and the coin's pitch can be read out of the mix.
constexpr float kMusicHz = 220;
constexpr float kEffectHz = 1800;
// Coins play this tone raised by 1.07 to 1.45, about 942 to 1276 Hz, which stays clear of the
// music at 220 and the effects at 1800.
constexpr float kGlassHz = 880;
constexpr float kToneAmplitude = 0.3f;  // all three together stay below full scale
// The waits in the tests are counted from this length; a change here moves the moments at which
// the music should be back at full.
constexpr float kEffectSeconds = 0.5f;

class AudioManagerTest : public ::testing::Test {
  protected:
    Engine engine;
    Mixer mixer;
    // Built on the mixer and the engine, so it has to be declared after both.
    HeadlessAudioDevice device{mixer, engine};
    FakeStore store;
    std::vector<std::pair<LogKind, std::string>> logs;
    int logId = 0;

    void SetUp() override {
        // The store must be in place before a manager is created, as its first frame already reads
        // and writes the switches.
        PlayerPrefs::Install(&store);
        logId = Log::AddCallback(
            [this](LogKind kind, std::string_view m) { logs.emplace_back(kind, std::string(m)); });
    }
    void TearDown() override {
        // The callback writes into this fixture's logs, so it must not outlive the fixture; the
        // same holds for the installed store.
        Log::RemoveCallback(logId);
        PlayerPrefs::Install(nullptr);
    }

    static SoundBank Tones() {
        SoundBank bank;
        for (int i = 0; i < kEnumSfxCount; ++i) {
            // Boost is left without a clip on purpose, for the test of the missing-clip warning.
            if (static_cast<EnumSfx>(i) != EnumSfx::Boost) {
                bank.sfx.Set(static_cast<EnumSfx>(i),
                             SineClip(kEffectHz, kEffectSeconds, kToneAmplitude));
            }
        }
        // At the highest coin pitch, 1.45, this still lasts about 0.1 s, the length of the window
        // in which a coin is measured.
        bank.glass = SineClip(kGlassHz, 0.15f, kToneAmplitude);
        // One second at 220 Hz is a whole number of cycles, so the tone joins up with itself when
        // it repeats.
        bank.music = SineClip(kMusicHz, 1.0f, kToneAmplitude);
        return bank;
    }

    // Creates the manager from its template and runs its first frame.
    AudioManager* CreateManager() {
        engine.scene().Instantiate(AudioManager::CreateTemplate(Tones()));
        engine.Frame(FrameNanos(60));
        return AudioManager::Instance.Get();
    }

    // Runs the engine for the given time and returns only the samples rendered meanwhile: the mark
    // is taken before the run.
    std::vector<float> Listen(double seconds) {
        const std::int64_t mark = device.framesRendered();
        engine.RunFor(seconds);
        return device.MonoSince(mark);
    }
    // The music's volume as heard over the next `seconds` (1 = full).
    float MusicHeard(double seconds = 0.1) {
        return AudioMeter::ToneAmplitude(Listen(seconds), kRate, kMusicHz) / kToneAmplitude;
    }
    float EffectHeard(double seconds = 0.1) {
        return AudioMeter::ToneAmplitude(Listen(seconds), kRate, kEffectHz) / kToneAmplitude;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& [kind, text] : logs) {
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(AudioManagerTest, FirstLaunchStoresTheDefaultsInOrderAndPlaysTheMusic) {
    CreateManager();
    // The marker _init_audio is written last, after both defaults.
    const std::vector<std::pair<std::string, std::int32_t>> expected{
        {"_sfx", 1}, {"_music", 1}, {"_init_audio", 1}};
    EXPECT_EQ(store.intWrites, expected);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Sfx : True", "Music : True"}));
    EXPECT_TRUE(AudioManager::Instance->IsSfxOn());
    EXPECT_TRUE(AudioManager::Instance->IsMusicOn());
    EXPECT_NEAR(MusicHeard(), 1.0f, 0.02f);
}

TEST_F(AudioManagerTest, StoredSwitchesDecideWhatIsHeard) {
    struct Case {
        std::int32_t sfx, music;
        bool sfxOn, musicOn;
    };
    // Only exactly 1 reads as on.
    const Case cases[] = {
        {1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {2, -1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sfx " + std::to_string(c.sfx) + " music " + std::to_string(c.music));
        // Every case has its own engine, mixer, device and store, so no manager, sound or setting
        // carries over from the case before.
        Engine caseEngine;
        Mixer caseMixer;
        HeadlessAudioDevice caseDevice(caseMixer, caseEngine);
        FakeStore caseStore;
        // With the marker already stored this is not a first launch, so no defaults may be written
        // over the switches.
        caseStore.values = {{"_sfx", c.sfx}, {"_music", c.music}, {"_init_audio", 1}};
        PlayerPrefs::Install(&caseStore);
        logs.clear();
        caseEngine.scene().Instantiate(AudioManager::CreateTemplate(Tones()));
        caseEngine.Frame(FrameNanos(60));
        AudioManager* manager = AudioManager::Instance.Get();
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(caseStore.intWrites.empty());
        EXPECT_EQ(Messages(), (std::vector<std::string>{
                                  std::string("Sfx : ") + (c.sfxOn ? "True" : "False"),
                                  std::string("Music : ") + (c.musicOn ? "True" : "False")}));
        EXPECT_EQ(manager->IsSfxOn(), c.sfxOn);
        EXPECT_EQ(manager->IsMusicOn(), c.musicOn);

        manager->PlaySfx(EnumSfx::Button);
        manager->PlayCoin();
        const std::int64_t mark = caseDevice.framesRendered();
        caseEngine.RunFor(0.1);
        const std::vector<float> heard = caseDevice.MonoSince(mark);
        const float effect = AudioMeter::ToneAmplitude(heard, kRate, kEffectHz) / kToneAmplitude;
        // Left as a raw amplitude, not divided by the tone's own: the check below only asks
        // whether the coin is heard at all.
        const float coin = AudioMeter::ToneAmplitude(heard, kRate, kGlassHz * 1.07f);
        const float music = AudioMeter::ToneAmplitude(heard, kRate, kMusicHz) / kToneAmplitude;
        EXPECT_NEAR(effect, c.sfxOn ? 1.0f : 0.0f, 0.02f);
        EXPECT_EQ(coin > 0.1f, c.sfxOn);
        // With effects off the music is never lowered either.
        EXPECT_NEAR(music, c.musicOn ? (c.sfxOn ? 0.75f : 1.0f) : 0.0f, 0.02f);
    }
    // The last case's store is gone with the loop, so PlayerPrefs is pointed back at the
    // fixture's.
    PlayerPrefs::Install(&store);
}

TEST_F(AudioManagerTest, AnEffectLowersTheMusicUntilTheLatestEffectEnds) {
    AudioManager* manager = CreateManager();
    manager->PlaySfx(EnumSfx::Blast);
    // These two measurements take 0.1 s each, so the second effect starts at 0.2 s and ends at 0.7
    // s. The first ends at 0.5 s, and its end must not bring the music back.
    EXPECT_NEAR(MusicHeard(0.1), 0.75f, 0.02f);
    EXPECT_NEAR(EffectHeard(0.1), 1.0f, 0.02f);
    // A second effect 0.2 s after the first restarts the wait with its length.
    manager->PlaySfx(EnumSfx::Alert);
    engine.RunFor(0.35);                         // 0.55 s after the first
    EXPECT_NEAR(MusicHeard(0.1), 0.75f, 0.02f);  // still inside the second
    engine.RunFor(0.1);                          // the second ended at 0.7 s
    EXPECT_NEAR(MusicHeard(0.2), 1.0f, 0.02f);
    EXPECT_LT(EffectHeard(0.1), 0.01f);
}

TEST_F(AudioManagerTest, AnEffectWithoutAClipWarnsWithItsNameAndChangesNothing) {
    AudioManager* manager = CreateManager();
    logs.clear();
    manager->PlaySfx(EnumSfx::Boost);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].first, LogKind::Warning);
    EXPECT_EQ(logs[0].second, "Boost does not contain in the dictionary");
    // One recording serves both checks, so the music's full level and the missing effect are read
    // from the same 0.2 s.
    const std::vector<float> heard = Listen(0.2);
    EXPECT_NEAR(AudioMeter::ToneAmplitude(heard, kRate, kMusicHz) / kToneAmplitude, 1.0f, 0.02f);
    EXPECT_LT(AudioMeter::ToneAmplitude(heard, kRate, kEffectHz), 0.005f);
}

TEST_F(AudioManagerTest, CoinsInQuickSuccessionRiseInPitchAndFallBackAfterASecond) {
    AudioManager* manager = CreateManager();
    // Each coin adds 0.07 until the cap: the sixth is at 1.42, and the seventh would reach 1.49
    // but is held at 1.45.
    const float expected[] = {1.07f, 1.14f, 1.21f, 1.28f, 1.35f, 1.42f, 1.45f, 1.45f};
    const auto coinPitch = [&] {
        manager->PlayCoin();
        const std::vector<float> heard = Listen(0.1);
        // The music is not lowered for coins.
        EXPECT_NEAR(AudioMeter::ToneAmplitude(heard, kRate, kMusicHz) / kToneAmplitude, 1.0f,
                    0.02f);
        // The search band holds every coin pitch and leaves out the music and the effects;
        // dividing by the clip's own frequency turns the result into the pitch factor.
        return AudioMeter::DominantFrequency(heard, kRate, 850, 1400) / kGlassHz;
    };
    for (float pitch : expected) {
        EXPECT_NEAR(coinPitch(), pitch, 0.003f);
        engine.RunFor(0.3);  // 0.4 s between coins
    }
    engine.RunFor(0.8);  // the ninth coin comes 1.2 s after the eighth
    EXPECT_NEAR(coinPitch(), 1.07f, 0.003f);
}

TEST_F(AudioManagerTest, PauseFadesTheMusicOutAndUnPauseBringsItBackAfterTheFade) {
    CreateManager();
    // With game time stopped the fades must still move, so this test fails if they run on scaled
    // time.
    Time::SetTimeScale(0);
    AudioManager::Pause();
    // Three windows in a row must each be quieter than the last and the third still audible, which
    // tells a gradual fade from a sudden stop.
    const float first = MusicHeard(0.1);
    const float second = MusicHeard(0.1);
    const float third = MusicHeard(0.1);
    EXPECT_GT(first, second);
    EXPECT_GT(second, third);
    EXPECT_GT(third, 0.0f);
    EXPECT_LT(MusicHeard(0.5), 0.001f);

    AudioManager::UnPause();
    // The music stays paused while its volume rises, and is heard at the end.
    EXPECT_LT(MusicHeard(0.25), 0.001f);
    engine.RunFor(0.1);
    EXPECT_NEAR(MusicHeard(0.2), 1.0f, 0.02f);
}

TEST_F(AudioManagerTest, PauseDuringAnEffectReturnsToTheLoweredVolumeThenToFull) {
    AudioManager* manager = CreateManager();
    // 0.1 s of the effect passes before game time stops, so 0.4 s of its wait is left when the
    // time scale returns to 1.
    manager->PlaySfx(EnumSfx::Button);
    engine.RunFor(0.1);
    Time::SetTimeScale(0);
    AudioManager::Pause();
    engine.RunFor(0.5);
    AudioManager::UnPause();
    engine.RunFor(0.4);
    // Still paused in game time, so the effect's restore waits.
    EXPECT_NEAR(MusicHeard(0.2), 0.75f, 0.02f);
    Time::SetTimeScale(1);
    // 0.45 s of game time covers the 0.4 s that was left, so the music is back at full before it
    // is measured.
    engine.RunFor(0.45);
    EXPECT_NEAR(MusicHeard(0.2), 1.0f, 0.02f);
}

TEST_F(AudioManagerTest, ResumingKeepsTheMusicOffWhenItWasSwitchedOffDuringThePause) {
    AudioManager* manager = CreateManager();
    AudioManager::Pause();
    engine.RunFor(0.4);
    EXPECT_FALSE(AudioManager::ToggleMusic());
    AudioManager::UnPause();
    engine.RunFor(0.4);
    EXPECT_LT(MusicHeard(0.3), 0.001f);
    // Silence alone could also come from a volume of zero; this checks that the source itself is
    // not playing.
    EXPECT_FALSE(manager->mainMusicAudioSource->isPlaying());
    // Switching on again must also undo the pause's fade: a volume left at zero would fail the
    // next check.
    EXPECT_TRUE(AudioManager::ToggleMusic());
    EXPECT_NEAR(MusicHeard(0.2), 1.0f, 0.02f);
}

TEST_F(AudioManagerTest, APauseDuringTheResumeFadeKeepsTheVolumeToReturnTo) {
    CreateManager();
    AudioManager::Pause();
    engine.RunFor(0.4);
    AudioManager::UnPause();
    engine.RunFor(0.15);  // halfway up
    // The volume is only partly up here. If this pause took it as the level to return to, the
    // music would end at about that level instead of 1.
    AudioManager::Pause();
    // The cancelled resume must not restart the music during this pause.
    EXPECT_LT(MusicHeard(0.4), 0.001f);
    AudioManager::UnPause();
    engine.RunFor(0.4);
    EXPECT_NEAR(MusicHeard(0.2), 1.0f, 0.02f);
}

TEST_F(AudioManagerTest, AResumeDuringThePauseFadeNeverLetsTheMusicDrop) {
    CreateManager();
    AudioManager::Pause();
    engine.RunFor(0.15);  // halfway down
    AudioManager::UnPause();
    // The music rises back from where it was; the cancelled pause fade does
    // not stop it meanwhile.
    float previous = MusicHeard(0.05);
    EXPECT_GT(previous, 0.2f);
    // Eight windows of 0.05 s follow the rise for 0.4 s, past the moment when the cancelled fade
    // would have ended. The small allowance is for measuring error, not for a real drop.
    for (int i = 0; i < 8; ++i) {
        const float now = MusicHeard(0.05);
        EXPECT_GE(now, previous - 0.01f) << "window " << i;
        previous = now;
    }
    EXPECT_NEAR(MusicHeard(0.2), 1.0f, 0.02f);
}

TEST_F(AudioManagerTest, UnPauseWithoutAPauseLeavesTheMusicAsItIs) {
    CreateManager();
    AudioManager::UnPause();
    engine.RunFor(0.5);
    EXPECT_NEAR(MusicHeard(0.2), 1.0f, 0.02f);
}

TEST_F(AudioManagerTest, TogglesStoreLogAndApplyTheNewState) {
    AudioManager* manager = CreateManager();
    logs.clear();
    store.intWrites.clear();

    EXPECT_FALSE(AudioManager::ToggleSfx());
    EXPECT_FALSE(manager->IsSfxOn());
    manager->PlaySfx(EnumSfx::Button);
    EXPECT_LT(EffectHeard(0.1), 0.01f);
    EXPECT_TRUE(AudioManager::ToggleSfx());
    manager->PlaySfx(EnumSfx::Button);
    EXPECT_NEAR(EffectHeard(0.1), 1.0f, 0.02f);
    // The effect's 0.5 s must run out first, or the music checks below would find it still lowered
    // to 0.75.
    engine.RunFor(0.5);

    EXPECT_FALSE(AudioManager::ToggleMusic());
    // One frame passes unmeasured after the switch, so the silence is checked from the frame after
    // it.
    engine.RunFor(test::kFrameSeconds);
    EXPECT_LT(MusicHeard(0.2), 0.001f);
    EXPECT_TRUE(AudioManager::ToggleMusic());
    EXPECT_NEAR(MusicHeard(0.2), 1.0f, 0.02f);

    const std::vector<std::pair<std::string, std::int32_t>> writes{
        {"_sfx", 0}, {"_sfx", 1}, {"_music", 0}, {"_music", 1}};
    EXPECT_EQ(store.intWrites, writes);
    // A toggle logs the bare new state, unlike the start-up lines with their "Sfx : " and "Music :
    // ". The list is complete, so an effect played while effects are off must log nothing.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"False", "True", "False", "True"}));
}

TEST_F(AudioManagerTest, ASecondManagerDestroysItselfAndDoesNothingElse) {
    AudioManager* first = CreateManager();
    const std::size_t writes = store.intWrites.size();
    logs.clear();
    GameObject* second = engine.scene().Instantiate(AudioManager::CreateTemplate(Tones()));
    // The id is taken while the object still exists; after the run the pointer may no longer be
    // used, but the id can still be looked up and must give null.
    const ObjectId secondId = second->id();
    engine.RunFor(0.1);
    EXPECT_EQ(AudioManager::Instance.Get(), first);
    EXPECT_EQ(ObjectRegistry::Resolve(secondId), nullptr);
    EXPECT_EQ(store.intWrites.size(), writes);
    EXPECT_TRUE(logs.empty());
    EXPECT_TRUE(first->gameObject().dontDestroyOnLoad());
}

}  // namespace
}  // namespace bv
