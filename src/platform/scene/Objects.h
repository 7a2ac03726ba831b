#pragma once
// The engine's object operations as free functions, for game code.
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"

namespace bv {

inline Scene& ActiveScene() {
    return Engine::Current().scene();
}
inline GameObject* Instantiate(const Template& t, Transform* parent = nullptr) {
    return ActiveScene().Instantiate(t, parent);
}
inline void Destroy(GameObject* object) {
    ActiveScene().Destroy(object);
}
inline void DontDestroyOnLoad(GameObject* object) {
    ActiveScene().DontDestroyOnLoad(object);
}

}  // namespace bv
