// The floor the window program is measured against: the same SDL window and
// GL context as the game (GameWindow), and each frame only a clear, a swap and
// a glFinish (without it the offscreen driver defers the work and a frame
// looks free). Usage: brevanto_bare [--size WxH] [--frames N]; prints the
// average frame time on stdout.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/desktop/GameWindow.h"
#include "platform/render/gl/GlApi.h"

int main(int argc, char** argv) {
    bv::GameWindow::Config config;
    config.width = 1080;
    config.height = 1920;
    long frames = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0) {
            std::sscanf(argv[i + 1], "%dx%d", &config.width, &config.height);
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::strtol(argv[i + 1], nullptr, 10);
        }
    }
    std::string error;
    auto window = bv::GameWindow::Open(config, error);
    if (!window) {
        std::fprintf(stderr, "brevanto_bare: %s\n", error.c_str());
        return 1;
    }
    bv::GlApi gl;
    if (!gl.Load(&bv::GameWindow::GetProcAddress, error)) {
        std::fprintf(stderr, "brevanto_bare: %s\n", error.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    for (long f = 0; f < frames; ++f) {
        gl.ClearColor(0.1f, 0.1f, 0.2f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        window->Swap();
        gl.Finish();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f ms a frame over %ld frames\n", frames > 0 ? ms / frames : 0.0, frames);
    return 0;
}
