// The scripted player on saved data held by another running copy: the
// player is told on screen, once, that the progress is not being saved.
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/OpenStore.h"
#include "platform/storage/SqliteStore.h"
#include "support/RunBrevanto.h"

namespace bv {
namespace {

// The panels of each dump line, as their JSON text.
std::vector<std::string> DumpedPanels(const test::ProcessResult& r) {
    std::vector<std::string> panels;
    for (const std::string& line : r.Lines()) {
        const auto at = line.find(" dump ");
        if (at == std::string::npos) {
            continue;
        }
        const auto begin = line.find("\"panels\":[", at);
        const auto end = line.find(']', begin);
        panels.push_back(line.substr(begin, end - begin + 1));
    }
    return panels;
}

TEST(NotSavingScript, AStoreHeldByAnotherCopyIsToldOnceOnScreen) {
    const std::string alertUp = "{\"id\":\"AlertPanel\",\"state\":\"Rendering\"}]";
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        test::TempDir data;
        const std::string script = data.path() + "/script.txt";
        {
            std::ofstream out(script);
            out << "wait 1\ndump\n"
                << (held ? "click OK\nwait 1\n" : "")
                << "click Settings\nwait 1\nclick SfxToggle\nwait 1\ndump\n";
        }
        // Created first (as a previous start would have), then held.
        OpenStore(data.path());
        std::unique_ptr<SqliteStore> other;
        if (held) {
            other = SqliteStore::Open(data.path() + "/" + kStoreFileName).store;
            ASSERT_TRUE(other);
        }
        const auto r =
            test::RunBrevanto({"--headless", "--data-dir", data.path(), "--script", script});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto panels = DumpedPanels(r);
        ASSERT_EQ(panels.size(), 2u) << r.out;
        // The alert is the top panel after the start, and not again.
        EXPECT_EQ(panels[0].ends_with(alertUp), held) << panels[0];
        EXPECT_FALSE(panels[1].ends_with(alertUp)) << panels[1];
        EXPECT_NE(panels[1].find("{\"id\":\"Settings\",\"state\":\"Rendering\"}]"),
                  std::string::npos)
            << panels[1];
    }
}

}  // namespace
}  // namespace bv
