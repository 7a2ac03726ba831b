#include "audio/AudioManager.h"

#include <algorithm>

#include "audio/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Singleton.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/Tween.h"

namespace bv {
namespace {

// The feel of the mix, in one place.
constexpr float kDuckedMusicVolume = 0.75f;
constexpr float kFullMusicVolume = 1.0f;
constexpr float kCoinPitchStep = 0.07f;
constexpr float kCoinPitchMax = 1.45f;
constexpr float kCoinPitchResetSeconds = 1.0f;
constexpr float kPauseFadeSeconds = 0.3f;

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// --- lifecycle ---------------------------------------------------------------

void AudioManager::Awake() {
    if (!ClaimInstance(Instance, this)) {
        return;
    }
    gameObject().scene().DontDestroyOnLoad(&gameObject());
}

void AudioManager::Start() {
    if (Instance.Get() != this) {
        return;  // a second copy, already on its way out
    }
    if (PlayerPrefs::GetInt(_initKey) != 1) {
        // One transaction: a launch cut short here leaves all or nothing.
        StoreBatch batch(PlayerPrefs::Installed());
        PlayerPrefs::SetInt(_sfxKey, 1);
        PlayerPrefs::SetInt(_musicKey, 1);
        PlayerPrefs::SetInt(_initKey, 1);
    }
    _isSfxOn = PlayerPrefs::GetInt(_sfxKey) == 1;
    _isMusicOn = PlayerPrefs::GetInt(_musicKey) == 1;
    Log::Info(std::string("Sfx : ") + BoolText(_isSfxOn));
    Log::Info(std::string("Music : ") + BoolText(_isMusicOn));
    if (!_isMusicOn && mainMusicAudioSource) {
        mainMusicAudioSource->Stop();
    }
}

void AudioManager::OnDestroy() {
    if (Instance.Get() == this) {
        Instance.Reset();
    }
}

// --- effects and coins -------------------------------------------------------

void AudioManager::PlaySfx(EnumSfx sfx) {
    if (!_isSfxOn) {
        return;
    }
    const ClipRef& clip = sfxDictionary.Get(sfx);
    if (!clip) {
        Log::Warning(ToString(sfx) + " does not contain in the dictionary");
        return;
    }
    SetDuckedVolume(kDuckedMusicVolume);
    if (_isVolumeDownTweenRunning) {
        Tween::Cancel(_volumeDownTweenId);
    }
    _isVolumeDownTweenRunning = true;
    // Scaled time on purpose: a pause holds the music down until play resumes.
    _volumeDownTweenId = Tween::DelayedCall(&gameObject(), clip->length(), [this] {
        SetDuckedVolume(kFullMusicVolume);
        _isVolumeDownTweenRunning = false;
    });
    if (sfxAudioSource) {
        sfxAudioSource->SetPitch(1);
        sfxAudioSource->PlayOneShot(clip);
    }
}

void AudioManager::PlayCoin() {
    if (!_isSfxOn) {
        return;
    }
    if (_isCoinTweenRunning) {
        Tween::Cancel(_coinTweenId);
    }
    _pitch = std::min(_pitch + kCoinPitchStep, kCoinPitchMax);
    if (coinAudioSource) {
        coinAudioSource->SetPitch(_pitch);
        coinAudioSource->PlayOneShot(glassSfx);
    }
    _isCoinTweenRunning = true;
    _coinTweenId = Tween::DelayedCall(&gameObject(), kCoinPitchResetSeconds, [this] {
        _pitch = 1;
        _isCoinTweenRunning = false;
    });
}

// --- music volume, pause and resume ----------------------------------------

float AudioManager::MusicVolume() const {
    return mainMusicAudioSource ? mainMusicAudioSource->volume() : kFullMusicVolume;
}

void AudioManager::SetVolume(float f) {
    if (mainMusicAudioSource) {
        mainMusicAudioSource->SetVolume(f);
    }
}

void AudioManager::SetDuckedVolume(float f) {
    if (_musicPause == MusicPause::Playing) {
        SetVolume(f);
    } else {
        _mainVol = f;
    }
}

void AudioManager::CancelFade() {
    if (_fadeTweenId != 0) {
        Tween::Cancel(_fadeTweenId);
        _fadeTweenId = 0;
    }
}

void AudioManager::Pause() {
    AudioManager* m = Instance.Get();
    if (!m) {
        return;
    }
    // The volume to return to is taken only when the music leaves normal
    // play: a pause while resuming, or a second pause, keeps the first one.
    if (m->_musicPause == MusicPause::Playing) {
        m->_mainVol = m->MusicVolume();
    }
    // One fade at a time, from where the volume is now: a resume fade left
    // running would fight this one and restart the music after it.
    m->CancelFade();
    m->_musicPause = MusicPause::FadingOut;
    m->_fadeTweenId = Tween::Value(&m->gameObject(), m->MusicVolume(), 0, kPauseFadeSeconds)
                          .SetIgnoreTimeScale(true)
                          .SetOnUpdate([m](float v) { m->SetVolume(v); })
                          .SetOnComplete([m] {
                              m->_fadeTweenId = 0;
                              m->_musicPause = MusicPause::Paused;
                              if (m->mainMusicAudioSource) {
                                  m->mainMusicAudioSource->Pause();
                              }
                          });
}

void AudioManager::UnPause() {
    AudioManager* m = Instance.Get();
    if (!m || m->_musicPause == MusicPause::Playing) {
        return;  // nothing paused: a fade to the unsaved volume would mute the music
    }
    m->CancelFade();
    m->_musicPause = MusicPause::FadingIn;
    const float from = m->MusicVolume();
    // The fade runs from 0 to 1 and scales towards _mainVol as it is when
    // each update runs, so an effect ending during the fade still lifts it.
    m->_fadeTweenId =
        Tween::Value(&m->gameObject(), 0, 1, kPauseFadeSeconds)
            .SetIgnoreTimeScale(true)
            .SetOnUpdate([m, from](float t) { m->SetVolume(from + (m->_mainVol - from) * t); })
            .SetOnComplete([m] {
                m->_fadeTweenId = 0;
                m->_musicPause = MusicPause::Playing;
                // Music switched off during the pause stays off.
                if (m->_isMusicOn && m->mainMusicAudioSource) {
                    m->mainMusicAudioSource->Resume();
                }
            });
}

// --- switches ------------------------------------------------------------------

bool AudioManager::FlipSwitch(bool& on, const std::string& key) {
    on = !on;
    PlayerPrefs::SetInt(key, on ? 1 : 0);
    Log::Info(BoolText(on));
    return on;
}

bool AudioManager::ToggleSfx() {
    AudioManager* m = Instance.Get();
    return m && FlipSwitch(m->_isSfxOn, m->_sfxKey);
}

bool AudioManager::ToggleMusic() {
    AudioManager* m = Instance.Get();
    if (!m) {
        return false;
    }
    const bool on = FlipSwitch(m->_isMusicOn, m->_musicKey);
    if (m->mainMusicAudioSource) {
        if (on) {
            m->mainMusicAudioSource->Play();
        } else {
            m->mainMusicAudioSource->Pause();
        }
    }
    return on;
}

// --- scene data ----------------------------------------------------------------

Template AudioManager::CreateTemplate(const SoundBank& bank) {
    return [bank](Scene& scene) -> GameObject* {
        Scene::BuildScope scope(scene);
        GameObject* root = scene.CreateObject("AudioManager");
        const auto source = [&scene, root](const char* name) {
            return scene.CreateObject(name, &root->transform())->AddComponent<AudioSource>();
        };
        AudioSource* sfx = source("SfxSource");
        AudioSource* coin = source("CoinSource");
        AudioSource* music = source("MusicSource");
        music->clip = bank.music;
        music->SetLoop(true);
        music->playOnAwake = true;
        auto* manager = root->AddComponent<AudioManager>();
        manager->sfxAudioSource = sfx;
        manager->coinAudioSource = coin;
        manager->mainMusicAudioSource = music;
        manager->glassSfx = bank.glass;
        manager->sfxDictionary = bank.sfx;
        return root;
    };
}

}  // namespace bv
