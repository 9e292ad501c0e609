// The launcher's window on a display (run under xvfb-run): the pages and how
// the window sizes itself, Apply, Cancel and Esc, Play, the remembered
// position, the dialogs, and the key editor, with simulated input and the
// toolkit's dialog tests.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "config.h"
#include "dialogs.h"
#include "frame.h"
#include "icon.h"
#include "keydialog.h"
#include "launch.h"
#include "settings.h"
#include "temp_dir.h"
#include "x_keys.h"

namespace fs = std::filesystem;

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};

template <typename T>
T* Find(wxWindow* parent, const std::string& name) {
  T* w = dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

std::string Label(const wxWindow* w) { return w->GetLabel().utf8_string(); }

// Lets the toolkit handle what is pending: events, sizes, idle work.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    wxYield();
    wxTheApp->ProcessIdle();
  }
}

// Runs until done() holds or about five seconds have passed.
bool SettleUntil(const std::function<bool()>& done) {
  auto begun = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - begun > std::chrono::seconds(5)) return false;
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void Click(wxButton* b) {
  wxCommandEvent e(wxEVT_BUTTON, b->GetId());
  e.SetEventObject(b);
  b->ProcessWindowEvent(e);
}

void Choose(wxChoice* c, int item) {
  c->SetSelection(item);
  wxCommandEvent e(wxEVT_CHOICE, c->GetId());
  e.SetEventObject(c);
  e.SetInt(item);
  c->ProcessWindowEvent(e);
}

void Menu(wxFrame* frame, int id) {
  wxCommandEvent e(wxEVT_MENU, id);
  e.SetEventObject(frame);
  frame->ProcessWindowEvent(e);
}

// Every setting back to its default, and no remembered position.
void ResetSettings() {
  Config& c = Config::User();
  SaveStart(c, {});
  SaveGraphics(c, {});
  SaveSounds(c, {});
  SaveKeys(c, keys::DefaultBindings());
  SaveAlwaysOnTop(c, false);
  c.WriteText("Windows/Game", "");
  c.WriteText("Game/GameFolder", "/nowhere/game");
  c.WriteText("Game/Program", "/nowhere/korvex-enhanced");
}

// A game folder with the game's files and a game program (the stand-in) in a
// scratch folder, stored as the launcher's paths.
struct GameSetup {
  TempDir t;
  GameSetup() {
    for (const char* name : {"KX.EXE", "LIB1", "LIB2", "RAD_ERED", "DODAVO3.SAV"})
      WriteFile(t.file("game/") + name, "x");
    fs::create_directories(t.file("bin"));
    fs::copy_file(KX_STAND_IN_GAME, t.file("bin/korvex-enhanced"));
    Config::User().WriteText("Game/GameFolder", t.file("game"));
    Config::User().WriteText("Game/Program", t.file("bin/korvex-enhanced"));
  }
  // Runs f, which should start the game, and returns the stand-in's record.
  std::string Record(const std::function<void()>& f) {
    std::string record = t.file("record.txt");
    fs::remove(record);
    setenv("STAND_IN_RECORD", record.c_str(), 1);
    f();
    auto begun = std::chrono::steady_clock::now();
    while (!fs::exists(record) && std::chrono::steady_clock::now() - begun < std::chrono::seconds(20))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    unsetenv("STAND_IN_RECORD");
    return ReadFile(record);
  }
};

// The launcher's window, shown, and destroyed at the end of the test.
struct Launcher {
  LauncherFrame* frame;
  wxSimplebook* book;
  wxWeakRef<wxFrame> alive;
  Launcher() : frame(new LauncherFrame()) {
    alive = frame;
    frame->Show();
    Settle();
    book = Find<wxSimplebook>(frame, "book");
  }
  ~Launcher() {
    if (alive) frame->Destroy();
    Settle();
  }
  wxWindow* Page(int n) const { return book->GetPage(size_t(n)); }
  template <typename T>
  T* On(int page, const std::string& name) const {
    return Find<T>(Page(page), name);
  }
  int DipWidth() const { return frame->ToDIP(frame->GetClientSize()).x; }
};

// The key dialog, answered by key presses sent to it as the platform's key
// events (raw key data and the toolkit's key code); the hints it showed on the
// way are kept.
struct Press {
  int key;           // the toolkit's key code
  unsigned keycode;  // the X keycode, the key's place
};
class ExpectKey : public wxExpectModalBase<keys::KeyDialog, ExpectKey> {
 public:
  ExpectKey(std::vector<Press> presses, std::vector<std::string>* hints = nullptr)
      : presses_(std::move(presses)), hints_(hints) {}

 protected:
  int OnInvoked(keys::KeyDialog* dialog) const override {
    if (hints_) hints_->push_back(dialog->hint());
    for (const Press& p : presses_) {
      wxKeyEvent e(wxEVT_CHAR_HOOK);
      e.m_keyCode = p.key;
      e.m_rawFlags = p.keycode;
      e.SetEventObject(dialog);
      dialog->ProcessWindowEvent(e);
      if (hints_) hints_->push_back(dialog->hint());
    }
    return dialog->GetReturnCode();
  }

