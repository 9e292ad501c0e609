/*
 * Builds the launcher window around a wxSimplebook. Its first page holds the game folder, the
 * program path, a status line and Play, and four settings pages are reached from the Game settings
 * menu. LoadPage fills a settings page from the user's Config when it opens or is cancelled, and
 * ApplyPage writes it back. Sounds and key bindings are also kept in members, so Play uses the
 * applied values. RefreshStatus rechecks the folder and program, enables the controls that depend
 * on them and resizes the window. building_ holds refreshes back until the constructor has filled
 * every field.
 */
#include "frame.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "dialogs.h"
#include "keydialog.h"
#include "launch.h"
#include "text.h"

namespace {

// Every string crossing between Config and the toolkit goes through UTF-8.
wxString Wx(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
std::string Std(const wxString& s) { return s.utf8_string(); }

// Outer margins, inner spacing, the narrow gaps, and the pages' widths.
constexpr int kMargin = 12, kGap = 8, kSmallGap = 4, kWidth = 520, kKeysWidth = 780;

// The main page's field widths, the key buttons', the sliders' and the spin fields'.
constexpr int kFieldWidth = 300, kKeyButtonWidth = 120, kSliderWidth = 220, kSpinWidth = 64;

// "&" shows as itself, not as a mnemonic.
wxString NoMnemonic(const std::string& s) {
  wxString w = Wx(s);
  // Doubling each "&" keeps a key named "&" visible on a button label.
  w.Replace("&", "&&");
  return w;
}

int ChoiceValue(const wxChoice* choice, const ChoiceList& list) {
  // The selection is clamped into the list, so no selection (-1) reads the first value and never
  // indexes out of range.
  int i = choice->GetSelection();
  return list.values[size_t(std::clamp(i, 0, int(list.values.size()) - 1))];
}

// A whole decimal number, without sign or blanks, within [min, max].
bool ParseVolume(const wxString& text, int min, int max, int* value) {
  std::string s = Std(text);
  // At most four digits, so stoi cannot overflow; signs, blanks and an empty field are rejected.
  if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  int v = std::stoi(s);
  if (v < min || v > max) return false;
  *value = v;
  return true;
}

}  // namespace

LauncherFrame::LauncherFrame()
    : wxFrame(nullptr, wxID_ANY, kLauncherName, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      launcher_folder_(LauncherFolder()) {
  SetIcons(AppIcons());
  Config& config = Config::User();
  always_on_top_ = LoadAlwaysOnTop(config);
  // The stay-on-top style is set before any child exists, from the saved preference.
  if (always_on_top_) SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
  sounds_ = LoadSounds(config);
  // bindings_ holds the applied keys, and working_ is the copy the Key bindings page edits.
  bindings_ = working_ = LoadKeys(config);

  book_ = new wxSimplebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "book");
  CreateMainPage();
  CreateStartPage();
  CreateGraphicsPage();
  CreateSoundsPage();
  CreateKeysPage();
  CreateMenus();

  // ChangeValue sends no text event. building_ is still true anyway, so no refresh runs before
  // every page is filled.
  folder_->ChangeValue(Wx(LoadGameFolder(config, launcher_folder_)));
  program_->ChangeValue(Wx(LoadProgram(config, launcher_folder_)));
  // Every page after the Game page is filled from the config. The Game page's two fields were set
  // just above.
  for (int page = kStartPage; page < kPageCount; ++page) LoadPage(page);
  // From here on, text edits and window activation refresh the status.
  building_ = false;
  RefreshStatus();

  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    // Files copied into the game folder while the launcher was in the
    // background are seen when it comes back.
    if (e.GetActive() && !building_) RefreshStatus();
    e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, &LauncherFrame::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, &LauncherFrame::OnKey, this);

  // The window is sized first, because RestorePosition uses GetSize to test the title bar.
  SizeWindow();
  if (!RestorePosition()) Centre();
}

// ---------------------------------------------------------------------------
// Building blocks of the pages

wxPanel* LauncherFrame::NewPage(const char* name) {
  // Pages are numbered in creation order, which the page constants used as indexes by ShowPage,
  // LoadPage and apply_ rely on.
  wxPanel* page = new wxPanel(book_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
  book_->AddPage(page, name);
  return page;
}

void LauncherFrame::InfoIcon(wxSizer* row, wxWindow* parent, const wxString& tip) {
  wxStaticBitmap* icon =
      new wxStaticBitmap(parent, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_INFORMATION, wxART_MENU));
  icon->SetToolTip(tip);
  // The icon sits 6 DIP right of what precedes it.
  row->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
}

