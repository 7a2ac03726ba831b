#pragma once
#include "platform/scene/ObjectId.h"

namespace bv {

class RectTransform;
class Text;

// One of the floating text's two labels: the label and the box around it,
// which is what gets shown, moved, turned and scaled.
struct TextComponent {
    Ref<Text> text;
    Ref<RectTransform> container;
};

}  // namespace bv
