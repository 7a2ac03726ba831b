#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/RecordingImageEffects.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteAtlas.h"

namespace bv {

class GameObject;

// The headless backend: draws nothing and keeps a copy of the last frame, so
// tests (and the scripted player) can ask what is on screen: is the vehicle
// drawn, in which colour, which texts show. Copies go into reused buffers;
// after the first frames recording allocates nothing. The camera's image
// effects run every frame on a recorder of image sizes and passes.
class NullRenderBackend final : public RenderBackend {
  public:
    struct RecordedUi {
        UiDraw draw;                      // its text view points at `text` below
        std::string text;                 // the text's own copy
        std::uint64_t pictureSerial = 0;  // the run-time picture drawn, 0 for none
    };

    void SetAtlas(const SpriteAtlas& atlas) override;
    void Render(const DrawList& frame) override;
    // Paints the last frame in flat colours (FlatRasterizer): the camera's
    // background, every sprite and particle as a filled quad, the UI's quads,
    // and texts as blocks; so headless screenshots are real pictures.
    bool ReadPixels(int x, int y, int width, int height, std::span<std::uint8_t> rgb) override;

    std::int64_t framesRendered() const { return _frames; }
    const SpriteAtlas* atlas() const { return _atlas; }
    Vec2 screenSize() const { return _screen; }
    Color clearColor() const { return _clear; }
    const CameraView& camera() const { return _camera; }

    std::span<const SpriteDraw> sprites() const { return _sprites; }
    std::span<const ParticleQuad> particles() const { return _particles; }
    std::span<const RecordedUi> ui() const { return {_ui.data(), _uiCount}; }

    // The last frame's world draw of the object (its sprite, or its particles),
    // null when it was not drawn.
    const SpriteDraw* FindSprite(const GameObject& object) const;
    const SpriteDraw* FindParticles(const GameObject& object) const;
    // The last frame's first UI quad or text of the object.
    const RecordedUi* FindUi(const GameObject& object) const;
    const RecordedUi* FindText(std::string_view text) const;
    bool IsDrawn(const GameObject& object) const;
    // The atlas name of a region, "" for a plain quad.
    std::string_view SpriteName(int region) const;
    // What the last frame's image effects borrowed and drew.
    const RecordingImageEffects& imageEffects() const { return _effects; }

  private:
    const SpriteAtlas* _atlas = nullptr;
    std::int64_t _frames = 0;
    Vec2 _screen;
    Color _clear;
    CameraView _camera;
    std::vector<SpriteDraw> _sprites;
    std::vector<ParticleQuad> _particles;
    std::vector<RecordedUi> _ui;  // only the first _uiCount are this frame's
    std::size_t _uiCount = 0;
    RecordingImageEffects _effects;
};

}  // namespace bv
