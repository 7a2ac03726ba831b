#pragma once
#include <memory>
#include <string>

#include "platform/Function.h"
#include "platform/storage/KeyValueStore.h"

namespace bv {

// The saved data in the browser: the SQLite store, unchanged, in a folder of
// emscripten's IndexedDB file system. The folder is read from IndexedDB
// before the game starts; afterwards the files live in memory, and every
// write the store commits starts a copy back (one at a time: a commit during
// a copy makes one more after it), as do the page being hidden and closed
// (visibilitychange, pagehide). So what the game was told is saved is on its
// way to the browser's storage at once, and every write is there by the time
// a hidden tab is closed.
//
// One tab saves: the first one holds a Web Lock (or, where there are none,
// answers the others on a BroadcastChannel) for as long as it lives; a
// second tab of the game plays on from memory without saving and says so, as
// a second copy of the desktop game does.
class BrowserStorage {
  public:
    enum class State { Saves, HeldElsewhere, Unavailable };

    // Mounts `folder` and reads it in; `ready` runs once, afterwards, from the
    // page's event loop.
    static void Open(const std::string& folder, Function<void(State)> ready);

    // The store the game is to use in that state: the SQLite file in the
    // folder (each commit copied out), or a memory store with the warning or
    // error that says why nothing is saved.
    static std::unique_ptr<KeyValueStore> OpenStore(const std::string& folder, State state);

    // Copies the folder out now (coalesced with a copy under way).
    static void Sync();
    // Reloads the page once everything written is copied out.
    static void SyncThenReload();
};

}  // namespace bv
