#pragma once
#include <vector>

#include "platform/scene/Scene.h"

namespace bv {

class Camera;
class FastMobileBloom;
class GameManager;
class ParticleSystem;
class SpriteRenderer;

// The game scene's objects, as built (the pointers are valid while the scene
// holds them).
struct GameSceneObjects {
    GameManager* gameManager = nullptr;
    Camera* camera = nullptr;
    FastMobileBloom* bloom = nullptr;
    SpriteRenderer* background = nullptr;
    SpriteRenderer* background1 = nullptr;
    SpriteRenderer* startingPath = nullptr;
    GameObject* obstacleSpawnStartPoint = nullptr;
    GameObject* levelEndTrigger = nullptr;
    GameObject* vehicle = nullptr;
    SpriteRenderer* vehicleSprite = nullptr;
    ParticleSystem* cameraParticles = nullptr;
    ParticleSystem* playerParticles = nullptr;
    ParticleSystem* trailParticles = nullptr;
    ParticleSystem* blastParticles = nullptr;
    ParticleSystem* confetti = nullptr;
    std::vector<ParticleSystem*> boostParticles;
    GameObject* flash = nullptr;
};

// Builds the game scene (build index 1): camera, backgrounds, the starting
// path, the obstacles' start point, the finish line, the vehicle with its
// effects, and the GameManager wired to all of them. Everything wakes once
// the whole scene exists (or when an enclosing BuildScope of the caller
// closes, which lets a test change scene data before GameManager wakes).
GameSceneObjects BuildGameScene(Scene& scene);

}  // namespace bv
