// The floor the window program is measured against: the same SDL window and
// GL context as the game (GameWindow), and each frame only a clear, a swap and
// a glFinish (without it the offscreen driver defers the work and a frame
// looks free). Usage: brevanto_bare [--size WxH] [--frames N] [--textured];
// prints the average frame time on stdout.
//
// --textured: the minimal program that shows a textured frame, the floor of
// the game's first frame: one shader program compiled (the game's plain
// copy), one 1024 x 1024 RGBA texture (the size of the game's) made on the
// CPU and uploaded, and each frame one full-window textured quad. With BREVANTO_FIRST_FRAME_MARK
// set it says so on stderr when its first frame is on screen, as the game does.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/desktop/FirstFrameMark.h"
#include "app/desktop/GameWindow.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShaderSources.h"

namespace {

constexpr const char* kAttributes[] = {"aPosition"};
constexpr int kTextureSide = 1024;

// What the textured frame needs, made once.
struct TexturedQuad {
    bv::GlProgram program;
    GLuint texture = 0, buffer = 0, array = 0;

    bool Make(const bv::GlApi& gl, std::string& error) {
        if (!program.Build(gl, "bare", bv::glsl::FullScreenVertex, bv::glsl::CopyFragment,
                           kAttributes, error)) {
            return false;
        }
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kTextureSide) * kTextureSide * 4);
        for (int y = 0; y < kTextureSide; ++y) {
            for (int x = 0; x < kTextureSide; ++x) {
                std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kTextureSide + x) * 4];
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>(x ^ y);
                p[3] = 255;
            }
        }
        gl.GenTextures(1, &texture);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, pixels.data());
        if (gl.hasVertexArrays) {
            gl.GenVertexArrays(1, &array);
            gl.BindVertexArray(array);
        }
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        gl.GenBuffers(1, &buffer);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        program.Use();
        gl.Uniform1i(program.Uniform("_MainTex"), 0);
        return true;
    }
    void Draw(const bv::GlApi& gl) const { gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4); }
};

}  // namespace

int main(int argc, char** argv) {
    bv::GameWindow::Config config;
    config.width = 1080;
    config.height = 1920;
    long frames = 300;
    bool textured = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--textured") == 0) {
            textured = true;
        } else if (i + 1 < argc && std::strcmp(argv[i], "--size") == 0) {
            std::sscanf(argv[++i], "%dx%d", &config.width, &config.height);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--frames") == 0) {
            frames = std::strtol(argv[++i], nullptr, 10);
        }
    }
    const bool mark = bv::FirstFrameMarkWanted();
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
    TexturedQuad quad;
    if (textured && !quad.Make(gl, error)) {
        std::fprintf(stderr, "brevanto_bare: %s\n", error.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    for (long f = 0; f < frames; ++f) {
        if (textured) {
            quad.Draw(gl);
        } else {
            gl.ClearColor(0.1f, 0.1f, 0.2f, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT);
        }
        window->Swap();
        gl.Finish();
        if (mark && f == 0) {
            bv::WriteFirstFrameMark();
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f ms a frame over %ld frames\n", frames > 0 ? ms / frames : 0.0, frames);
    return 0;
}
