/*
 * Writes the game's present state as one JSON object, from the clock and the panels to every entry
 * of the saved-data store.
 */
#include "app/GameState.h"

#include <cmath>
#include <variant>

#include "app/GameHost.h"
#include "app/Json.h"
#include "core/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "ui/UIManager.h"

namespace bv {

std::string GameStateJson(GameHost& host) {
    JsonWriter w;
    w.BeginObject();
    // Rounded to whole milliseconds: 1.23456 becomes 1234.56, then 1235, and is written as 1.235.
    w.Key("t").Number(std::round(Time::unscaledTime() * 1000.0) / 1000.0);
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
    // With no GameManager, coins and level are written as 0, so both keys are there either way.
    w.Key("coins").Int(gm ? gm->GetCoins() : 0);
    w.Key("level").Int(gm ? gm->GetCurrentLevel() : 0);
    // Without a main camera the key is left out altogether, so a reader must allow for that.
    if (Camera* camera = Camera::main()) {
        w.Key("camera").BeginObject().Key("y").Number(camera->transform().position().y).EndObject();
    }

    w.Key("store").BeginObject();
    for (const auto& [key, value] : host.store().Snapshot()) {
        w.Key(key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            w.Int(*i);
        } else {
            w.String(std::get<std::string>(value));
        }
    }
    w.EndObject();
    w.EndObject();
    return w.Take();
}

}  // namespace bv
