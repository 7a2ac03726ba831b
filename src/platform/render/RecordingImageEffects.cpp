/*
 * Stands in for a GPU's image effects by handing out handles to numbered slots and logging
 * borrows, discards and passes. A handle pairs a slot's id with the generation it had when
 * borrowed; giving the slot back raises the generation, so older copies of the handle stop
 * matching. BeginFrame clears the logs and borrows the world's image, effects then borrow, draw
 * and give back, and EndFrame reclaims what is left. A call with a dead handle is counted and
 * otherwise ignored.
 */
#include "platform/render/RecordingImageEffects.h"

#include <algorithm>

namespace bv {

const Material::Property* RecordingImageEffects::BlitRecord::Find(std::string_view name) const {
    for (int i = 0; i < propertyCount; ++i) {
        if (properties[static_cast<std::size_t>(i)].Name() == name) {
            return &properties[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

RecordingImageEffects::RecordingImageEffects() {
    _slots.reserve(32);
    _blits.reserve(32);
    _borrowed.reserve(32);
    _discarded.reserve(32);
}

void RecordingImageEffects::ClearRecords() {
    _blits.clear();
    _borrowed.clear();
    _discarded.clear();
}

RenderTexture RecordingImageEffects::BeginFrame(int width, int height) {
    ClearRecords();
    _output = {RenderTexture::kOutput, 0, std::max(1, width), std::max(1, height),
               RenderTextureFormat::ARGB32};
    _world = GetTemporary(width, height, RenderTextureFormat::ARGB32);
    _borrowed.clear();  // the world's image is the backend's, not the effects'
    return _world;
}

int RecordingImageEffects::EndFrame() {
    // Given back before the loop, so that only images borrowed by effects count as leaks.
    ReleaseTemporary(_world);
    _world = {};
    int leaks = 0;
    for (Slot& s : _slots) {
        if (s.inUse) {
            s.inUse = false;
            // Makes a handle kept past the end of the frame stale in the next one.
            ++s.generation;
            ++leaks;
        }
    }
    _leaked += leaks;
    return leaks;
}

bool RecordingImageEffects::Live(RenderTexture t) const {
    if (t.IsOutput()) {
        return true;
    }
    if (t.id < 1 || static_cast<std::size_t>(t.id) > _slots.size()) {
        return false;
    }
    const Slot& s = _slots[static_cast<std::size_t>(t.id - 1)];
    // For example, handle {id 1, generation 0} is released and the slot moves to generation 1; the
    // next borrower also gets id 1, but the old handle no longer matches.
    return s.inUse && s.generation == t.generation;
}

RenderTexture RecordingImageEffects::GetTemporary(int width, int height,
                                                  RenderTextureFormat format) {
    if (width < 1 || height < 1) {
        ++_zeroSize;
    }
    std::size_t index = 0;
    // Takes the lowest free slot, so the vector grows only when all slots are in use at once.
    while (index < _slots.size() && _slots[index].inUse) {
        ++index;
    }
    if (index == _slots.size()) {
        _slots.push_back({});
    }
    Slot& s = _slots[index];
    s.inUse = true;
    // A size below 1 has been counted above; the handle is still usable, with that side raised to
    // 1.
    const RenderTexture t{static_cast<int>(index) + 1, s.generation, std::max(1, width),
                          std::max(1, height), format};
    _borrowed.push_back(t);
    return t;
}

void RecordingImageEffects::ReleaseTemporary(RenderTexture texture) {
    if (!Live(texture) || texture.IsOutput()) {
        ++_stale;
        return;
    }
    Slot& s = _slots[static_cast<std::size_t>(texture.id - 1)];
    s.inUse = false;
    ++s.generation;
}

void RecordingImageEffects::DiscardContents(RenderTexture texture) {
    if (!Live(texture)) {
        ++_stale;
        return;
    }
    _discarded.push_back(texture);
}

void RecordingImageEffects::Blit(RenderTexture source, RenderTexture destination,
                                 const Material* material, int pass) {
    // The output may be drawn to but not read from, so it is refused as a source.
    if (!Live(source) || !Live(destination) || source.IsOutput()) {
        ++_stale;
        return;
    }
    BlitRecord r;
    r.source = source;
    r.destination = destination;
    r.pass = pass;
    Record(r, material);
}

void RecordingImageEffects::RedrawWorld(RenderTexture destination) {
    if (!Live(destination) || destination.IsOutput()) {
        ++_stale;
        return;
    }
    BlitRecord r;
    r.kind = BlitRecord::Kind::Redraw;
    r.destination = destination;
    Record(r, nullptr);
}

void RecordingImageEffects::BlitAdd(RenderTexture source, RenderTexture destination,
                                    const Material* material, int pass, float reach) {
    if (!Live(source) || !Live(destination) || source.IsOutput()) {
        ++_stale;
        return;
    }
    BlitRecord r;
    r.kind = BlitRecord::Kind::Add;
    r.source = source;
    r.destination = destination;
    r.pass = pass;
    r.reach = reach;
    Record(r, material);
}

void RecordingImageEffects::Record(BlitRecord r, const Material* material) {
    r.copy = material == nullptr;
    if (material) {
        // The values are copied because the caller may change the material before its next pass.
        r.propertyCount = material->propertyCount();
        for (int i = 0; i < r.propertyCount; ++i) {
            r.properties[static_cast<std::size_t>(i)] = material->property(i);
        }
    }
    _blits.push_back(r);
}

}  // namespace bv
