#pragma once
#include <string>
#include <string_view>

namespace bv {

// The system clipboard's text. The window installs one backed by SDL; without
// it the in-memory MemoryClipboard is used.
class IClipboard {
  public:
    virtual ~IClipboard() = default;
    virtual std::string GetText() = 0;
    virtual void SetText(std::string_view text) = 0;
};

}  // namespace bv
