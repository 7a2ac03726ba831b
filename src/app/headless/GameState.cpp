/*
 * Gathers one snapshot of a running game into a single JSON object, on one JsonWriter from the
 * opening brace to Take. Clock, panels, run and camera come from the game's global accessors,
 * while the stored keys come from the host passed in. Score, coins and level fall back to 0
 * without a game manager, but the vehicle and camera keys are left out when there is nothing to
 * report.
 */
#include "app/headless/GameState.h"

#include <cmath>
#include <variant>

#include "app/GameHost.h"
#include "app/headless/Json.h"
#include "core/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "ui/UIManager.h"
#include "world/PlayerController.h"

namespace bv {
namespace {

// Positions to a thousandth of a unit: enough to follow the vehicle, and a
// line that stays readable.
double Rounded(double v) {
    // Rounds halves away from zero: 1.23456 becomes 1234.56, then 1235, then 1.235.
    return std::round(v * 1000.0) / 1000.0;
}

}  // namespace

std::string GameStateJson(GameHost& host) {
    JsonWriter w;
    w.BeginObject();
    w.Key("t").Number(Rounded(Time::unscaledTime()));
    w.Key("timeScale").Number(Time::timeScale());

    w.Key("panels").BeginArray();
    for (const auto& panel : UIManager::Panels()) {
        w.BeginObject()
            .Key("id")
            .String(ToString(panel.id))
            .Key("state")
            .String(ToString(panel.state))
            .EndObject();
    }
    w.EndArray();

    GameManager* gm = GameManager::Instance.Get();
    w.Key("score").Int(gm ? gm->GetScore() : 0);
    w.Key("coins").Int(gm ? gm->GetCoins() : 0);
    w.Key("level").Int(gm ? gm->GetCurrentLevel() : 0);
    // Without a manager the condition is a null pointer too, so one test covers both a missing
    // manager and a missing controller.
    if (const PlayerController* vehicle = gm ? gm->playerController.Get() : nullptr) {
        const Vec3 p = vehicle->transform().position();
        const SpriteRenderer* sprite = vehicle->selfSpriteRenderer.Get();
        w.Key("vehicle")
            .BeginObject()
            .Key("x")
            .Number(Rounded(p.x))
            .Key("y")
            .Number(Rounded(p.y))
            .Key("playing")
            .Bool(vehicle->IsGamePlaying())
            .Key("visible")
            .Bool(sprite && sprite->isActiveAndEnabled())
            .EndObject();
    }
    if (Camera* camera = Camera::main()) {
        w.Key("camera")
            .BeginObject()
            .Key("y")
            .Number(Rounded(camera->transform().position().y))
            .EndObject();
    }

    w.Key("store").BeginObject();
    for (const auto& [key, value] : host.store().Snapshot()) {
        w.Key(key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            w.Int(*i);
        } else {
            // Whatever is not an int32 must be a string here: std::get throws on any other
            // alternative.
            w.String(std::get<std::string>(value));
        }
    }
    w.EndObject();
    w.EndObject();
    return w.Take();
}

}  // namespace bv
