/*
 * Keeps a table of textures with their framebuffers and lends them out by handle. Acquire reuses a
 * free image that matches, or has Create fill an empty slot; Find turns a handle back into its
 * slot, and Release frees it. Slots are never removed from the table, so an index stays valid,
 * while a generation counter in each slot makes old handles fail. EndFrame runs once per frame,
 * after the last use of that frame's handles, since it takes back all that are still out.
 */
#include "platform/render/gl/GlRenderTargetPool.h"

#include <algorithm>

#include "platform/device/Log.h"

namespace bv {

GlRenderTargetPool::GlRenderTargetPool(const GlApi& gl) : _gl(gl) {
    _targets.reserve(32);
}

GlRenderTargetPool::~GlRenderTargetPool() {
    for (Target& t : _targets) {
        Destroy(t);
    }
}

bool GlRenderTargetPool::Create(Target& t, int width, int height) {
    _gl.GenTextures(1, &t.texture);
    _gl.BindTexture(GL_TEXTURE_2D, t.texture);
    // Any size (ES 2.0 allows non-power-of-two sizes with clamping and no mipmaps).
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null data reserves storage without filling it, so a new image has undefined contents
    // until something is drawn or cleared.
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    _gl.GenFramebuffers(1, &t.framebuffer);
    _gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    _gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    const GLenum status = _gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // The default framebuffer is left bound, not the previous one, and the new texture stays bound
    // to the active unit. Callers bind what they need after an Acquire.
    _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Destroy zeroes the names, so the slot counts as empty and the next Acquire can try it
        // again.
        Destroy(t);
        if (!_reportedFailure) {
            _reportedFailure = true;
            Log::Error("The GPU refused an off-screen image of " + std::to_string(width) + "x" +
                       std::to_string(height));
        }
        return false;
    }
    t.width = width;
    t.height = height;
    t.filter = GL_LINEAR;
    ++_created;
    return true;
}

void GlRenderTargetPool::Destroy(Target& t) {
    if (t.framebuffer) {
        _gl.DeleteFramebuffers(1, &t.framebuffer);
    }
    if (t.texture) {
        _gl.DeleteTextures(1, &t.texture);
    }
    t.framebuffer = 0;
    t.texture = 0;
    t.width = t.height = 0;
    t.inUse = false;
    // Bumped even when nothing is lent out, so no earlier handle can match whatever is created in
    // this slot later.
    ++t.generation;
}

RenderTexture GlRenderTargetPool::Acquire(int width, int height, RenderTextureFormat format) {
    width = std::max(1, width);
    height = std::max(1, height);
    Target* chosen = nullptr;
    Target* empty = nullptr;
    for (Target& t : _targets) {
        if (!t.texture) {
            // Remembers the first empty slot but keeps looking, since a matching image further on
            // saves creating one.
            empty = empty ? empty : &t;
        } else if (!t.inUse && t.width == width && t.height == height && t.format == format) {
            chosen = &t;
            break;
        }
    }
    if (!chosen) {
        if (!empty) {
            // Growing the vector may move every Target, so a pointer from Find must not be kept
            // across an Acquire. Handles hold an index and survive the move.
            _targets.push_back({});
            empty = &_targets.back();
        }
        if (!Create(*empty, width, height)) {
            return {};
        }
        chosen = empty;
        chosen->format = format;
    }
    chosen->inUse = true;
    chosen->contentsDiscarded = false;
    chosen->lastUsedFrame = _frame;
    return {static_cast<int>(chosen - _targets.data()) + 1, chosen->generation, width, height,
            format};
}

GlRenderTargetPool::Target* GlRenderTargetPool::Find(RenderTexture texture) {
    if (texture.id < 1 || static_cast<std::size_t>(texture.id) > _targets.size()) {
        return nullptr;
    }
    Target& t = _targets[static_cast<std::size_t>(texture.id - 1)];
    return t.inUse && t.texture && t.generation == texture.generation ? &t : nullptr;
}

void GlRenderTargetPool::SetFilter(Target& t, GLint filter) {
    // The filter is texture state and the call acts on the bound texture, so t's texture must be
    // bound to the active unit; otherwise the cached value would no longer describe it.
    if (t.filter != filter) {
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        t.filter = filter;
    }
}

bool GlRenderTargetPool::Release(RenderTexture texture) {
    Target* t = Find(texture);
    if (!t) {
        return false;
    }
    t->inUse = false;
    ++t->generation;  // the handle just given back names nothing from now on
    return true;
}

int GlRenderTargetPool::EndFrame() {
    int leaked = 0;
    for (Target& t : _targets) {
        if (t.inUse) {
            t.inUse = false;
            ++t.generation;
            ++leaked;
        }
        // The age counts from the last Acquire, not the Release. An image last acquired in frame 0
        // survives the end of frame 120 (120 > 120 is false) and is deleted at the end of frame
        // 121.
        if (t.texture && _frame - t.lastUsedFrame > kIdleFrames) {
            Destroy(t);
        }
    }
    ++_frame;
    return leaked;
}

}  // namespace bv
