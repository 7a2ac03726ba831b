#pragma once
#include <optional>

#include "platform/device/IShareSheet.h"

namespace bv {

// The headless share sheet: logs what would be shared and keeps the last one.
class LogShareSheet final : public IShareSheet {
  public:
    void Share(const ShareContent& content) override;
    int shareCount() const { return _count; }
    const std::optional<ShareContent>& last() const { return _last; }

  private:
    int _count = 0;
    std::optional<ShareContent> _last;
};

}  // namespace bv
