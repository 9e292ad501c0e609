// The launcher program: keeps the settings and starts korvex-enhanced.
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/log.h>

#include "frame.h"

class LauncherApp : public wxApp {
 public:
  LauncherApp() {
    // The player never sees the toolkit's own assertion reports; its log keeps
    // information messages.
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
  }

  bool OnInit() override {
    if (!wxApp::OnInit()) return false;
    SetAppName("Korvex Enhanced");
    (new LauncherFrame())->Show();
    return true;
  }
};

wxIMPLEMENT_APP(LauncherApp);
