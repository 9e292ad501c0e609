/*
 * Makes the launcher's icon bitmaps from packed colour values and shows its two modal dialogs,
 * Preferences and About. Both dialogs live on the stack and are laid out with sizers, with margins
 * and widths scaled through FromDIP for the display. AskPreferences writes its flag back only when
 * OK closes the box.
 */
#include "dialogs.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "icon.h"

namespace {
// The outer margin and the inner spacing, both in DIP.
constexpr int kMargin = 12, kGap = 8;
}  // namespace

// Each value from icon::Scaled is split into red, green and blue bytes in the image's buffer, row
// by row. The loop writes three bytes per value, so the vector must hold size·size pixels. The
// image has no alpha channel, and bits above 23 are dropped.
wxBitmap IconBitmap(int size) {
  std::vector<uint32_t> pixels = icon::Scaled(size);
  wxImage image(size, size);
  unsigned char* rgb = image.GetData();
  for (uint32_t c : pixels) {
    *rgb++ = (unsigned char)(c >> 16);
    *rgb++ = (unsigned char)(c >> 8);
    *rgb++ = (unsigned char)c;
  }
  return wxBitmap(image);
}

wxIconBundle AppIcons() {
  wxIconBundle icons;
  // One icon per size in icon::kWindowSizes, so the system can pick the best fit for each place it
  // shows the icon.
  for (int size : icon::kWindowSizes) {
    wxIcon i;
    i.CopyFromBitmap(IconBitmap(size));
    icons.AddIcon(i);
  }
  return icons;
}

bool AskPreferences(wxWindow* parent, bool* always_on_top) {
  wxDialog dialog(parent, wxID_ANY, "Preferences", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                  "preferences");
  wxCheckBox* top = new wxCheckBox(&dialog, wxID_ANY, "Always on &top", wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "always_on_top");
  top->SetToolTip("Keep the launcher above other windows.");
  // The box starts from the caller's value.
  top->SetValue(*always_on_top);
  wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
  main->Add(top, 0, wxALL, dialog.FromDIP(kMargin));
  main->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
            dialog.FromDIP(kMargin));
  // The dialog is at least 300 DIP wide, whatever the label's length.
  main->SetMinSize(dialog.FromDIP(wxSize(300, -1)));
  dialog.SetSizerAndFit(main);
  dialog.Centre();
  // Cancel, or closing the box another way, returns false and leaves the caller's flag untouched.
  if (dialog.ShowModal() != wxID_OK) return false;
  *always_on_top = top->GetValue();
  return true;
}

namespace {

// A line of text with one link in it: before, the link, after.
wxSizer* LinkLine(wxWindow* parent, const wxString& before, const wxString& link, const wxString& url,
                  const wxString& after, const char* name) {
  wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(new wxStaticText(parent, wxID_ANY, before), 0, wxALIGN_CENTER_VERTICAL);
  wxHyperlinkCtrl* h =
      new wxHyperlinkCtrl(parent, wxID_ANY, link, url, wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, name);
  // The system's default handler opens the link.
  h->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent& e) { wxLaunchDefaultBrowser(e.GetURL()); });
  line->Add(h, 0, wxALIGN_CENTER_VERTICAL);
  line->Add(new wxStaticText(parent, wxID_ANY, after), 0, wxALIGN_CENTER_VERTICAL);
  return line;
}

}  // namespace

void ShowAboutBox(wxWindow* parent) {
  wxDialog dialog(parent, wxID_ANY, wxString("About ") + kLauncherName, wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE, "about");
  // Both paragraphs wrap at this width.
  const int width = dialog.FromDIP(380);

  wxStaticBitmap* picture = new wxStaticBitmap(&dialog, wxID_ANY, IconBitmap(dialog.FromDIP(32)));
  wxStaticText* title = new wxStaticText(&dialog, wxID_ANY, wxString(kLauncherName) + " " + kLauncherVersion,
                                         wxDefaultPosition, wxDefaultSize, 0, "about_title");
  // The title is bold and 1.3 times the dialog's font size.
  wxFont big = title->GetFont().Bold();
  big.SetFractionalPointSize(big.GetFractionalPointSize() * 1.3);
  title->SetFont(big);
  wxStaticText* content = new wxStaticText(
      &dialog, wxID_ANY,
      "This launcher keeps your settings and starts korvex-enhanced: the game Korvex on SDL3, enhanced.",
      wxDefaultPosition, wxDefaultSize, 0, "about_text");
  content->Wrap(width);

  wxBoxSizer* text = new wxBoxSizer(wxVERTICAL);
  text->Add(title);
  text->Add(content, 0, wxTOP, dialog.FromDIP(kGap));
  text->Add(
      LinkLine(&dialog, "The launcher is made with ", "wxWidgets", "https://www.wxwidgets.org/", ".", "link_wxwidgets"),
      0, wxTOP, dialog.FromDIP(kMargin));
  // Only 4 DIP separate the second link line from the first.
  text->Add(LinkLine(&dialog, "The game program runs on ", "SDL", "https://www.libsdl.org/", ".", "link_sdl"), 0, wxTOP,
            dialog.FromDIP(4));
  wxStaticText* own = new wxStaticText(
      &dialog, wxID_ANY, "It plays your own copy of Korvex and brings nothing of the original game with it.");
  own->Wrap(width);
  text->Add(own, 0, wxTOP, dialog.FromDIP(4));

  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(picture, 0, wxRIGHT, dialog.FromDIP(kMargin));
  row->Add(text, 1);

  wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
  main->Add(row, 1, wxEXPAND | wxALL, dialog.FromDIP(kMargin));
  main->Add(dialog.CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
            dialog.FromDIP(kMargin));
  // Esc closes the box as OK does.
  dialog.SetEscapeId(wxID_OK);
  dialog.SetSizerAndFit(main);
  // The box is centred on the launcher window, not on the screen.
  dialog.CentreOnParent();
  dialog.ShowModal();
}