 private:
  std::vector<Press> presses_;
  std::vector<std::string>* hints_;
};

// A message box whose text is kept, answered with id.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
 public:
  ExpectMessage(int id, std::string* text, std::string* title = nullptr) : id_(id), text_(text), title_(title) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    *text_ = dialog->GetMessage().utf8_string();
    if (title_) *title_ = dialog->GetTitle().utf8_string();
    return id_;
  }

 private:
  int id_;
  std::string* text_;
  std::string* title_;
};

// Press keycodes, as the toolkit names them, on the X keycodes of the usual
// keyboard (the X server's evdev keymap).
constexpr unsigned kXSpace = 65, kXNumLock = 77, kXEscape = 9, kXPause = 127, kXPrint = 107, kXA = 38, kXLeftCtrl = 37,
                   kXRightCtrl = 105, kXUp = 111;

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

TEST(Window, StatusPlayAndClose) {
  ResetSettings();
  GameSetup g;
  SaveSounds(Config::User(), {100, 30});
  Launcher l;
  wxStaticText* status = l.On<wxStaticText>(0, "status");
  wxButton* play = l.On<wxButton>(0, "play");
  wxTextCtrl* folder = l.On<wxTextCtrl>(0, "folder");
  ASSERT_TRUE(status && play && folder);
  EXPECT_EQ(Label(status), "Found Korvex, 1 saved game.");
  EXPECT_TRUE(play->IsEnabled());

  std::string args = g.Record([&] { Click(play); });
  EXPECT_EQ(args.rfind(g.t.file("bin") + "\n" + g.t.file("bin/korvex-enhanced") + "\n--game-dir\n" + g.t.file("game") +
                           "\n--scale\n3\n",
                       0),
            0u)
      << args;
  EXPECT_NE(args.find("\n--sfx-volume\n30\n"), std::string::npos) << args;

  // Typing another folder refreshes the status at once.
  fs::create_directories(g.t.file("empty"));
  folder->SetValue(wxString::FromUTF8(g.t.file("empty")));
  EXPECT_EQ(Label(status), "This folder needs the game's files: KX.EXE is missing.");
  EXPECT_FALSE(play->IsEnabled());

  // Files copied into the folder while the launcher was in the background are
  // seen when it becomes active again.
  for (const char* name : {"kxse.exe", "lib1", "lib2", "rad_ered"}) WriteFile(g.t.file("empty/") + name, "x");
  wxActivateEvent active(wxEVT_ACTIVATE, true, l.frame->GetId());
  active.SetEventObject(l.frame);
  l.frame->ProcessWindowEvent(active);
  EXPECT_EQ(Label(status), "Found Korvex SE, no saved games.");
  EXPECT_TRUE(play->IsEnabled());

  // Closing stores the fields.
  l.frame->Close(true);
  Settle();
  EXPECT_EQ(LoadGameFolder(Config::User(), "/x"), g.t.file("empty"));
  EXPECT_EQ(LoadProgram(Config::User(), "/x"), g.t.file("bin/korvex-enhanced"));
}

TEST(Window, PagesSwitchAndSize) {
  ResetSettings();
  Launcher l;
  wxMenuBar* bar = l.frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(l.book->GetSelection(), 0);
  EXPECT_EQ(l.DipWidth(), std::max(520, l.frame->ToDIP(l.Page(0)->GetBestSize()).x));
  int main_height = l.frame->GetClientSize().y;
  EXPECT_EQ(main_height, l.Page(0)->GetBestSize().y);
  // First start: no remembered position, so the window is centred.
  wxRect screen = wxDisplay(0u).GetGeometry();
  wxRect r = l.frame->GetRect();
  EXPECT_NEAR(r.x + r.width / 2, screen.x + screen.width / 2, 2);
  EXPECT_NEAR(r.y + r.height / 2, screen.y + screen.height / 2, 2);

  const int widths[] = {520, 520, 520, 780};
  for (int page = 1; page <= 4; ++page) {
    Menu(l.frame, LauncherFrame::kFirstPageCommand + page - 1);
    Settle();
    // The X server applies a new size when it gets to it; a loaded machine is slow.
    SettleUntil([&] { return l.frame->GetClientSize().y == l.Page(page)->GetBestSize().y; });
    EXPECT_EQ(l.book->GetSelection(), page);
    EXPECT_EQ(l.DipWidth(), std::max(widths[page - 1], l.frame->ToDIP(l.Page(page)->GetBestSize()).x)) << page;
    EXPECT_GE(l.DipWidth(), widths[page - 1]);
    EXPECT_EQ(l.frame->GetClientSize().y, l.Page(page)->GetBestSize().y) << page;
    // The settings menu waits until the main page is back.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(bar->IsEnabled(LauncherFrame::kFirstPageCommand + i));
    EXPECT_EQ(l.frame->GetDefaultItem(), l.On<wxButton>(page, "apply"));
    Click(l.On<wxButton>(page, page % 2 ? "apply" : "cancel"));
    Settle();
    SettleUntil([&] { return l.frame->GetClientSize().y == main_height; });
    EXPECT_EQ(l.book->GetSelection(), 0);
    EXPECT_EQ(l.frame->GetClientSize().y, main_height);
    EXPECT_EQ(l.DipWidth(), std::max(520, l.frame->ToDIP(l.Page(0)->GetBestSize()).x));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(bar->IsEnabled(LauncherFrame::kFirstPageCommand + i));
    EXPECT_EQ(l.frame->GetDefaultItem(), l.On<wxButton>(0, "play"));
  }
}

