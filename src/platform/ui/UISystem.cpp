/*
 * Routes each frame's taps and typing to the controls and emits the UI's draws. Taps, name
 * lookups, listings, focus steps and drawing each rebuild the layout first, because a handler may
 * have changed the scene since the last pass; element pointers therefore last only until the next
 * rebuild. Real taps and clicks by name meet in Dispatch, which settles the focus before it calls
 * the control.
 */
#include "platform/ui/UISystem.h"

#include "platform/loop/CurrentInstance.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"

namespace bv {
UISystem::UISystem(Engine& engine, RenderSystem* render) : _engine(engine), _render(render) {
    _unhandled.reserve(16);
    CurrentInstance<UISystem>::Enter(this);
    _engine.AddSystem(this);
    // Without a render system the UI still handles input; it just adds no layer to draw.
    if (_render) {
        _render->AddLayer(this);
    }
}

// Undoes the constructor's steps in reverse order, so the engine and any render system must still
// exist here.
UISystem::~UISystem() {
    if (_render) {
        _render->RemoveLayer(this);
    }
    _engine.RemoveSystem(this);
    CurrentInstance<UISystem>::Leave(this);
}

UISystem* UISystem::Current() {
    return CurrentInstance<UISystem>::Get();
}

void UISystem::OnFrameBegin() {
    // The list covers one frame: taps that hit no UI stay readable until the next frame begins.
    _unhandled.clear();
    const std::vector<Vec2>& taps = _engine.input().taps();
    for (std::size_t i = 0; i < taps.size(); ++i) {
        Tap(taps[i]);
    }
    // After the taps: a tap on a field and the typing that follows it in the
    // same frame land in that field.
    const std::vector<TextEdit>& edits = _engine.input().textEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        Edit(edits[i]);
    }
}

void UISystem::Edit(const TextEdit& edit) {
    // Looked up again for each edit, since an earlier one in the same frame may have moved the
    // focus. Typing without a focused field is dropped.
    InputField* field = _focused.Get();
    if (!field) {
        return;
    }
    switch (edit.kind) {
        case TextEdit::Kind::Type:
            field->AppendText(edit.text);
            break;
        case TextEdit::Kind::Paste:
            field->Paste(edit.text);
            break;
        case TextEdit::Kind::Backspace:
            field->Backspace();
            break;
        case TextEdit::Kind::Next:
            FocusNext();
            break;
    }
}

// Searches in drawing order. With fields A and B, a button, then field C, the focus goes from B to
// C, and from C to nothing. If the current field is no longer in the layout, `passed` stays false
// and the edit simply ends.
void UISystem::FocusNext() {
    InputField* current = _focused.Get();
    _layout.Build();
    bool passed = current == nullptr;  // no focus yet: the first field
    InputField* next = nullptr;
    for (const UIElement& e : _layout.elements()) {
        if (current && e.owner == current) {
            passed = true;
            continue;
        }
        Vec2 center;
        if (passed && e.isControl && Reachable(e, center)) {
            if (auto* field = dynamic_cast<InputField*>(e.owner)) {
                next = field;
                break;
            }
        }
    }
    // After the last field the edit ends, which on a phone puts the keyboard
    // away, and the player goes on to the form's buttons.
    Focus(next);
}

UISystem::TapResult UISystem::Tap(Vec2 point) {
    _layout.Build();
    return Dispatch(point, _layout.HitTest(point));
}

UISystem::TapResult UISystem::Dispatch(Vec2 point, const UIHit& hit) {
    TapResult result;
    // A tap anywhere but on the focused field ends its edit, before the tapped
    // control reacts (a submit button then sees the final text).
    if (InputField* focused = _focused.Get(); focused && hit.control != focused) {
        Focus(nullptr);
    }
    if (hit.control) {
        result.kind = TapResult::Kind::Clicked;
        result.control = hit.control;
        hit.control->OnClick(*this);
    } else if (hit.element) {
        // Something on screen stopped the tap, so it is not passed on as unhandled.
        result.kind = TapResult::Kind::Blocked;
    } else {
        _unhandled.push_back(point);
        if (onUnhandledTap) {
            onUnhandledTap(point);
        }
    }
    return result;
}

