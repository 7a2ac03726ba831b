#pragma once
// The HTTP client the program runs the game with: libcurl's on the desktop;
// none yet in the WebAssembly build (requests are refused and reported).
#ifdef __EMSCRIPTEN__
#include "platform/net/OfflineHttpClient.h"
namespace bv {
using PlatformHttpClient = OfflineHttpClient;
}
#else
#include "platform/net/HttpClient.h"
namespace bv {
using PlatformHttpClient = HttpClient;
}
#endif
