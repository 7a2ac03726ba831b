#pragma once
#include <vector>

#include "platform/render/SpriteLibrary.h"

namespace bv {

// The game's pictures, as shape recipes the platform bakes into one atlas.
//
// Names:
//   vehicles  one per catalogue row, named there (VehicleDefault ... VehicleVessel)
//   course    Coin Obstacle Path Background FinishLine Glass
//   particles Particle Spark Confetti Shard Smoke Streak
//   plain     Square Circle
//   UI        UIPanel UIButton UIBar UIFrame
//   icons     IconCoin IconHeart IconSettings IconSound IconSoundOff IconMusic
//             IconShare IconPlay IconPause IconHome IconRestart IconClose IconLock
//             IconCheck IconStar IconFeedback IconAd
// Shapes are painted in grey levels so that a sprite takes its colour from the
// renderer's tint (themes recolour everything at run time).
std::vector<SpriteDefinition> GameSpriteDefinitions();

// The game's sprites, baked on first use (thread-safe) and kept for the life
// of the process.
const SpriteLibrary& GameSprites();
// Frees the baked image of GameSprites() once the program's one backend holds
// it in a texture of its own (the window and the page, after their first
// frame); nothing else may draw from it afterwards.
void ReleaseGameSpritePixels();

}  // namespace bv
