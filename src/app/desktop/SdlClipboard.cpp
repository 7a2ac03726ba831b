#include "app/desktop/SdlClipboard.h"

#include <SDL.h>

#include <string>

namespace bv {

std::string SdlClipboard::GetText() {
    char* text = SDL_GetClipboardText();  // "" (never null) when empty or on failure
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SdlClipboard::SetText(std::string_view text) {
    const std::string copy(text);  // SDL wants a terminated string
    SDL_SetClipboardText(copy.c_str());
}

}  // namespace bv
