// The key editor's dialog: asks for one key press and reads the key's place
// on the keyboard, whatever its layout.
#pragma once

#include <wx/dialog.h>

#include <string>

class wxKeyEvent;
class wxStaticText;

namespace keys {

class KeyDialog : public wxDialog {
 public:
  KeyDialog(wxWindow* parent, const std::string& label);

  // After the dialog has ended with wxID_OK: the accepted code, 0 for "no key".
  int code() const { return code_; }
  // The hint line: the first hint, or why the last key was refused.
  const std::string& hint() const { return hint_text_; }

 private:
  void OnKey(wxKeyEvent& event);
  void Refuse(const std::string& why);
  void Finish(int id);

  wxStaticText* hint_ = nullptr;
  std::string hint_text_;
  int code_ = 0;
  int hint_width_ = 0;
};

// Asks for a key for the action with the label: the accepted code, 0 when
// "No key" was chosen, a negative value when Esc cancelled.
int AskKey(wxWindow* parent, const std::string& label);

// The PC key code of a key press, from the platform's raw key data (0 when
// the key has none).
int PcCode(const wxKeyEvent& event);

}  // namespace keys
