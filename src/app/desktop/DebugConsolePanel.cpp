/*
 * Draws the developer console over the frame with Dear ImGui and decides which window events it
 * keeps from the game. Create sets up the ImGui context and its two backends, Handle feeds them
 * events, and Draw builds and renders one ImGui frame. While drawing, DrawWindow records the
 * window's rectangle, which Handle tests later presses against. The log, the settings and the
 * pending delete question live in the DebugController, so the panel itself keeps only layout
 * state.
 */
#include "app/desktop/DebugConsolePanel.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "app/desktop/GameWindow.h"
#include "platform/render/gl/GlApi.h"
#include "platform/text/EmbeddedFont.h"
#include "services/DebugController.h"

namespace bv {
namespace {

// The console's text at the smallest window (540 x 960).
constexpr float kFontPixels = 15;

// Looked up on each use rather than stored. Callers either check the result for null or run only
// after shown() has done so.
DebugController* Console() {
    return DebugController::Instance.Get();
}

}  // namespace

std::unique_ptr<DebugConsolePanel> DebugConsolePanel::Create(GameWindow& window, const GlApi& gl,
                                                             std::string& why) {
    const char* glsl = nullptr;
    // The shader version has to match the context: ES 3 takes 300 es, a core profile 150, an older
    // desktop GL 3 context 130. ES 2 and GL 2.1 leave it null, and Create then returns before
    // there is any ImGui state to undo.
    if (gl.dialect == GlDialect::Es && gl.majorVersion >= 3) {
        glsl = "#version 300 es";
    } else if (gl.dialect == GlDialect::Core) {
        glsl = "#version 150";
    } else if (gl.dialect == GlDialect::Legacy && gl.majorVersion >= 3) {
        glsl = "#version 130";
    }
    if (!glsl) {
        why = "the developer console needs GL ES 3 or GL 3";
        return nullptr;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the player's files
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // From here on, each failure undoes the steps that had succeeded, last one first. The panel
    // object is made only at the end, so its destructor can count on a complete set-up.
    if (!ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext())) {
        ImGui::DestroyContext();
        why = "the developer console could not attach to the window";
        return nullptr;
    }
    if (!ImGui_ImplOpenGL3_Init(glsl)) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        why = "the developer console could not start on this GL";
        return nullptr;
    }
    return std::unique_ptr<DebugConsolePanel>(new DebugConsolePanel(window));
}

DebugConsolePanel::~DebugConsolePanel() {
    // The backends keep their data in the ImGui context, so the context goes last.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DebugConsolePanel::Covers(float x, float y) const {
    // The right and bottom edges are outside, so an all-zero rectangle covers no point.
    return x >= _left && x < _right && y >= _top && y < _bottom;
}

bool DebugConsolePanel::shown() const {
    const DebugController* c = Console();
    return c && c->panelVisible();
}

