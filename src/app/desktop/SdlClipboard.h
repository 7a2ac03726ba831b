#pragma once
#include "platform/device/IClipboard.h"

namespace bv {

// The system clipboard through SDL (needs SDL's video running: the window).
class SdlClipboard final : public IClipboard {
  public:
    std::string GetText() override;
    void SetText(std::string_view text) override;
};

}  // namespace bv
