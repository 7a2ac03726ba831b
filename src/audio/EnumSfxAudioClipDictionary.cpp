/*
 * Looks up and stores clips in an array indexed by the effect's value, after a range check.
 */
#include "audio/EnumSfxAudioClipDictionary.h"

#include <utility>

namespace bv {
namespace {
bool InRange(EnumSfx sfx) {
    const auto i = static_cast<std::int32_t>(sfx);
    return i >= 0 && i < kEnumSfxCount;
}
}  // namespace

const ClipRef& EnumSfxAudioClipDictionary::Get(EnumSfx sfx) const {
    // Static, because Get returns a reference that must outlive the call.
    static const ClipRef kNone;
    return InRange(sfx) ? _clips[static_cast<std::size_t>(sfx)] : kNone;
}

void EnumSfxAudioClipDictionary::Set(EnumSfx sfx, ClipRef clip) {
    if (InRange(sfx)) {
        _clips[static_cast<std::size_t>(sfx)] = std::move(clip);
    }
}

}  // namespace bv
