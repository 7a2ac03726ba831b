#include "app/Programs.h"

#include <cstdio>

#include "platform/device/Paths.h"
#include "platform/device/Random.h"

namespace bv {

int RunProgram(const Options& o) {
    if (o.seed) {
        Random::Seed(*o.seed);
    }
    Paths::SetPersistentDataPath(o.dataDir ? *o.dataDir : Paths::DefaultDataPath());
    std::fprintf(stderr, "brevanto: this mode is not available in this build yet\n");
    return 1;
}

}  // namespace bv
