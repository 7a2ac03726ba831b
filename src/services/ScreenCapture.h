#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/Promise.h"
#include "platform/async/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class GameManager;
class GameObject;
class Image;
class PngWriter;
class Text;

// Takes the square screenshot that the share buttons send: the band of the
// screen as wide as the screen and centred vertically, with an overlay that
// carries the player's level drawn into it for that one frame, written as a
// 24-bit RGB PNG to the persistent data folder as "screenshot.png".
//
// The frame is read at its end (after everything is drawn) and encoded on a
// worker thread, so no frame waits for the encoder; the file is written
// beside its target and renamed over it, so a crash never leaves half a
// picture. The promise settles on the main thread: with the file's path, or
// rejected with the reason (no render read-back, no data folder, a failed
// encode or write). The zero key takes a picture too, for developers.
class ScreenCapture : public Component {
  public:
    static Ref<ScreenCapture> Instance;

    ScreenCapture();
    ~ScreenCapture() override;

    // Scene data: the overlay's label and the overlay (normally inactive).
    Ref<Text> levelText;
    Ref<GameObject> screenShot;
    // Optional parts of the overlay, filled for each picture: the run's score
    // ("SCORE n", its object hidden while nothing is scored) and the chosen
    // vehicle's picture.
    Ref<Text> scoreText;
    Ref<Image> vehicleImage;

    static constexpr const char* FileName = "screenshot.png";

    struct CaptureRect {
        int x, y, width, height;
        bool operator==(const CaptureRect&) const = default;
    };
    // The square band read from a screen of `width` x `height` pixels, in
    // screen pixels from the top: as wide as the screen, the halves truncated
    // before they are subtracted. It starts above the screen (y < 0) when the
    // screen is wider than tall; the part outside the screen is black.
    static CaptureRect CaptureRectFor(int width, int height);
    // The persistent data folder followed by "/screenshot.png"; empty when
    // the program has set no data folder.
    static std::string ScreenshotPath();

    // Starts a capture and returns its promise at once.
    Promise<std::string> CaptureScreen();
    // A picture is being encoded or written and its promise has not settled.
    bool IsWriting() const;
    // The capture's steps, across the frame: the overlay shows, the frame is
    // drawn, then read, and the overlay hides again.
    Routine Capture(Promise<std::string> promise);

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void FillOverlay(GameManager& gm);
    // Reads the capture square of the last frame into a width * width RGB
    // picture; false when the renderer cannot read back.
    static bool ReadSquare(int screenWidth, int screenHeight, std::vector<std::uint8_t>& rgb,
                           std::string& why);

    std::unique_ptr<PngWriter> _writer;
};

}  // namespace bv
