#pragma once
#include <string>

namespace bv {

// What the device's share sheet is given: the attached file (no MIME type),
// the subject, the title and the text.
struct ShareContent {
    std::string filePath;
    std::string subject;
    std::string title;
    std::string text;
    bool operator==(const ShareContent&) const = default;
};

// Shows a share sheet. Nothing waits for what the player chooses in it.
class IShareSheet {
  public:
    virtual ~IShareSheet() = default;
    virtual void Share(const ShareContent& content) = 0;
};

}  // namespace bv
