#pragma once
#include <string>

namespace bv {

// Hands an address to the desktop (browser, mail program, file manager).
// Device::OpenUrl checks the address before it gets here.
class IUrlOpener {
  public:
    virtual ~IUrlOpener() = default;
    // False when the opener could not be started.
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace bv
