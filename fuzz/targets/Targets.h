#pragma once
// One factory per target; the registry in FuzzTarget.cpp names them.
#include <memory>

#include "FuzzTarget.h"

namespace bv::fuzz {

std::unique_ptr<FuzzSession> MakeUnlockedDataFuzz();
std::unique_ptr<FuzzSession> MakeScriptFuzz();
std::unique_ptr<FuzzSession> MakeHtmlColorFuzz();
std::unique_ptr<FuzzSession> MakeFormFuzz();
std::unique_ptr<FuzzSession> MakeLevelRandomFuzz();
std::unique_ptr<FuzzSession> MakeLevelFuzz();
std::unique_ptr<FuzzSession> MakePlayFuzz();
std::unique_ptr<FuzzSession> MakeCommandLineFuzz();
std::unique_ptr<FuzzSession> MakeFeedbackUrlFuzz();
std::unique_ptr<FuzzSession> MakeStoreFileFuzz();
std::unique_ptr<FuzzSession> MakePictureFuzz();

}  // namespace bv::fuzz
