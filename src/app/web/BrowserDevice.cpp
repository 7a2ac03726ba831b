/*
 * Carries out the game's clipboard, link, vibration and share requests with browser calls.
 * Copying, opening and sharing pass through one gate, Module.brevantoWhenActive, which acts at
 * once or waits for the player's next event. The C++ methods install that gate before each such
 * call, because the script uses it without checking. Strings are decoded before anything is put
 * off, so the C++ pointers need not outlive the call.
 */
#include "app/web/BrowserDevice.h"

#include <emscripten/emscripten.h>

namespace {

// clang-format off
// Runs `act` now if the player's activation still holds, else on their next
// touchend, click or key (one pending act: a newer one replaces it).
EM_JS(void, bv_page_install_activation, (), {
    if (Module.brevantoWhenActive) return;
    let pending = null;
    const run = () => {
        const act = pending;
        pending = null;
        if (act) act();
    };
    for (const type of ["touchend", "click", "keydown"]) {
        // The capture phase lets this run even when a handler on the target stops the event from
        // spreading.
        document.addEventListener(type, run, {capture: true});
    }
    Module.brevantoWhenActive = (act) => {
        const activation = navigator.userActivation;
        if (!activation || activation.isActive) {
            // A browser that cannot tell whether the activation holds gets the act at once.
            act();
        } else {
            pending = act;
        }
    };
});

// The fallback needs a selected element in the document for the copy command to work on. It is
// read-only so that a phone raises no keyboard, and it also serves when writeText is rejected.
EM_JS(void, bv_page_copy, (const char* text), {
    const value = UTF8ToString(text);
    const fallback = () => {
        const area = document.createElement("textarea");
        area.value = value;
        area.setAttribute("readonly", "");
        area.style.position = "fixed";
        area.style.opacity = "0";
        document.body.appendChild(area);
        area.select();
        try { document.execCommand("copy"); } catch (e) {}
        area.remove();
    };
    Module.brevantoWhenActive(() => {
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(value).catch(fallback);
        } else {
            fallback();
        }
    });
});

EM_JS(void, bv_page_open, (const char* url), {
    const address = UTF8ToString(url);
    Module.brevantoWhenActive(() => { window.open(address, "_blank", "noopener,noreferrer"); });
});

EM_JS(void, bv_page_vibrate, (int ms), {
    if (navigator.vibrate) {
        try { navigator.vibrate(ms); } catch (e) {}
    }
});

// The file is read at once, so a share put off until the next touch still has this picture. If it
// cannot be read, only the title and text are shared. The name is the part after the last slash:
// "/data/shot.png" gives "shot.png".
EM_JS(void, bv_page_share, (const char* path, const char* title, const char* text), {
    const file = UTF8ToString(path);
    const heading = UTF8ToString(title);
    const message = UTF8ToString(text);
    let bytes = null;
    try { bytes = FS.readFile(file); } catch (e) {}
    const name = file.substring(file.lastIndexOf("/") + 1) || "screenshot.png";
    const picture = bytes ? new File([bytes], name, {type: "image/png"}) : null;
    const download = () => {
        if (picture) {
            const link = document.createElement("a");
            link.href = URL.createObjectURL(picture);
            link.download = name;
            document.body.appendChild(link);
            link.click();
            link.remove();
            // The browser may read the address after click() has returned, so it is released only
            // ten seconds later.
            setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        }
        Module.brevantoWhenActive(() => {
            if (navigator.clipboard && navigator.clipboard.writeText) {
                navigator.clipboard.writeText(message).catch(() => {});
            }
        });
    };
    const data = {title: heading, text: message};
    if (picture) data.files = [picture];
    const canShare = navigator.share && (!navigator.canShare || navigator.canShare(data));
    if (!canShare) {
        // Reached without a share call, or when canShare refuses the data, for example because of
        // the file.
        download();
        return;
    }
    Module.brevantoWhenActive(() => {
        navigator.share(data).catch((e) => {
            if (!e || e.name !== "AbortError") download();
        });
    });
});
// clang-format on

}  // namespace

namespace bv {

void BrowserClipboard::SetText(std::string_view text) {
    // The kept copy serves GetText and also ends in a null character, which a string_view does not
    // promise.
    _last.assign(text);
    bv_page_install_activation();
    bv_page_copy(_last.c_str());
}

bool BrowserUrlOpener::Open(const std::string& url) {
    bv_page_install_activation();
    bv_page_open(url.c_str());
    // True means the request was passed on; the window may open only at the player's next touch.
    return true;
}

void BrowserVibrator::Vibrate() {
    bv_page_vibrate(kBuzzMilliseconds);
}

void BrowserShareSheet::Share(const ShareContent& content) {
    bv_page_install_activation();
    bv_page_share(content.filePath.c_str(), content.title.c_str(), content.text.c_str());
}

}  // namespace bv