wxSizer* LauncherFrame::PageButtons(wxPanel* page, const wxString& noun, wxButton* extra) {
  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  if (extra) row->Add(extra);
  row->AddStretchSpacer();
  wxButton* apply =
      new wxButton(page, wxID_APPLY, "&Apply", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "apply");
  apply->SetToolTip("Keep these " + noun + " and go back.");
  // Apply saves whichever page is showing, then returns to the Game page.
  apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ApplyPage(book_->GetSelection());
    BackToMain();
  });
  wxButton* cancel =
      new wxButton(page, wxID_CANCEL, "Cancel", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "cancel");
  cancel->SetToolTip("Go back without changing the " + noun + ".");
  // Cancel reloads the page from the config or the stored members, dropping edits before they can
  // show again.
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    LoadPage(book_->GetSelection());
    BackToMain();
  });
  row->Add(apply);
  row->AddSpacer(FromDIP(kGap));
  row->Add(cancel);
  // apply_ is indexed by page number, so this must run after NewPage has added the page.
  apply_[size_t(book_->FindPage(page))] = apply;
  return row;
}

void LauncherFrame::LayoutPage(wxPanel* page, const wxString& heading, const wxString& tip, wxSizer* content,
                               wxSizer* buttons) {
  wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
  if (!heading.empty()) {
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* text = new wxStaticText(page, wxID_ANY, heading);
    wxFont font = GetFont().Bold();
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    text->SetFont(font);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    if (!tip.empty()) InfoIcon(row, page, tip);
    main->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(kMargin));
  }
  // The content takes the spare height; the buttons stay at the bottom.
  main->Add(content, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(kMargin));
  main->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(kMargin));
  page->SetSizer(main);
}

wxChoice* LauncherFrame::NewChoice(wxWindow* parent, const ChoiceList& list, const char* name, const wxString& tip) {
  wxArrayString items;
  for (const std::string& s : list.items) items.Add(Wx(s));
  wxChoice* choice =
      new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, items, 0, wxDefaultValidator, name);
  choice->SetToolTip(tip);
  return choice;
}

void LauncherFrame::SliderRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, const wxString& unit,
                              const wxString& tip, int min, int max, int value, const char* name, wxSlider*& slider,
                              wxSpinCtrl*& spin) {
  grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  slider = new wxSlider(parent, wxID_ANY, value, min, max, wxDefaultPosition, FromDIP(wxSize(kSliderWidth, -1)),
                        wxSL_HORIZONTAL, wxDefaultValidator, name);
  // The spin field is as wide as the platform's arrows leave room for the
  // number.
  spin = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min, max,
                        value, std::string(name) + "_spin");
  // The spin field is at least kSpinWidth DIP wide, more when the platform's arrows need it.
  spin->SetInitialSize(wxSize(std::max(FromDIP(kSpinWidth), spin->GetBestSize().x), -1));
  slider->SetToolTip(tip);
  spin->SetToolTip(tip);
  wxSlider* s = slider;
  wxSpinCtrl* f = spin;
  // Slider and spin field follow each other. Typed text moves the slider only once it parses as a
  // number in range, so an empty or half-typed field leaves it where it is.
  slider->Bind(wxEVT_SLIDER, [s, f](wxCommandEvent&) { f->SetValue(s->GetValue()); });
  spin->Bind(wxEVT_SPINCTRL, [s, f](wxSpinEvent&) { s->SetValue(f->GetValue()); });
  spin->Bind(wxEVT_TEXT, [s, min, max](wxCommandEvent& e) {
    int v;
    if (ParseVolume(e.GetString(), min, max, &v)) s->SetValue(v);
  });
  grid->Add(slider, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  grid->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL);
}

// ---------------------------------------------------------------------------
// The pages

