// A start straight into a small screen of the toolkit for testing
// (KX_DEBUG_UI): a menu that opens a dialog, a list, a name and a number
// entry, a speech balloon and an animation.
#pragma once

// Returns 0 at once when KX_DEBUG_UI is unset or empty; otherwise runs the
// screen until its QUIT button (or the game's quit key) ends the program.
int ui_debug_main();
