#pragma once
#include <string_view>
#include <vector>

#include "platform/Function.h"
#include "platform/loop/EngineSystem.h"
#include "platform/loop/Input.h"
#include "platform/render/RenderLayer.h"
#include "platform/scene/ObjectId.h"
#include "platform/ui/UILayout.h"

namespace bv {

class Engine;

class InputField;
class RenderSystem;
class Selectable;

// The UI's input and drawing. Each frame, in OnFrameBegin (before the fixed
// steps and Update), every tap of the frame (Input::taps()) is dispatched in order:
//   - it stops at the topmost tap target under it (a control or a raycast
//     graphic; canvas order, then drawing order), skipping inactive objects,
//     canvas groups at alpha 0 and groups that do not block raycasts;
//   - if that target belongs to an interactable control, the control is
//     clicked (Clicked); otherwise the tap is swallowed (Blocked): a panel's
//     background keeps taps from the panel under it;
//   - a tap that hits nothing is Unhandled: it is kept in unhandledTaps() for
//     the rest of the frame and passed to onUnhandledTap.
// The layout is rebuilt before every tap, so a tap sees what the previous
// tap's handlers changed. As a RenderLayer it draws every canvas after the
// world.
//
// Controls are found by name for scripts and tests: a control is *reachable*
// when it is visible and interactable and a tap at its centre (on screen) would
// reach it. Create it after the Engine and destroy it before.
class UISystem final : public EngineSystem, public RenderLayer {
  public:
    struct TapResult {
        enum class Kind : unsigned char { Unhandled, Blocked, Clicked };
        Kind kind = Kind::Unhandled;
        Selectable* control = nullptr;  // set when Clicked
    };
    struct ControlInfo {
        Selectable* control = nullptr;
        std::string_view name;
        Vec2 center;  // screen pixels
    };

    // Adds itself to the engine's systems and, given a render system, as its
    // UI layer.
    explicit UISystem(Engine& engine, RenderSystem* render = nullptr);
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The most recently created live UI system.
    static UISystem* Current();

    // Dispatches one tap now, as if it came from Input.
    TapResult Tap(Vec2 screenPoint);
    // Taps the centre of the topmost reachable control with this name now.
    // False (and nothing tapped) when there is none.
    bool ClickByName(std::string_view name);
    // Taps the reachable input field with this name, replaces its text with
    // `text` (as a player selecting all and typing; characterLimit applies),
    // and ends the edit. False when there is no such field.
    bool TypeByName(std::string_view name, std::string_view text);
    // The topmost reachable control with this name, or null.
    Selectable* FindControl(std::string_view name);
    // Every reachable control, in drawing order (bottom first).
    void ListControls(std::vector<ControlInfo>& out);

    const std::vector<Vec2>& unhandledTaps() const { return _unhandled; }
    Function<void(Vec2)> onUnhandledTap;

    // Typing. The focused field takes the frame's text edits (Input), after
    // its taps; Next moves the focus to the next reachable field in drawing
    // order (with none focused, to the first), and after the last one ends
    // the edit. While a field is focused
    // Input says that text input is wanted, and where the field is, so the
    // backend can raise an on-screen keyboard.
    InputField* focusedField() const;
    // Moves typing focus (null: none); the field that loses it ends its edit.
    void Focus(InputField* field);
    void FocusNext();

    const UILayout& layout() const { return _layout; }

    void OnFrameBegin() override;
    void EmitDraws(DrawList& list, const SpriteLibrary& sprites) override;

  private:
    TapResult Dispatch(Vec2 point, const UIHit& hit);
    void Edit(const TextEdit& edit);
    void WantTextInput(InputField* field);
    bool Reachable(const UIElement& e, Vec2& center) const;
    const UIElement* FindReachable(std::string_view name);

    Engine& _engine;
    RenderSystem* _render;
    UILayout _layout;
    std::vector<Vec2> _unhandled;
    Ref<InputField> _focused;
};

}  // namespace bv
