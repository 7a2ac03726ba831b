#pragma once
// The browser backend: the game in a page, built with emscripten.
//
// What it supports:
// - The page: brevanto.html (from shell.html), a canvas filling the viewport,
//   nothing that scrolls, zooms or selects; a loading note until the first
//   frame; ?seed=N as --seed, ?feedback-url=URL as --feedback-url. The hooks a test or a page reads
//   (window.brevanto, the element ids, the log lines) are in README.md.
// - WebGL through <emscripten/html5.h>: WebGL 2 when offered, else WebGL 1,
//   both through the GL renderer (GLSL 1.00). The backing store is the
//   canvas's CSS size at the device pixel ratio, the 1080 x 1920 reference
//   frame letterboxed into it at 9:16 like the desktop's window; slow frames
//   lower its resolution in steps (RenderScale), which the log says.
// - Input: a touch is a tap, one per new finger; a left mouse press is a tap
//   (not the one a browser makes from a touch); Escape is the back key,
//   Space and 0 the developer keys; taps on the bars are dropped. The
//   feedback form's fields type through a real text box placed over the
//   focused field, so a phone shows its keyboard.
// - Focus: the page hidden (visibilitychange) or the window blurred pauses a
//   run exactly as the desktop's focus loss does, at once.
// - Sound: Web Audio pulling the mixer, unlocked by the first touchend,
//   pointerup or keydown (BrowserAudio).
// - Saved data: the SQLite store on IndexedDB, copied out after every commit
//   and when the page is hidden or closed; one tab saves (BrowserStorage).
// - Network: HTTP through the page's fetch with the desktop client's rules;
//   reachability from navigator.onLine.
// - Device services: navigator.vibrate, the clipboard, window.open, the Web
//   Share API with the screenshot (else a download and the text copied); a
//   quit (the debug console's deletion of all saved data) reloads the page
//   once the deletion is stored, which starts the game afresh at its menu.
// - The log: every message on the console as "T KIND MESSAGE".

namespace bv {

// Starts the game in the page: reads the saved data in, then runs frames on
// the browser's animation frames for as long as the page lives. Returns at
// once; the page's event loop drives everything afterwards.
void StartInBrowser();

}  // namespace bv
