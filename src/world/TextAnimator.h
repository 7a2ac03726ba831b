#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"
#include "world/TextComponent.h"

namespace bv {

// The close call's praise: a short text pops up tilted on the left or the
// right of the screen for about a second. One text at a time: a request
// while one is showing is dropped. The object survives scene loads.
class TextAnimator : public Component {
  public:
    static Ref<TextAnimator> Instance;

    TextComponent leftTextComponent;
    TextComponent rightTextComponent;
    std::vector<std::string> texts;

    static constexpr float PopSeconds = 0.1f;
    static constexpr float HoldSeconds = 1.0f;  // from the request to the scale-down

    // Shows `text`, or a random entry of `texts` when none is given. With no
    // text to show (an empty list) or a label missing from the scene it logs
    // and shows nothing, and the next request is served.
    void ShowText();
    void ShowText(std::string_view text);

    bool IsShowing() const { return _isShowing; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void Show(const std::string* picked, std::string_view given);
    void Hide(TextComponent& chosen);

    bool _isShowing = false;
    Vec3 _startPosition{};
};

}  // namespace bv
