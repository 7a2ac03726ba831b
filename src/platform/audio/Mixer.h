#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace bv {

// Names one sound in the mixer. 0 is no sound. A handle whose sound ended,
// was stopped or was taken over by a newer sound no longer matches its voice,
// and every call with it is ignored.
struct VoiceId {
    std::uint32_t value = 0;
    constexpr bool IsNull() const { return value == 0; }
    constexpr bool operator==(const VoiceId&) const = default;
};

// What to play and how.
struct VoiceStart {
    ClipRef clip;
    float gain = 1;         // the sound's own level (a one-shot's volume scale)
    float groupVolume = 1;  // the level of its group (the source's volume) at the start
    float pitch = 1;        // playback speed; 2 = an octave up and half as long
    bool loop = false;
    // A one-shot may be taken over by a newer sound when every voice is busy;
    // a source's own clip (the music) is only taken when nothing else can be.
    bool oneShot = false;
    std::uint32_t group = 0;  // 0 = none; see NewGroup
};

// A fixed pool of voices mixed into interleaved stereo float PCM.
//
// Two threads meet here. The game thread starts and changes sounds through the
// calls below; they never touch what the audio thread reads, but append a
// command to a queue under a lock held only for the append. The audio thread
// (the device's callback, or the game thread itself for the headless device)
// calls Mix, which takes the queue with try_lock, so it never waits for the
// game: a busy lock just delays the commands by one buffer. Mixing touches only
// the preallocated voices: no allocation, no lock held while mixing.
//
// What the game thread knows of the voices (which are busy, their position, a
// clip that ended) comes back through per-voice atomics. A clip stays alive
// while a voice may still read it: a voice taken over keeps its old clip in a
// retired list until the audio thread has finished a mix after the takeover.
class Mixer {
  public:
    static constexpr int kMaxVoices = 32;
    static constexpr int kChannels = 2;
    static constexpr int kDefaultSampleRate = 48000;

    explicit Mixer(int sampleRate = kDefaultSampleRate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The most recently made mixer still alive (sources play through it).
    static Mixer* Current();

    int sampleRate() const { return _sampleRate; }
    // Unique for the life of the process (an address may be reused).
    std::uint64_t serial() const { return _serial; }

    // --- game thread -------------------------------------------------------
    // A free voice, else the oldest one-shot, else the oldest sound that does
    // not loop. Returns a null id if the clip is empty or every voice loops.
    VoiceId Play(const VoiceStart& start);
    void Stop(VoiceId voice);
    void Pause(VoiceId voice);
    void Resume(VoiceId voice);
    void SetPitch(VoiceId voice, float pitch);
    void SetLoop(VoiceId voice, bool loop);

    // Groups let a source change every sound it plays at once.
    std::uint32_t NewGroup() { return ++_lastGroup; }
    void SetGroupVolume(std::uint32_t group, float volume);
    void StopGroup(std::uint32_t group);
    void PauseGroup(std::uint32_t group);
    void ResumeGroup(std::uint32_t group);

    void SetMasterVolume(float volume);

    // Started and not yet ended or stopped; a paused sound counts.
    bool IsActive(VoiceId voice) const;
    // Seconds into the clip as far as the audio thread has mixed it; 0 for a
    // sound not active.
    double Position(VoiceId voice) const;
    int ActiveVoiceCount() const;

    // Devices call these on the game thread: Attach before the device first
    // calls Mix, Detach once it can no longer call it. Without a device the
    // commands are applied at once and no sound advances.
    void AttachDevice();
    void DetachDevice();

    // --- audio thread ------------------------------------------------------
    // Mixes `frames` stereo frames into `out` (overwriting it). One caller at
    // a time.
    void Mix(float* out, int frames);

  private:
    enum class CommandType : std::uint8_t {
        Start,
        Stop,
        Pause,
        Resume,
        SetPitch,
        SetLoop,
        GroupVolume,
        GroupStop,
        GroupPause,
        GroupResume,
    };
    struct Command {
        CommandType type = CommandType::Stop;
        bool loop = false;  // Start, SetLoop
        std::uint8_t index = 0;
        std::uint32_t generation = 0;
        std::uint32_t group = 0;
        float gain = 0;    // Start
        float volume = 0;  // the group's: Start, GroupVolume
        float pitch = 0;   // Start, SetPitch
        const AudioClip* clip = nullptr;
        std::uint64_t sequence = 0;
    };
    enum class Ending : std::uint8_t { None, Stop, Pause };
    // Owned by the audio thread.
    struct Voice {
        const AudioClip* clip = nullptr;
        std::uint32_t generation = 0;
        std::uint32_t group = 0;
        bool active = false;
        bool paused = false;
        bool loop = false;
        Ending ending = Ending::None;  // fading out before stopping or pausing
        std::uint64_t position = 0;    // frames in 32.32 fixed point
        std::uint64_t step = 0;
        float gain = 1, groupVolume = 1;
        float level = 0;  // the gain applied now, ramping towards the target
        float rampStep = 0;
        int rampLeft = 0;
    };
    // The game thread's view of a voice.
    struct Slot {
        std::uint32_t generation = 0;
        std::uint32_t group = 0;
        bool inUse = false;
        bool oneShot = false;
        bool loop = false;
        bool paused = false;
        std::uint64_t order = 0;  // start order, for taking over the oldest
        ClipRef clip;
    };

    // game thread
    int FindVoice();
    bool SlotActive(int index) const;
    const Slot* Matching(VoiceId voice) const;
    Slot* Matching(VoiceId voice);
    void Submit(Command command);
    // `command` for the voice or the group, which these fill in.
    void SubmitFor(VoiceId voice, Command command);
    void SubmitForGroup(std::uint32_t group, Command command);
    void Retire(ClipRef clip);
    void ReleaseRetired();
    // audio thread
    void TakeCommands();
    void Apply(const Command& command);
    void MixVoice(int index, float* out, int frames);
    void BeginStop(int index);
    void EndVoice(int index);
    void Retarget(Voice& v, float target);
    // A pause fades the voice out first; a resume fades it back in, also
    // from a pause still fading out.
    void PauseVoice(Voice& v);
    void ResumeVoice(Voice& v);
    float TargetOf(const Voice& v) const;
    std::uint64_t StepFor(const AudioClip& clip, float pitch) const;
    void Publish(int index);

    const int _sampleRate;
    const int _rampFrames;
    const std::uint64_t _serial;

    std::array<Slot, kMaxVoices> _slots;
    std::uint64_t _nextOrder = 0;
    int _cursor = 0;
    std::uint32_t _lastGroup = 0;
    std::uint64_t _nextSequence = 0;
    bool _deviceAttached = false;
    struct Retired {
        std::uint64_t sequence;
        ClipRef clip;
    };
    std::vector<Retired> _retired;

    std::mutex _queueLock;
    std::vector<Command> _pending;  // guarded by _queueLock
    std::vector<Command> _applying;

    std::array<Voice, kMaxVoices> _voices;
    std::uint64_t _appliedSequence = 0;

    // Written by the audio thread, read by the game thread.
    std::array<std::atomic<std::uint32_t>, kMaxVoices> _ended{};     // generation that ended
    std::array<std::atomic<std::uint64_t>, kMaxVoices> _position{};  // generation<<40 | frame
    std::atomic<std::uint64_t> _completedSequence{0};
    std::atomic<float> _master{1.0f};
};

}  // namespace bv
