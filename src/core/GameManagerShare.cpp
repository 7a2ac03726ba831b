// GameManager: sharing a screenshot with a challenge.
#include <string>

#include "BuildSettings.h"
#include "core/GameManager.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "services/ScreenCapture.h"

namespace bv {

namespace {
constexpr const char* kShareSubject = "Can you beat me?";
constexpr const char* kChallenge = "Install Brevanto and beat my score! ";
}  // namespace

void GameManager::Share() {
    ScreenCapture* capture = ScreenCapture::Instance.Get();
    if (!capture) {
        Log::Warning("Nothing to share: there is no screen capture in the scene");
        return;
    }
    // The sheet opens only once the picture is on disk; a picture that could
    // not be taken or written opens nothing and says why.
    capture->CaptureScreen()
        .Then([](const std::string& path) {
            Device::Share({path, kShareSubject, kShareSubject,
                           std::string(kChallenge) + "[" + build::kShareUrl + "]"});
        })
        .Catch([](const std::string& error) { Log::Warning("Nothing was shared: " + error); });
}

}  // namespace bv
