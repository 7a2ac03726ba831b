/*
 * Starts the game; the browser calls its frames after main returns.
 */
#include "app/web/BrowserProgram.h"

int main() {
    bv::StartInBrowser();
    return 0;
}
