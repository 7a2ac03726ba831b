/*
 * Turns a component's settings and calls into requests to the current mixer. Output() is the gate
 * for the calls that change sound: when the mixer's serial differs from the remembered one, it
 * drops the old voice and takes a new group. Looping and pitch changes go to _voice, while volume,
 * Pause and Stop go to the group, the one way to reach a one-shot after it starts. isPlaying and
 * time compare the serial themselves and change nothing.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace bv {

Mixer* AudioSource::Output() {
    Mixer* mixer = Mixer::Current();
    if (!mixer) {
        return nullptr;
    }
    // _mixerSerial starts at 0 and mixer serials at 1, so the first call that finds a mixer also
    // gets its group here.
    if (mixer->serial() != _mixerSerial) {
        _mixerSerial = mixer->serial();
        _voice = {};
        _group = mixer->NewGroup();
        _paused = false;
    }
    return mixer;
}

void AudioSource::SetVolume(float volume) {
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (Mixer* m = Output()) {
        m->SetGroupVolume(_group, _volume);
    }
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::isfinite(pitch) ? pitch : 1.0f;
    if (Mixer* m = Output()) {
        m->SetPitch(_voice, _pitch);
    }
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (Mixer* m = Output()) {
        m->SetLoop(_voice, loop);
    }
}

void AudioSource::Play() {
    Mixer* m = Output();
    if (!m || !isActiveAndEnabled()) {
        return;
    }
    // Left set, _paused would keep isPlaying() false for the voice started below.
    if (_paused) {
        m->ResumeGroup(_group);
        _paused = false;
    }
    m->Stop(_voice);
    _voice = {};
    if (!clip) {
        return;
    }
    VoiceStart start;
    start.clip = clip;
    start.groupVolume = _volume;
    start.pitch = _pitch;
    start.loop = _loop;
    start.group = _group;
    _voice = m->Play(start);
}

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
    Mixer* m = Output();
    if (!m || !oneShot || !isActiveAndEnabled()) {
        return;
    }
    VoiceStart start;
    start.clip = oneShot;
    // The mixer multiplies gain by groupVolume, and SetVolume later replaces the second alone:
    // scale 0.5 at volume 0.8 sounds at 0.4.
    start.gain = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    start.groupVolume = _volume;
    start.pitch = _pitch;
    start.oneShot = true;
    start.group = _group;
    m->Play(start);
}

void AudioSource::Stop() {
    if (Mixer* m = Output()) {
        m->StopGroup(_group);
    }
    _voice = {};
    _paused = false;
}

void AudioSource::Pause() {
    if (Mixer* m = Output()) {
        m->PauseGroup(_group);
        _paused = true;
    }
}

void AudioSource::Resume() {
    if (!_paused) {
        return;
    }
    if (Mixer* m = Output()) {
        m->ResumeGroup(_group);
    }
    _paused = false;
}

bool AudioSource::isPlaying() const {
    Mixer* m = Mixer::Current();
    // Without the serial check, an id from an earlier mixer could match an unrelated voice in this
    // one.
    return m && m->serial() == _mixerSerial && !_paused && m->IsActive(_voice);
}

bool AudioSource::IsPaused() const {
    return _paused;
}

float AudioSource::time() const {
    Mixer* m = Mixer::Current();
    if (!m || m->serial() != _mixerSerial) {
        return 0;
    }
    return static_cast<float>(m->Position(_voice));
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace bv