bool DebugConsolePanel::Handle(const SDL_Event& e) {
    // Repeats are left out so that holding the key toggles once. The grave key is matched by its
    // place on the keyboard, whatever character the layout gives it, and the press is consumed
    // even when there is no controller.
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_F1 || e.key.keysym.scancode == SDL_SCANCODE_GRAVE)) {
        if (DebugController* c = Console()) {
            c->ButtonOpenCloseDebugPanel();
            _scrollToEnd = true;
        }
        return true;
    }
    // ImGui keeps the mouse and keys it was given even while hidden, so it
    // only hears events while it is shown.
    if (!shown()) {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    // ImGui works out its capture flags in NewFrame, so here they still describe the last drawn
    // frame.
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return io.WantCaptureMouse ||
                   Covers(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        case SDL_FINGERDOWN: {
            // SDL gives finger positions as fractions of the window: 0.5 across a 540-point window
            // is 270.
            const Vec2 w = _window.windowSize();
            return io.WantCaptureMouse || Covers(e.tfinger.x * w.x, e.tfinger.y * w.y);
        }
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DebugConsolePanel::Draw() {
    if (!shown()) {
        // Emptied so that a press arriving after the console is shown again, but before it is
        // redrawn, is not claimed at the old place.
        _left = _top = _right = _bottom = 0;
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // This must sit between the two: the SDL backend has just updated DisplaySize, and
    // ImGui::NewFrame locks the font atlas against changes.
    FollowWindowSize();
    ImGui::NewFrame();
    DrawWindow();
    ImGui::Render();
    // It sets its own viewport: the whole drawable, bars included.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

float DebugConsolePanel::ScaleFor(float width, float height) {
    // The tighter side decides: 1080 x 1080 gives min(2, 1.125) = 1.125, and 4320 x 7680 gives 8,
    // held to 4.
    return std::clamp(std::min(width / 540.0f, height / 960.0f), 1.0f, 4.0f);
}

void DebugConsolePanel::FollowWindowSize() {
    ImGuiIO& io = ImGui::GetIO();
    const float scale = ScaleFor(io.DisplaySize.x, io.DisplaySize.y);
    // The first call gets past this, as _scale starts at 0 and a scale is at least 1. Later, tiny
    // size changes do not cost a font rebuild.
    if (std::fabs(scale - _scale) < 0.01f) {
        return;
    }
    _scale = scale;
    // The game's own font, baked at the size it is shown: sharp at any
    // scale, where a scaled bitmap font would blur.
    const std::span<const std::uint8_t> font = EmbeddedFontData();
    ImFontConfig config;
    // The bytes belong to the embedded font; the atlas would otherwise free them when it is
    // cleared.
    config.FontDataOwnedByAtlas = false;
    io.Fonts->Clear();
    io.Fonts->AddFontFromMemoryTTF(const_cast<std::uint8_t*>(font.data()),
                                   static_cast<int>(font.size()), kFontPixels * scale, &config);
    // The texture on the GPU still holds the old glyphs, so it is replaced along with the atlas.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    // Scaling starts from a fresh style because ScaleAllSizes multiplies what is there: going from
    // 2 to 3 on the live style would give 6.
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.ScaleAllSizes(scale);
    ImGui::GetStyle() = style;
}

void DebugConsolePanel::DrawWindow() {
    // Not checked for null, so this may only run after shown() has returned true, as Draw makes
    // sure.
    DebugController* c = Console();
    const ImGuiIO& io = ImGui::GetIO();
    const float margin = 10 * _scale;
    const ImVec2 size{std::min(io.DisplaySize.x - 2 * margin, 520.0f * _scale),
                      std::min(io.DisplaySize.y - 2 * margin, 640.0f * _scale)};
    // Place and size are set only when the window appears, so the user can move and resize it
    // afterwards.
    ImGui::SetNextWindowPos({margin, margin}, ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    const bool open = ImGui::Begin("Developer console");
    // Read before the collapsed case returns, so that a collapsed console still claims presses on
    // its title bar.
    const ImVec2 at = ImGui::GetWindowPos(), extent = ImGui::GetWindowSize();
    _left = at.x;
    _top = at.y;
    _right = at.x + extent.x;
    _bottom = at.y + extent.y;
    if (!open) {  // collapsed to its title bar
        // ImGui wants End for every Begin, even one that returned false.
        ImGui::End();
        return;
    }
    ImGui::Text("%s", c->fpsText().c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("(%.1f ms a frame)", c->average() * 1000.0f);

    if (ImGui::Button("Copy log")) {
        c->ButtonCopyLog();
    }
    ImGui::SameLine();
    if (ImGui::Button("Add coins")) {
        c->AddCoin();
    }
    ImGui::SameLine();
    // The checkbox edits a copy; the controller's own toggle makes the change, and the next frame
    // reads it back.
    bool slow = c->IsSlowMotion();
    if (ImGui::Checkbox("Slow motion", &slow)) {
        c->ToggleSlowMotion();
    }
    ImGui::SameLine();
    if (ImGui::Button("Reload scene")) {
        c->RestartScene();
    }

    if (c->deleteAllPending()) {
        ImGui::TextColored({1.0f, 0.45f, 0.35f, 1.0f},
                           "Delete ALL saved data? This cannot be undone.");
        if (ImGui::Button("Yes, delete everything")) {
            c->ConfirmDeleteAll();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) {
            c->CancelDeleteAll();
        }
    } else if (!c->quitting() && ImGui::Button("Delete all saved data...")) {
        c->RequestDeleteAll();
    }

    if (!c->bugReportText().empty()) {
        ImGui::Separator();
        ImGui::TextColored({1.0f, 0.6f, 0.3f, 1.0f}, "Last error or warning:");
        ImGui::TextWrapped("%s", c->bugReportText().c_str());
    }
    ImGui::Separator();
    ImGui::BeginChild("log", {0, 0}, true, ImGuiWindowFlags_HorizontalScrollbar);
    // Passed as a range of plain text, so a percent sign in the log is not taken for a format.
    ImGui::TextUnformatted(c->logText().data(), c->logText().data() + c->logText().size());
    // The maximum still comes from the previous frame's content, so lines added since then do not
    // make a view at the bottom look scrolled back.
    if (_scrollToEnd || ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
        ImGui::SetScrollHereY(1.0f);  // follow the newest lines unless scrolled back
        _scrollToEnd = false;
    }
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace bv
