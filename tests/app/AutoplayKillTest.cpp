// Saves survive kill -9 at any moment: the real binary plays levels with the
// automatic player on a data folder and is killed with SIGKILL at random
// moments, over and over, then started again on the same folder. A level the
// player reported cleared (the line comes only after the save) must be in the
// store, the coins must never go backwards from what was reported, and the
// store must open cleanly after every kill.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "platform/device/Log.h"
#include "platform/storage/OpenStore.h"
#include "support/RunBrevanto.h"

namespace {

using bv::test::ReadAll;
using bv::test::TempDir;
using Clock = std::chrono::steady_clock;

constexpr const char* kLevels = "1-4";
constexpr int kTrials = 40;

// One `{"level":N,"cleared":true|false,"score":S,...}` line.
struct Report {
    int level = 0;
    bool cleared = false;
    std::int64_t score = 0;
};

// Takes `prefix` then a decimal integer off the front of `rest`.
bool TakeNumber(std::string_view& rest, std::string_view prefix, std::int64_t& out) {
    if (rest.substr(0, prefix.size()) != prefix) {
        return false;
    }
    rest.remove_prefix(prefix.size());
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    if (ec != std::errc()) {
        return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
}

bool ParseReport(std::string_view line, Report& out) {
    std::int64_t level = 0;
    if (!TakeNumber(line, R"({"level":)", level)) {
        return false;
    }
    for (const bool cleared : {true, false}) {
        const std::string_view field = cleared ? R"(,"cleared":true)" : R"(,"cleared":false)";
        if (line.substr(0, field.size()) == field) {
            line.remove_prefix(field.size());
            out.level = static_cast<int>(level);
            out.cleared = cleared;
            return TakeNumber(line, R"(,"score":)", out.score);
        }
    }
    return false;
}

// `brevanto autoplay` as a child process with its stdout on a pipe, so the
// test sees each line when it is printed and can kill the child in between.
class Autoplay {
  public:
    Autoplay(const std::string& dataDir, const std::string& errPath) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<std::string> args = {BREVANTO_BINARY, "autoplay",   "--levels",
                                         kLevels,         "--data-dir", dataDir};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, BREVANTO_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
            _pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        _out = fds[0];
    }
    ~Autoplay() {
        Kill();
        if (_out >= 0) {
            ::close(_out);
        }
    }
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    bool started() const { return _pid > 0 && _out >= 0; }

    // Reads what arrives until `deadline` or the end of the output; false at
    // the end (the child exited).
    bool ReadUntil(Clock::time_point deadline) {
        while (!_ended) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return true;
            }
            pollfd p{_out, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) > 0) {
                ReadSome();
            }
        }
        return false;
    }

    // Kills the child (if it still runs), then takes every byte it printed
    // before it died: those lines were reported.
    void Kill() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            Reap();
        }
        while (!_ended && _out >= 0) {
            ReadSome();
        }
    }

    // Waits for the child to finish by itself; its exit status.
    int Finish() {
        while (!_ended) {
            ReadSome();
        }
        return Reap();
    }

    // Whole lines only: a line cut by the kill was never reported.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t nl; (nl = _text.find('\n', start)) != std::string::npos; start = nl + 1) {
            lines.push_back(_text.substr(start, nl - start));
        }
        return lines;
    }
    std::size_t reportedCount() const {
        std::size_t n = 0;
        Report r;
        for (const auto& line : Lines()) {
            n += ParseReport(line, r) ? 1 : 0;
        }
        return n;
    }

  private:
    void ReadSome() {
        char buf[4096];
        const ssize_t n = ::read(_out, buf, sizeof buf);
        if (n > 0) {
            _text.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            _ended = true;
        }
    }
    int Reap() {
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t _pid = -1;
    int _out = -1;
    bool _ended = false;
    std::string _text;
};

struct Saved {
    bool clean = false;  // opened without a warning or an error
    std::int32_t level = 0;
    std::int32_t coins = 0;
};

// Opens the store as the game does, reads what the checks need and closes it
// again before the next run.
Saved ReadStore(const std::string& dir) {
    std::vector<std::string> problems;
    const int logId = bv::Log::AddCallback([&](bv::LogKind kind, std::string_view text) {
        if (kind != bv::LogKind::Log) {
            problems.emplace_back(text);
        }
    });
    Saved saved;
    {
        const auto store = bv::OpenStore(dir);
        saved.level = store->GetInt(bv::GameManager::LevelKey);
        saved.coins = store->GetInt(bv::GameManager::CoinsKey);
    }
    bv::Log::RemoveCallback(logId);
    for (const auto& p : problems) {
        ADD_FAILURE() << "opening the store after a kill: " << p;
    }
    saved.clean = problems.empty();
    return saved;
}

