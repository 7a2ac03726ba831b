#pragma once
#include <string>
#include <string_view>

#include "platform/device/IClipboard.h"
#include "platform/device/IShareSheet.h"
#include "platform/device/IUrlOpener.h"
#include "platform/device/IVibrator.h"

namespace bv {

// The device services the game calls: opening an address, the clipboard,
// vibration, the share sheet and asking the program to quit. The program
// installs the backends it has (the window: xdg-open, SDL's clipboard, a
// controller's rumble, its in-game share sheet); without them the headless
// ones serve: addresses are logged instead of opened, the clipboard lives in
// memory, vibration is counted, sharing is logged. Main thread only, except
// Quit and QuitRequested.
class Device {
  public:
    // Only http, https, mailto and file addresses are opened (a game has no
    // business starting other handlers), and none with control characters.
    static bool IsOpenableUrl(std::string_view url, std::string* why = nullptr);
    // False (with a warning logged) when the address is refused or the opener
    // failed. Without an opener the address is logged and true returned.
    static bool OpenUrl(const std::string& url);
    static void SetUrlOpener(IUrlOpener* opener);

    static IClipboard& Clipboard();
    static void SetClipboard(IClipboard* clipboard);

    static void Vibrate();
    static void SetVibrator(IVibrator* vibrator);

    static void Share(const ShareContent& content);
    static IShareSheet& ShareSheet();
    static void SetShareSheet(IShareSheet* sheet);

    // The program loop reads the request and ends after the current frame.
    static void Quit();
    static bool QuitRequested();
    static void ClearQuitRequest();

    // Puts the headless backends back and clears the quit request (tests).
    static void ResetToDefaults();
};

}  // namespace bv
