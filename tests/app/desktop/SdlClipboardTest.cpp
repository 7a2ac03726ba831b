/*
 * Sends text through the clipboard and back: a newline and multi-byte characters must survive
 * unchanged, and a second SetText must replace the first text, not add to it.
 */
#include "app/desktop/SdlClipboard.h"

#include <gtest/gtest.h>

#include "support/GlTestWindow.h"

namespace bv {
namespace {

TEST(SdlClipboard, TextGoesInAndComesBackWhole) {
    test::GlTestWindow gl(64, 64);  // SDL's clipboard lives with its video
    BV_REQUIRE_GL(gl);
    SdlClipboard clipboard;
    const std::string log = "0.016 log Game manager initialized\n0.020 error Net not available! é€";
    clipboard.SetText(log);
    EXPECT_EQ(clipboard.GetText(), log);
    clipboard.SetText("");
    EXPECT_EQ(clipboard.GetText(), "");
}

}  // namespace
}  // namespace bv
