#include "frame.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "launch.h"
#include "settings.h"

namespace {

wxString Wx(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
std::string Std(const wxString& s) { return s.utf8_string(); }

constexpr int kMargin = 12, kGap = 8, kWidth = 520;

}  // namespace

LauncherFrame::LauncherFrame()
    : wxFrame(nullptr, wxID_ANY, "Korvex Enhanced", wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      launcher_folder_(LauncherFolder()) {
  CreateMainPage();
  Config& config = Config::User();
  folder_->ChangeValue(Wx(LoadGameFolder(config, launcher_folder_)));
  program_->ChangeValue(Wx(LoadProgram(config, launcher_folder_)));
  building_ = false;
  RefreshStatus();
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    // Files copied into the game folder while the launcher was in the
    // background are seen when it comes back.
    if (e.GetActive() && !building_) RefreshStatus();
    e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, &LauncherFrame::OnClose, this);
  Centre();
}

void LauncherFrame::CreateMainPage() {
  page_ = new wxPanel(this);
  wxPanel* page = page_;
  wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, page, "Game files");
  wxWindow* in = box->GetStaticBox();
  wxFlexGridSizer* grid = new wxFlexGridSizer(2, FromDIP(wxSize(kGap, kGap)));
  grid->AddGrowableCol(1);
  auto row = [&](const wxString& label, const char* name, wxTextCtrl*& field, const wxString& tip, void (LauncherFrame::*browse)()) {
    grid->Add(new wxStaticText(in, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
    field = new wxTextCtrl(in, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(300, -1)), 0,
                           wxDefaultValidator, name);
    field->SetToolTip(tip);
    field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      if (!building_) RefreshStatus();
    });
    wxButton* button = new wxButton(in, wxID_ANY, "B&rowse...");
    button->Bind(wxEVT_BUTTON, [this, browse](wxCommandEvent&) { (this->*browse)(); });
    line->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(kGap));
    line->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(line, 1, wxEXPAND);
  };
  row("&Folder:", "folder", folder_, "The folder with the original game's files (KX.EXE, LIB1, LIB2, RAD_ERED ...).",
      &LauncherFrame::OnBrowseFolder);
  row("&Program:", "program", program_, wxString(kGameProgramName) + ", the game.", &LauncherFrame::OnBrowseProgram);
  box->Add(grid, 0, wxEXPAND | wxALL, FromDIP(kGap));

  wxBoxSizer* status_row = new wxBoxSizer(wxHORIZONTAL);
  wxBitmap icon = wxArtProvider::GetBitmap(wxART_WARNING, wxART_MENU);
  warning_ = new wxStaticBitmap(in, wxID_ANY, icon);
  status_ = new wxStaticText(in, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "status");
  status_row->Add(warning_, 0, wxRIGHT, FromDIP(4));
  status_row->Add(status_, 1);
  box->Add(status_row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(kGap));
  int border_top = 0, border_side = 0;
  box->GetStaticBox()->GetBordersForSizer(&border_top, &border_side);
  status_wrap_ = FromDIP(kWidth - 2 * kMargin - 2 * kGap - 4) - 2 * border_side - icon.GetScaledWidth();

  wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
  play_ = new wxButton(page, wxID_ANY, "&Play", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "play");
  play_->SetDefault();
  play_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlay(); });
  wxButton* close = new wxButton(page, wxID_CLOSE);
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
  buttons->AddStretchSpacer();
  buttons->Add(play_, 0, wxRIGHT, FromDIP(kGap));
  buttons->Add(close);

  wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
  main->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(kMargin));
  main->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(kMargin));
  page->SetSizer(main);
  main->SetMinSize(FromDIP(wxSize(kWidth, -1)));
}

void LauncherFrame::RefreshStatus() {
  Status s = MainStatus(ReportFolder(Std(folder_->GetValue())), Std(program_->GetValue()));
  status_->SetLabel(Wx(s.text));
  status_->Wrap(status_wrap_);
  warning_->Show(s.kind != Status::kFound);
  play_->Enable(s.kind == Status::kFound);
  page_->Layout();
  SetClientSize(page_->GetBestSize());
}

void LauncherFrame::StorePaths() {
  Config& config = Config::User();
  SaveGameFolder(config, Std(folder_->GetValue()), launcher_folder_);
  SaveProgram(config, Std(program_->GetValue()), launcher_folder_);
}

void LauncherFrame::OnPlay() {
  StorePaths();
  const Config& config = Config::User();
  LaunchDescription d = Describe(Std(folder_->GetValue()), Std(program_->GetValue()), LoadStart(config),
                                 LoadGraphics(config), LoadSounds(config), LoadKeys(config));
  std::string message = Play(d);
  if (!message.empty()) wxMessageBox(Wx(message), "Korvex Enhanced", wxOK | wxICON_ERROR, this);
}

void LauncherFrame::OnBrowseFolder() {
  wxDirDialog dialog(this, "Choose the folder with the game's files", folder_->GetValue(),
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() == wxID_OK) folder_->SetValue(dialog.GetPath());
}

void LauncherFrame::OnBrowseProgram() {
  wxFileName current(program_->GetValue());
  wxFileDialog dialog(this, "Choose korvex-enhanced", current.GetPath(), current.GetFullName(), kProgramFileFilter,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() == wxID_OK) program_->SetValue(dialog.GetPath());
}

void LauncherFrame::OnClose(wxCloseEvent& event) {
  StorePaths();
  event.Skip();  // the toolkit destroys the window
}
