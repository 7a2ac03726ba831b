#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace bv {
namespace {

// Advances are sums of floats: a line of exactly the box's width (20
// characters of 30 in 600) must not lose its last character to rounding.
constexpr float kFitSlack = 0.01f;

// Typed or pasted text as the field keeps it: one line of printable text. A
// pasted paragraph reads on with spaces where its breaks were.
std::string Printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t from = i;
        const char32_t cp = utf8::DecodeNext(s, i);
        if (cp == '\r' && i < s.size() && s[i] == '\n') {
            continue;  // a CR LF pair is one break
        }
        if (cp == '\n' || cp == '\r' || cp == '\t') {
            out += ' ';
        } else if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) {
            out.append(s.substr(from, i - from));
        }
    }
    return out;
}

// The end of the text that fits in `width` on one line, whole code points.
std::string_view TailThatFits(std::string_view s, const TextMetrics& m, float fontSize,
                              float width) {
    float used = 0;
    std::size_t start = s.size();
    while (start > 0) {
        const std::size_t prev = utf8::LastStart(s.substr(0, start));
        std::size_t at = prev;
        used += m.Advance(utf8::DecodeNext(s, at), fontSize);
        if (used > width + kFitSlack) {
            break;
        }
        start = prev;
    }
    return s.substr(start);
}

// The text broken into lines no wider than `width`: after the last space
// that lets the line fit, or inside a word too long for a line. Every
// character is kept (spaces stay at the end of their line), so the end of the
// shown text is the end of the text, where the caret goes.
std::string BreakLines(std::string_view s, const TextMetrics& m, float fontSize, float width) {
    std::string out;
    out.reserve(s.size() + 8);
    std::size_t lineStart = 0;  // in `out`
    std::size_t breakAfter = std::string::npos;
    float line = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t from = i;
        const char32_t cp = utf8::DecodeNext(s, i);
        const float advance = m.Advance(cp, fontSize);
        if (cp != ' ' && line > 0 && line + advance > width + kFitSlack) {
            if (breakAfter != std::string::npos) {
                out.insert(breakAfter, 1, '\n');
                lineStart = breakAfter + 1;
            } else {
                out += '\n';
                lineStart = out.size();
            }
            breakAfter = std::string::npos;
            line = m.Measure(std::string_view(out).substr(lineStart), fontSize).x;
        }
        out.append(s.substr(from, i - from));
        line += advance;
        if (cp == ' ') {
            breakAfter = out.size();
        }
    }
    return out;
}

// The last `count` lines of `s`.
std::string_view LastLines(std::string_view s, int count) {
    std::size_t start = s.size();
    for (int seen = 0; start > 0; --start) {
        if (s[start - 1] == '\n' && ++seen == count) {
            break;
        }
    }
    return s.substr(start);
}

}  // namespace

void InputField::Awake() {
    Selectable::Awake();
    ShowText();
}

bool InputField::Assign(std::string_view text) {
    if (characterLimit > 0) {
        text = utf8::Prefix(text, static_cast<std::size_t>(characterLimit));
    }
    if (text == _text) {
        return false;
    }
    _text.assign(text);
    _caretSince = Time::unscaledNanos();  // steady while the player types
    ShowText();
    return true;
}

void InputField::SetText(std::string_view text) {
    if (Assign(text)) {
        onValueChanged.Invoke(_text);
    }
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Assign(text);
}

void InputField::ShowText() {
    if (placeholder) {
        placeholder->SetEnabled(_text.empty());
    }
    if (!textComponent) {
        return;
    }
    const TextMetrics& m = TextMetrics::Current();
    const float size = textComponent->fontSize;
    const Vec2 area = RectTransform::Of(textComponent->gameObject())->size();
    if (multiLine) {
        const std::string lines = BreakLines(_text, m, size, area.x);
        const int fit =
            std::max(1, static_cast<int>(std::floor((area.y + kFitSlack) / m.LineHeight(size))));
        textComponent->text = LastLines(lines, fit);
    } else {
        textComponent->text = TailThatFits(_text, m, size, area.x - kCaretGap - kCaretWidth);
    }
    PlaceCaret(textComponent->text);
}

// At the end of the shown text, laid out as the renderer sets it: the block
// of lines placed by the alignment's row, each line by its column.
void InputField::PlaceCaret(std::string_view shown) {
    if (!caret || !textComponent) {
        return;
    }
    const TextMetrics& m = TextMetrics::Current();
    const float size = textComponent->fontSize;
    const float lineHeight = m.LineHeight(size);
    const Vec2 area = RectTransform::Of(textComponent->gameObject())->size();
    const auto lines = static_cast<float>(std::count(shown.begin(), shown.end(), '\n') + 1);
    const std::size_t lastBreak = shown.rfind('\n');
    const std::string_view last =
        lastBreak == std::string_view::npos ? shown : shown.substr(lastBreak + 1);
    const float width = m.Measure(last, size).x;
    const int anchor = static_cast<int>(textComponent->alignment);
    const int column = anchor % 3, row = anchor / 3;
    const float block = lineHeight * lines;
    const float top = row == 0 ? 0 : (row == 1 ? (area.y - block) / 2 : area.y - block);
    const float pen = column == 0 ? 0 : (column == 1 ? (area.x - width) / 2 : area.x - width);
    // Just clear of the last glyph, and never past the box.
    const float x = std::min(pen + width + kCaretGap, area.x - kCaretWidth);

    RectTransform* r = RectTransform::Of(caret->gameObject());
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->sizeDelta = {kCaretWidth, lineHeight};
    r->SetAnchoredPosition({x, top + lineHeight * (lines - 1)});
}

bool InputField::caretShown() const {
    if (!_focused) {
        return false;
    }
    const std::int64_t since = std::max<std::int64_t>(0, Time::unscaledNanos() - _caretSince);
    return (since / kCaretBlinkNanos) % 2 == 0;
}

void InputField::Update() {
    if (caret) {
        caret->SetEnabled(caretShown());
    }
}

void InputField::SetFocused(bool focused) {
    _focused = focused;
    _caretSince = Time::unscaledNanos();
    if (focused) {
        ShowText();  // the caret and text may have been set after creation
    }
    if (caret) {
        caret->SetEnabled(focused);
    }
}

void InputField::DeactivateInputField() {
    if (!_focused) {
        return;
    }
    SetFocused(false);
    if (UISystem* ui = UISystem::Current(); ui && ui->focusedField() == this) {
        ui->Focus(nullptr);
    }
    onEndEdit.Invoke(_text);
}

void InputField::AppendText(std::string_view typed) {
    if (!_focused || typed.empty()) {
        return;
    }
    std::string next = _text;
    next.append(Printable(typed));
    SetText(next);
}

void InputField::Backspace() {
    if (!_focused || _text.empty()) {
        return;
    }
    const std::string shorter = _text.substr(0, utf8::LastStart(_text));
    SetText(shorter);
}

void InputField::OnDisable() {
    // A hidden field keeps its text but no longer takes typing.
    if (_focused) {
        DeactivateInputField();
    }
}

void InputField::OnClick(UISystem& ui) {
    ui.Focus(this);
}

}  // namespace bv
