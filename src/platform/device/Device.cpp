/*
 * Checks addresses before they are opened and forwards the other device calls to whichever backend
 * is installed. One process-wide table holds a pointer per service next to the headless objects,
 * so the clipboard, vibrator and share sheet pointers are never null; only the opener may be.
 * Setters keep the raw pointer without owning it, so a backend must outlive its installation. The
 * table has no lock, while the quit flag sits outside it as an atomic.
 */
#include "platform/device/Device.h"

#include <atomic>

#include "platform/device/CountingVibrator.h"
#include "platform/device/Log.h"
#include "platform/device/LogShareSheet.h"
#include "platform/device/MemoryClipboard.h"

namespace bv {
namespace {

struct Backends {
    MemoryClipboard memoryClipboard;
    CountingVibrator countingVibrator;
    LogShareSheet logShareSheet;
    IUrlOpener* opener = nullptr;
    // These defaults point into the same object, so a copied Backends would still refer to the
    // original's members.
    IClipboard* clipboard = &memoryClipboard;
    IVibrator* vibrator = &countingVibrator;
    IShareSheet* shareSheet = &logShareSheet;
};

Backends& State() {
    static Backends* backends = new Backends();  // outlives every static user at exit
    return *backends;
}

std::atomic<bool> gQuitRequested{false};

bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// `why` is written only on refusal and may be null.
bool Device::IsOpenableUrl(std::string_view url, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) {
            *why = reason;
        }
        return false;
    };
    for (const char ch : url) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
        // character without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            return refuse("it contains control characters");
        }
    }
    // A scheme is a letter followed by letters, digits, '+', '-' or '.'.
    const std::size_t colon = url.find(':');
    // An empty address stops at the npos test, so url[0] is never read out of range.
    if (colon == std::string_view::npos || colon == 0 || !IsAsciiAlpha(url[0])) {
        return refuse("it has no scheme");
    }
    std::string scheme;
    for (const char ch : url.substr(0, colon)) {
        if (!IsAsciiAlpha(ch) && !(ch >= '0' && ch <= '9') && ch != '+' && ch != '-' && ch != '.') {
            return refuse("it has no scheme");
        }
        // Lower-cased so that "HTTPS:" matches the names compared below.
        scheme.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch);
    }
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.size() <= 2 || rest.substr(0, 2) != "//") {
            return refuse("it has no host");
        }
        return true;
    }
    if (scheme == "mailto" || scheme == "file") {
        if (rest.empty()) {
            return refuse("it is empty after the scheme");
        }
        return true;
    }
    return refuse("only http, https, mailto and file addresses are opened");
}

bool Device::OpenUrl(const std::string& url) {
    std::string why;
    // Checked before the opener is looked up, so headless runs refuse the same addresses.
    if (!IsOpenableUrl(url, &why)) {
        Log::Warning("Refused to open the URL \"" + url + "\": " + why);
        return false;
    }
    IUrlOpener* opener = State().opener;
    if (!opener) {
        Log::Info("Open URL: " + url);
        return true;
    }
    return opener->Open(url);
}

void Device::SetUrlOpener(IUrlOpener* opener) {
    State().opener = opener;
}

IClipboard& Device::Clipboard() {
    return *State().clipboard;
}

void Device::SetClipboard(IClipboard* clipboard) {
    State().clipboard = clipboard ? clipboard : &State().memoryClipboard;
}

void Device::Vibrate() {
    State().vibrator->Vibrate();
}

void Device::SetVibrator(IVibrator* vibrator) {
    State().vibrator = vibrator ? vibrator : &State().countingVibrator;
}

void Device::Share(const ShareContent& content) {
    State().shareSheet->Share(content);
}

IShareSheet& Device::ShareSheet() {
    return *State().shareSheet;
}

void Device::SetShareSheet(IShareSheet* sheet) {
    State().shareSheet = sheet ? sheet : &State().logShareSheet;
}

void Device::Quit() {
    gQuitRequested.store(true);
}

bool Device::QuitRequested() {
    return gQuitRequested.load();
}

void Device::ClearQuitRequest() {
    gQuitRequested.store(false);
}

void Device::ResetToDefaults() {
    Backends& s = State();
    s.opener = nullptr;
    s.clipboard = &s.memoryClipboard;
    s.vibrator = &s.countingVibrator;
    s.shareSheet = &s.logShareSheet;
    // Switching pointers leaves the built-in objects as they were, so old text must be cleared
    // here; the vibrator's count carries on.
    s.memoryClipboard.SetText("");
    ClearQuitRequest();
}

}  // namespace bv
