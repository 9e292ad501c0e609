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