void LauncherFrame::CreateMainPage() {
  wxPanel* page = NewPage("Game");
  wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, page, "Game files");
  // Children of a wxStaticBoxSizer are created inside its static box.
  wxWindow* in = box->GetStaticBox();
  wxFlexGridSizer* grid = new wxFlexGridSizer(2, FromDIP(wxSize(kGap, kGap)));
  // The fields' column takes the spare width.
  grid->AddGrowableCol(1);
  auto row = [&](const wxString& label, const char* name, wxTextCtrl*& field, const wxString& tip,
                 void (LauncherFrame::*browse)()) {
    grid->Add(new wxStaticText(in, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
    field = new wxTextCtrl(in, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(kFieldWidth, -1)), 0,
                           wxDefaultValidator, name);
    field->SetToolTip(tip);
    // Each keystroke in a path field rechecks the folder or program, except while the constructor
    // fills them.
    field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      if (!building_) RefreshStatus();
    });
    wxButton* button = new wxButton(in, wxID_ANY, "B&rowse...", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                    std::string(name) + "_browse");
    // Each Browse button calls the member function passed for its row.
    button->Bind(wxEVT_BUTTON, [this, browse](wxCommandEvent&) { (this->*browse)(); });
    line->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(kGap));
    line->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(line, 1, wxEXPAND);
  };
  row("&Folder:", "folder", folder_, "The folder with the original game's files (KX.EXE, LIB1, LIB2, RAD_ERED ...).",
      &LauncherFrame::OnBrowseFolder);
  row("&Program:", "program", program_, "korvex-enhanced, the game.", &LauncherFrame::OnBrowseProgram);
  box->Add(grid, 0, wxEXPAND | wxALL, FromDIP(kGap));

  wxBoxSizer* status_row = new wxBoxSizer(wxHORIZONTAL);
  wxBitmap icon = wxArtProvider::GetBitmap(wxART_WARNING, wxART_MENU);
  warning_ = new wxStaticBitmap(in, wxID_ANY, icon, wxDefaultPosition, wxDefaultSize, 0, "warning");
  status_ = new wxStaticText(in, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "status");
  status_row->Add(warning_, 0, wxRIGHT, FromDIP(kSmallGap));
  status_row->Add(status_, 1);
  box->Add(status_row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(kGap));
  int border_top = 0, border_side = 0;
  box->GetStaticBox()->GetBordersForSizer(&border_top, &border_side);
  // The status wraps inside the box: page width 520 minus two margins, two gaps and the icon gap
  // (476 DIP), then both box borders and the warning icon's width.
  status_wrap_ = FromDIP(kWidth - 2 * kMargin - 2 * kGap - kSmallGap) - 2 * border_side - icon.GetScaledWidth();

  wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
  play_ = new wxButton(page, wxID_ANY, "&Play", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "play");
  // Enter presses Play on the Game page.
  play_->SetDefault();
  play_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlay(); });
  wxButton* close =
      new wxButton(page, wxID_CLOSE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "close");
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
  buttons->AddStretchSpacer();
  buttons->Add(play_, 0, wxRIGHT, FromDIP(kGap));
  buttons->Add(close);

  wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
  main->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(kMargin));
  main->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(kMargin));
  // The Game page is at least kWidth DIP wide.
  main->SetMinSize(FromDIP(wxSize(kWidth, -1)));
  page->SetSizer(main);
}

void LauncherFrame::CreateStartPage() {
  wxPanel* page = NewPage("Start");
  wxBoxSizer* content = new wxBoxSizer(wxVERTICAL);

  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(page, wxID_ANY, "&Cars:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(kGap));
  cars_ = NewChoice(page, CarsChoices(), "cars",
                    "Korvex SE (in the game folder's datadisk folder) replaces the cars with those of the Korvex car "
                    "data disks. It keeps its own saved games.");
  // At least as wide as the folder field; wider when the platform's font
  // needs more for the longer item.
  cars_->SetInitialSize(wxSize(std::max(FromDIP(kFieldWidth), cars_->GetBestSize().x), -1));
  // Changing the cars choice refreshes the status so the cars note below matches the selection.
  cars_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RefreshStatus(); });
  row->Add(cars_, 0, wxALIGN_CENTER_VERTICAL);
  InfoIcon(row, page, "The cars the game plays with, and the original game's own switches (demo, auto, nomouse).");
  content->Add(row);

  cars_note_ = new wxStaticText(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "cars_note");
  content->Add(cars_note_, 0, wxTOP, FromDIP(kGap));

  auto check = [&](const wxString& label, const char* name, const wxString& tip, int space) {
    wxCheckBox* c =
        new wxCheckBox(page, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    c->SetToolTip(tip);
    content->Add(c, 0, wxTOP, FromDIP(space));
    return c;
  };
  demo_ =
      check("&Demo: the game plays itself (Esc ends it)", "demo",
            "The original's \"demo\" switch: a self-running game with $10,000 and an opponent called The Geek.", kGap);
  auto_ = check("Races &drive themselves", "auto",
                "The original's \"auto\" switch: the computer steers, accelerates and shifts in races.", kSmallGap);
  no_mouse_ =
      check("&No mouse (keyboard and joystick only)", "nomouse", "The original's \"nomouse\" switch.", kSmallGap);

  LayoutPage(page, wxEmptyString, wxEmptyString, content, PageButtons(page, "choices", nullptr));
}

