#pragma once
#include "platform/render/DrawList.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Graphic.h"

namespace bv {

// A sprite (or, with no sprite, a plain colour) stretched over its rectangle
// and tinted by `color`. With type Sliced a sprite with a border keeps it
// unstretched (at borderScale times its pixel size, in the UI's reference
// pixels): a rounded box keeps round corners at any size. With type Filled only the first
// fillAmount (0..1, clamped) of the rectangle is drawn, filling horizontally from fillOrigin:
// loading and countdown bars. A picture, when set, is drawn instead of the
// sprite (a saved screenshot shown in the share sheet).
class Image final : public Graphic {
  public:
    enum class FillOrigin : unsigned char { Left, Right };

    Sprite sprite;
    ImageType type = ImageType::Simple;
    float borderScale = 1;
    float fillAmount = 1;
    FillOrigin fillOrigin = FillOrigin::Left;
    PicturePtr picture;

  private:
    void AddDraws(DrawList& list, const UIGeometry& where, float alpha,
                  const SpriteLibrary& sprites) override;
    SpriteLookup _lookup;
};

}  // namespace bv
