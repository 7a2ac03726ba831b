#pragma once
#include "audio/EnumSfxAudioClipDictionary.h"
#include "platform/audio/AudioClip.h"

namespace bv {

// Every sound of the game: an effect for each EnumSfx, the coin's glass ping
// and the music loop. They are synthesized at start-up (a few milliseconds)
// rather than shipped as files.
struct SoundBank {
    EnumSfxAudioClipDictionary sfx;
    ClipRef glass;
    ClipRef music;  // stereo, loops without a seam

    static SoundBank Synthesize(int sampleRate = 48000);
};

}  // namespace bv
