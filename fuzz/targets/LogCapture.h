#pragma once
#include <string>
#include <vector>

#include "platform/device/Log.h"

namespace bv::fuzz {

// Collects the platform log's warnings and errors while it lives, so a target
// can check what the code under test reported.
class LogCapture {
  public:
    LogCapture() {
        _id = Log::AddCallback([this](LogKind kind, std::string_view text) {
            if (kind != LogKind::Log) {
                lines.emplace_back(text);
            }
        });
    }
    ~LogCapture() { Log::RemoveCallback(_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

  private:
    int _id = 0;
};

}  // namespace bv::fuzz