TEST(Window, CancelAndEscRestoreTheControls) {
  ResetSettings();
  SaveSounds(Config::User(), {70, 100});
  Launcher l;
  wxSlider* music = l.On<wxSlider>(3, "music");
  wxSpinCtrl* music_spin = l.On<wxSpinCtrl>(3, "music_spin");
  wxSlider* effects = l.On<wxSlider>(3, "effects");
  ASSERT_TRUE(music && music_spin && effects);

  // Esc, pressed on the keyboard, leaves the Sounds page as Cancel does.
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 2);
  Settle();
  EXPECT_EQ(music->GetValue(), 70);
  music->SetValue(20);
  l.frame->Raise();
  music->SetFocus();
  Settle();
  wxUIActionSimulator sim;
  sim.Char(WXK_ESCAPE);
  EXPECT_TRUE(SettleUntil([&] { return l.book->GetSelection() == 0; })) << "Esc did not leave the page";
  EXPECT_EQ(LoadSounds(Config::User()).music, 70);
  EXPECT_EQ(music->GetValue(), 70);
  EXPECT_EQ(music_spin->GetValue(), 70);
  // Esc on the main page does nothing of the kind.
  sim.Char(WXK_ESCAPE);
  Settle();
  EXPECT_EQ(l.book->GetSelection(), 0);

  // Default then Cancel stores nothing; Default then Apply stores both at 100.
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 2);
  Click(l.On<wxButton>(3, "default"));
  EXPECT_EQ(music->GetValue(), 100);
  EXPECT_EQ(music_spin->GetValue(), 100);
  Click(l.On<wxButton>(3, "cancel"));
  EXPECT_EQ(LoadSounds(Config::User()).music, 70);
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 2);
  EXPECT_EQ(music->GetValue(), 70);
  effects->SetValue(35);
  Click(l.On<wxButton>(3, "apply"));
  EXPECT_EQ(LoadSounds(Config::User()), (SoundSettings{70, 35}));

  // The Start and Graphics pages: Cancel puts the stored settings back into
  // the controls, Apply stores the controls.
  Menu(l.frame, LauncherFrame::kFirstPageCommand);
  wxCheckBox* demo = l.On<wxCheckBox>(1, "demo");
  demo->SetValue(true);
  Click(l.On<wxButton>(1, "cancel"));
  EXPECT_FALSE(demo->GetValue());
  EXPECT_FALSE(LoadStart(Config::User()).demo);
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 1);
  wxChoice* scale = l.On<wxChoice>(2, "scale");
  wxCheckBox* fullscreen = l.On<wxCheckBox>(2, "fullscreen");
  Choose(scale, 5);
  fullscreen->SetValue(true);
  Click(l.On<wxButton>(2, "cancel"));
  EXPECT_EQ(scale->GetSelection(), 2);
  EXPECT_FALSE(fullscreen->GetValue());
  EXPECT_EQ(LoadGraphics(Config::User()), GraphicsSettings{});
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 1);
  Choose(scale, 5);
  Click(l.On<wxButton>(2, "apply"));
  EXPECT_EQ(LoadGraphics(Config::User()).scale, 6);
  // A page shows the file's settings when it opens.
  Config::User().WriteInt("Game/Scale", 1);
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 1);
  EXPECT_EQ(scale->GetSelection(), 0);
  Click(l.On<wxButton>(2, "cancel"));
}

TEST(Window, GraphicsPageEnablesItsChoicesWithThePicture) {
  ResetSettings();
  Config::User().WriteInt("Game/Classic", 1);
  Launcher l;
  wxChoice* picture = l.On<wxChoice>(2, "picture");
  wxChoice* res = l.On<wxChoice>(2, "res_scale");
  wxChoice* aa = l.On<wxChoice>(2, "aa");
  wxCheckBox* town = l.On<wxCheckBox>(2, "town");
  ASSERT_TRUE(picture && res && aa && town);
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 1);
  EXPECT_EQ(picture->GetSelection(), 1);
  EXPECT_FALSE(res->IsEnabled());
  EXPECT_FALSE(aa->IsEnabled());
  EXPECT_FALSE(town->IsEnabled());
  EXPECT_TRUE(l.On<wxChoice>(2, "scale")->IsEnabled());
  Choose(picture, 0);
  EXPECT_TRUE(res->IsEnabled());
  EXPECT_TRUE(aa->IsEnabled());
  EXPECT_TRUE(town->IsEnabled());
  Choose(picture, 1);
  EXPECT_FALSE(res->IsEnabled());
  // Cancel brings back the stored picture, and with it the disabled choices.
  Choose(picture, 0);
  Click(l.On<wxButton>(2, "cancel"));
  EXPECT_EQ(picture->GetSelection(), 1);
  EXPECT_FALSE(aa->IsEnabled());
}

