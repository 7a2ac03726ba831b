#pragma once
#include <vector>

#include "platform/scene/Scene.h"

namespace bv {

class Camera;
class CameraFollow;
class CoinAnimator;
class Collider2D;
class FastMobileBloom;
class GameManager;
class GhostVehicle;
class ParticleSystem;
class PlayerController;
class Rigidbody2D;
class SpriteRenderer;
class Text;
class TextAnimator;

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

    PlayerController* playerController = nullptr;
    GhostVehicle* ghost = nullptr;
    Rigidbody2D* vehicleBody = nullptr;
    Collider2D* vehicleCollider = nullptr;
    CameraFollow* cameraFollow = nullptr;
    GameObject* cameraStopper = nullptr;            // a child of the finish line
    Collider2D* laneEdges[2] = {nullptr, nullptr};  // left, right
    CoinAnimator* coinAnimator = nullptr;
    TextAnimator* textAnimator = nullptr;
};

// Builds the game scene (build index 1): camera (with its follower),
// backgrounds, the lane's solid edges, the starting path, the obstacles'
// start point, the finish line (with the camera stopper), the vehicle with
// its body and effects, the close call's coin and text animators, and the
// GameManager wired to all of them. Everything wakes once
// the whole scene exists (or when an enclosing BuildScope of the caller
// closes, which lets a test change scene data before GameManager wakes).
GameSceneObjects BuildGameScene(Scene& scene);

}  // namespace bv
