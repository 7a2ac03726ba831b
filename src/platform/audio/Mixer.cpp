/*
 * Plays clips on a fixed set of voices, keeping the game thread's record (_slots) apart from the
 * state the mixing thread works on (_voices). Game calls check a handle, update its slot and
 * submit a Command, which is applied at once without a device and otherwise waits in _pending for
 * Mix. Atomics carry news back: _ended names the generation that finished, _position how far a
 * voice has come, and _completedSequence the last command a finished mix had applied, which
 * decides when replaced clips are released. A device must stop mixing before DetachDevice, which
 * applies leftover commands on the calling thread.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/device/Log.h"
#include "platform/loop/CurrentInstance.h"

namespace bv {
namespace {

std::atomic<std::uint64_t> gNextSerial{1};

// Generations have 24 bits because they sit above the index byte in a VoiceId and above the 40-bit
// frame number in _position.
constexpr std::uint32_t kGenerationMask = 0xFFFFFF;
constexpr int kPositionShift = 40;
constexpr std::uint64_t kFrameMask = (std::uint64_t{1} << kPositionShift) - 1;
constexpr double kFixedOne = 4294967296.0;  // 1.0 in 32.32
// Beyond these a pitch is inaudible or a glitch; keep the step sane.
constexpr float kMinPitch = 1.0f / 64;
constexpr float kMaxPitch = 16.0f;
// Commands a busy frame may queue before the vectors would grow.
constexpr std::size_t kQueueReserve = 512;

int IndexOf(VoiceId v) {
    return static_cast<int>(v.value & 0xFF);
}
std::uint32_t GenerationOf(VoiceId v) {
    return v.value >> 8;
}
float Level(float v) {
    return std::isfinite(v) ? std::max(0.0f, v) : 0.0f;
}
// Zero and negative pitches become kMinPitch, so a voice neither stands still nor runs backwards;
// a non-finite one plays at normal speed.
float ClampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, kMinPitch, kMaxPitch) : 1.0f;
}

}  // namespace

Mixer::Mixer(int sampleRate)
    : _sampleRate(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      // 2.5 ms: short enough to feel instant, long enough that a volume jump
      // or a stop does not click.
      _rampFrames(std::max(1, _sampleRate / 400)),
      _serial(gNextSerial.fetch_add(1)) {
    _pending.reserve(kQueueReserve);
    _applying.reserve(kQueueReserve);
    _retired.reserve(kMaxVoices * 4);
    CurrentInstance<Mixer>::Enter(this);
}

Mixer::~Mixer() {
    CurrentInstance<Mixer>::Leave(this);
}

Mixer* Mixer::Current() {
    return CurrentInstance<Mixer>::Get();
}

// --- game thread -----------------------------------------------------------

bool Mixer::SlotActive(int index) const {
    const Slot& s = _slots[index];
    // Comparing generations rather than a flag keeps a late end report for an earlier sound from
    // ending the one now in the slot.
    return s.inUse && _ended[index].load(std::memory_order_acquire) != s.generation;
}

Mixer::Slot* Mixer::Matching(VoiceId voice) {
    return const_cast<Slot*>(std::as_const(*this).Matching(voice));
}

const Mixer::Slot* Mixer::Matching(VoiceId voice) const {
    if (voice.IsNull()) {
        return nullptr;
    }
    const int index = IndexOf(voice);
    // The index byte can hold values past the array, so it is checked before it is used. A
    // differing generation means the slot has since been given to another sound.
    if (index >= kMaxVoices || _slots[index].generation != GenerationOf(voice) ||
        !SlotActive(index)) {
        return nullptr;
    }
    return &_slots[index];
}

int Mixer::FindVoice() {
    // Round robin from the last voice handed out, so a voice that was just
    // stopped (and may still be fading out) is the last to be reused.
    for (int k = 0; k < kMaxVoices; ++k) {
        const int i = (_cursor + k) % kMaxVoices;
        if (!SlotActive(i)) {
            _cursor = (i + 1) % kMaxVoices;
            return i;
        }
    }
    // Every voice busy: take over the oldest one-shot, else the oldest sound
    // that ends by itself. A loop (the music) is never cut for an effect.
    int oldestOneShot = -1, oldestEnding = -1;
    // Every slot is active here, so none needs testing again. The order number rises with each
    // Play, so the smallest is the oldest; a one-shot is taken even when some other ending sound
    // is older.
    for (int i = 0; i < kMaxVoices; ++i) {
        const Slot& s = _slots[i];
        if (s.oneShot && (oldestOneShot < 0 || s.order < _slots[oldestOneShot].order)) {
            oldestOneShot = i;
        }
        if (!s.loop && (oldestEnding < 0 || s.order < _slots[oldestEnding].order)) {
            oldestEnding = i;
        }
    }
    // Still -1 if all slots hold loops that are not one-shots, and Play then refuses.
    return oldestOneShot >= 0 ? oldestOneShot : oldestEnding;
}

VoiceId Mixer::Play(const VoiceStart& start) {
    if (!start.clip || start.clip->empty()) {
        return {};
    }
    ReleaseRetired();
    const int index = FindVoice();
    if (index < 0) {
        Log::Warning("Every audio voice holds a looping sound; " + start.clip->name() +
                     " was not played");
        return {};
    }
    Slot& slot = _slots[index];
    // A finished or stopped slot keeps its clip until reuse, since its voice may still be fading
    // out of it.
    if (slot.clip) {
        Retire(std::move(slot.clip));
    }
    // Counts 1 to 0xFFFFFF and then returns to 1, skipping 0, so the handles built below are not
    // zero even for slot 0.
    slot.generation = (slot.generation % kGenerationMask) + 1;
    slot.group = start.group;
    slot.inUse = true;
    slot.oneShot = start.oneShot;
    slot.loop = start.loop;
    slot.paused = false;
    slot.order = ++_nextOrder;
    slot.clip = start.clip;

    Command c;
    c.type = CommandType::Start;
    c.index = static_cast<std::uint8_t>(index);
    c.generation = slot.generation;
    c.group = start.group;
    c.loop = start.loop;
    c.gain = Level(start.gain);
    c.volume = Level(start.groupVolume);
    c.pitch = ClampPitch(start.pitch);
    // The voice gets a bare pointer; ownership stays with the slot and, after replacement, with
    // _retired.
    c.clip = start.clip.get();
    Submit(c);
    // Generation 3 in slot 5 gives 0x305.
    return VoiceId{(slot.generation << 8) | static_cast<std::uint32_t>(index)};
}

void Mixer::SubmitFor(VoiceId voice, Command command) {
    command.index = static_cast<std::uint8_t>(IndexOf(voice));
    command.generation = GenerationOf(voice);
    Submit(command);
}

void Mixer::SubmitForGroup(std::uint32_t group, Command command) {
    command.group = group;
    Submit(command);
}

void Mixer::Stop(VoiceId voice) {
    if (Slot* s = Matching(voice)) {
        // The slot is free at once although the voice still has its fade to play. If Play reuses
        // it first, the new Start overwrites the voice and cuts the fade short.
        s->inUse = false;
        SubmitFor(voice, {.type = CommandType::Stop});
    }
}

void Mixer::Pause(VoiceId voice) {
    if (Slot* s = Matching(voice)) {
        s->paused = true;
        SubmitFor(voice, {.type = CommandType::Pause});
    }
}

void Mixer::Resume(VoiceId voice) {
    if (Slot* s = Matching(voice)) {
        s->paused = false;
        SubmitFor(voice, {.type = CommandType::Resume});
    }
}

void Mixer::SetPitch(VoiceId voice, float pitch) {
    if (Matching(voice)) {
        SubmitFor(voice, {.type = CommandType::SetPitch, .pitch = ClampPitch(pitch)});
    }
}

void Mixer::SetLoop(VoiceId voice, bool loop) {
    if (Slot* s = Matching(voice)) {
        s->loop = loop;
        SubmitFor(voice, {.type = CommandType::SetLoop, .loop = loop});
    }
}

void Mixer::SetGroupVolume(std::uint32_t group, float volume) {
    // Group 0 is refused by all the group calls, so voices started with it can be reached one by
    // one but not together.
    if (group != 0) {
        SubmitForGroup(group, {.type = CommandType::GroupVolume, .volume = Level(volume)});
    }
}

void Mixer::StopGroup(std::uint32_t group) {
    if (group == 0) {
        return;
    }
    for (Slot& s : _slots) {
        if (s.group == group) {
            s.inUse = false;
        }
    }
    SubmitForGroup(group, {.type = CommandType::GroupStop});
}

void Mixer::PauseGroup(std::uint32_t group) {
    if (group == 0) {
        return;
    }
    for (int i = 0; i < kMaxVoices; ++i) {
        if (_slots[i].group == group && SlotActive(i)) {
            _slots[i].paused = true;
        }
    }
    SubmitForGroup(group, {.type = CommandType::GroupPause});
}

void Mixer::ResumeGroup(std::uint32_t group) {
    if (group == 0) {
        return;
    }
    for (Slot& s : _slots) {
        if (s.group == group) {
            s.paused = false;
        }
    }
    SubmitForGroup(group, {.type = CommandType::GroupResume});
}

void Mixer::SetMasterVolume(float volume) {
    // This bypasses the command queue: Mix reads the value once per buffer and applies it without
    // a ramp.
    _master.store(Level(volume), std::memory_order_relaxed);
}

bool Mixer::IsActive(VoiceId voice) const {
    return Matching(voice) != nullptr;
}

double Mixer::Position(VoiceId voice) const {
    const Slot* s = Matching(voice);
    if (!s) {
        return 0;
    }
    const std::uint64_t p = _position[IndexOf(voice)].load(std::memory_order_acquire);
    if ((p >> kPositionShift) != s->generation) {
        return 0;  // the audio thread has not started it yet
    }
    // Frame 24000 of a 48000 Hz clip reads as 0.5 seconds, counted in the clip's own time whatever
    // the pitch.
    return static_cast<double>(p & kFrameMask) / s->clip->sampleRate();
}

int Mixer::ActiveVoiceCount() const {
    int n = 0;
    for (int i = 0; i < kMaxVoices; ++i) {
        n += SlotActive(i) ? 1 : 0;
    }
    return n;
}

void Mixer::Submit(Command command) {
    // Commands are numbered in the order they are applied, which lets one number stand for
    // everything up to it.
    command.sequence = ++_nextSequence;
    if (!_deviceAttached) {
        // Nobody mixes: this thread owns the voices.
        Apply(command);
        _appliedSequence = command.sequence;
        _completedSequence.store(command.sequence, std::memory_order_release);
        return;
    }
    std::lock_guard lock(_queueLock);
    _pending.push_back(command);
}

// Must run before the replacing Start is submitted, with no other command in between. If the last
// command was 41, the clip is tagged 42 and kept until _completedSequence reaches 42.
void Mixer::Retire(ClipRef clip) {
    if (!_deviceAttached) {
        return;  // no voice can be reading it
    }
    // The Start that replaces it is the next command; once a mix has applied
    // that one, no voice reads the old clip any more.
    _retired.push_back({_nextSequence + 1, std::move(clip)});
}

void Mixer::ReleaseRetired() {
    if (_retired.empty()) {
        return;
    }
    // Acquire pairs with the release store at the end of Mix, so the mix's reads of a clip come
    // before its release here.
    const std::uint64_t done = _completedSequence.load(std::memory_order_acquire);
    std::erase_if(_retired, [done](const Retired& r) { return r.sequence <= done; });
}

void Mixer::AttachDevice() {
    _deviceAttached = true;
}

void Mixer::DetachDevice() {
    if (!_deviceAttached) {
        return;
    }
    // Cleared first, so that commands submitted from here on are applied directly instead of
    // waiting for a mix.
    _deviceAttached = false;
    // The device has stopped: finish what it left queued, on this thread.
    TakeCommands();
    _completedSequence.store(_appliedSequence, std::memory_order_release);
    _retired.clear();
}

// --- audio thread ----------------------------------------------------------

void Mixer::TakeCommands() {
    {
        std::unique_lock lock(_queueLock, std::try_to_lock);
        if (!lock.owns_lock()) {
            return;  // the game is appending; take them next buffer
        }
        // The swap takes the whole queue in constant time and leaves the game an empty vector, so
        // the lock is not held while commands are applied.
        _pending.swap(_applying);
    }
    for (const Command& c : _applying) {
        Apply(c);
        _appliedSequence = c.sequence;
    }
    _applying.clear();  // keeps its capacity
}

float Mixer::TargetOf(const Voice& v) const {
    return (v.ending != Ending::None || v.paused) ? 0.0f : v.gain * v.groupVolume;
}

// The ramp starts from the present level, so interrupting another ramp causes no jump. At 48000 Hz
// it lasts 120 frames: from 0.6 to 0 the step is -0.005.
void Mixer::Retarget(Voice& v, float target) {
    v.rampLeft = _rampFrames;
    v.rampStep = (target - v.level) / static_cast<float>(_rampFrames);
}

// The result is clip frames per output frame in 32.32 fixed point. A 44100 Hz clip mixed at 48000
// Hz advances 0.91875 frames at pitch 1.
std::uint64_t Mixer::StepFor(const AudioClip& clip, float pitch) const {
    const double speed =
        static_cast<double>(pitch) * clip.sampleRate() / static_cast<double>(_sampleRate);
    return static_cast<std::uint64_t>(std::llround(speed * kFixedOne));
}

// Generation and frame share one atomic word, so Position cannot pair the frame of one sound with
// the generation of another.
void Mixer::Publish(int index) {
    const Voice& v = _voices[index];
    const std::uint64_t frame = (v.position >> 32) & kFrameMask;
    _position[index].store((std::uint64_t{v.generation} << kPositionShift) | frame,
                           std::memory_order_release);
}

void Mixer::EndVoice(int index) {
    Voice& v = _voices[index];
    v.active = false;
    _ended[index].store(v.generation, std::memory_order_release);
}

void Mixer::BeginStop(int index) {
    Voice& v = _voices[index];
    // Mix skips paused voices, so a fade begun here would not run down and the voice would not
    // end.
    if (v.paused) {
        EndVoice(index);  // silent already: nothing to fade
        return;
    }
    v.ending = Ending::Stop;
    Retarget(v, 0);
}

void Mixer::PauseVoice(Voice& v) {
    // A voice already stopping is left alone, so a pause cannot turn its stop into something
    // resumable. paused itself is set by MixVoice once the fade is over.
    if (!v.paused && v.ending == Ending::None) {
        v.ending = Ending::Pause;
        Retarget(v, 0);
    }
}

void Mixer::ResumeVoice(Voice& v) {
    // Also catches a pause still fading, which turns back from its present level. Both fields must
    // be reset before TargetOf is asked, or it would answer 0.
    if (v.paused || v.ending == Ending::Pause) {
        v.paused = false;
        v.ending = Ending::None;
        Retarget(v, TargetOf(v));
    }
}

void Mixer::Apply(const Command& c) {
    const auto forGroup = [this, &c](auto&& f) {
        for (Voice& v : _voices) {
            if (v.active && v.group == c.group) {
                f(v);
            }
        }
    };
    Voice* v = nullptr;
    // Relies on the enumerators' order: those before GroupVolume address one voice, the rest a
    // group. A new command type must be placed accordingly.
    if (c.type < CommandType::GroupVolume) {
        v = &_voices[c.index];
        if (c.type != CommandType::Start && (!v->active || v->generation != c.generation)) {
            return;  // ended or taken over before the command arrived
        }
    }
    switch (c.type) {
        case CommandType::Start:
            *v = Voice{};
            v->clip = c.clip;
            v->generation = c.generation;
            v->group = c.group;
            v->active = true;
            v->loop = c.loop;
            v->gain = c.gain;
            v->groupVolume = c.volume;
            v->level = c.gain * c.volume;  // clips carry their own attack
            v->step = StepFor(*c.clip, c.pitch);
            // Publishing now lets Position recognise the new generation before the first buffer is
            // mixed.
            Publish(c.index);
            break;
        case CommandType::Stop:
            BeginStop(c.index);
            break;
        case CommandType::Pause:
            PauseVoice(*v);
            break;
        case CommandType::Resume:
            ResumeVoice(*v);
            break;
        case CommandType::SetPitch:
            v->step = StepFor(*v->clip, c.pitch);
            break;
        case CommandType::SetLoop:
            v->loop = c.loop;
            break;
        case CommandType::GroupVolume:
            forGroup([this, &c](Voice& g) {
                g.groupVolume = c.volume;
                // A voice fading out or paused keeps its course to silence; the stored volume
                // takes effect through TargetOf if it resumes.
                if (g.ending == Ending::None && !g.paused) {
                    Retarget(g, TargetOf(g));
                }
            });
            break;
        case CommandType::GroupStop:
            for (int i = 0; i < kMaxVoices; ++i) {
                if (_voices[i].active && _voices[i].group == c.group) {
                    BeginStop(i);
                }
            }
            break;
        case CommandType::GroupPause:
            forGroup([this](Voice& g) { PauseVoice(g); });
            break;
        case CommandType::GroupResume:
            forGroup([this](Voice& g) { ResumeVoice(g); });
            break;
    }
}

void Mixer::MixVoice(int index, float* out, int frames) {
    Voice& v = _voices[index];
    const AudioClip& clip = *v.clip;
    const float* data = clip.data();
    const std::uint64_t length = static_cast<std::uint64_t>(clip.frames());
    const std::uint64_t end = length << 32;
    const bool stereo = clip.channels() == 2;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= end) {
            if (!v.loop) {
                EndVoice(index);
                return;
            }
            // The remainder keeps the overshoot, so a loop stays in time: with 1000 frames,
            // position 1000.25 goes on at 0.25.
            v.position %= end;
        }
        const std::uint64_t at = v.position >> 32;
        std::uint64_t next = at + 1;
        // Past the last frame a loop blends towards its first frame, which avoids a seam, while
        // other clips hold their last value.
        if (next >= length) {
            next = v.loop ? 0 : at;
        }
        // The low 32 bits are the fraction between two frames: 0x40000000 is 0.25, a quarter of
        // the way from at to next.
        const float frac = static_cast<float>(v.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        float left, right;
        if (stereo) {
            const float l0 = data[at * 2], l1 = data[next * 2];
            const float r0 = data[at * 2 + 1], r1 = data[next * 2 + 1];
            left = l0 + (l1 - l0) * frac;
            right = r0 + (r1 - r0) * frac;
        } else {
            const float s0 = data[at], s1 = data[next];
            left = right = s0 + (s1 - s0) * frac;
        }
        if (v.rampLeft > 0) {
            v.level += v.rampStep;
            if (--v.rampLeft == 0) {
                // Set exactly, to drop the rounding error of the added steps. It must precede the
                // reset of ending below, since TargetOf gives 0 only while ending or paused is
                // set.
                v.level = TargetOf(v);
                if (v.ending == Ending::Stop) {
                    EndVoice(index);
                    return;
                }
                // Returning before position advances makes a resumed voice continue with this very
                // frame.
                if (v.ending == Ending::Pause) {
                    v.ending = Ending::None;
                    v.paused = true;
                    return;
                }
            }
        }
        out[i * 2] += left * v.level;
        out[i * 2 + 1] += right * v.level;
        v.position += v.step;
    }
}

void Mixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) {
        return;
    }
    TakeCommands();
    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * kChannels);
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = _voices[i];
        if (v.active && !v.paused) {
            MixVoice(i, out, frames);
        }
        // Tested again because MixVoice may just have ended the voice.
        if (v.active) {
            Publish(i);
        }
    }
    const float master = _master.load(std::memory_order_relaxed);
    const int samples = frames * kChannels;
    for (int i = 0; i < samples; ++i) {
        // Scaling comes before the limit: voices summing to 1.6 pass a master of 0.5 as 0.8, where
        // clamping first would give 0.5.
        out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
    }
    // Stored last, once no voice reads clip data for this buffer, because the game thread may
    // release retired clips as soon as it sees the number.
    _completedSequence.store(_appliedSequence, std::memory_order_release);
}

}  // namespace bv
