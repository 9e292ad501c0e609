#include "keydialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "keys.h"

namespace keys {

namespace {

wxString Wx(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }

constexpr int kMargin = 12, kGap = 8, kTextWidth = 420;
constexpr const char* kFirstHint = "Shift, Ctrl and Alt count as keys of their own. Esc cancels.";

// Keys the game never sees as a key of its own: Pause (no one-byte make code,
// and on Windows it arrives as Num Lock's scan code), Print Screen (both of
// its key codes), and the Windows and menu keys, which the system keeps.
bool Refused(int key) {
  switch (key) {
    case WXK_PAUSE:
    case WXK_PRINT:
    case WXK_SNAPSHOT:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
    case WXK_WINDOWS_MENU:
      return true;
    default:
      return false;
  }
}

}  // namespace

int PcCode(const wxKeyEvent& event) {
#ifdef __WXMSW__
  return PcCodeFromWindowsKeyData(event.GetRawKeyFlags());
#else
  // wxGTK reports the hardware keycode, on X11 and on Wayland alike.
  return PcCodeFromX11Keycode(event.GetRawKeyFlags());
#endif
}

KeyDialog::KeyDialog(wxWindow* parent, const std::string& label)
    : wxDialog(parent, wxID_ANY, "Press new key", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX,
               "key_dialog") {
  hint_width_ = FromDIP(kTextWidth);
  wxStaticText* prompt = new wxStaticText(this, wxID_ANY, Wx("Press the new key for " + label + "."));
  prompt->SetFont(prompt->GetFont().Bold());
  prompt->Wrap(hint_width_);
  hint_text_ = kFirstHint;
  hint_ = new wxStaticText(this, wxID_ANY, kFirstHint, wxDefaultPosition, wxDefaultSize, 0, "hint");
  hint_->Wrap(hint_width_);
  wxButton* none =
      new wxButton(this, wxID_ANY, "&No key", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "no_key");
  none->SetToolTip("Leave this action without a key.");
  none->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    code_ = 0;
    Finish(wxID_OK);
  });

  wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
  main->Add(prompt, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(kMargin));
  main->Add(hint_, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(kGap));
  main->AddSpacer(FromDIP(kMargin));
  main->Add(none, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(kMargin));
  main->SetMinSize(wxSize(hint_width_ + 2 * FromDIP(kMargin), -1));
  SetSizerAndFit(main);
  CentreOnParent();

  // Every key press reaches the dialog before any of its controls: Tab,
  // Space and Enter are keys like the others, not moves between controls.
  Bind(wxEVT_CHAR_HOOK, &KeyDialog::OnKey, this);
}

void KeyDialog::OnKey(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  if (key == WXK_ESCAPE) {
    Finish(wxID_CANCEL);
    return;
  }
  if (Refused(key)) {
    Refuse("The game can't use that key.");
    return;
  }
  int code = PcCode(event);
  if (std::string why = Refusal(code); !why.empty()) {
    Refuse(why);
    return;
  }
  code_ = code;
  Finish(wxID_OK);
}

void KeyDialog::Refuse(const std::string& why) {
  hint_text_ = why;
  hint_->SetLabel(Wx(why));
  hint_->Wrap(hint_width_);
  Layout();
  Fit();
}

void KeyDialog::Finish(int id) {
  // A dialog that runs no modal loop of its own (the toolkit's dialog tests
  // answer ShowModal for it) only keeps its result.
  if (IsModal())
    EndModal(id);
  else
    SetReturnCode(id);
}

int AskKey(wxWindow* parent, const std::string& label) {
  KeyDialog dialog(parent, label);
  return dialog.ShowModal() == wxID_OK ? dialog.code() : -1;
}

}  // namespace keys
