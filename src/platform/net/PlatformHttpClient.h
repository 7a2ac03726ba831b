#pragma once
// The HTTP client the program runs the game with: on libcurl on the desktop,
// on the page's fetch in the WebAssembly build (BrowserHttpClient.cpp; under
// node without fetch every request reports the server unreachable).
#include "platform/net/HttpClient.h"

namespace bv {
using PlatformHttpClient = HttpClient;
}
