#pragma once
#include "platform/storage/SavedDataRules.h"

namespace bv {

// The keys the game saves, by the component that keeps them: the run
// controller's progress and the audio manager's sound switches.
const SavedDataRules& GameSavedData();

}  // namespace bv