void LauncherFrame::CreateGraphicsPage() {
  wxPanel* page = NewPage("Graphics");
  wxBoxSizer* content = new wxBoxSizer(wxVERTICAL);
  // Label and choice, and a third column for the information icon of the
  // first row, so that the choices share one width, the widest one's.
  wxFlexGridSizer* grid = new wxFlexGridSizer(3, FromDIP(wxSize(kGap, kGap)));
  // Rows without information text still add an empty sizer, so every row fills all three columns.
  auto row = [&](const wxString& label, wxChoice* choice, const wxString& info = wxEmptyString) {
    grid->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(choice, 0, wxEXPAND);
    wxBoxSizer* icon = new wxBoxSizer(wxHORIZONTAL);
    if (!info.empty()) InfoIcon(icon, page, info);
    grid->Add(icon, 0, wxALIGN_CENTER_VERTICAL);
  };
  scale_ = NewChoice(page, ScaleChoices(), "scale",
                     "The window's size when the game starts. Alt+Enter switches to full screen.");
  row("&Window size:", scale_, "The game's window and the road view of races and drives through town.");
  frame_rate_ = NewChoice(page, FrameRateChoices(), "frame_rate",
                          "The display's refresh rate: a new picture for every refresh, without tearing. Uncapped: "
                          "as many pictures as the computer draws, which may tear.");
  row("Fra&me rate:", frame_rate_);
  picture_ = NewChoice(page, PictureChoices(), "picture",
                       "Enhanced draws the road view of races and town drives again at a high resolution, moving "
                       "smoothly at your screen's refresh rate. Original shows the game as it was.");
  // Changing the picture choice refreshes the status, which enables or disables resolution,
  // anti-aliasing and town drives.
  picture_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RefreshStatus(); });
  row("&Picture:", picture_);
  res_scale_ =
      NewChoice(page, ResScaleChoices(), "res_scale", "The size of the picture the game draws; the window scales it.");
  row("&Resolution:", res_scale_);
  aa_ = NewChoice(page, AaChoices(), "aa", "Smooth edges: samples per pixel. Higher costs more time per frame.");
  row("A&nti-aliasing:", aa_);
  content->Add(grid);

  fullscreen_ = new wxCheckBox(page, wxID_ANY, "Start in f&ull screen (Alt+Enter switches)", wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "fullscreen");
  content->Add(fullscreen_, 0, wxTOP, FromDIP(kGap));
  town_ = new wxCheckBox(page, wxID_ANY, "Drives through &town enhanced too", wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, "town");
  content->Add(town_, 0, wxTOP, FromDIP(kSmallGap));

  LayoutPage(page, wxEmptyString, wxEmptyString, content, PageButtons(page, "graphics settings", nullptr));
}

void LauncherFrame::CreateSoundsPage() {
  wxPanel* page = NewPage("Sounds");
  wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, page, "Volume");
  wxWindow* in = box->GetStaticBox();
  wxFlexGridSizer* grid = new wxFlexGridSizer(4, FromDIP(wxSize(kGap, kSmallGap)));
  grid->AddGrowableCol(1);
  SliderRow(in, grid, "&Music:", "%",
            "The volume of the background tune of the garage and the town. M switches the music on and off in the "
            "game.",
            kVolumeMin, kVolumeMax, sounds_.music, "music", music_, music_spin_);
  SliderRow(in, grid, "Sound &effects:", "%",
            "The volume of everything else: the engine and the police siren, the tyres, crashes, the buttons' "
            "clicks and the garage's tools.",
            kVolumeMin, kVolumeMax, sounds_.effects, "effects", effects_, effects_spin_);
  box->Add(grid, 0, wxEXPAND | wxALL, FromDIP(kGap));

  wxButton* defaults =
      new wxButton(page, wxID_ANY, "&Default", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "default");
  defaults->SetToolTip("Put both volumes back to 100 %.");
  defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Slider and spin field are each set directly. ApplyPage reads the sliders.
    for (wxSlider* s : {music_, effects_}) s->SetValue(100);
    for (wxSpinCtrl* s : {music_spin_, effects_spin_}) s->SetValue(100);
  });
  wxBoxSizer* content = new wxBoxSizer(wxVERTICAL);
  content->Add(box, 0, wxEXPAND);
  LayoutPage(page, wxEmptyString, wxEmptyString, content, PageButtons(page, "volumes", defaults));
}

