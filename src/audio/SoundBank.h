#pragma once
#include "audio/EnumSfxAudioClipDictionary.h"
#include "platform/audio/AudioClip.h"

namespace bv {

// Every sound the audio manager plays: an effect for each EnumSfx, the coin's
// glass ping and the music loop (the game's own are in content/Sounds.h).
struct SoundBank {
    EnumSfxAudioClipDictionary sfx;
    ClipRef glass;
    ClipRef music;  // stereo, loops without a seam
};

}  // namespace bv
