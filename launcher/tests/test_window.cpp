// The launcher's window on a display (run under xvfb-run): the status of the
// folder and program fields, Play, and the paths stored on closing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "config.h"
#include "frame.h"
#include "settings.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

template <typename T>
T* Find(wxWindow* frame, const char* name) {
  T* w = dynamic_cast<T*>(wxWindow::FindWindowByName(name, frame));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

std::string Label(wxStaticText* t) { return t->GetLabel().utf8_string(); }

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

TEST(Window, StatusPlayAndClose) {
  TempDir t;
  for (const char* name : {"KX.EXE", "LIB1", "LIB2", "RAD_ERED", "DODAVO3.SAV"}) WriteFile(t.file("game/") + name, "x");
  fs::create_directories(t.file("bin"));
  fs::copy_file(KX_STAND_IN_GAME, t.file("bin/korvex-enhanced"));
  Config& config = Config::User();
  config.WriteText("Game/GameFolder", t.file("game"));
  config.WriteText("Game/Program", t.file("bin/korvex-enhanced"));
  SaveSounds(config, {100, 30});

  LauncherFrame* frame = new LauncherFrame();
  frame->Show();
  wxStaticText* status = Find<wxStaticText>(frame, "status");
  wxButton* play = Find<wxButton>(frame, "play");
  wxTextCtrl* folder = Find<wxTextCtrl>(frame, "folder");
  ASSERT_TRUE(status && play && folder);
  EXPECT_EQ(Label(status), "Found Korvex, 1 saved game.");
  EXPECT_TRUE(play->IsEnabled());

  std::string record = t.file("record.txt");
  setenv("STAND_IN_RECORD", record.c_str(), 1);
  wxCommandEvent click(wxEVT_BUTTON, play->GetId());
  click.SetEventObject(play);
  play->ProcessWindowEvent(click);
  auto begun = std::chrono::steady_clock::now();
  while (!fs::exists(record) && std::chrono::steady_clock::now() - begun < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  unsetenv("STAND_IN_RECORD");
  std::string args = ReadFile(record);
  EXPECT_EQ(args.rfind(t.file("bin") + "\n" + t.file("bin/korvex-enhanced") + "\n--game-dir\n" + t.file("game") +
                           "\n--scale\n3\n",
                       0),
            0u)
      << args;
  EXPECT_NE(args.find("\n--sfx-volume\n30\n"), std::string::npos) << args;

  // Typing another folder refreshes the status at once.
  fs::create_directories(t.file("empty"));
  folder->SetValue(wxString::FromUTF8(t.file("empty")));
  EXPECT_EQ(Label(status), "This folder needs the game's files: KX.EXE is missing.");
  EXPECT_FALSE(play->IsEnabled());

  // Closing stores the fields.
  frame->Close(true);
  EXPECT_EQ(LoadGameFolder(config, "/nowhere"), t.file("empty"));
  EXPECT_EQ(LoadProgram(config, "/nowhere"), t.file("bin/korvex-enhanced"));
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The launcher's settings go to a scratch configuration folder.
  TempDir config;
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // A toolkit assertion fails the test instead of waiting in a dialog.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    std::string where = file.utf8_string();
    ADD_FAILURE_AT(where.c_str(), line) << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string()
                                          << " " << msg.utf8_string();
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
