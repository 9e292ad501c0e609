// A stand-in for the game program in the launcher's tests: writes its working
// folder and then its arguments, one per line, to the file named by the
// environment variable STAND_IN_RECORD. The file appears complete or not at
// all.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("STAND_IN_RECORD");
  if (!record || !*record) return 2;
  std::string text;
  char cwd[4096];
  text += getcwd(cwd, sizeof cwd) ? cwd : "?";
  text += '\n';
  for (int i = 0; i < argc; ++i) text += std::string(argv[i]) + '\n';
  std::string part = std::string(record) + ".part";
  FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return 1;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(part.c_str(), record) == 0 ? 0 : 1;
}
