#pragma once
#include <string>

#include "audio/EnumSfx.h"
#include "audio/EnumSfxAudioClipDictionary.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/Scene.h"

namespace bv {

class AudioSource;
struct SoundBank;

// The game's single owner of sound: music and effects, the two persistent
// switches, and the three touches on the mix: an effect lowers the music
// while it lasts, coins in quick succession rise in pitch, and pausing fades
// the music out (resuming brings it back).
class AudioManager : public Component {
  private:
    float _pitch = 1;

  public:
    AudioSource* sfxAudioSource = nullptr;
    AudioSource* coinAudioSource = nullptr;
    AudioSource* mainMusicAudioSource = nullptr;
    ClipRef glassSfx;
    EnumSfxAudioClipDictionary sfxDictionary;
    static inline Ref<AudioManager> Instance;

    void PlaySfx(EnumSfx sfx);
    void PlayCoin();
    static void Pause();
    static void UnPause();
    static bool ToggleSfx();
    static bool ToggleMusic();
    bool IsSfxOn() const { return _isSfxOn; }
    bool IsMusicOn() const { return _isMusicOn; }

    // The manager's object as the scene has it: the manager with its three
    // sources as children ("SfxSource", "CoinSource", "MusicSource"; the music
    // loops and starts by itself), filled from `bank`.
    static Template CreateTemplate(const SoundBank& bank);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Where the music stands with respect to Pause and UnPause.
    enum class MusicPause { Playing, FadingOut, Paused, FadingIn };

    void SetVolume(float f);
    // Lowers or restores the music for an effect. While a pause holds the
    // music it changes the volume to return to instead of the live one, so
    // no fade is disturbed and the resume lands on the right level.
    void SetDuckedVolume(float f);
    void CancelFade();
    // Inverts a switch, stores it at once and logs its new state.
    static bool FlipSwitch(bool& on, const std::string& key);
    float MusicVolume() const;

    bool _isCoinTweenRunning = false;
    int _coinTweenId = 0;
    int _volumeDownTweenId = 0;
    bool _isVolumeDownTweenRunning = false;
    bool _isSfxOn = false;
    bool _isMusicOn = false;
    std::string _sfxKey = "_sfx";
    std::string _musicKey = "_music";
    std::string _initKey = "_init_audio";
    float _mainVol = 0;

    MusicPause _musicPause = MusicPause::Playing;
    int _fadeTweenId = 0;
};

}  // namespace bv
