#pragma once
#include <string>

#include "platform/Math.h"
#include "platform/render/TextAnchor.h"

namespace bv {

class Button;
class GameObject;
class Image;
class InputField;
class Scene;
class Text;
class Toggle;

// The colours the panels are drawn in.
namespace UiColors {
inline constexpr Color kDim{0.02f, 0.03f, 0.08f, 0.6f};      // behind a dialogue
inline constexpr Color kScreen{0.06f, 0.07f, 0.12f, 0.96f};  // a full screen of its own
inline constexpr Color kMenuShade{0, 0, 0, 0.2f};            // over the course
inline constexpr Color kBox{0.13f, 0.15f, 0.24f, 1};
inline constexpr Color kAccent{1, 136.0f / 255, 0, 1};  // the shop's "#FF8800"
inline constexpr Color kAction{0.16f, 0.62f, 0.98f, 1};
inline constexpr Color kQuiet{0.3f, 0.33f, 0.44f, 1};
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kMuted{0.74f, 0.77f, 0.86f, 1};
inline constexpr Color kField{0.93f, 0.94f, 0.97f, 1};
inline constexpr Color kFieldText{0.08f, 0.09f, 0.14f, 1};
// A field's hint: plainly lighter than typed text, and still above 4.5 : 1
// against the field (the usual floor for readable body text).
inline constexpr Color kFieldHint{0.36f, 0.38f, 0.45f, 1};
inline constexpr Color kLink{0.45f, 0.75f, 1, 1};  // a link on the dark boxes
inline constexpr Color kClear{1, 1, 1, 0};         // takes taps, draws nothing
// Around the HUD's texts, which sit over the course in any theme's colours.
inline constexpr Color kOutline{0.03f, 0.04f, 0.08f, 0.9f};
inline constexpr Color kHudButton{0.06f, 0.07f, 0.12f, 0.45f};  // over the course, any theme
inline constexpr Color kHint{0.02f, 0.03f, 0.08f, 0.72f};
inline constexpr Color kLocked{0.22f, 0.24f, 0.32f, 1};  // a vehicle not bought yet
}  // namespace UiColors

// Builds panel layouts. Every element is placed by its top-left corner and
// size inside its parent, in canvas units; its pivot is its centre, so scale
// tweens grow it in place. A panel's content goes into its frame, the
// 1080 x 1920 reference area centred in the panel: on a screen of another
// shape the canvas grows around it and the content stays whole and centred,
// while backgrounds stretch to the screen's edges.
class UiBuilder {
  public:
    explicit UiBuilder(Scene& scene) : _scene(scene) {}

    // A panel root, inactive, filling its parent, with the canvas group the
    // panel manager fades; a background image that swallows taps when
    // `background` has any alpha, none otherwise. Its frame is frame().
    GameObject* Panel(const std::string& name, Color background);
    GameObject* frame() const { return _frame; }

    GameObject* Element(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                        bool active = true);
    GameObject* Stretched(const std::string& name, GameObject* parent, bool active = true);
    Image* AddImage(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                    const char* sprite, Color color = UiColors::kText);
    // Labels and captions wrap in their box and shrink to fit it (see Text).
    Text* AddLabel(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                   const std::string& text, float fontSize, Color color = UiColors::kText,
                   TextAnchor alignment = TextAnchor::MiddleCenter);
    // A button drawn as a rounded box of `color`; its control name is `name`.
    Button* AddButton(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                      Color color = UiColors::kAction, bool active = true);
    // A dark ring around a label's glyphs, `width` canvas units wide, for
    // texts drawn straight over the course (which may be any theme's colour).
    static Text* Outlined(Text* label, float width);
    // A caption filling the button.
    Text* Caption(Button* button, const std::string& text, float fontSize = 64);
    Button* AddCaptionedButton(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                               const std::string& caption, Color color = UiColors::kAction);
    // An icon at the button's left and a caption beside it; returns the caption.
    Text* IconAndCaption(Button* button, const char* icon, const std::string& caption,
                         float fontSize);
    // A button that reads as a link: no face, a small caption in the action
    // colour; it still takes taps over its whole rectangle.
    Button* AddLinkButton(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                          const std::string& caption);
    // A button with an icon above a small caption.
    Button* AddIconButton(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                          const char* icon, const std::string& caption);
    // A dialogue's box, 800 wide and centred in the frame, with a title
    // across its top. It is what the panel's pop animations scale (when the
    // panel's controller is already on its root).
    GameObject* Dialogue(float top, float height, const std::string& title);
    // A switch drawn as a frame with a check mark that shows while it is on.
    Toggle* AddToggle(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size);
    // A field with its text, a placeholder shown while empty and a caret;
    // multi-line fields break their text into lines from the top left.
    InputField* AddInputField(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                              const std::string& placeholder, int characterLimit,
                              bool multiLine = false);

  private:
    Scene& _scene;
    GameObject* _frame = nullptr;
};

}  // namespace bv
