// The launcher's icon set, its Preferences dialog and its About box.
#pragma once

#include <wx/iconbndl.h>

class wxBitmap;
class wxWindow;

inline constexpr const char* kLauncherName = "Korvex Enhanced";
inline constexpr const char* kLauncherVersion = "0.3.0";

// The icon drawn in code at size x size pixels.
wxBitmap IconBitmap(int size);
// The window's icon set.
wxIconBundle AppIcons();

// The Preferences dialog, showing always_on_top. True when the player pressed
// OK; the flag then holds the check box's value.
bool AskPreferences(wxWindow* parent, bool* always_on_top);

// The About box: the name, the version, what the launcher does, and the
// credits with their links.
void ShowAboutBox(wxWindow* parent);
