/*
 * Saves the middle of the screen as a square PNG in the persistent data folder, with an overlay
 * drawn into the picture. CaptureScreen hands back a promise and starts the Capture routine, which
 * fills and shows the overlay, waits for the end of the frame, reads the pixels back, hides the
 * overlay and gives the bytes to the writer. The writer's result then settles the promise. Awake
 * has to claim the instance and create the writer first, or CaptureScreen rejects.
 */
#include "services/ScreenCapture.h"

#include <algorithm>
#include <span>
#include <utility>

#include "content/Texts.h"
#include "core/GameManager.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/device/PngWriter.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Objects.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bv {

Ref<ScreenCapture> ScreenCapture::Instance;

namespace {

// Settles a capture that ends before it reached the encoder (its routine was
// stopped because the capturer went inactive or away), so nobody waits for a
// picture that never comes.
class UnfinishedCapture {
  public:
    explicit UnfinishedCapture(Promise<std::string> promise) : _promise(std::move(promise)) {}
    ~UnfinishedCapture() {
        if (_armed) {
            _promise.Reject("The screenshot was cancelled: the screen capture went away");
        }
    }
    UnfinishedCapture(const UnfinishedCapture&) = delete;
    UnfinishedCapture& operator=(const UnfinishedCapture&) = delete;
    void Disarm() { _armed = false; }

  private:
    Promise<std::string> _promise;
    bool _armed = true;
};

void SetOverlayActive(const Ref<GameObject>& overlay, bool active) {
    if (GameObject* o = overlay.Get()) {
        o->SetActive(active);
    }
}

}  // namespace

ScreenCapture::ScreenCapture() = default;
ScreenCapture::~ScreenCapture() = default;

ScreenCapture::CaptureRect ScreenCapture::CaptureRectFor(int width, int height) {
    // Full width, centred vertically: a 1080 x 1920 screen gives y = 960 - 540 = 420. On a screen
    // wider than tall y is negative: 1920 x 1080 gives 540 - 960 = -420, which ReadSquare has to
    // clip.
    return {0, height / 2 - width / 2, width, width};
}

std::string ScreenCapture::ScreenshotPath() {
    const std::string& folder = Paths::PersistentDataPath();
    if (folder.empty()) {
        return {};
    }
    return folder + "/" + FileName;
}

bool ScreenCapture::IsWriting() const {
    return _writer && _writer->pendingCount() > 0;
}

void ScreenCapture::Awake() {
    // When the claim fails no writer is made, and CaptureScreen tells by that.
    if (!ClaimInstance(Instance, this)) {
        return;
    }
    DontDestroyOnLoad(&gameObject());
    // The encoder's results come back at the start of a frame of this engine.
    _writer = std::make_unique<PngWriter>(Engine::TryCurrent());
}

void ScreenCapture::Update() {
    if (Input::GetKeyDown(Key::Zero)) {
        // The promise is dropped, and the folder is logged before the picture is written.
        CaptureScreen();
        Log::Info(Paths::PersistentDataPath());
    }
}

void ScreenCapture::OnDisable() {
    // A capture stopped between showing the overlay and reading the frame
    // must not leave the overlay up for the next time it is shown.
    SetOverlayActive(screenShot, false);
}

Promise<std::string> ScreenCapture::CaptureScreen() {
    Promise<std::string> promise;
    // The writer is checked before the routine starts because Capture uses it unchecked after its
    // wait.
    if (!_writer || StartRoutine(Capture(promise)) == 0) {
        promise.Reject("The screenshot was not taken: the screen capture is not active");
    }
    return promise;
}

bool ScreenCapture::ReadSquare(int screenWidth, int screenHeight, std::vector<std::uint8_t>& rgb,
                               std::string& why) {
    RenderSystem* render = RenderSystem::Current();
    if (!render) {
        why = "there is no renderer to read the screen from";
        return false;
    }
    const CaptureRect square = CaptureRectFor(screenWidth, screenHeight);
    // Black where the square reaches past the screen (a screen wider than it
    // is tall); only the rows on the screen are read, straight into place.
    rgb.assign(static_cast<std::size_t>(square.width) * static_cast<std::size_t>(square.height) * 3,
               0);
    // For 1920 x 1080 the square starts at -420 and is 1920 high: top is 0 and bottom is 1080, so
    // the pixels land after 420 black rows and 420 more stay black below them.
    const int top = std::max(square.y, 0);
    const int bottom = std::min(square.y + square.height, screenHeight);
    if (bottom <= top) {
        return true;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(square.width) * 3;
    const std::span<std::uint8_t> rows(
        rgb.data() + static_cast<std::size_t>(top - square.y) * rowBytes,
        static_cast<std::size_t>(bottom - top) * rowBytes);
    if (!render->backend().ReadPixels(square.x, top, square.width, bottom - top, rows)) {
        why = "the renderer could not read the screen back";
        return false;
    }
    return true;
}

void ScreenCapture::FillOverlay(GameManager& gm) {
    if (Text* label = levelText.Get()) {
        label->text = texts::kCardLevelPrefix + std::to_string(gm.GetCurrentLevel());
    }
    if (Text* score = scoreText.Get()) {
        const int points = gm.GetScore();
        score->text = texts::kCardScorePrefix + std::to_string(points);
        // The score's object is switched both ways, so one hidden at 0 points comes back for a
        // later capture with points.
        score->gameObject().SetActive(points > 0);
    }
    const SpriteRenderer* vehicle = gm.playerSpriteRenderer.Get();
    if (Image* picture = vehicleImage.Get(); picture && vehicle) {
        picture->sprite = vehicle->sprite;
    }
}

Routine ScreenCapture::Capture(Promise<std::string> promise) {
    // Lives in the routine's frame, so destroying the routine during its wait rejects the promise.
    // Paths that settle the promise themselves disarm it first, to keep their own outcome.
    UnfinishedCapture unfinished(promise);
    const Vec2 screen = Camera::ScreenSize();
    const int width = static_cast<int>(screen.x);
    const int height = static_cast<int>(screen.y);
    const std::string path = ScreenshotPath();
    if (width <= 0 || height <= 0 || path.empty()) {
        unfinished.Disarm();
        promise.Reject(path.empty() ? "The screenshot was not taken: there is no data folder"
                                    : "The screenshot was not taken: the screen has no size");
        co_return;
    }

    if (GameManager* gm = GameManager::Instance.Get()) {
        FillOverlay(*gm);
    }
    SetOverlayActive(screenShot, true);
    // Drawn with the overlay: the frame is read once it is complete.
    co_await WaitForEndOfFrame{};

    std::vector<std::uint8_t> rgb;
    std::string why;
    const bool read = ReadSquare(width, height, rgb, why);
    // Hidden before the result is looked at, so a failed read takes the overlay down too.
    SetOverlayActive(screenShot, false);
    unfinished.Disarm();
    if (!read) {
        promise.Reject("The screenshot was not taken: " + why);
        co_return;
    }
    // The callbacks hold the promise and not this component, since the result comes later. Each
    // copies its captured promise because captures are const inside a lambda.
    _writer->WriteRgb(path, width, width, std::move(rgb))
        .Then([promise](const std::string& written) {
            Promise<std::string> p = promise;
            p.Resolve(written);
        })
        .Catch([promise](const std::string& error) {
            Promise<std::string> p = promise;
            p.Reject(error);
        });
}

}  // namespace bv
