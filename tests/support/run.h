// Running the real programs from the tests, and scratch folders.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RunResult {
  int exit_code = -1;  // -1: did not exit normally
  std::string out, err;
};

// Runs program with args (after argv[0], which is program), extra environment entries
// "NAME=value" added to the current environment, stdin empty.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {});

// A fresh empty folder under the build tree, removed when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// KX_KEYS items that take a real run of the sample game from its start into
// the garage: Return in each of the title's three waits, the name ACE typed
// and entered, the newspaper closed. The garage's menu reads keys from
// GARAGE_READY_S seconds on.
inline const std::string KEYS_TO_THE_GARAGE = "1:1C,3:1C,5:1C,8:1E,8.3:2E,8.6:12,9:1C,11:1C";
inline constexpr int GARAGE_READY_S = 12;
// The KX_KEYS action of a click at (x, y).
inline std::string click(int x, int y) { return "c" + std::to_string(x) + "." + std::to_string(y); }
// The item "SECONDS:ACTION" at a whole number of seconds.
inline std::string key_at(int seconds, const std::string& action) { return std::to_string(seconds) + ":" + action; }
