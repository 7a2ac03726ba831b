/*
 * Mounts a folder on IndexedDB, reads it in and keeps copying it back out. Open parks its callback
 * in a static slot, the script works out whether this tab may save, and bv_storage_ready passes
 * the answer back to C++ as a number. OpenStore turns that answer into a store whose commits call
 * Sync. The copying flags live in Module.brevantoStorage, which bv_storage_open creates, so a Sync
 * before Open does nothing.
 */
#include "app/web/BrowserStorage.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "content/SavedData.h"
#include "platform/device/Log.h"
#include "platform/storage/CommitNotifyingStore.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/OpenStore.h"

namespace {

// The single slot for the callback waiting between Open and bv_storage_ready; another Open in that
// time replaces it.
bv::Function<void(bv::BrowserStorage::State)>& Ready() {
    static bv::Function<void(bv::BrowserStorage::State)> ready;
    return ready;
}

// clang-format off
EM_JS(void, bv_storage_open, (const char* folder), {
    const dir = UTF8ToString(folder);
    const state = {saves: false, running: false, again: false, waiters: []};
    Module.brevantoStorage = state;
    const settle = () => {
        const waiters = state.waiters;
        state.waiters = [];
        for (const resolve of waiters) resolve();
    };
    state.sync = () => {
        if (!state.saves) return;
        if (state.running) {
            // The copy under way may have passed the changed files already, so one more is needed.
            // Three requests during a copy still make only one further copy.
            state.again = true;
            return;
        }
        state.running = true;
        FS.syncfs(false, (error) => {
            state.running = false;
            if (error) {
                const text = String(error && (error.message || error.name || error.errno) || error);
                // One byte more than the text for the closing zero. The buffer is freed right
                // after the call, so the C++ side must not keep the pointer.
                const size = lengthBytesUTF8(text) + 1;
                const at = _malloc(size);
                stringToUTF8(text, at, size);
                _bv_storage_sync_failed(at);
                _free(at);
            }
            if (state.again) {
                // Cleared before the next copy starts; left set, every copy would start another
                // without end.
                state.again = false;
                state.sync();
            } else {
                // Waiters are released once no further copy is due, after a failed copy too, so a
                // reload is not held up by an error.
                settle();
            }
        });
    };
    state.synced = () => new Promise((resolve) => {
        if (!state.running && !state.again) resolve();
        else state.waiters.push(resolve);
    });
    const start = (saves) => {
        try { FS.mkdir(dir); } catch (e) {}
        if (!saves) {
            _bv_storage_ready(1);
            return;
        }
        try {
            // Mounting does not fill the folder; syncfs(true) below does. Saving is enabled only
            // when that read succeeds, so a failed read is not followed by a copy over the stored
            // data.
            FS.mount(FS.filesystems.IDBFS, {}, dir);
        } catch (e) {
            _bv_storage_ready(2);
            return;
        }
        FS.syncfs(true, (error) => {
            state.saves = !error;
            _bv_storage_ready(error ? 2 : 0);
        });
    };
    document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "hidden") state.sync();
    });
    window.addEventListener("pagehide", () => state.sync());

    const name = "brevanto-saved-data";
    try {
        if (navigator.locks && navigator.locks.request) {
            // With ifAvailable the callback gets null at once when the lock is taken, instead of
            // queueing for it.
            navigator.locks.request(name, {ifAvailable: true}, (lock) => {
                if (!lock) {
                    start(false);
                    return undefined;
                }
                start(true);
                return new Promise(() => {});  // held while the page lives
            }).catch(() => start(true));
            return;
        }
    } catch (e) {}
    if (window.BroadcastChannel) {
        const channel = new BroadcastChannel(name);
        let held = false;
        let mine = false;
        channel.onmessage = (event) => {
            if (event.data === "who" && mine) channel.postMessage("mine");
            if (event.data === "mine") held = true;
        };
        // A tab that already saves has 250 ms to answer; with no answer this tab becomes the one
        // that saves.
        channel.postMessage("who");
        setTimeout(() => {
            mine = !held;
            start(mine);
        }, 250);
        return;
    }
    start(true);
});

EM_JS(void, bv_storage_sync, (), {
    if (Module.brevantoStorage) Module.brevantoStorage.sync();
});

// The copy is requested before waiting, so the wait covers it. When this tab does not save,
// nothing is running and the reload follows directly.
EM_JS(void, bv_storage_sync_then_reload, (), {
    const state = Module.brevantoStorage;
    if (!state) {
        location.reload();
        return;
    }
    state.sync();
    state.synced().then(() => location.reload());
});
// clang-format on

}  // namespace

// Empties the slot before calling, so a callback runs at most once and may itself call Open.
extern "C" EMSCRIPTEN_KEEPALIVE void bv_storage_ready(int state) {
    bv::Function<void(bv::BrowserStorage::State)> ready = std::move(Ready());
    Ready() = {};
    if (ready) {
        ready(state == 0   ? bv::BrowserStorage::State::Saves
              : state == 1 ? bv::BrowserStorage::State::HeldElsewhere
                           : bv::BrowserStorage::State::Unavailable);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void bv_storage_sync_failed(const char* error) {
    bv::Log::Error(std::string("Saved data could not be copied to the browser's storage (") +
                   error + "); it is copied again after the next change");
}

namespace bv {

void BrowserStorage::Open(const std::string& folder, Function<void(State)> ready) {
    // Must come before the script starts, because bv_storage_ready takes the callback from this
    // slot.
    Ready() = std::move(ready);
    bv_storage_open(folder.c_str());
}

std::unique_ptr<KeyValueStore> BrowserStorage::OpenStore(const std::string& folder, State state) {
    const std::string path = folder + "/" + kStoreFileName;
    switch (state) {
        case State::Saves: {
            std::unique_ptr<KeyValueStore> store = bv::OpenStore(folder, GameSavedData());
            // Opening may have made the file, or moved a damaged one aside.
            Sync();
            return std::make_unique<CommitNotifyingStore>(std::move(store), [] { Sync(); });
        }
        case State::HeldElsewhere:
            return StoreInUseElsewhere(path);
        case State::Unavailable:
            break;
    }
    Log::Error("Saved data \"" + path +
               "\" could not be opened (the browser's storage is not available to this page); "
               "progress is kept in memory only and will not be saved");
    return std::make_unique<MemoryStore>("the browser's storage is not available");
}

void BrowserStorage::Sync() {
    bv_storage_sync();
}

void BrowserStorage::SyncThenReload() {
    bv_storage_sync_then_reload();
}

}  // namespace bv