TEST(Window, VolumeSliderAndSpinField) {
  ResetSettings();
  Launcher l;
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 2);
  Settle();
  wxSlider* music = l.On<wxSlider>(3, "music");
  wxSpinCtrl* spin = l.On<wxSpinCtrl>(3, "music_spin");
  ASSERT_TRUE(music && spin);
  // Typed numbers within 0-100 move the slider, others do not.
  struct Case {
    const char* typed;
    int slider;
  };
  const Case cases[] = {{"40", 40}, {"150", 40}, {"-5", 40}, {"0", 0}, {"abc", 0}, {"100", 100}, {"7x", 100}};
  for (const Case& k : cases) {
    spin->SetValue(k.typed);
    wxCommandEvent e(wxEVT_TEXT, spin->GetId());
    e.SetEventObject(spin);
    e.SetString(k.typed);
    spin->ProcessWindowEvent(e);
    EXPECT_EQ(music->GetValue(), k.slider) << k.typed;
  }
  // Typed on the keyboard.
  l.frame->Raise();
  spin->SetFocus();
  spin->SetSelection(-1, -1);
  Settle();
  wxUIActionSimulator sim;
  sim.Text("42");
  EXPECT_TRUE(SettleUntil([&] { return music->GetValue() == 42; })) << music->GetValue();
  // Moving the slider sets the spin field.
  music->SetValue(55);
  wxCommandEvent moved(wxEVT_SLIDER, music->GetId());
  moved.SetEventObject(music);
  moved.SetInt(55);
  music->ProcessWindowEvent(moved);
  EXPECT_EQ(spin->GetValue(), 55);
  Click(l.On<wxButton>(3, "cancel"));
}

TEST(Window, PlayUsesTheShownSettings) {
  ResetSettings();
  GameSetup g;
  Launcher l;
  // Applied settings reach the game's command line; the folder typed into
  // the field is stored by Play.
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 1);
  Choose(l.On<wxChoice>(2, "picture"), 1);
  l.On<wxCheckBox>(2, "fullscreen")->SetValue(true);
  Click(l.On<wxButton>(2, "apply"));
  Menu(l.frame, LauncherFrame::kFirstPageCommand);
  l.On<wxCheckBox>(1, "demo")->SetValue(true);
  Click(l.On<wxButton>(1, "apply"));
  fs::copy(g.t.file("game"), g.t.file("game2"));
  l.On<wxTextCtrl>(0, "folder")->SetValue(wxString::FromUTF8(g.t.file("game2")));
  std::string args = g.Record([&] { Click(l.On<wxButton>(0, "play")); });
  EXPECT_EQ(args, g.t.file("bin") + "\n" + g.t.file("bin/korvex-enhanced") + "\n--game-dir\n" + g.t.file("game2") +
                      "\n--scale\n3\n--fullscreen\n--classic\ndemo\n");
  EXPECT_EQ(LoadGameFolder(Config::User(), "/x"), g.t.file("game2"));

  // A program that is gone: one message, the window stays.
  fs::remove(g.t.file("bin/korvex-enhanced"));
  l.On<wxTextCtrl>(0, "program")->SetValue(wxString::FromUTF8(g.t.file("bin/korvex-enhanced")));
  EXPECT_FALSE(l.On<wxButton>(0, "play")->IsEnabled());
  std::string text, title;
  wxTEST_DIALOG(Click(l.On<wxButton>(0, "play")), ExpectMessage(wxID_OK, &text, &title));
  EXPECT_EQ(text, "The game's program isn't there:\n\n" + g.t.file("bin/korvex-enhanced"));
  EXPECT_EQ(title, "Korvex Enhanced");
}

TEST(Window, RememberedPosition) {
  ResetSettings();
  wxRect screen = wxDisplay(0u).GetGeometry();
  struct Case {
    std::string stored;
    bool restored;
  };
  int w = 0;
  {
    Launcher l;
    w = l.frame->GetSize().x;
  }
  const Case cases[] = {
      {"40,30", true},
      // Off every display: centred.
      {std::to_string(screen.GetRight() + 200) + ",30", false},
      {"-3000,-3000", false},
      {"40," + std::to_string(screen.GetBottom() + 100), false},
      // Half the title bar beyond the right edge, its left end still shown.
      {std::to_string(screen.GetRight() - w / 2 + 20) + ",30", true},
      {"garbage", false},
  };
  for (const Case& k : cases) {
    Config::User().WriteText("Windows/Game", k.stored);
    Launcher l;
    wxRect r = l.frame->GetRect();
    if (k.restored) {
      int x, y;
      ASSERT_TRUE(LoadWindowPosition(Config::User(), "Game", &x, &y));
      EXPECT_EQ(r.GetPosition(), wxPoint(x, y)) << k.stored;
    } else {
      EXPECT_NEAR(r.x + r.width / 2, screen.x + screen.width / 2, 2) << k.stored;
      EXPECT_NEAR(r.y + r.height / 2, screen.y + screen.height / 2, 2) << k.stored;
    }
  }
  // Closing stores where the window is.
  Launcher l;
  l.frame->Move(123, 77);
  Settle();
  l.frame->Close(true);
  Settle();
  EXPECT_EQ(Config::User().ReadText("Windows/Game", ""), "123,77");
}

