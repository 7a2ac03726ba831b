#pragma once
#include <string>

#include "platform/device/IClipboard.h"
#include "platform/device/IShareSheet.h"
#include "platform/device/IUrlOpener.h"
#include "platform/device/IVibrator.h"

namespace bv {

// The device services of a browser page.
//
// A page may open a window, share or write the clipboard only while the
// player's last touch, click or key is fresh (its "user activation"). The
// game acts a frame or more after the touch that asked (a tap is read in the
// next frame, a screenshot is encoded first), so the page does the act at
// once when the activation still holds, else on the player's next touchend,
// click or key.

// The clipboard: writes go to the system clipboard (navigator.clipboard, or
// a copy command where that is missing); a page cannot read it without
// asking, so the text read back is the last one this game wrote. Pasting
// into a text field goes through the page's text box instead, natively.
class BrowserClipboard final : public IClipboard {
  public:
    std::string GetText() override { return _last; }
    void SetText(std::string_view text) override;

  private:
    std::string _last;
};

// window.open in a new tab, with no access back to this page.
class BrowserUrlOpener final : public IUrlOpener {
  public:
    bool Open(const std::string& url) override;
};

// navigator.vibrate, where the device has it (nothing elsewhere).
class BrowserVibrator final : public IVibrator {
  public:
    static constexpr int kBuzzMilliseconds = 250;
    void Vibrate() override;
};

// The Web Share API with the screenshot as a file where the browser can
// share files; elsewhere (or when sharing fails) the picture is downloaded
// and the text copied. A player who closes the share sheet is not asked again.
class BrowserShareSheet final : public IShareSheet {
  public:
    void Share(const ShareContent& content) override;
};

}  // namespace bv