void LauncherFrame::CreateKeysPage() {
  wxPanel* page = NewPage("Key bindings");
  auto action_box = [&](const wxString& title, std::initializer_list<int> actions) {
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, page, title);
    wxWindow* in = box->GetStaticBox();
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, FromDIP(wxSize(kGap, kSmallGap)));
    grid->AddGrowableCol(1);
    for (int i : actions) {
      const keys::Action& a = keys::kActions[size_t(i)];
      grid->Add(new wxStaticText(in, wxID_ANY, a.label), 0, wxALIGN_CENTER_VERTICAL);
      wxButton* b = new wxButton(in, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(kKeyButtonWidth, -1)),
                                 0, wxDefaultValidator, std::string("key_") + a.name);
      // The action index is captured, so each button edits its own binding.
      b->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { EditBinding(i); });
      // key_buttons_ is indexed by action number. The three boxes below create actions 0 to 7.
      key_buttons_[size_t(i)] = b;
      grid->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    }
    box->Add(grid, 0, wxEXPAND | wxALL, FromDIP(kGap));
    return box;
  };
  wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
  left->Add(action_box("Driving", {0, 1, 2, 3}), 0, wxEXPAND);
  left->Add(action_box("Gears", {4, 5, 6}), 0, wxEXPAND | wxTOP, FromDIP(kMargin));

  wxStaticBoxSizer* kept = new wxStaticBoxSizer(wxVERTICAL, page, "Keys that keep their job");
  wxFlexGridSizer* grid = new wxFlexGridSizer(2, FromDIP(wxSize(16, kSmallGap)));
  // The key column is empty on one row so it continues the mouse row above it.
  static const char* const kKept[][2] = {
      {"Keypad 8 2 4 6", "gas, brake and steer as well"},
      {"Ins  Keypad 0", "shift as well"},
      {"Right Ctrl", "sound on / off as well"},
      {"Mouse", "right button gas, move down brake,"},
      {"", "sideways steer, left button shift"},
      {"M", "music on / off"},
      {"Esc", "skip the drive through town; end the demo"},
      {"Alt+Enter", "full screen"},
      {"Outside races", "the arrows move the pointer, Space clicks"},
  };
  for (const auto& line : kKept) {
    grid->Add(new wxStaticText(kept->GetStaticBox(), wxID_ANY, line[0]));
    grid->Add(new wxStaticText(kept->GetStaticBox(), wxID_ANY, line[1]));
  }
  kept->Add(grid, 0, wxALL, FromDIP(kGap));
  wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
  right->Add(action_box("Game", {7}), 0, wxEXPAND);
  right->Add(kept, 0, wxEXPAND | wxTOP, FromDIP(kMargin));

  wxBoxSizer* content = new wxBoxSizer(wxHORIZONTAL);
  content->Add(left, 1, wxEXPAND);
  content->Add(right, 1, wxEXPAND | wxLEFT, FromDIP(kMargin));

  wxButton* defaults =
      new wxButton(page, wxID_ANY, "&Default", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "default");
  defaults->SetToolTip("Put every key back as the game has it.");
  defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Defaults only replace the working copy; nothing is saved until Apply.
    working_ = keys::DefaultBindings();
    RefreshKeys();
  });
  LayoutPage(page, "Key bindings",
             "Click a key to change it. The keys apply in races; elsewhere the game keeps its own.\n"
             "Keys are the keyboard's places, whatever its layout.",
             content, PageButtons(page, "keys", defaults));
}