TEST(Window, BrowseDialogs) {
  // The platform's own dialogs: what they were opened with is checked here,
  // and that leaving them changes nothing (on GTK the dialog tests cannot
  // choose a path in them).
  ResetSettings();
  Launcher l;
  wxTextCtrl* folder = l.On<wxTextCtrl>(0, "folder");
  wxTextCtrl* program = l.On<wxTextCtrl>(0, "program");
  struct Seen {
    std::string message, wildcard, dir, name;
  };
  class ExpectDir : public wxExpectModalBase<wxDirDialog, ExpectDir> {
   public:
    ExpectDir(int id, Seen* seen) : id_(id), seen_(seen) {}

   protected:
    int OnInvoked(wxDirDialog* d) const override {
      seen_->message = d->GetMessage().utf8_string();
      return id_;
    }

   private:
    int id_;
    Seen* seen_;
  };
  class ExpectFile : public wxExpectModalBase<wxFileDialog, ExpectFile> {
   public:
    ExpectFile(int id, Seen* seen) : id_(id), seen_(seen) {}

   protected:
    int OnInvoked(wxFileDialog* d) const override {
      seen_->message = d->GetMessage().utf8_string();
      seen_->wildcard = d->GetWildcard().utf8_string();
      return id_;
    }

   private:
    int id_;
    Seen* seen_;
  };
  for (int id : {wxID_CANCEL, wxID_OK}) {
    Seen seen;
    wxTEST_DIALOG(Click(l.On<wxButton>(0, "folder_browse")), ExpectDir(id, &seen));
    EXPECT_EQ(seen.message, "Choose the folder with the game's files");
    EXPECT_EQ(folder->GetValue().utf8_string(), "/nowhere/game");
    wxTEST_DIALOG(Click(l.On<wxButton>(0, "program_browse")), ExpectFile(id, &seen));
    EXPECT_EQ(seen.message, "Choose korvex-enhanced");
    EXPECT_EQ(seen.wildcard, kProgramFileFilter);
    EXPECT_EQ(program->GetValue().utf8_string(), "/nowhere/korvex-enhanced");
  }
}

TEST(Window, PreferencesAndAbout) {
  ResetSettings();
  Launcher l;
  EXPECT_FALSE(l.frame->HasFlag(wxSTAY_ON_TOP));
  class ExpectPreferences : public wxExpectModalBase<wxDialog, ExpectPreferences> {
   public:
    ExpectPreferences(bool check, int id) : check_(check), id_(id) {}

   protected:
    int OnInvoked(wxDialog* d) const override {
      EXPECT_EQ(d->GetTitle(), "Preferences");
      EXPECT_GE(d->ToDIP(d->GetSize()).x, 300);
      wxCheckBox* c = Find<wxCheckBox>(d, "always_on_top");
      if (c) {
        EXPECT_EQ(c->GetLabel(), "Always on &top");
        c->SetValue(check_);
      }
      return id_;
    }

   private:
    bool check_;
    int id_;
  };
  // Cancel changes nothing; OK switches the style at once and stores it.
  wxTEST_DIALOG(Menu(l.frame, wxID_PREFERENCES), ExpectPreferences(true, wxID_CANCEL));
  EXPECT_FALSE(l.frame->HasFlag(wxSTAY_ON_TOP));
  EXPECT_FALSE(LoadAlwaysOnTop(Config::User()));
  wxTEST_DIALOG(Menu(l.frame, wxID_PREFERENCES), ExpectPreferences(true, wxID_OK));
  EXPECT_TRUE(l.frame->HasFlag(wxSTAY_ON_TOP));
  EXPECT_TRUE(LoadAlwaysOnTop(Config::User()));
  {
    // A new window starts on top.
    Launcher again;
    EXPECT_TRUE(again.frame->HasFlag(wxSTAY_ON_TOP));
  }
  wxTEST_DIALOG(Menu(l.frame, wxID_PREFERENCES), ExpectPreferences(false, wxID_OK));
  EXPECT_FALSE(l.frame->HasFlag(wxSTAY_ON_TOP));
  EXPECT_FALSE(LoadAlwaysOnTop(Config::User()));

  class ExpectAbout : public wxExpectModalBase<wxDialog, ExpectAbout> {
   protected:
    int OnInvoked(wxDialog* d) const override {
      EXPECT_EQ(d->GetTitle(), "About Korvex Enhanced");
      if (wxStaticText* t = Find<wxStaticText>(d, "about_title")) {
        EXPECT_EQ(Label(t), "Korvex Enhanced 0.3.0");
      }
      if (wxHyperlinkCtrl* h = Find<wxHyperlinkCtrl>(d, "link_wxwidgets")) {
        EXPECT_EQ(h->GetURL(), "https://www.wxwidgets.org/");
      }
      if (wxHyperlinkCtrl* h = Find<wxHyperlinkCtrl>(d, "link_sdl")) {
        EXPECT_EQ(h->GetURL(), "https://www.libsdl.org/");
      }
      // Esc closes the box.
      EXPECT_EQ(d->GetEscapeId(), wxID_OK);
      return wxID_OK;
    }
  };
  wxTEST_DIALOG(Menu(l.frame, wxID_ABOUT), ExpectAbout());
}

