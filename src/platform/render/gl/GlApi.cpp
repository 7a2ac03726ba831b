/*
 * Fills a table of GL function pointers through a loader and records what the current context can
 * do. The version string comes first, since it decides the dialect and which optional functions
 * are asked for. Required functions are then fetched in one go and checked together, and only
 * after that are they called to read limits and the profile. A context must be current before
 * Load, and the table is ready for use only when Load returns true.
 */
#include "platform/render/gl/GlApi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bv {
namespace {

// Writes an error only if none is set, so after a run of calls the message names the first
// function that was missing.
template <typename F>
bool Fetch(GlApi::Loader loader, F& slot, const char* name, std::string& error) {
    slot = reinterpret_cast<F>(loader(name));
    if (!slot && error.empty()) {
        error = std::string("the GL context lacks ") + name;
    }
    return slot != nullptr;
}

// A missing function just leaves the slot null; the caller decides whether that matters.
template <typename F>
void FetchOptional(GlApi::Loader loader, F& slot, const char* name) {
    slot = reinterpret_cast<F>(loader(name));
}

}  // namespace

bool GlApi::Load(Loader loader, std::string& error) {
    // Must start empty: Fetch would keep an old message, and the check after the fetches would
    // take it for a failure.
    error.clear();
    if (!Fetch(loader, GetString, "glGetString", error)) {
        return false;
    }
    const char* v = reinterpret_cast<const char*>(GetString(GL_VERSION));
    const char* r = reinterpret_cast<const char*>(GetString(GL_RENDERER));
    // A loader can hand out glGetString without a context, so the null version is what shows that
    // none is current.
    if (!v) {
        error = "no GL context is current";
        return false;
    }
    version = v;
    renderer = r ? r : "";

    // "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ...".
    const bool es = version.rfind("OpenGL ES", 0) == 0;
    // Skips the ES prefix and then whatever stands before the first digit: "OpenGL ES 3.2 Mesa"
    // leaves "3.2 Mesa", read as 3 and 2.
    const char* digits = es ? v + std::strlen("OpenGL ES") : v;
    while (*digits && (*digits < '0' || *digits > '9')) {
        ++digits;
    }
    // These values stay in force if no number can be read from the string.
    majorVersion = 2;
    minorVersion = 0;
    std::sscanf(digits, "%d.%d", &majorVersion, &minorVersion);

    // Single results are not checked here; error is tested once after the last required function.
    Fetch(loader, GetIntegerv, "glGetIntegerv", error);
    Fetch(loader, GetError, "glGetError", error);
    Fetch(loader, Viewport, "glViewport", error);
    Fetch(loader, Scissor, "glScissor", error);
    Fetch(loader, Enable, "glEnable", error);
    Fetch(loader, Disable, "glDisable", error);
    Fetch(loader, BlendFunc, "glBlendFunc", error);
    Fetch(loader, BlendFuncSeparate, "glBlendFuncSeparate", error);
    Fetch(loader, ClearColor, "glClearColor", error);
    Fetch(loader, Clear, "glClear", error);
    Fetch(loader, ColorMask, "glColorMask", error);
    Fetch(loader, Finish, "glFinish", error);
    Fetch(loader, PixelStorei, "glPixelStorei", error);
    Fetch(loader, ReadPixels, "glReadPixels", error);

    Fetch(loader, CreateShader, "glCreateShader", error);
    Fetch(loader, ShaderSource, "glShaderSource", error);
    Fetch(loader, CompileShader, "glCompileShader", error);
    Fetch(loader, GetShaderiv, "glGetShaderiv", error);
    Fetch(loader, GetShaderInfoLog, "glGetShaderInfoLog", error);
    Fetch(loader, DeleteShader, "glDeleteShader", error);
    Fetch(loader, CreateProgram, "glCreateProgram", error);
    Fetch(loader, AttachShader, "glAttachShader", error);
    Fetch(loader, BindAttribLocation, "glBindAttribLocation", error);
    Fetch(loader, LinkProgram, "glLinkProgram", error);
    Fetch(loader, GetProgramiv, "glGetProgramiv", error);
    Fetch(loader, GetProgramInfoLog, "glGetProgramInfoLog", error);
    Fetch(loader, DeleteProgram, "glDeleteProgram", error);
    Fetch(loader, UseProgram, "glUseProgram", error);
    Fetch(loader, GetUniformLocation, "glGetUniformLocation", error);
    Fetch(loader, Uniform1i, "glUniform1i", error);
    Fetch(loader, Uniform1f, "glUniform1f", error);
    Fetch(loader, Uniform4f, "glUniform4f", error);

    Fetch(loader, GenBuffers, "glGenBuffers", error);
    Fetch(loader, BindBuffer, "glBindBuffer", error);
    Fetch(loader, BufferData, "glBufferData", error);
    Fetch(loader, BufferSubData, "glBufferSubData", error);
    Fetch(loader, DeleteBuffers, "glDeleteBuffers", error);
    Fetch(loader, EnableVertexAttribArray, "glEnableVertexAttribArray", error);
    Fetch(loader, DisableVertexAttribArray, "glDisableVertexAttribArray", error);
    Fetch(loader, VertexAttribPointer, "glVertexAttribPointer", error);
    Fetch(loader, DrawElements, "glDrawElements", error);
    Fetch(loader, DrawArrays, "glDrawArrays", error);

    Fetch(loader, GenTextures, "glGenTextures", error);
    Fetch(loader, BindTexture, "glBindTexture", error);
    Fetch(loader, ActiveTexture, "glActiveTexture", error);
    Fetch(loader, TexImage2D, "glTexImage2D", error);
    Fetch(loader, TexSubImage2D, "glTexSubImage2D", error);
    Fetch(loader, TexParameteri, "glTexParameteri", error);
    Fetch(loader, GenerateMipmap, "glGenerateMipmap", error);
    Fetch(loader, DeleteTextures, "glDeleteTextures", error);

    Fetch(loader, GenFramebuffers, "glGenFramebuffers", error);
    Fetch(loader, BindFramebuffer, "glBindFramebuffer", error);
    Fetch(loader, FramebufferTexture2D, "glFramebufferTexture2D", error);
    Fetch(loader, CheckFramebufferStatus, "glCheckFramebufferStatus", error);
    Fetch(loader, DeleteFramebuffers, "glDeleteFramebuffers", error);
    if (!error.empty()) {
        return false;
    }

    // From here on the required pointers are known to be set, so they can be called.
    GLint dims[2] = {0, 0};
    GetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    maxViewportWidth = dims[0];
    maxViewportHeight = dims[1];
    // A frame of the game is drawn into the window and into images of its
    // size (the world image the glow reads), so both limits apply.
    maxFrameWidth = std::min(maxViewportWidth, maxTextureSize);
    // With a viewport limit of 16384 and a texture limit of 8192, frames stop at 8192.
    maxFrameHeight = std::min(maxViewportHeight, maxTextureSize);

    if (es) {
        dialect = GlDialect::Es;
    } else {
        // Stands for desktop GL unless the profile mask names a core profile, so 2.x and
        // compatibility contexts stay here.
        dialect = GlDialect::Legacy;
        if (majorVersion >= 3) {
            // Stays 0 if the query fails, which reads as not core.
            GLint mask = 0;
            GetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
            // Takes the possible error off the queue so that a later check does not report it.
            GetError();  // GL 3.0/3.1 do not know the query
            if (mask & GL_CONTEXT_CORE_PROFILE_BIT) {
                dialect = GlDialect::Core;
            }
        }
    }
    // A core profile draws nothing without a bound vertex array object.
    if (dialect == GlDialect::Core || (dialect == GlDialect::Es && majorVersion >= 3)) {
        FetchOptional(loader, GenVertexArrays, "glGenVertexArrays");
        FetchOptional(loader, BindVertexArray, "glBindVertexArray");
        FetchOptional(loader, DeleteVertexArrays, "glDeleteVertexArrays");
        hasVertexArrays = GenVertexArrays && BindVertexArray && DeleteVertexArrays;
        // Only a core profile fails here; ES 3 goes on with hasVertexArrays false.
        if (dialect == GlDialect::Core && !hasVertexArrays) {
            error = "the core GL context lacks vertex array objects";
            return false;
        }
    }
    // Asked only where the version promises it: some loaders hand out a
    // pointer for any name.
    if ((dialect == GlDialect::Es && majorVersion >= 3) ||
        (dialect != GlDialect::Es &&
         (majorVersion > 4 || (majorVersion == 4 && minorVersion >= 3)))) {
        // Asked for from ES 3.0 and desktop 4.3 up: 4.5 passes, 4.1 does not, and hasInvalidate is
        // then left as it was.
        FetchOptional(loader, InvalidateFramebuffer, "glInvalidateFramebuffer");
        hasInvalidate = InvalidateFramebuffer != nullptr;
    }
    return true;
}

}  // namespace bv
