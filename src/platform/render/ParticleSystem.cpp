#include "platform/render/ParticleSystem.h"

namespace bv {
void ParticleSystem::Play(bool) {
    _playing = true;
}
void ParticleSystem::Stop(bool) {
    _playing = false;
}
void ParticleSystem::Clear(bool) {}
}  // namespace bv