void LauncherFrame::CreateMenus() {
  wxMenu* file = new wxMenu;
  file->Append(wxID_PREFERENCES, "&Preferences\u2026");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "E&xit\tAlt+F4");
  wxMenu* game = new wxMenu;
  const char* const pages[] = {"&Start\u2026", "&Graphics\u2026", "So&unds\u2026", "&Key bindings\u2026"};
  // The menu's commands are kFirstPageCommand to kFirstPageCommand + 3, in the same order as the
  // settings pages after the Game page.
  for (int i = 0; i < 4; ++i) game->Append(kFirstPageCommand + i, wxString::FromUTF8(pages[i]));
  // Without a command on the menu bar itself, About is the usual last menu.
  wxMenu* help = new wxMenu;
  help->Append(wxID_ABOUT, wxString("&About ") + kLauncherName);
  wxMenuBar* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(game, "&Game settings");
  bar->Append(help, "&Help");
  SetMenuBar(bar);

  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OnPreferences(); }, wxID_PREFERENCES);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
  // One handler covers the whole command range: the third item opens the page two after
  // kStartPage.
  Bind(
      wxEVT_MENU, [this](wxCommandEvent& e) { ShowPage(e.GetId() - kFirstPageCommand + kStartPage); },
      kFirstPageCommand, kFirstPageCommand + 3);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { ShowAboutBox(this); }, wxID_ABOUT);
}

// ---------------------------------------------------------------------------
// Switching pages

void LauncherFrame::ShowPage(int page) {
  // Choosing the page already shown changes nothing, so edits in progress survive.
  if (book_->GetSelection() == page) return;
  // The page is reloaded before it appears, so it always opens with the saved values.
  LoadPage(page);
  book_->ChangeSelection(size_t(page));
  RefreshStatus();
  // The Game settings items are disabled while a settings page shows, so it is left only by Apply,
  // Cancel or Esc.
  for (int i = 0; i < 4; ++i) GetMenuBar()->Enable(kFirstPageCommand + i, false);
  // Enter presses Apply on a settings page.
  apply_[size_t(page)]->SetDefault();
  switch (page) {
    case kStartPage:
      // The cars choice can be disabled by RefreshStatus; focus then goes to the first check box.
      if (cars_->IsEnabled())
        cars_->SetFocus();
      else
        demo_->SetFocus();
      break;
    case kGraphicsPage:
      scale_->SetFocus();
      break;
    case kSoundsPage:
      music_->SetFocus();
      break;
    case kKeysPage:
      key_buttons_[0]->SetFocus();
      break;
  }
}

void LauncherFrame::BackToMain() {
  book_->ChangeSelection(kGamePage);
  RefreshStatus();
  // Back on the Game page the menu items work again and Enter presses Play.
  for (int i = 0; i < 4; ++i) GetMenuBar()->Enable(kFirstPageCommand + i, true);
  play_->SetDefault();
  play_->SetFocus();
}

void LauncherFrame::LoadPage(int page) {
  // Start and Graphics settings are read from the file each time. Sounds and keys come from the
  // members that hold the applied values.
  const Config& config = Config::User();
  switch (page) {
    case kStartPage: {
      StartSettings s = LoadStart(config);
      // IndexOf maps each stored value to the position of its item in the choice list.
      cars_->SetSelection(CarsChoices().IndexOf(s.cars));
      demo_->SetValue(s.demo);
      auto_->SetValue(s.auto_drive);
      no_mouse_->SetValue(s.no_mouse);
      break;
    }
    case kGraphicsPage: {
      GraphicsSettings g = LoadGraphics(config);
      scale_->SetSelection(ScaleChoices().IndexOf(g.scale));
      frame_rate_->SetSelection(FrameRateChoices().IndexOf(g.uncapped));
      picture_->SetSelection(PictureChoices().IndexOf(g.classic));
      res_scale_->SetSelection(ResScaleChoices().IndexOf(g.res_scale));
      aa_->SetSelection(AaChoices().IndexOf(g.aa));
      fullscreen_->SetValue(g.fullscreen);
      town_->SetValue(g.town);
      break;
    }
    case kSoundsPage:
      music_->SetValue(sounds_.music);
      music_spin_->SetValue(sounds_.music);
      effects_->SetValue(sounds_.effects);
      effects_spin_->SetValue(sounds_.effects);
      break;
    case kKeysPage:
      // The working copy returns to the applied bindings, dropping unapplied edits.
      working_ = bindings_;
      RefreshKeys();
      break;
  }
}

