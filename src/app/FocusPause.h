#pragma once

namespace bv {

class Input;

// Losing focus during a run (the window losing focus, the page hidden) pauses
// it exactly as the back key does: when the HUD is the top panel the back key
// is pressed for the next frame. On any other screen the back key means
// something else (resume, restart, close a panel), so nothing is pressed there.
void PauseRunOnFocusLoss(Input& input);

}  // namespace bv
