#pragma once
// CPU time of every thread of this process so far, in milliseconds: the
// software GL driver renders on threads of its own, so a frame's cost is its
// CPU time across all of them, and that is steadier than wall time on a busy
// machine.
#include <sys/resource.h>

inline double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
