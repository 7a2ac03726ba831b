#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/device/IUrlOpener.h"

namespace bv {

// Opens addresses with xdg-open, started directly (posix_spawnp) with the
// address as its one argument: no shell ever sees it, so quotes, spaces, ';'
// or "$(...)" in an address are only characters. The program gets /dev/null
// for its standard streams (its chatter must not mix with the game's log
// lines on stdout), no other descriptor of the game, its own session and
// default signal handling. It is reaped by a small waiting thread, so no
// zombie is left and no frame waits for it.
class XdgUrlOpener final : public IUrlOpener {
  public:
    explicit XdgUrlOpener(std::string program = "xdg-open") : _program(std::move(program)) {}
    bool Open(const std::string& url) override;

    // The argument vector that is executed: the program, then the address.
    static std::vector<std::string> BuildArgv(const std::string& program, const std::string& url);

  private:
    std::string _program;
};

}  // namespace bv
