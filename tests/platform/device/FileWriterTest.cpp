#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/device/FileWriter.h"

namespace {

namespace fs = std::filesystem;
using bv::FileWriter;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int EntriesIn(const fs::path& dir) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) {
        ++count;
    }
    return count;
}

class FileWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bv_filewriter_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        target = (dir / "screenshot.png").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string target;
};

TEST_F(FileWriterTest, ReplacesTheFileWholeAndLeavesNoTemporary) {
    std::string error;
    ASSERT_TRUE(FileWriter::WriteAtomically(target, "first version, longer", &error)) << error;
    ASSERT_TRUE(FileWriter::WriteAtomically(target, std::string("2nd\0v", 5), &error)) << error;
    EXPECT_EQ(ReadAll(target), std::string("2nd\0v", 5));
    EXPECT_EQ(EntriesIn(dir), 1) << "a temporary file was left beside the target";
    ASSERT_TRUE(FileWriter::WriteAtomically(target, "", &error)) << error;
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(FileWriterTest, TemporaryIsInTheSameFolder) {
    const fs::path temp = FileWriter::TemporaryPathFor(target);
    EXPECT_EQ(temp.parent_path(), dir);
    EXPECT_NE(temp.filename(), "screenshot.png");
    EXPECT_NE(FileWriter::TemporaryPathFor(target), temp.string()) << "names must not repeat";
}

TEST_F(FileWriterTest, FailureSaysWhyAndChangesNothing) {
    std::string error;
    const std::string missing = (dir / "no such folder" / "screenshot.png").string();
    EXPECT_FALSE(FileWriter::WriteAtomically(missing, "data", &error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "no such folder"));

    // A folder where the file should go is left alone.
    fs::create_directories(dir / "taken" / "inner");
    error.clear();
    EXPECT_FALSE(FileWriter::WriteAtomically((dir / "taken").string(), "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inner"));
    EXPECT_EQ(EntriesIn(dir), 1);
}

// Runs in the child: 0 when the old file survived the failed write.
int OverwriteUnderASizeLimit(const std::string& folder, const std::string& path) {
    const int code = [&]() -> int {
        fs::create_directories(folder);
        if (!FileWriter::WriteAtomically(path, "the old picture")) {
            return 10;
        }
        ::signal(SIGXFSZ, SIG_IGN);  // a failed write instead of a signal
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        if (FileWriter::WriteAtomically(path, std::string(100000, 'n'), &error)) {
            return 11;
        }
        if (ReadAll(path) != "the old picture") {
            return 12;
        }
        if (EntriesIn(folder) != 1) {
            return 13;
        }
        return 0;
    }();
    fs::remove_all(folder);
    return code;
}

// A write cut off by the disk (here: the file size limit, as a full disk
// would) keeps the old file and removes the partial temporary. Run in a
// child process, because the limit applies to the whole process.
TEST_F(FileWriterTest, AWriteThatFailsMidwayKeepsTheOldFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = dir.string();
    const std::string path = target;
    EXPECT_EXIT(std::_Exit(OverwriteUnderASizeLimit(folder, path)), ::testing::ExitedWithCode(0),
                "");
}

// Killed at any moment while writing, the target holds one whole version:
// the old one or one of those written, never a mix or a cut-off file.
TEST_F(FileWriterTest, KilledAtAnyMomentLeavesOneWholeVersion) {
    const std::string oldVersion(3 << 20, 'o');
    const std::string versionA((3 << 20) + 1, 'a');
    const std::string versionB((3 << 20) + 2, 'b');
    ASSERT_TRUE(FileWriter::WriteAtomically(target, oldVersion));
    std::mt19937 rng(42);
    int sawNew = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                FileWriter::WriteAtomically(target, i % 2 ? versionA : versionB);
            }
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 60)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = ReadAll(target);
        const bool whole = now == oldVersion || now == versionA || now == versionB;
        ASSERT_TRUE(whole) << "round " << round << ": a file of " << now.size() << " bytes";
        sawNew += now != oldVersion;
    }
    EXPECT_GT(sawNew, 0) << "the writer never finished a write: the test proved nothing";
}

}  // namespace
