#pragma once
#include <array>

#include "audio/EnumSfx.h"
#include "platform/audio/AudioClip.h"

namespace bv {

// The clip of each effect, as the scene fills it in. An effect may have none.
class EnumSfxAudioClipDictionary {
  public:
    // The clip of `sfx`, or null.
    const ClipRef& Get(EnumSfx sfx) const;
    void Set(EnumSfx sfx, ClipRef clip);
    void Remove(EnumSfx sfx) { Set(sfx, nullptr); }

  private:
    std::array<ClipRef, kEnumSfxCount> _clips;
};

}  // namespace bv
