// The launcher's window: the main page with the game folder and program,
// their status and Play; the settings pages opened from the menu and left
// with Apply or Cancel; the Preferences dialog and the About box.
#pragma once

#include <wx/frame.h>

#include <array>

#include "gamefolder.h"
#include "keys.h"
#include "settings.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxPanel;
class wxSimplebook;
class wxSizer;
class wxSlider;
class wxSpinCtrl;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

class LauncherFrame : public wxFrame {
 public:
  // The pages of the book, in order.
  enum Page { kGamePage, kStartPage, kGraphicsPage, kSoundsPage, kKeysPage, kPageCount };
  // The Game settings menu's commands open pages 1 to 4.
  static constexpr int kFirstPageCommand = 6010;

  LauncherFrame();

 private:
  void CreateMainPage();
  void CreateStartPage();
  void CreateGraphicsPage();
  void CreateSoundsPage();
  void CreateKeysPage();
  void CreateMenus();

  wxPanel* NewPage(const char* name);
  wxSizer* PageButtons(wxPanel* page, const wxString& noun, wxButton* extra);
  void LayoutPage(wxPanel* page, const wxString& heading, const wxString& tip, wxSizer* content, wxSizer* buttons);
  void InfoIcon(wxSizer* row, wxWindow* parent, const wxString& tip);
  void SliderRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, const wxString& unit,
                 const wxString& tip, int min, int max, int value, const char* name, wxSlider*& slider,
                 wxSpinCtrl*& spin);
  wxChoice* NewChoice(wxWindow* parent, const ChoiceList& list, const char* name, const wxString& tip);

  void ShowPage(int page);
  void BackToMain();
  void LoadPage(int page);
  void ApplyPage(int page);
  void RefreshStatus();
  void SizeWindow();
  bool RestorePosition();

  // The settings as the pages' controls show them.
  StartSettings ShownStart() const;
  GraphicsSettings ShownGraphics() const;
  SoundSettings ShownSounds() const;

  void EditBinding(int action);
  void RefreshKeys();

  void StorePaths();
  void OnPlay();
  void OnBrowseFolder();
  void OnBrowseProgram();
  void OnPreferences();
  void OnKey(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);

  std::string launcher_folder_;
  wxSimplebook* book_ = nullptr;
  std::array<wxButton*, kPageCount> apply_{};

  // The main page.
  wxTextCtrl* folder_ = nullptr;
  wxTextCtrl* program_ = nullptr;
  wxStaticBitmap* warning_ = nullptr;
  wxStaticText* status_ = nullptr;
  wxButton* play_ = nullptr;
  int status_wrap_ = 0;

  // The Start page.
  wxChoice* cars_ = nullptr;
  wxStaticText* cars_note_ = nullptr;
  wxCheckBox* demo_ = nullptr;
  wxCheckBox* auto_ = nullptr;
  wxCheckBox* no_mouse_ = nullptr;

  // The Graphics page.
  wxChoice* scale_ = nullptr;
  wxChoice* frame_rate_ = nullptr;
  wxChoice* picture_ = nullptr;
  wxChoice* res_scale_ = nullptr;
  wxChoice* aa_ = nullptr;
  wxCheckBox* fullscreen_ = nullptr;
  wxCheckBox* town_ = nullptr;

  // The Sounds page.
  wxSlider* music_ = nullptr;
  wxSpinCtrl* music_spin_ = nullptr;
  wxSlider* effects_ = nullptr;
  wxSpinCtrl* effects_spin_ = nullptr;

  // The Key bindings page.
  std::array<wxButton*, keys::kActionCount> key_buttons_{};

  // What no page control holds while its page is closed.
  SoundSettings sounds_;
  keys::Bindings bindings_ = keys::DefaultBindings();  // committed
  keys::Bindings working_ = keys::DefaultBindings();   // edited by the Key bindings page
  bool always_on_top_ = false;

  FolderReport report_;
  bool building_ = true;
};
