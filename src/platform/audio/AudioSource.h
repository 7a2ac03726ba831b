#pragma once
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/scene/Component.h"

namespace bv {

// A sound emitter on an object: its own clip (Play, with pitch and looping),
// plus any number of overlapping one-shots. Volume applies to everything the
// source is sounding, at once; pitch applies to its own clip, and a one-shot
// keeps the pitch the source had when it was fired, so a run of one-shots at
// rising pitches rings at each pitch rather than bending the earlier ones.
// Pause, Resume and Stop act on everything the source sounds.
//
// It plays through Mixer::Current(); without a mixer every call only keeps
// the settings. Disabling the source stops it; enabling it with playOnAwake
// set plays its clip.
class AudioSource : public Component {
  public:
    ClipRef clip;
    bool playOnAwake = false;

    float volume() const { return _volume; }
    void SetVolume(float volume);  // 0..1
    float pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool loop() const { return _loop; }
    void SetLoop(bool loop);

    // Starts `clip` from its beginning (a playing clip restarts), and resumes
    // paused one-shots.
    void Play();
    void Stop();
    void Pause();
    // Continues from where Pause left everything; nothing if not paused.
    void Resume();
    void PlayOneShot(const ClipRef& oneShot, float volumeScale = 1);

    // The source's own clip is playing and not paused (one-shots do not count).
    bool isPlaying() const;
    bool IsPaused() const;
    // Seconds into the source's own clip; 0 when it is not playing.
    float time() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // The current mixer; a source that last played through another one forgets
    // its handles (they belong to that mixer).
    Mixer* Output();

    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    bool _paused = false;
    VoiceId _voice;
    std::uint32_t _group = 0;
    std::uint64_t _mixerSerial = 0;
};

}  // namespace bv