TEST(Window, Icons) {
  ResetSettings();
  Launcher l;
  wxIconBundle icons = l.frame->GetIcons();
  EXPECT_EQ(icons.GetIconCount(), std::size(icon::kWindowSizes));
  for (int size : icon::kWindowSizes) {
    wxIcon i = icons.GetIcon(size, wxIconBundle::FALLBACK_NONE);
    ASSERT_TRUE(i.IsOk()) << size;
    wxImage image = wxBitmap(i).ConvertToImage();
    std::vector<uint32_t> want = icon::Scaled(size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        ASSERT_EQ(uint32_t(image.GetRed(x, y)) << 16 | uint32_t(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y),
                  want[size_t(y * size + x)])
            << size << ": " << x << "," << y;
  }
  // The desktop's icon files read back as the same picture.
  for (int size : icon::kDesktopSizes) {
    std::string png = icon::Png(size);
    wxMemoryInputStream in(png.data(), png.size());
    wxImage image(in, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk()) << size;
    ASSERT_EQ(image.GetWidth(), size);
    std::vector<uint32_t> want = icon::Scaled(size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        ASSERT_EQ(uint32_t(image.GetRed(x, y)) << 16 | uint32_t(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y),
                  want[size_t(y * size + x)])
            << size << ": " << x << "," << y;
  }
}

TEST(KeyBindings, ConflictQuestionAndItsAnswers) {
  ResetSettings();
  GameSetup g;
  Launcher l;
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 3);
  Settle();
  wxButton* gas = l.On<wxButton>(4, "key_gas");
  wxButton* shift = l.On<wxButton>(4, "key_shift");
  wxButton* sound = l.On<wxButton>(4, "key_sound");
  ASSERT_TRUE(gas && shift && sound);
  EXPECT_EQ(Label(gas), "Up");
  EXPECT_EQ(Label(shift), "Space");
  EXPECT_EQ(gas->GetToolTipText(), "Gas: Up. Click to change it.");
  EXPECT_FALSE(gas->GetFont().GetWeight() > wxFONTWEIGHT_NORMAL);

  // Space for gas while shift has it: the question; No changes nothing.
  std::string question, title;
  wxTEST_DIALOG(Click(gas), ExpectKey({{' ', kXSpace}}), ExpectMessage(wxID_NO, &question, &title));
  EXPECT_EQ(question,
            "Space is already the key for Shift (up, or down when braking).\n\nUse it for Gas instead? Shift (up, or "
            "down when braking) will have no key.");
  EXPECT_EQ(title, "Key bindings");
  EXPECT_EQ(Label(gas), "Up");
  EXPECT_EQ(Label(shift), "Space");
  // Yes: shift loses its key.
  wxTEST_DIALOG(Click(gas), ExpectKey({{' ', kXSpace}}), wxExpectModal<wxMessageDialog>(wxYES));
  EXPECT_EQ(Label(gas), "Space");
  EXPECT_EQ(Label(shift), "(none)");
  EXPECT_TRUE(gas->GetFont().GetWeight() > wxFONTWEIGHT_NORMAL);
  EXPECT_TRUE(shift->GetFont().GetWeight() > wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(shift->GetToolTipText(), "Shift (up, or down when braking): (none). Click to change it.");
  // The same key again changes nothing and asks nothing; Esc cancels.
  wxTEST_DIALOG(Click(gas), ExpectKey({{' ', kXSpace}}));
  wxTEST_DIALOG(Click(gas), ExpectKey({{WXK_ESCAPE, kXEscape}}));
  EXPECT_EQ(Label(gas), "Space");
  // "No key" for sound.
  class ExpectNoKey : public wxExpectModalBase<keys::KeyDialog, ExpectNoKey> {
   protected:
    int OnInvoked(keys::KeyDialog* d) const override {
      wxButton* none = Find<wxButton>(d, "no_key");
      if (none) Click(none);
      return d->GetReturnCode();
    }
  };
  wxTEST_DIALOG(Click(sound), ExpectNoKey());
  EXPECT_EQ(Label(sound), "(none)");
  // Nothing is stored before Apply; Apply stores and Play sends the changes.
  EXPECT_EQ(LoadKeys(Config::User()), keys::DefaultBindings());
  Click(l.On<wxButton>(4, "apply"));
  keys::Bindings want = keys::DefaultBindings();
  want[0] = 0x39;
  want[4] = 0;
  want[7] = 0;
  EXPECT_EQ(LoadKeys(Config::User()), want);
  std::string args = g.Record([&] { Click(l.On<wxButton>(0, "play")); });
  EXPECT_NE(args.find("\n--keys\ngas=0x39,shift=0x0,sound=0x0\n"), std::string::npos) << args;

  // Default puts the keys back without storing; Cancel forgets the edits.
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 3);
  EXPECT_EQ(Label(gas), "Space");
  Click(l.On<wxButton>(4, "default"));
  EXPECT_EQ(Label(gas), "Up");
  EXPECT_EQ(Label(shift), "Space");
  EXPECT_FALSE(gas->GetFont().GetWeight() > wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(LoadKeys(Config::User()), want);
  Click(l.On<wxButton>(4, "cancel"));
  Menu(l.frame, LauncherFrame::kFirstPageCommand + 3);
  EXPECT_EQ(Label(gas), "Space");

  // A key that two actions hold (a hand-edited file): each is asked about in
  // turn, and a No after a Yes still changes nothing.
  Click(l.On<wxButton>(4, "cancel"));
  Config::User().WriteInt("Keys/gear_up", 0x10);
  Config::User().WriteInt("Keys/gear_down", 0x10);
  {
    Launcher two;
    Menu(two.frame, LauncherFrame::kFirstPageCommand + 3);
    wxButton* brake = two.On<wxButton>(4, "key_brake");
    std::string first, second;
    wxTEST_DIALOG(Click(brake), ExpectKey({{'Q', 24}}), ExpectMessage(wxID_YES, &first),
                  ExpectMessage(wxID_NO, &second));
    EXPECT_EQ(first.rfind("Q is already the key for Gear up.", 0), 0u) << first;
    EXPECT_EQ(second.rfind("Q is already the key for Gear down.", 0), 0u) << second;
    EXPECT_EQ(Label(brake), "Down");
    EXPECT_EQ(Label(two.On<wxButton>(4, "key_gear_up")), "Q");
    wxTEST_DIALOG(Click(brake), ExpectKey({{'Q', 24}}), wxExpectModal<wxMessageDialog>(wxYES),
                  wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(Label(brake), "Q");
    EXPECT_EQ(Label(two.On<wxButton>(4, "key_gear_up")), "(none)");
    EXPECT_EQ(Label(two.On<wxButton>(4, "key_gear_down")), "(none)");
    Click(two.On<wxButton>(4, "cancel"));
  }
}

TEST(KeyBindings, RefusedKeysKeepTheDialogOpen) {
  struct Case {
    Press press;
    const char* hint;
  };
  const Case cases[] = {
      {{WXK_NUMLOCK, kXNumLock}, "The lock keys can't be used."},
      {{WXK_CAPITAL, 66}, "The lock keys can't be used."},
      {{WXK_SCROLL, 78}, "The lock keys can't be used."},
      {{WXK_PAUSE, kXPause}, "The game can't use that key."},
      {{WXK_PRINT, kXPrint}, "The game can't use that key."},
      {{WXK_SNAPSHOT, kXPrint}, "The game can't use that key."},
      {{WXK_WINDOWS_LEFT, 133}, "The game can't use that key."},
      {{WXK_WINDOWS_MENU, 135}, "The game can't use that key."},
      {{WXK_F13, 191}, "The game can't use that key."},           // no set-1 code
      {{WXK_NUMPAD_EQUAL, 125}, "The game can't use that key."},  // a set-1 code without a name
  };
  wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
  for (const Case& k : cases) {
    std::vector<std::string> hints;
    int answer = 0;
    // The refused key leaves the dialog open; Up is then taken.
    wxTEST_DIALOG(answer = keys::AskKey(parent, "Gas"), ExpectKey({k.press, {WXK_UP, kXUp}}, &hints));
    ASSERT_EQ(hints.size(), 3u);
    EXPECT_EQ(hints[0], "Shift, Ctrl and Alt count as keys of their own. Esc cancels.");
    EXPECT_EQ(hints[1], k.hint) << k.press.keycode;
    EXPECT_EQ(answer, 0x148) << k.press.keycode;
  }
  // Esc cancels; a refused key followed by Esc cancels too.
  int answer = 0;
  wxTEST_DIALOG(answer = keys::AskKey(parent, "Gas"), ExpectKey({{WXK_ESCAPE, kXEscape}}));
  EXPECT_LT(answer, 0);
  std::vector<std::string> hints;
  wxTEST_DIALOG(answer = keys::AskKey(parent, "Gas"),
                ExpectKey({{WXK_NUMLOCK, kXNumLock}, {WXK_ESCAPE, kXEscape}}, &hints));
  EXPECT_LT(answer, 0);
  // Modifier keys are keys of their own, told apart by their place.
  wxTEST_DIALOG(answer = keys::AskKey(parent, "Gas"), ExpectKey({{WXK_CONTROL, kXRightCtrl}}));
  EXPECT_EQ(answer, 0x11D);
  wxTEST_DIALOG(answer = keys::AskKey(parent, "Gas"), ExpectKey({{WXK_SHIFT, 62}}));
  EXPECT_EQ(answer, 0x36);
  parent->Destroy();
  Settle();
}

// Real key presses at key places, through the X server and the toolkit's key
// events, into the open dialog.
TEST(KeyBindings, PressedKeysAreKeyPlaces) {
  XKeys x;
  ASSERT_TRUE(x.ok());
  wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
  parent->Show();
  Settle();
  // Presses keycode once the dialog is up and has the keyboard; returns the
  // dialog's answer.
  auto ask = [&](std::vector<unsigned> keycodes, std::string* hint = nullptr) {
    wxTimer timer;
    bool pressed = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      auto* d = dynamic_cast<keys::KeyDialog*>(wxWindow::FindWindowByName("key_dialog"));
      if (!d || !d->IsShown() || pressed) return;
      if (wxWindow::FindFocus() == nullptr || wxGetTopLevelParent(wxWindow::FindFocus()) != d) {
        // No window manager gives it the focus: the pointer over it does.
        wxUIActionSimulator().MouseMove(d->GetScreenRect().GetPosition() + wxPoint(10, 10));
        return;
      }
      pressed = true;
      for (unsigned k : keycodes) x.Press(k);
      // A dialog still open after the keys (a refused key) is given up with Esc
      // after its hint was read.
      SettleUntil([&] { return !d->IsModal() || d->hint().find("Esc cancels") == std::string::npos; });
      if (d->IsModal()) {
        if (hint) *hint = d->hint();
        x.Press(kXEscape);
      }
    });
    timer.Start(20);
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (auto* d = dynamic_cast<keys::KeyDialog*>(wxWindow::FindWindowByName("key_dialog")); d && d->IsModal())
        d->EndModal(wxID_ABORT);
    });
    guard.StartOnce(10000);
    return keys::AskKey(parent, "Gas");
  };
  EXPECT_EQ(ask({kXRightCtrl}), 0x11D);
  EXPECT_EQ(ask({kXLeftCtrl}), 0x1D);
  EXPECT_EQ(ask({kXUp}), 0x148);
  std::string hint;
  EXPECT_LT(ask({kXNumLock}, &hint), 0);
  EXPECT_EQ(hint, "The lock keys can't be used.");
  // Another layout: the key right of Caps Lock types "q"; it binds the same
  // place, "A".
  x.RemapToLetter(kXA, 'q');
  Settle();
  EXPECT_EQ(ask({kXA}), 0x1E);
  x.Restore();
  parent->Destroy();
  Settle();
}

