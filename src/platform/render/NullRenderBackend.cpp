/*
 * Records each frame into buffers that are reused, then answers questions from the copies. Render
 * overwrites the last frame's records and runs the image effects on the recorder; the Find methods
 * scan in draw order and return the first match or null. What they return points into those
 * buffers, so it holds only until the next Render.
 */
#include "platform/render/NullRenderBackend.h"

#include <algorithm>

#include "platform/render/ImageEffect.h"
#include "platform/render/Picture.h"
#include "platform/scene/GameObject.h"

namespace bv {
namespace {
// Grows by at least half: a capacity of 100 asked for 101 becomes 150.
template <typename T>
void Reserve(std::vector<T>& v, std::size_t needed) {
    if (v.capacity() < needed) {
        v.reserve(std::max(needed, v.capacity() + v.capacity() / 2));
    }
}
}  // namespace

// Only the address is kept, so the atlas must outlive its use by SpriteName.
void NullRenderBackend::SetAtlas(const SpriteAtlas& atlas) {
    _atlas = &atlas;
}

void NullRenderBackend::Render(const DrawList& frame) {
    ++_frames;
    _screen = frame.screenSize;
    _clear = frame.clearColor;
    _camera = frame.camera;
    // Grown with headroom, so that a frame a few draws longer than any before
    // (a button revealed late) does not allocate again.
    Reserve(_sprites, frame.sprites.size());
    Reserve(_particles, frame.particles.size());
    _sprites.assign(frame.sprites.begin(), frame.sprites.end());
    _particles.assign(frame.particles.begin(), frame.particles.end());
    // Entries beyond this frame's count keep their strings' capacity for the
    // next frames.
    if (_ui.size() < frame.ui.size()) {
        // The vector never shrinks, which is why readers must stop at _uiCount.
        _ui.resize(std::max(frame.ui.size(), _ui.size() + _ui.size() / 2));
    }
    _uiCount = frame.ui.size();
    for (std::size_t i = 0; i < _uiCount; ++i) {
        RecordedUi& r = _ui[i];
        // The copied draw still views the frame's own text, so the view is turned to r.text once
        // that is filled. This is redone for every entry in use, as a resize above may have moved
        // the strings.
        r.draw = frame.ui[i];
        r.text.assign(frame.ui[i].text);
        r.draw.text = r.text;
        // The picture itself may be gone before a test looks: keep its serial.
        r.pictureSerial = r.draw.picture ? r.draw.picture->serial : 0;
        r.draw.picture = nullptr;
    }
    if (!frame.effects.empty()) {
        // The world image is only a recorded one here, and even a lone additive effect goes
        // through OnRenderImage.
        const RenderTexture world = _effects.BeginFrame(static_cast<int>(frame.screenSize.x),
                                                        static_cast<int>(frame.screenSize.y));
        ImageEffect::RunChain(frame.effects, world, _effects.output(), _effects);
        _effects.EndFrame();
    } else {
        // Keeps imageEffects() from reporting the calls of an earlier frame that had effects.
        _effects.ClearRecords();
    }
}

const SpriteDraw* NullRenderBackend::FindSprite(const GameObject& object) const {
    for (const SpriteDraw& d : _sprites) {
        // A sprite and a particle system on one object share its id, so the flag tells their draws
        // apart.
        if (d.object == object.id() && !d.isParticles) {
            return &d;
        }
    }
    return nullptr;
}

const SpriteDraw* NullRenderBackend::FindParticles(const GameObject& object) const {
    for (const SpriteDraw& d : _sprites) {
        if (d.object == object.id() && d.isParticles) {
            return &d;
        }
    }
    return nullptr;
}

const NullRenderBackend::RecordedUi* NullRenderBackend::FindUi(const GameObject& object) const {
    for (std::size_t i = 0; i < _uiCount; ++i) {
        if (_ui[i].draw.object == object.id()) {
            return &_ui[i];
        }
    }
    return nullptr;
}

const NullRenderBackend::RecordedUi* NullRenderBackend::FindText(std::string_view text) const {
    for (std::size_t i = 0; i < _uiCount; ++i) {
        if (_ui[i].draw.kind == UiDraw::Kind::Text && _ui[i].text == text) {
            return &_ui[i];
        }
    }
    return nullptr;
}

bool NullRenderBackend::IsDrawn(const GameObject& object) const {
    return FindSprite(object) || FindParticles(object) || FindUi(object);
}

std::string_view NullRenderBackend::SpriteName(int region) const {
    // Having no atlas, a negative region or one past the end all give an empty name.
    if (!_atlas || region < 0 || static_cast<std::size_t>(region) >= _atlas->regions.size()) {
        return {};
    }
    return _atlas->regions[static_cast<std::size_t>(region)].name;
}

}  // namespace bv
