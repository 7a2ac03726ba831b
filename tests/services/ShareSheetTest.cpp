#include "services/ShareSheetController.h"

#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "core/GameManager.h"
#include "platform/device/Device.h"
#include "platform/device/MemoryClipboard.h"
#include "platform/ui/UISystem.h"

namespace {

class InGameShareSheet : public ::testing::Test {
  protected:
    InGameShareSheet() {
        bv::Device::SetClipboard(&clipboard);
        bv::ShareSheetController::SetUseInGameSheet(true);
        host.Boot();
        host.RunFor(2.0);
    }
    ~InGameShareSheet() override {
        bv::ShareSheetController::SetUseInGameSheet(false);
        bv::Device::SetClipboard(nullptr);
    }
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

    ASSERT_TRUE(host.ui().ClickByName("Copy"));
    EXPECT_EQ(clipboard.GetText(), content.text);
    // The sheet covers the menu: its buttons are not reachable through it.
    EXPECT_FALSE(host.ui().FindControl("Play"));

    ASSERT_TRUE(host.ui().ClickByName("Close"));
    EXPECT_FALSE(sheet->IsOpen());
    EXPECT_TRUE(host.ui().FindControl("Play"));
}

}  // namespace
