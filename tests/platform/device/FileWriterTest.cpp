#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
#include "support/PipeReader.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bv::FileWriter;

using bv::test::ReadAll;

int EntriesIn(const fs::path& dir) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) {
        ++count;
    }
    return count;
}

class FileWriterTest : public ::testing::Test {
  protected:
    bv::test::TempDir temp;
    fs::path dir{temp.path()};
    std::string target{(dir / "screenshot.png").string()};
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

bool IsFifo(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A named pipe gets the bytes through the pipe, in full (more than a pipe
// holds, so the writer has to wait for the reader), and stays a pipe.
TEST_F(FileWriterTest, ANamedPipeIsWrittenThroughAndKept) {
    const fs::path fifo = dir / "pipe.png";
    bv::test::PipeReader pipe(fifo);
    ASSERT_TRUE(pipe.ok());
    std::string picture(300000, '\0');
    for (std::size_t i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<char>(i * 7 % 251);
    }
    std::string error;
    const bool written = FileWriter::WriteAtomically(fifo.string(), picture, &error);
    const std::string& received = pipe.Finish();
    EXPECT_TRUE(written) << error;
    EXPECT_TRUE(received == picture) << "the reader got " << received.size() << " bytes";
    EXPECT_TRUE(IsFifo(fifo)) << "the pipe was replaced";
    EXPECT_EQ(EntriesIn(dir), 1) << "a temporary file was left beside the pipe";
}

// Nobody reads the pipe: waiting for a reader would hang the caller for good.
TEST_F(FileWriterTest, APipeNobodyReadsIsRefusedAtOnceAndKept) {
    const fs::path fifo = dir / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(FileWriter::WriteAtomically(fifo.string(), "picture", &error));
    EXPECT_NE(error.find("no program is reading"), std::string::npos) << error;
    EXPECT_TRUE(IsFifo(fifo));
    EXPECT_EQ(EntriesIn(dir), 1);
}

// A link is followed: a device it names is written through and kept (here
// /dev/null: a rename would have put a file in place of the link, and with
// the device's own path, in place of the device), a regular file it names is
// replaced with the link kept, and a link to nothing is refused.
TEST_F(FileWriterTest, ALinkIsFollowedAndKept) {
    const fs::path toNull = dir / "null.png";
    fs::create_symlink("/dev/null", toNull);
    std::string error;
    EXPECT_TRUE(FileWriter::WriteAtomically(toNull.string(), "picture", &error)) << error;
    ASSERT_TRUE(fs::is_symlink(toNull)) << "the link was replaced";
    EXPECT_EQ(fs::read_symlink(toNull), "/dev/null");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    fs::create_directories(dir / "real");
    const fs::path file = dir / "real" / "shot.png";
    std::ofstream(file) << "old";
    const fs::path toFile = dir / "shot.png";
    fs::create_symlink(file, toFile);
    EXPECT_TRUE(FileWriter::WriteAtomically(toFile.string(), "new picture", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(toFile));
    EXPECT_EQ(ReadAll(file), "new picture");
    EXPECT_EQ(EntriesIn(dir / "real"), 1) << "a temporary file was left beside the file";

    const fs::path dangling = dir / "gone.png";
    fs::create_symlink(dir / "missing" / "x.png", dangling);
    error.clear();
    EXPECT_FALSE(FileWriter::WriteAtomically(dangling.string(), "picture", &error));
    EXPECT_NE(error.find("link to nothing"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(dangling));
}

// Device nodes made on the spot (only root may): a character device is
// written through, a block device (a disk) is never written at all.
TEST_F(FileWriterTest, DeviceNodesAreKept) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "skipped: making device nodes needs root";
    }
    const fs::path character = dir / "null-device";
    ASSERT_EQ(::mknod(character.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);  // as /dev/null
    std::string error;
    EXPECT_TRUE(FileWriter::WriteAtomically(character.string(), "picture", &error)) << error;
    EXPECT_TRUE(fs::is_character_file(character));

    const fs::path block = dir / "disk-device";
    ASSERT_EQ(::mknod(block.c_str(), S_IFBLK | 0600, makedev(7, 0)), 0);  // a loop device
    EXPECT_FALSE(FileWriter::WriteAtomically(block.string(), "picture", &error));
    EXPECT_NE(error.find("block device"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_block_file(block));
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
#if GTEST_HAS_DEATH_TEST
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = dir.string();
    const std::string path = target;
    EXPECT_EXIT(std::_Exit(OverwriteUnderASizeLimit(folder, path)), ::testing::ExitedWithCode(0),
                "");
#else
    // A death test: the web build's GoogleTest has no child processes.
    (void)OverwriteUnderASizeLimit;
    GTEST_SKIP();
#endif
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
