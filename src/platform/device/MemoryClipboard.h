#pragma once
#include <string>
#include <string_view>

#include "platform/device/IClipboard.h"

namespace bv {

// A clipboard that lives in the process: headless runs and tests.
class MemoryClipboard final : public IClipboard {
  public:
    std::string GetText() override { return _text; }
    void SetText(std::string_view text) override { _text = text; }

  private:
    std::string _text;
};

}  // namespace bv
