/*
 * Assembles panels from scene objects, where a root holds a centred frame and images, labels and
 * controls are placed in it by their top-left corner. Panel has to run before Dialogue, because it
 * creates the frame that Dialogue builds into, and a later Panel call replaces that frame. Element
 * turns a corner and a size into a rectangle, and the larger controls add their components to the
 * object it returns. Text made here shares one rule for wrapping and shrinking, which single
 * controls may then override.
 */
#include "content/UiBuilder.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/UIPanelBehaviour.h"

namespace bv {
namespace {

constexpr Vec2 kReference{1080, 1920};

// Every label keeps to its box: its lines wrap at the box's width, and one
// that still does not fit (a long title, a big number, a long alert) is set
// smaller, down to this part of its size.
constexpr float kSmallestFontFraction = 0.5f;

// Reads fontSize to work out the minimum, so it has to run after the size is set: a 64 caption may
// shrink to 32.
void FitInBox(Text* label) {
    label->wrap = true;
    label->bestFit = true;
    label->minFontSize = label->fontSize * kSmallestFontFraction;
}

// Rounded boxes keep their corners at any size; the baked sprites are small,
// so their corners are drawn larger than baked (reference pixels of radius:
// about 48 for a button, 48 for a box).
void Slice(Image* image, float borderScale) {
    // The border scale only matters for a sliced image, where the corners are drawn apart from the
    // stretched middle.
    image->type = ImageType::Sliced;
    image->borderScale = borderScale;
}
constexpr float kButtonBorder = 2.5f;
constexpr float kBoxBorder = 3.0f;
constexpr float kFieldBorder = 2.0f;

}  // namespace

GameObject* UiBuilder::Panel(const std::string& name, Color background) {
    // Inactive: the panel manager's activation is the panel's first.
    GameObject* root = _scene.CreateObject(name, nullptr, false);
    RectTransform::Of(*root)->StretchToParent();
    root->AddComponent<CanvasGroup>();
    if (background.a > 0) {
        Image* image = root->AddComponent<Image>();
        image->color = background;
    }
    // Only the newest frame is remembered, so a panel's frame content is built before the next
    // Panel call, or its frame pointer is kept by the caller.
    _frame = _scene.CreateObject("Frame", &root->transform());
    RectTransform* r = RectTransform::Of(*_frame);
    r->sizeDelta = kReference;  // centred anchors and pivot: the middle of the panel
    return root;
}

GameObject* UiBuilder::Element(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                               bool active) {
    GameObject* o = _scene.CreateObject(name, &parent->transform(), active);
    RectTransform* r = RectTransform::Of(*o);
    // Both anchors sit on one corner of the parent, so sizeDelta is the element's real size and
    // does not follow the parent's. IconAndCaption relies on this when it reads the size back.
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = size;
    // The position is that of the pivot, hence the added half size: a box at x = 140, 800 wide, is
    // placed at 540, the middle of the 1080 frame.
    r->SetAnchoredPosition(topLeft + size * 0.5f);
    return o;
}

GameObject* UiBuilder::Stretched(const std::string& name, GameObject* parent, bool active) {
    GameObject* o = _scene.CreateObject(name, &parent->transform(), active);
    RectTransform::Of(*o)->StretchToParent();
    return o;
}

Image* UiBuilder::AddImage(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                           const char* sprite, Color color) {
    Image* image = Element(name, parent, topLeft, size)->AddComponent<Image>();
    // A null sprite leaves the image without one, as for the plain bar of the input field's caret.
    if (sprite) {
        image->sprite = {sprite};
    }
    image->color = color;
    return image;
}

Text* UiBuilder::AddLabel(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                          const std::string& text, float fontSize, Color color,
                          TextAnchor alignment) {
    Text* label = Element(name, parent, topLeft, size)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    // Comes after fontSize is assigned, since the smallest size is taken from it.
    FitInBox(label);
    return label;
}

// Hands back the same label, so the call can be wrapped around AddLabel.
Text* UiBuilder::Outlined(Text* label, float width) {
    label->outlineColor = UiColors::kOutline;
    label->outlineWidth = width;
    return label;
}

Button* UiBuilder::AddButton(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                             Color color, bool active) {
    GameObject* o = Element(name, parent, topLeft, size, active);
    Image* face = o->AddComponent<Image>();
    face->sprite = {"UIButton"};
    face->color = color;
    Slice(face, kButtonBorder);
    return o->AddComponent<Button>();
}

// Stretches with the button instead of taking a fixed size. The label is returned so that a caller
// can restyle it, as AddLinkButton does with the colour.
Text* UiBuilder::Caption(Button* button, const std::string& text, float fontSize) {
    Text* caption = Stretched("Caption", &button->gameObject())->AddComponent<Text>();
    caption->text = text;
    caption->fontSize = fontSize;
    caption->color = UiColors::kText;
    FitInBox(caption);
    return caption;
}

Button* UiBuilder::AddCaptionedButton(const std::string& name, GameObject* parent, Vec2 topLeft,
                                      Vec2 size, const std::string& caption, Color color) {
    Button* button = AddButton(name, parent, topLeft, size, color);
    Caption(button, caption);
    return button;
}

Text* UiBuilder::IconAndCaption(Button* button, const char* icon, const std::string& caption,
                                float fontSize) {
    GameObject* o = &button->gameObject();
    const Vec2 size = RectTransform::Of(*o)->sizeDelta;
    // The icon takes 70% of the height, at most 120, and its margin is half of what remains. A 600
    // x 150 button gets a 105 icon with a margin of 22.5, so the caption starts at 127.5 and is
    // 450 wide.
    const float side = std::min(120.0f, size.y * 0.7f);
    const float margin = (size.y - side) * 0.5f;
    AddImage("Icon", o, {margin, margin}, {side, side}, icon);
    const float captionLeft = margin + side;
    return AddLabel("Caption", o, {captionLeft, 0}, {size.x - captionLeft - margin, size.y},
                    caption, fontSize);
}

GameObject* UiBuilder::Dialogue(float top, float height, const std::string& title) {
    // 140 on each side of the 800 box fills the frame's width of 1080.
    Image* face = AddImage("Box", _frame, {140, top}, {800, height}, "UIPanel", UiColors::kBox);
    Slice(face, kBoxBorder);
    GameObject* box = &face->gameObject();
    // The box pops in and out; the dim behind it only fades.
    if (auto* panel = _frame->transform().parent()->gameObject().GetComponent<UIPanelBehaviour>()) {
        panel->popTarget = box;
    }
    // An empty title adds no label, which leaves the top of the box free for the caller's content.
    if (!title.empty()) {
        AddLabel("Title", box, {40, 40}, {720, 150}, title, 88);
    }
    return box;
}

Button* UiBuilder::AddIconButton(const std::string& name, GameObject* parent, Vec2 topLeft,
                                 Vec2 size, const char* icon, const std::string& caption) {
    Button* button = AddButton(name, parent, topLeft, size, UiColors::kQuiet);
    GameObject* o = &button->gameObject();
    // The icon is sized from the width but placed by the height. On a 200 x 200 button it spans 24
    // to 134 and the caption 144 to 188; a button much wider than it is tall would make them
    // overlap.
    const float side = size.x * 0.55f;
    AddImage("Icon", o, {(size.x - side) * 0.5f, size.y * 0.12f}, {side, side}, icon);
    AddLabel("Caption", o, {0, size.y * 0.72f}, {size.x, size.y * 0.22f}, caption, 40);
    return button;
}

Button* UiBuilder::AddLinkButton(const std::string& name, GameObject* parent, Vec2 topLeft,
                                 Vec2 size, const std::string& caption) {
    Button* button = AddButton(name, parent, topLeft, size, UiColors::kClear);
    // Caption paints its text in kText, so the link colour is set on the returned label
    // afterwards.
    Caption(button, caption, 44)->color = UiColors::kLink;
    return button;
}

Toggle* UiBuilder::AddToggle(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size) {
    GameObject* o = Element(name, parent, topLeft, size);
    Image* box = o->AddComponent<Image>();
    box->sprite = {"UIFrame"};
    box->color = UiColors::kAccent;
    Slice(box, kFieldBorder);
    // A margin of 15% on each side centres the mark: in a 100 x 100 frame it is 70 x 70, starting
    // at 15, 15.
    Image* check = AddImage("Checkmark", o, size * 0.15f, size * 0.7f, "IconCheck");
    Toggle* toggle = o->AddComponent<Toggle>();
    toggle->graphic = check;
    return toggle;
}

InputField* UiBuilder::AddInputField(const std::string& name, GameObject* parent, Vec2 topLeft,
                                     Vec2 size, const std::string& placeholder, int characterLimit,
                                     bool multiLine) {
    GameObject* o = Element(name, parent, topLeft, size);
    Image* face = o->AddComponent<Image>();
    face->sprite = {"UIPanel"};
    face->color = UiColors::kField;
    Slice(face, kFieldBorder);
    // A single line is centred vertically and needs no inset above or below; text that starts at
    // the top is kept 20 off the edge.
    const Vec2 inset{24, multiLine ? 20.0f : 0.0f};
    // The inset comes off both sides: a 600 x 200 multi-line field leaves 552 x 160 for its text.
    const Vec2 inner = size - inset * 2;
    const TextAnchor anchor = multiLine ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft;
    // Text and hint share one box and anchor, so typing begins where the hint stood. AddLabel
    // makes both wrap and shrink; the hint stays so, while the typed text has it switched off
    // below.
    Text* text = AddLabel("Text", o, inset, inner, "", 48, UiColors::kFieldText, anchor);
    Text* hint =
        AddLabel("Placeholder", o, inset, inner, placeholder, 48, UiColors::kFieldHint, anchor);
    // The field places and blinks it; it starts hidden.
    Image* caret =
        AddImage("Caret", &text->gameObject(), {0, 0}, {4, 48}, nullptr, UiColors::kFieldText);
    // The caret lies over the field's text, so it is kept from taking taps meant for the field.
    caret->raycastTarget = false;
    caret->SetEnabled(false);
    InputField* field = o->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = hint;
    field->caret = caret;
    field->characterLimit = characterLimit;
    field->multiLine = multiLine;
    // The field sets what the player types itself (scrolled on one line, or
    // broken into lines), with its caret placed along that text.
    text->wrap = text->bestFit = false;
    return field;
}

}  // namespace bv
