// The close call's praise as the player sees it: the drawn corners of the
// label, in the whole game. The right label is tilted clockwise; the left
// one's box is turned half a turn about the vertical axis, so it leans the
// other way, and its text, turned back inside the box, still reads forwards.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/render/NullRenderBackend.h"
#include "platform/ui/Text.h"
#include "support/RunHarness.h"
#include "world/TextAnimator.h"

namespace bv {
namespace {

TEST(PraiseTextDraw, TheTwoSidesLeanOppositeWaysWithinTheirTilt) {
    test::RunHarness h;
    const auto& backend = static_cast<const NullRenderBackend&>(h.host.render().backend());
    TextAnimator& praise = *TextAnimator::Instance.Get();
    bool seen[2] = {false, false};  // left, right
    for (int shown = 0; shown < 40 && !(seen[0] && seen[1]); ++shown) {
        praise.ShowText("Nice!");
        h.Run(0.15);  // popped in, held
        for (int side = 0; side < 2; ++side) {
            const TextComponent& c =
                side == 0 ? praise.leftTextComponent : praise.rightTextComponent;
            const NullRenderBackend::RecordedUi* d = backend.FindUi(c.text->gameObject());
            if (!d) {
                continue;
            }
            seen[side] = true;
            SCOPED_TRACE(side == 0 ? "left" : "right");
            // The text's top edge, from its first letter's corner to its last's.
            const Vec2 top = d->draw.corners[1] - d->draw.corners[0];
            EXPECT_GT(top.x, 0) << "the text reads forwards, not mirrored";
            // Screen y grows downwards: both tops fall away from the middle,
            // the left text towards its first letter, the right towards its last.
            if (side == 0) {
                EXPECT_LT(top.y, 0) << "the end away from the screen's middle is lower";
            } else {
                EXPECT_GT(top.y, 0) << "the end away from the screen's middle is lower";
            }
            const float tilt =
                std::atan2(std::fabs(top.y), std::fabs(top.x)) * 180 / std::numbers::pi_v<float>;
            EXPECT_GE(tilt, 5 - 1e-3f);
            EXPECT_LE(tilt, 35 + 1e-3f);
        }
        h.Run(1.1);  // gone
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

}  // namespace
}  // namespace bv