bool AnyDamagedFile(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(AutoplayKill, EveryReportedClearedLevelAndItsCoinsSurviveSigkill) {
    TempDir data;
    TempDir scratch;
    const std::string errPath = scratch.path() + "/stderr";

    // One undisturbed run gives the span of time in which the kills fall.
    const auto runStart = Clock::now();
    {
        Autoplay whole(data.path(), errPath);
        ASSERT_TRUE(whole.started());
        const int status = whole.Finish();
        const std::string err = ReadAll(errPath);
        if (status == 1 && err.find("not available") != std::string::npos) {
            GTEST_SKIP() << "skipped: this build has no automatic player yet (`brevanto "
                            "autoplay` says it is not available); the kill -9 test runs once "
                            "it has one";
        }
        ASSERT_EQ(status, 0) << err;
        ASSERT_GT(whole.reportedCount(), 0u) << "the automatic player reported no level";
    }
    const auto span = Clock::now() - runStart;

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("kill moments from seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Saved before = ReadStore(data.path());
    ASSERT_TRUE(before.clean);
    int killedAfterAReport = 0;
    int killedBeforeAnyReport = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Autoplay run(data.path(), errPath);
        ASSERT_TRUE(run.started());
        // Half the kills fall anywhere in the run (start-up, play, saving);
        // the others right after a report, the moment a lost save would show.
        bool running = true;
        if (trial % 2 == 0) {
            // The first within the first tenth (start-up, the first level),
            // so that some kill always falls before any report.
            const auto window = trial == 0 ? span / 10 : span;
            const auto at = std::uniform_int_distribution<std::int64_t>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(window).count())(rng);
            running = run.ReadUntil(Clock::now() + std::chrono::microseconds(at));
        } else {
            const std::size_t reports = std::uniform_int_distribution<std::size_t>(1, 3)(rng);
            const auto deadline = Clock::now() + 2 * span;
            while (running && run.reportedCount() < reports && Clock::now() < deadline) {
                running = run.ReadUntil(Clock::now() + span / 20);
            }
        }
        if (running) {
            run.Kill();
            ++(run.reportedCount() > 0 ? killedAfterAReport : killedBeforeAnyReport);
        } else {
            // It ended before the kill: then it must have played to the end,
            // not stopped at start-up on what the last kill left.
            EXPECT_EQ(run.Finish(), 0) << "see " << errPath;
        }

        int clearedUpTo = 0;
        std::int64_t banked = 0;
        Report r;
        for (const auto& line : run.Lines()) {
            if (ParseReport(line, r) && r.cleared) {
                clearedUpTo = std::max(clearedUpTo, r.level);
                banked += r.score;
            }
        }
        const Saved after = ReadStore(data.path());
        ASSERT_TRUE(after.clean);
        EXPECT_FALSE(AnyDamagedFile(data.path())) << "a kill left a store that had to be moved";
        if (clearedUpTo > 0) {
            EXPECT_GT(after.level, clearedUpTo)
                << "level " << clearedUpTo << " was reported cleared but the store is at level "
                << after.level;
        }
        EXPECT_GE(after.coins, before.coins) << "the coins went backwards";
        EXPECT_GE(static_cast<std::int64_t>(after.coins), before.coins + banked)
            << "coins reported banked were lost";
        before = after;
    }

    // A test whose kills all missed the moments that matter proves little.
    EXPECT_GT(killedAfterAReport, 0) << "no kill came after a level was reported";
    EXPECT_GT(killedBeforeAnyReport, 0) << "no kill came before the first report";
    std::printf("%d kills after a report, %d before any\n", killedAfterAReport,
                killedBeforeAnyReport);

    // After all that, a run from the same folder plays to its end.
    Autoplay last(data.path(), errPath);
    ASSERT_TRUE(last.started());
    EXPECT_EQ(last.Finish(), 0) << "see " << errPath;
    const Saved atEnd = ReadStore(data.path());
    EXPECT_TRUE(atEnd.clean);
    EXPECT_GE(atEnd.coins, before.coins);
}

}  // namespace
