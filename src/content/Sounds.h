#pragma once
#include "audio/SoundBank.h"

namespace bv {

// The game's sounds, synthesized at start-up (a few milliseconds) rather than
// shipped as files: the same samples on every launch at a given rate.
SoundBank SynthesizeSounds(int sampleRate = 48000);

}  // namespace bv
