#pragma once
#include <algorithm>
#include <vector>

namespace bv {

// The one rule for "the current one" of a platform service (the engine, the
// mixer, the render and UI systems): the newest live instance. Each instance
// enters the list when it is made and leaves it when it is destroyed, so
// destroying two of them in any order never leaves Get() pointing at a dead
// one. Main thread only; the list grows only when an instance is made.
template <typename T>
class CurrentInstance {
  public:
    static T* Get() { return Live().empty() ? nullptr : Live().back(); }
    static void Enter(T* instance) { Live().push_back(instance); }
    static void Leave(T* instance) { std::erase(Live(), instance); }

  private:
    static std::vector<T*>& Live() {
        static std::vector<T*> live;
        return live;
    }
};

}  // namespace bv
