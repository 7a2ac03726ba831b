#pragma once
// The start-up benchmarks time a window program from exec to its first frame
// on screen, without its teardown: run with BREVANTO_FIRST_FRAME_MARK in its
// environment, the game (and the bench programs it is measured against)
// writes "first frame presented" on stderr once that frame is finished.
#include <cstdio>
#include <cstdlib>

namespace bv {

inline bool FirstFrameMarkWanted() {
    return std::getenv("BREVANTO_FIRST_FRAME_MARK") != nullptr;
}

// Call after the frame's swap and a glFinish.
inline void WriteFirstFrameMark() {
    std::fputs("first frame presented\n", stderr);
    std::fflush(stderr);
}

}  // namespace bv
