#pragma once
// Whether this build can start threads. The WebAssembly build has none (a
// page with threads needs its host to send cross-origin isolation headers),
// so the work a worker thread does natively (PNG encoding, picture loading,
// an advert network's callbacks) runs on the main thread there, a slice at a
// time from the once-a-frame drain.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BV_HAS_THREADS 0
#else
#define BV_HAS_THREADS 1
#endif
