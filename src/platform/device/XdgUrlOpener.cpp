/*
 * Starts the configured program as a separate process with the URL as its argument and returns
 * without waiting for it to end. Open prepares the arguments, file actions and attributes, spawns,
 * then leaves the child's pid to a detached thread. A true result means the process was started,
 * not that the URL was shown.
 */
#include "platform/device/XdgUrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include "platform/device/Log.h"

extern char** environ;

namespace bv {

std::vector<std::string> XdgUrlOpener::BuildArgv(const std::string& program,
                                                 const std::string& url) {
    return {program, url};
}

bool XdgUrlOpener::Open(const std::string& url) {
    std::vector<std::string> args = BuildArgv(_program, url);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) {
        // These pointers refer to the strings in args, which must stay unchanged until the spawn
        // returns.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // File actions run in the order added, so 0 to 2 already point at /dev/null when the rest are
    // closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The game ignores SIGPIPE, and an ignored signal stays ignored across
    // exec; the opened program gets the defaults back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &noneBlocked);
    // The signal sets stored above take effect only through these flags.
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawnp returns its error number, so rc is used here and not errno.
        Log::Warning("Could not start " + _program + " to open a URL: " + std::strerror(rc));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace bv
