#pragma once
#include "platform/scene/Scene.h"

namespace bv {

// The game scene's service objects.
// The screen capture on its own canvas, drawn above every panel, with the
// overlay that the screenshot carries (a banner with the level label; built
// inactive: it is shown only for the frame a picture is taken).
Template ScreenCaptureTemplate();
// The desktop share sheet on its own canvas above everything, inactive until
// something is shared (controls Copy, OpenFolder, Close).
Template ShareSheetTemplate();
// The developer console's model (its panel is drawn by the desktop program).
Template DebugConsoleTemplate();

}  // namespace bv