// Pictures of every page for a look by eye: written only when
// KX_LAUNCHER_SHOTS names a folder.
TEST(Window, Screenshots) {
  const char* dir = getenv("KX_LAUNCHER_SHOTS");
  if (!dir || !*dir) GTEST_SKIP() << "KX_LAUNCHER_SHOTS not set";
  ResetSettings();
  GameSetup g;
  WriteFile(g.t.file("game/datadisk/KXSE.EXE"), "x");
  for (const char* name : {"LIB1", "LIB2", "RAD_ERED"}) WriteFile(g.t.file("game/datadisk/") + name, "x");
  Config::User().WriteInt("Keys/gas", 0x11);
  Launcher l;
  l.frame->Move(20, 20);
  XKeys x;
  ASSERT_TRUE(x.ok());
  auto shoot = [&](const std::string& name, wxWindow* w) {
    w->Raise();
    w->Refresh();
    for (int i = 0; i < 20; ++i) {
      Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // The X server's picture: the toolkit's screen reading lags behind on
    // GTK 3.
    wxRect r = w->GetScreenRect();
    std::vector<uint8_t> rgb = x.Grab(r.x, r.y, r.width, r.height);
    ASSERT_EQ(rgb.size(), size_t(r.width) * size_t(r.height) * 3);
    wxImage shot(r.width, r.height);
    std::copy(rgb.begin(), rgb.end(), shot.GetData());
    EXPECT_TRUE(shot.SaveFile(wxString(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG));
  };
  shoot("0-game", l.frame);
  for (int page = 1; page <= 4; ++page) {
    Menu(l.frame, LauncherFrame::kFirstPageCommand + page - 1);
    shoot(std::to_string(page) + "-" + l.book->GetPageText(size_t(page)).utf8_string(), l.frame);
    Click(l.On<wxButton>(page, "cancel"));
  }
  fs::create_directories(g.t.file("empty"));
  l.On<wxTextCtrl>(0, "folder")->SetValue(wxString::FromUTF8(g.t.file("empty")));
  shoot("5-missing", l.frame);
  keys::KeyDialog key(l.frame, "Shift (up, or down when braking)");
  key.Show();
  shoot("6-key", &key);
  key.Hide();
  // The modal dialogs, pictured from inside their loops.
  auto modal = [&](const char* name, int command) {
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (auto* d = dynamic_cast<wxDialog*>(wxWindow::FindWindowByName(name)); d && d->IsModal()) {
        timer.Stop();
        shoot(std::string("7-") + name, d);
        d->EndModal(wxID_CANCEL);
      }
    });
    timer.Start(50);
    Menu(l.frame, command);
  };
  modal("about", wxID_ABOUT);
  modal("preferences", wxID_PREFERENCES);
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The launcher's settings go to a scratch configuration folder.
  TempDir config;
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // A toolkit assertion fails the test instead of waiting in a dialog.
  wxSetAssertHandler(
      [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
        std::string where = file.utf8_string();
        ADD_FAILURE_AT(where.c_str(), line)
            << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
      });
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  int result = wxTheApp->CallOnInit() ? RUN_ALL_TESTS() : 1;
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
