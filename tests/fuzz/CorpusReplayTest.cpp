// Replays the fuzz corpus kept in the repository through every fuzz target:
// the seeds and every input a fuzzer once failed on stay checked in each
// build, sanitizers included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

// Global because the failure handler is a plain function that receives only the message.
std::string gReplaying;  // the corpus file being run, for the failure message

// ADD_FAILURE does not end the test, so one run can report several files.
void RecordFailure(std::string_view message) {
    ADD_FAILURE() << gReplaying << ": " << message;
}

fs::path CorpusOf(std::string_view target) {
    return fs::path(BREVANTO_FUZZ_CORPUS) / std::string(target);
}

// Looks only at the top level of the folder. Directory iteration has no specified order, so
// sorting keeps the replay sequence the same on every machine.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Stream buffer iterators keep whitespace bytes, which formatted reading would skip. A file that
// cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplay : public ::testing::TestWithParam<bv::fuzz::FuzzTarget> {
  protected:
    void SetUp() override { _previous = bv::fuzz::SetFailureHandler(RecordFailure); }
    void TearDown() override { bv::fuzz::SetFailureHandler(_previous); }

  private:
    bv::fuzz::FailureHandler _previous = nullptr;
};

TEST_P(CorpusReplay, EveryKeptInputPassesItsChecks) {
    const fs::path dir = CorpusOf(GetParam().name);
    ASSERT_TRUE(fs::is_directory(dir)) << dir << " is missing";
    const std::vector<fs::path> files = FilesIn(dir);
    ASSERT_FALSE(files.empty()) << dir << " holds no input";
    // One session serves all files of the target, so whatever it keeps between runs depends on the
    // sorted order.
    const auto session = GetParam().make();
    for (const fs::path& file : files) {
        // Set before Run, since the handler reads it when a check fails.
        gReplaying = file.filename().string();
        const std::vector<std::uint8_t> bytes = ReadBytes(file);
        session->Run(bytes);
    }
}

// The target's name becomes the test's suffix, so names must be unique and hold only characters
// gtest accepts.
INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(bv::fuzz::FuzzTargets()),
                         [](const auto& info) { return std::string(info.param.name); });

// The reverse of the replay check: a folder left behind by a renamed target would otherwise go
// unnoticed. Entries are not filtered by type, so a stray file in the corpus root is looked up as
// a target too.
TEST(FuzzCorpus, EveryFolderBelongsToATarget) {
    for (const auto& entry : fs::directory_iterator(BREVANTO_FUZZ_CORPUS)) {
        EXPECT_NE(bv::fuzz::FindFuzzTarget(entry.path().filename().string()), nullptr)
            << entry.path() << " is replayed by no target";
    }
}

}  // namespace