void LauncherFrame::ApplyPage(int page) {
  Config& config = Config::User();
  switch (page) {
    case kStartPage:
      SaveStart(config, ShownStart());
      break;
    case kGraphicsPage:
      SaveGraphics(config, ShownGraphics());
      break;
    case kSoundsPage:
      // sounds_ is updated before saving, so a later Play uses the new volumes.
      sounds_ = ShownSounds();
      SaveSounds(config, sounds_);
      break;
    case kKeysPage:
      bindings_ = working_;
      SaveKeys(config, bindings_);
      break;
  }
}

StartSettings LauncherFrame::ShownStart() const {
  StartSettings s;
  // Choice value 1 selects the alternative cars; each other value stores false.
  s.cars = ChoiceValue(cars_, CarsChoices()) == 1;
  s.demo = demo_->GetValue();
  s.auto_drive = auto_->GetValue();
  s.no_mouse = no_mouse_->GetValue();
  return s;
}

GraphicsSettings LauncherFrame::ShownGraphics() const {
  GraphicsSettings g;
  g.scale = ChoiceValue(scale_, ScaleChoices());
  g.uncapped = ChoiceValue(frame_rate_, FrameRateChoices()) == 1;
  g.classic = ChoiceValue(picture_, PictureChoices()) == 1;
  g.res_scale = ChoiceValue(res_scale_, ResScaleChoices());
  g.aa = ChoiceValue(aa_, AaChoices());
  g.fullscreen = fullscreen_->GetValue();
  g.town = town_->GetValue();
  return g;
}

// The volumes come from the sliders, which the spin fields keep in step.
SoundSettings LauncherFrame::ShownSounds() const { return {music_->GetValue(), effects_->GetValue()}; }

void LauncherFrame::RefreshStatus() {
  // report_ is kept for the cars choice and its note.
  report_ = ReportFolder(Std(folder_->GetValue()));
  Status s = MainStatus(report_, Std(program_->GetValue()));
  status_->SetLabel(Wx(s.text));
  status_->Wrap(status_wrap_);
  warning_->Show(s.kind != Status::kFound);
  // Play is enabled only when the status is kFound, and the warning icon shows in every other
  // case.
  play_->Enable(s.kind == Status::kFound);

  cars_->Enable(CarsChoiceEnabled(report_));
  cars_note_->SetLabel(Wx(CarsNote(report_, ChoiceValue(cars_, CarsChoices()) == 1)));
  // Picture value 0 is the enhanced picture, and only it uses the resolution, anti-aliasing and
  // town options.
  bool enhanced = ChoiceValue(picture_, PictureChoices()) == 0;
  res_scale_->Enable(enhanced);
  aa_->Enable(enhanced);
  town_->Enable(enhanced);

  // Both pages are laid out again because the status and the cars note can change length, then the
  // window is refitted.
  book_->GetPage(kGamePage)->Layout();
  book_->GetPage(kStartPage)->Layout();
  SizeWindow();
}

void LauncherFrame::SizeWindow() {
  int page = book_->GetSelection();
  wxSize best = book_->GetPage(size_t(page))->GetBestSize();
  // The width is at least 520 DIP, or 780 on the Key bindings page. The height fits the current
  // page exactly.
  int width = std::max(FromDIP(page == kKeysPage ? kKeysWidth : kWidth), best.x);
  SetClientSize(width, best.y);
}

// ---------------------------------------------------------------------------
// The Key bindings page

void LauncherFrame::EditBinding(int action) {
  const keys::Action& a = keys::kActions[size_t(action)];
  int answer = keys::AskKey(this, a.label);
  // A negative answer, or the action's own current key, changes nothing.
  if (answer < 0 || answer == working_[size_t(action)]) return;
  // Changes go to a copy, so answering No to any conflict leaves working_ exactly as it was, even
  // after earlier conflicts were accepted.
  keys::Bindings edited = working_;
  // An answer of 0 means no key and can never conflict.
  if (answer != 0) {
    for (int j = 0; j < keys::kActionCount; ++j) {
      if (j == action || edited[size_t(j)] != answer) continue;
      const char* other = keys::kActions[size_t(j)].label;
      std::string question = FormatText("%s is already the key for %s.\n\n", keys::KeyName(answer), other) +
                             FormatText("Use it for %s instead? %s will have no key.", a.label, other);
      if (wxMessageBox(Wx(question), "Key bindings", wxYES_NO | wxICON_QUESTION, this) != wxYES) return;
      // The other action loses its key; every action holding the same code is asked about in turn.
      edited[size_t(j)] = 0;
    }
  }
  edited[size_t(action)] = answer;
  working_ = edited;
  RefreshKeys();
}

