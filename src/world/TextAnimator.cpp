/*
 * Pops up one short text at a time on one of two labels. ShowText chooses the words, Show places
 * and grows a label's box and schedules Hide, and Hide shrinks it and puts it back. _isShowing
 * stays set from Show until that shrink completes, which also protects _startPosition, shared by
 * both labels.
 */
#include "world/TextAnimator.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Objects.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bv {
namespace {
constexpr float kMinTilt = -35.0f;
constexpr float kMaxTilt = -5.0f;
constexpr float kMaxShiftX = 55.0f;
constexpr float kMaxShiftY = 45.0f;
constexpr float kTurnedAround = 180.0f;  // the left label faces the other way
}  // namespace

Ref<TextAnimator> TextAnimator::Instance;

void TextAnimator::Awake() {
    if (!Instance) {
        Instance = RefTo(this);
    } else if (Instance.Get() != this) {
        Destroy(&gameObject());
        return;
    }
    DontDestroyOnLoad(&gameObject());
}

void TextAnimator::Start() {
    // Measures the list only: a longer text handed in by a caller can still make the string grow.
    std::size_t longest = 0;
    for (const std::string& t : texts) {
        longest = std::max(longest, t.size());
    }
    for (TextComponent* c : {&leftTextComponent, &rightTextComponent}) {
        if (RectTransform* box = c->container.Get()) {
            box->transform().SetLocalScale({0.0f, 0.0f, 0.0f});
        }
        // Room for every text up front: showing one never allocates.
        if (Text* label = c->text.Get()) {
            label->text.reserve(longest);
        }
    }
}

void TextAnimator::OnDestroy() {
    // A duplicate destroyed by Awake comes through here too, and must not clear the handle to the
    // surviving instance.
    if (Instance.Get() == this) {
        Instance.Reset();
    }
}

void TextAnimator::ShowText() {
    if (_isShowing) {
        return;
    }
    if (texts.empty()) {
        Log::Warning("TextAnimator has no texts to pick from");
        return;
    }
    const int i = Random::Range(0, static_cast<int>(texts.size()));
    Show(&texts[static_cast<std::size_t>(i)], {});
}

void TextAnimator::ShowText(std::string_view text) {
    if (!_isShowing) {
        Show(nullptr, text);
    }
}

void TextAnimator::Show(const std::string* picked, std::string_view given) {
    // Draws 0 or 1, as the upper bound is left out; 1 means left.
    const int side = Random::Range(0, 2);
    TextComponent& chosen = side == 1 ? leftTextComponent : rightTextComponent;
    Text* label = chosen.text.Get();
    RectTransform* box = chosen.container.Get();
    if (!label || !box) {
        Log::Error(side == 1 ? "TextAnimator: the left text is not set"
                             : "TextAnimator: the right text is not set");
        return;
    }
    // Set only once both parts are found, so a missing label does not block later requests.
    _isShowing = true;
    Transform& t = box->transform();
    t.SetLocalEulerAngles(
        {0.0f, side == 1 ? kTurnedAround : 0.0f, Random::Range(kMinTilt, kMaxTilt)});
    if (picked) {
        label->text = *picked;
    } else {
        label->text.assign(given.data(), given.size());
    }
    box->gameObject().SetActive(true);
    // Taken before the random shift, so that Hide can undo it; otherwise the shifts would add up
    // from show to show.
    _startPosition = t.position();
    const float dx = Random::Range(-kMaxShiftX, kMaxShiftX);
    const float dy = Random::Range(-kMaxShiftY, kMaxShiftY);
    t.SetPosition({_startPosition.x + dx, _startPosition.y + dy, 0.0f});
    Tween::Scale(&box->gameObject(), {1.0f, 1.0f, 1.0f}, PopSeconds);
    TextComponent* shown = &chosen;
    // The hold includes the 0.1 s pop, so the text stands at full size for about 0.9 s and the
    // next request is served after about 1.1 s.
    Tween::DelayedCall(&gameObject(), HoldSeconds, [this, shown] { Hide(*shown); });
}

void TextAnimator::Hide(TextComponent& chosen) {
    RectTransform* box = chosen.container.Get();
    if (!box) {
        // Without the box there is no shrink to complete, so the flag is cleared here or every
        // later request would be dropped.
        _isShowing = false;
        return;
    }
    Tween::Scale(&box->gameObject(), {0.0f, 0.0f, 0.0f}, PopSeconds).SetOnComplete([this, box] {
        box->transform().SetPosition(_startPosition);
        box->gameObject().SetActive(false);
        _isShowing = false;
    });
}

}  // namespace bv
