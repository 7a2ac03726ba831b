#include "platform/loop/Input.h"

#include "platform/loop/Engine.h"

namespace bv {

bool Input::GetKeyDown(Key key) {
    Engine* e = Engine::TryCurrent();
    return e && e->input().KeyDown(key);
}

const std::vector<Vec2>& Input::Taps() {
    static const std::vector<Vec2> none;
    Engine* e = Engine::TryCurrent();
    return e ? e->input().taps() : none;
}

void Input::PressKey(Key key) {
    _queued[static_cast<int>(key)] = true;
}
void Input::Tap(Vec2 screenPoint) {
    _queuedTaps.push_back(screenPoint);
}

void Input::BeginFrame() {
    for (int i = 0; i < 3; ++i) {
        _down[i] = _queued[i];
        _queued[i] = false;
    }
    _taps.swap(_queuedTaps);
    _queuedTaps.clear();  // keeps its capacity: no allocation per frame
}

}  // namespace bv
