#pragma once
#include <string>

#include "core/RunRecord.h"
#include "platform/Function.h"
#include "world/GhostVehicle.h"

namespace bv {

class GameHost;
struct WindowContext;

// The game in the window: boots the host (the loading scene, which brings in
// the game scene) and pauses a run when the window loses focus. With
// --autoplay the automatic player plays level after level in the window.
void BootGameInWindow(WindowContext& context);

// The automatic player, level after level, each of its frames run by `frame`
// (false ends it): the window's --autoplay, and the window benchmarks.
void AutoplayInFrames(GameHost& host, Function<bool()> frame);

// --watch FILE: once the menu is up, the run record in FILE plays as a
// replay; then the game goes on as ever. Each frame is a fixed 1/60 s of
// game time, as the record's run had headless. A file that is not a record
// is said in the log, and the game plays on.
// --race FILE: the record and its ghost's path, set before the window opens;
// once the menu is up the game races it. Each frame is a fixed 1/60 s of game
// time, so the ghost keeps the step of the run it was recorded from.
void SetWindowRace(const RunRecord& record, std::vector<GhostPose> path);

void WatchInFrames(GameHost& host, const std::string& path, Function<bool()> frame);

}  // namespace bv
