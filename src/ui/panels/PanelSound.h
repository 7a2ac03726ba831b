#pragma once
#include "audio/AudioManager.h"
#include "audio/EnumSfx.h"

namespace bv {

// A panel's button sound, through the audio manager when there is one.
inline void PlayPanelSound(EnumSfx sfx) {
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySfx(sfx);
    }
}

}  // namespace bv
