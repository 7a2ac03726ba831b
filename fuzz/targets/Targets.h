#pragma once
// One factory per target, declared from the list in TargetList.h.
#include <memory>

#include "FuzzTarget.h"

namespace bv::fuzz {

#define BV_FUZZ_TARGET(name, factory) std::unique_ptr<FuzzSession> factory();
#include "targets/TargetList.h"
#undef BV_FUZZ_TARGET

}  // namespace bv::fuzz
