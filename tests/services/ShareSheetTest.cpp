/*
 * Boots the game headless with its in-game share sheet switched on and a clipboard held in memory,
 * then checks what a call to Device::Share brings up. The share reaches the sheet over the next
 * frames; clicks by control name then copy the text or close it. The picture takes longer, because
 * it is decoded on another thread, so that test runs frames in real time until it arrives.
 */
#include "services/ShareSheetController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameHost.h"
#include "core/GameManager.h"
#include "platform/device/Device.h"
#include "platform/device/FileWriter.h"
#include "platform/device/Log.h"
#include "platform/device/MemoryClipboard.h"
#include "platform/device/PngWriter.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/text/FontAtlas.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "support/Frame.h"
#include "support/RunBrevanto.h"

namespace {

class InGameShareSheet : public ::testing::Test {
  protected:
    // The clipboard and the switch are set before Boot, so the game comes up with both in place.
    InGameShareSheet() {
        bv::Device::SetClipboard(&clipboard);
        bv::ShareSheetController::SetUseInGameSheet(true);
        host.Boot();
        host.RunFor(2.0);
    }
    // Both settings are static. Left alone, they would give later tests the in-game sheet and a
    // pointer to a destroyed clipboard.
    ~InGameShareSheet() override {
        bv::ShareSheetController::SetUseInGameSheet(false);
        bv::Device::SetClipboard(nullptr);
    }
    // Declared before `host`, so that the clipboard outlives the game that uses it.
    bv::MemoryClipboard clipboard;
    bv::GameHost host{{}};
};

TEST_F(InGameShareSheet, ShowsTheShareAndCopiesItsTextThenCloses) {
    ASSERT_TRUE(bv::GameManager::Instance);
    auto* sheet = host.engine().scene().FindObjectOfType<bv::ShareSheetController>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->IsOpen());
    EXPECT_FALSE(host.ui().FindControl("Copy"));

    const bv::ShareContent content{"/data/screenshot.png", "Can you beat me?", "Can you beat me?",
                                   "I reached level 3! https://example.test/play"};
    bv::Device::Share(content);
    host.RunFor(0.1);
    EXPECT_TRUE(sheet->IsOpen());
    EXPECT_EQ(sheet->shown(), content);

    // The click takes effect at once: no frame is run before the clipboard is read.
    ASSERT_TRUE(host.ui().ClickByName("Copy"));
    EXPECT_EQ(clipboard.GetText(), content.text);
    // The sheet covers the menu: its buttons are not reachable through it.
    EXPECT_FALSE(host.ui().FindControl("Play"));

    ASSERT_TRUE(host.ui().ClickByName("Close"));
    EXPECT_FALSE(sheet->IsOpen());
    EXPECT_TRUE(host.ui().FindControl("Play"));
}

// The challenge as the game words it, with the real font: the sheet sets it
// in lines of its box, and the web address stays whole on one of them.
TEST_F(InGameShareSheet, KeepsTheWebAddressWholeOnALine) {
    std::string error;
    const std::unique_ptr<bv::FontAtlas> font = bv::FontAtlas::BakeEmbedded(error);
    ASSERT_TRUE(font) << error;
    bv::TextMetrics::SetCurrent(font.get());
    auto* sheet = host.engine().scene().FindObjectOfType<bv::ShareSheetController>();
    ASSERT_NE(sheet, nullptr);
    const std::string address = "[https://brevanto.example/play/a-rather-long-path]";
    bv::Device::Share({"/data/screenshot.png", "Level 12", "Level 12",
                       "Install Brevanto and beat my score! " + address});
    host.RunFor(0.1);
    bv::Text* body = sheet->bodyText.Get();
    ASSERT_NE(body, nullptr);
    const bv::Vec2 box = body->rectTransform()->sizeDelta;
    const bv::Text::Layout set = body->LayOut(box);
    const std::string shown(set.text);
    // `font` is destroyed at the end of the test, so it must not stay current. The text was copied
    // out while it still was.
    bv::TextMetrics::SetCurrent(nullptr);
    // A line break inside the address would put a newline in the middle of it and the search would
    // fail. The next check makes sure the text was wrapped at all, without which this one would
    // prove little.
    EXPECT_NE(shown.find(address), std::string::npos) << shown;
    EXPECT_NE(shown.find('\n'), std::string::npos) << "set in more than one line: " << shown;
}

// The picture is read from its file off the main thread and drawn in the
// sheet once decoded; a picture that cannot be read leaves its place empty,
// says why once, and the sheet still works.
TEST_F(InGameShareSheet, ShowsThePictureFromItsFileOnceDecoded) {
    auto* sheet = host.engine().scene().FindObjectOfType<bv::ShareSheetController>();
    ASSERT_NE(sheet, nullptr);
    bv::Image* image = sheet->pictureImage.Get();
    ASSERT_NE(image, nullptr);
    auto* backend = dynamic_cast<bv::NullRenderBackend*>(&host.render().backend());
    ASSERT_NE(backend, nullptr);

    bv::test::TempDir dir;
    const int side = 600;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(side) * side * 3, 200);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(bv::PngWriter::EncodeRgb(side, side, rgb.data(), png));
    const std::string path = dir.path() + "/screenshot.png";
    ASSERT_TRUE(bv::FileWriter::WriteAtomically(path, png.data(), png.size()));

    bv::Device::Share({path, "Can you beat me?", "Can you beat me?", "I reached level 3!"});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each round runs one frame and then sleeps, which gives the decoding thread real time. The
    // loop also ends after 20 seconds, hence the assertion that follows.
    while (!image->picture && std::chrono::steady_clock::now() < end) {
        host.RunFor(bv::test::kFrameSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(image->picture);
    EXPECT_EQ(image->picture->width, bv::ShareSheetController::kPictureSide);
    // One more frame, so that the picture just set is also drawn. Equal serials then show that the
    // renderer got this very picture.
    host.RunFor(bv::test::kFrameSeconds);
    const auto* drawn = backend->FindUi(image->gameObject());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->pictureSerial, image->picture->serial);

    int warnings = 0;
    const int listener = bv::Log::AddCallback([&warnings](bv::LogKind kind, std::string_view m) {
        // Adds 1 for a warning with this text and 0 for any other message.
        warnings += kind == bv::LogKind::Warning &&
                    m.find("The shared picture is not shown") != std::string_view::npos;
    });
    bv::Device::Share({dir.path() + "/gone.png", "s", "s", "t"});
    // Stops at the first warning or after 2000 rounds, at least two seconds of sleep.
    for (int i = 0; i < 2000 && warnings == 0; ++i) {
        host.RunFor(bv::test::kFrameSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs on a little with the listener still in place, so that a repeated warning would make the
    // count 2.
    host.RunFor(0.1);
    bv::Log::RemoveCallback(listener);
    EXPECT_EQ(warnings, 1);
    // The picture of the first share must be gone too, not left standing beside the new text. A
    // drawn serial of 0 confirms that none is shown.
    EXPECT_FALSE(image->picture);
    EXPECT_EQ(backend->FindUi(image->gameObject())->pictureSerial, 0u);
    ASSERT_TRUE(host.ui().ClickByName("Close"));
    EXPECT_FALSE(sheet->IsOpen());
}

}  // namespace