// Tells whether a real tap at the control's center would land on it. It relies on a layout the
// caller has just built, and `center` is meaningful only when the result is true.
bool UISystem::Reachable(const UIElement& e, Vec2& center) const {
    if (!e.isControl || !e.ownerInteractable || !e.blocksRaycasts) {
        return false;
    }
    center = e.geometry.toScreen.Apply(e.geometry.local.center());
    const Vec2 screen = Camera::ScreenSize();
    // Written as a negated range test so that a NaN center fails as well. The far edges are
    // outside: on a screen 800 wide, x = 800 is rejected.
    if (!(center.x >= 0 && center.y >= 0 && center.x < screen.x && center.y < screen.y)) {
        return false;
    }
    // Owners are compared, not elements, so a caption lying over its own button does not make the
    // button unreachable.
    return _layout.HitTest(center).control == e.owner;
}

const UIElement* UISystem::FindReachable(std::string_view name) {
    _layout.Build();
    const auto& elements = _layout.elements();
    // Searched from the top down, so among reachable controls with the same name the one drawn
    // last wins.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        Vec2 center;
        if (it->isControl && it->owner->name() == name && Reachable(*it, center)) {
            return &*it;
        }
    }
    return nullptr;
}

Selectable* UISystem::FindControl(std::string_view name) {
    const UIElement* e = FindReachable(name);
    return e ? e->owner : nullptr;
}

bool UISystem::ClickByName(std::string_view name) {
    const UIElement* e = FindReachable(name);
    if (!e) {
        return false;
    }
    const Vec2 center = e->geometry.toScreen.Apply(e->geometry.local.center());
    // The hit can be built by hand because Reachable has just shown that a tap at this center
    // finds this control.
    UIHit hit;
    hit.element = e;
    hit.control = e->owner;
    Dispatch(center, hit);
    return true;
}

bool UISystem::TypeByName(std::string_view name, std::string_view text) {
    const UIElement* e = FindReachable(name);
    auto* field = e ? dynamic_cast<InputField*>(e->owner) : nullptr;
    if (!field) {
        return false;
    }
    // Clicks first so that the focus moves as it would for a player. The click rebuilds the
    // layout, so `e` must not be used after it.
    ClickByName(name);
    Ref<InputField> ref = field->RefTo(field);
    field->SetText(text);
    if (InputField* f = ref.Get()) {  // a change listener may have hidden it
        f->DeactivateInputField();
    }
    return true;
}

void UISystem::ListControls(std::vector<ControlInfo>& out) {
    out.clear();
    _layout.Build();
    for (const UIElement& e : _layout.elements()) {
        Vec2 center;
        // Reachable accepts only a control's own node, so a control is listed once, without its
        // captions, and `owner` is set.
        if (Reachable(e, center)) {
            out.push_back({e.owner, e.owner->name(), center});
        }
    }
}

InputField* UISystem::focusedField() const {
    return _focused.Get();
}

void UISystem::Focus(InputField* field) {
    InputField* old = _focused.Get();
    if (old == field) {
        // Focusing the same field again restarts its edit if it had stopped, and sends its current
        // screen area once more.
        if (field && !field->_focused) {
            field->SetFocused(true);
        }
        WantTextInput(field);
        return;
    }
    // Stored before the old field is deactivated: its listeners may call Focus themselves, and
    // their choice must not be overwritten afterwards. The code below therefore reads `_focused`
    // again instead of using `field`.
    _focused = field ? field->RefTo(field) : Ref<InputField>();
    if (old) {
        old->DeactivateInputField();
    }
    if (InputField* now = _focused.Get()) {  // old's end-edit listeners may have moved it
        if (!now->_focused) {
            now->SetFocused(true);
        }
    }
    WantTextInput(_focused.Get());
}

void UISystem::WantTextInput(InputField* field) {
    if (!field) {
        _engine.input().SetTextInput(false);
        return;
    }
    // ScreenBounds brings the parents' layout up to date itself, so no rebuild is needed here.
    const Rect area = field->rectTransform()->ScreenBounds();
    _engine.input().SetTextInput(true, {area.xMin, area.yMin}, {area.xMax, area.yMax});
}

void UISystem::EmitDraws(DrawList& list, const SpriteLibrary& sprites) {
    _layout.Build();
    for (const UIElement& e : _layout.elements()) {
        // Follows the list's order, so later elements are drawn over earlier ones. A control
        // without graphics adds nothing.
        for (Graphic* g : e.rect->_graphics) {
            if (g && g->isActiveAndEnabled()) {
                g->AddDraws(list, e.geometry, e.alpha, sprites);
            }
        }
    }
}

}  // namespace bv