void LauncherFrame::RefreshKeys() {
  for (int i = 0; i < keys::kActionCount; ++i) {
    const keys::Action& a = keys::kActions[size_t(i)];
    wxButton* b = key_buttons_[size_t(i)];
    int code = working_[size_t(i)];
    b->SetLabel(NoMnemonic(keys::DisplayName(code)));
    b->SetToolTip(Wx(FormatText("%s: %s. Click to change it.", a.label, keys::DisplayName(code))));
    wxFont font = GetFont();
    // A key differing from the action's default is shown in bold.
    if (code != a.default_code) font.MakeBold();
    b->SetFont(font);
  }
}

// ---------------------------------------------------------------------------
// The main page and the window

void LauncherFrame::StorePaths() {
  Config& config = Config::User();
  // Both paths are saved with launcher_folder_ passed along.
  SaveGameFolder(config, Std(folder_->GetValue()), launcher_folder_);
  SaveProgram(config, Std(program_->GetValue()), launcher_folder_);
}

void LauncherFrame::OnPlay() {
  // The paths are saved before starting, so the game and the next launch both see them.
  StorePaths();
  LaunchDescription d =
      Describe(Std(folder_->GetValue()), Std(program_->GetValue()), ShownStart(), ShownGraphics(), sounds_, bindings_);
  std::string message = Play(d);
  // A non-empty message from Play is shown as an error.
  if (!message.empty()) wxMessageBox(Wx(message), kLauncherName, wxOK | wxICON_ERROR, this);
}

void LauncherFrame::OnBrowseFolder() {
  wxDirDialog dialog(this, "Choose the folder with the game's files", folder_->GetValue(),
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  // SetValue sends a text event, so the status refreshes at once. An empty path from the dialog is
  // ignored.
  if (dialog.ShowModal() == wxID_OK && !dialog.GetPath().empty()) folder_->SetValue(dialog.GetPath());
}

void LauncherFrame::OnBrowseProgram() {
  wxFileName current(program_->GetValue());
  wxFileDialog dialog(this, "Choose korvex-enhanced", current.GetPath(), current.GetFullName(), kProgramFileFilter,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() == wxID_OK && !dialog.GetPath().empty()) program_->SetValue(dialog.GetPath());
}

void LauncherFrame::OnPreferences() {
  bool on = always_on_top_;
  // Nothing changes or is saved when the box is cancelled or the flag is the same.
  if (!AskPreferences(this, &on) || on == always_on_top_) return;
  always_on_top_ = on;
  long style = GetWindowStyleFlag();
  SetWindowStyleFlag(on ? style | wxSTAY_ON_TOP : style & ~long(wxSTAY_ON_TOP));
  SaveAlwaysOnTop(Config::User(), on);
}

void LauncherFrame::OnKey(wxKeyEvent& event) {
  // Esc leaves a settings page as Cancel does.
  if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && book_->GetSelection() != kGamePage) {
    LoadPage(book_->GetSelection());
    BackToMain();
    return;
  }
  // Every other key goes on to the focused control.
  event.Skip();
}

bool LauncherFrame::RestorePosition() {
  int x, y;
  if (!LoadWindowPosition(Config::User(), "Game", &x, &y)) return false;
  // The window comes back where it was when a display still shows its title
  // bar; a position on a display that is gone is forgotten.
  wxSize size = GetSize();
  // Two points 8 pixels below the top are tested: the title bar's middle and its left end. A
  // window at (100, 50), 400 wide, tests (300, 58) and (108, 58).
  if (wxDisplay::GetFromPoint(wxPoint(x + size.x / 2, y + 8)) == wxNOT_FOUND &&
      wxDisplay::GetFromPoint(wxPoint(x + 8, y + 8)) == wxNOT_FOUND)
    return false;
  Move(x, y);
  return true;
}

void LauncherFrame::OnClose(wxCloseEvent& event) {
  StorePaths();
  // A minimised window's position is not stored.
  if (!IsIconized()) {
    wxPoint p = GetPosition();
    SaveWindowPosition(Config::User(), "Game", p.x, p.y);
  }
  event.Skip();  // the toolkit destroys the window
}
