// The launcher's main window: the game folder and program, their status, and
// Play.
#pragma once

#include <wx/frame.h>

#include "gamefolder.h"

class wxButton;
class wxPanel;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

class LauncherFrame : public wxFrame {
 public:
  LauncherFrame();

 private:
  void CreateMainPage();
  void RefreshStatus();
  void StorePaths();
  void OnPlay();
  void OnBrowseFolder();
  void OnBrowseProgram();
  void OnClose(wxCloseEvent& event);

  std::string launcher_folder_;
  wxPanel* page_ = nullptr;
  wxTextCtrl* folder_ = nullptr;
  wxTextCtrl* program_ = nullptr;
  wxStaticBitmap* warning_ = nullptr;
  wxStaticText* status_ = nullptr;
  wxButton* play_ = nullptr;
  int status_wrap_ = 0;
  bool building_ = true;
};
