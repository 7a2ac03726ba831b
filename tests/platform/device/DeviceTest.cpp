/*
 * Checks the services behind Device: opening addresses, clipboard, vibration, sharing, quitting
 * and their log lines. Device is static, so a test swaps in a recording backend, calls Device and
 * reads what the backend or the log received; the fixture restores the defaults around each test.
 * An address is checked before it goes to an opener. The desktop opener is also tested on its own,
 * by starting a real script and reading the files it leaves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/CountingVibrator.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/device/LogShareSheet.h"
#ifndef __EMSCRIPTEN__
#include "platform/device/XdgUrlOpener.h"
#endif
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bv::Device;
using namespace std::chrono_literals;

// Collects log lines while alive.
class LogCapture {
  public:
    // The callback holds `this`, so the object must stay where it was made, and the destructor
    // must remove the callback before `lines` goes away. Each line is the kind's name, a space and
    // the text, as in "log Open URL: ...".
    LogCapture() {
        _id = bv::Log::AddCallback([this](bv::LogKind kind, std::string_view text) {
            lines.push_back(std::string(bv::LogKindName(kind)) + " " + std::string(text));
        });
    }
    ~LogCapture() { bv::Log::RemoveCallback(_id); }
    std::vector<std::string> lines;

  private:
    int _id = 0;
};

// Stands in for the desktop's opener: keeps each address that gets through and reports success.
class RecordingOpener final : public bv::IUrlOpener {
  public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Tests hand Device the addresses of their local objects. The reset in TearDown keeps those
// pointers from reaching the next test, and the one in SetUp gives each test the headless defaults
// to start from.
class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { Device::ResetToDefaults(); }
    void TearDown() override { Device::ResetToDefaults(); }
};

TEST_F(DeviceTest, OpensOnlyWebMailAndFileAddresses) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme is matched without regard to case, and a web address needs "//" and something
    // after it. A line break is refused even in an otherwise good address.
    const std::vector<Case> cases = {
        {"https://brevanto.example/play", true},
        {"HTTP://brevanto.example/", true},
        {"mailto:team@brevanto.example", true},
        {"file:///home/player/.local/share/Brevanto", true},
        {"https://example.com/a b;$(reboot)'\"", true},  // odd, but only ever one argument
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"sms:+123", false},
        {"/etc/passwd", false},
        {"--help", false},
        {"https:", false},
        {"https:example.com", false},
        {"https://example.com/\nsecond line", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(Device::IsOpenableUrl(c.url, &why), c.openable) << c.url;
        // The reason is filled in exactly when the address is refused.
        EXPECT_EQ(why.empty(), c.openable) << c.url;
    }
}

TEST_F(DeviceTest, RefusedAddressNeverReachesTheOpener) {
    RecordingOpener opener;
    Device::SetUrlOpener(&opener);
    LogCapture log;
    EXPECT_FALSE(Device::OpenUrl("javascript:alert(1)"));
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("warning ", 0), 0u) << log.lines[0];

    EXPECT_TRUE(Device::OpenUrl("https://brevanto.example/play"));
    // Comparing the whole list shows that the good address arrived unchanged and that the refused
    // one left no entry.
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://brevanto.example/play"});
}

TEST_F(DeviceTest, HeadlessLogsTheAddressInsteadOfOpeningIt) {
    LogCapture log;
    // No opener has been set, so the default one answers: it logs the address and still reports
    // success.
    EXPECT_TRUE(Device::OpenUrl("mailto:team@brevanto.example"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"log Open URL: mailto:team@brevanto.example"});
}

TEST_F(DeviceTest, HeadlessServicesWorkWithoutBackends) {
    Device::Clipboard().SetText("Install Brevanto ✓");
    EXPECT_EQ(Device::Clipboard().GetText(), "Install Brevanto ✓");

    bv::CountingVibrator vibrator;
    Device::SetVibrator(&vibrator);
    Device::Vibrate();
    Device::Vibrate();
    EXPECT_EQ(vibrator.calls(), 2);

    bv::LogShareSheet sheet;
    Device::SetShareSheet(&sheet);
    // Capture begins only now, so the single line expected below is the one written by Share.
    LogCapture log;
    const bv::ShareContent content{"/data/screenshot.png", "Can you beat me?", "Can you beat me?",
                                   "Install Brevanto and beat my score! [https://x.example]"};
    Device::Share(content);
    EXPECT_EQ(sheet.shareCount(), 1);
    ASSERT_TRUE(sheet.last().has_value());
    EXPECT_EQ(*sheet.last(), content);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("/data/screenshot.png"), std::string::npos);
    EXPECT_NE(log.lines[0].find("beat my score"), std::string::npos);

    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
    // The request stays set until it is cleared; reading it does not reset it.
    Device::ClearQuitRequest();
    EXPECT_FALSE(Device::QuitRequested());
}

// xdg-open is the desktop's opener; the web build has none.
#ifndef __EMSCRIPTEN__
TEST(XdgUrlOpener, TheAddressIsOneArgumentAfterTheProgram) {
    // Spaces, quotes and shell signs must come through as they are: no quoting, no splitting, just
    // one entry after the program.
    const std::string hostile = "https://example.com/?q=a b;rm -rf ~&x=$(id)`id`'\"|>out";
    EXPECT_EQ(bv::XdgUrlOpener::BuildArgv("xdg-open", hostile),
              (std::vector<std::string>{"xdg-open", hostile}));
}

using bv::test::ReadAll;

// A stand-in for xdg-open records what it was started with. Had a shell seen
// the address, its $(...) would have created the marker file.
TEST(XdgUrlOpener, StartsTheProgramWithoutAShell) {
    const bv::test::TempDir temp;
    const fs::path dir = temp.path();
    const fs::path script = dir / "fake-open";
    {
        // The inner scope closes the file before it is run. That flushes the text, and Linux
        // refuses to execute a file still open for writing.
        std::ofstream out(script);
        // The script writes the argument count, then the address, and last renames the address
        // file to "done". A rename shows the file whole, so once "done" exists both results are
        // complete.
        out << "#!/bin/sh\nprintf '%s' \"$#\" > '" << (dir / "argc").string()
            << "'\nprintf '%s' \"$1\" > '" << (dir / "arg1").string() << "'\nmv '"
            << (dir / "arg1").string() << "' '" << (dir / "done").string() << "'\n";
    }
    // Without the execute permission the script could not be started.
    fs::permissions(script, fs::perms::owner_all);
    const std::string marker = (dir / "injected").string();
    const std::string url = "https://example.com/?a=1;touch " + marker + "&b=$(touch " + marker +
                            ")`touch " + marker + "` x'\"";

    bv::XdgUrlOpener opener(script.string());
    ASSERT_TRUE(opener.Open(url));
    // The script runs as its own process, so the test waits for its result, up to 10 s, instead of
    // expecting it when Open returns.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(dir / "done") && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(fs::exists(dir / "done"));
    // A count of 1 shows that the spaces in the address did not split it.
    EXPECT_EQ(ReadAll(dir / "argc"), "1");
    EXPECT_EQ(ReadAll(dir / "done"), url);
    EXPECT_FALSE(fs::exists(marker));

    bv::XdgUrlOpener missing((dir / "no-such-program").string());
    // A program that cannot be started is reported to the caller as false.
    EXPECT_FALSE(missing.Open("https://example.com/"));
}

#endif  // __EMSCRIPTEN__

}  // namespace
